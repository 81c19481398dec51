#pragma once
// The one path by which a statement run on a query of the caller's own
// (forward-only reads, prepared batches, savepoints) reaches the statement log,
// as every statement of Executa_Select and its family does: the text as built
// (placeholders, never values) becomes, when the log is on, a line of the
// day's log. The last statement the error window shows stays the caller's to
// set (a savepoint's rollback must not hide the statement that failed).
#include <QSqlQuery>
#include <QString>

namespace tarimo {

// exec(instrucao) on the query, registered first.
bool ExecutaRegistrada(QSqlQuery& consulta, const QString& instrucao);

// exec() of a query already prepared and bound, registered first (its text
// as prepared).
bool ExecutaPreparadaRegistrada(QSqlQuery& consulta);

// Registers a request that is no SQL statement but reaches the database all
// the same (a catalogue look-up), under the text that describes it.
void RegistraInstrucao(const QString& instrucao);

} // namespace tarimo
