#pragma once
// Several selects in one request to the server, read straight through the ODBC
// API of a connection QODBC opened.
//
// Why not QSqlQuery: for every column of every result QODBC asks the driver
// for the column's base table and auto-increment flag, and psqlODBC answers
// those with a catalogue query of its own on the first select of each table
// per connection: one more round trip per table, which on a store reached over
// a slow link costs more than the data. And one statement per request pays a
// round trip each. Here the statements go together as one simple query, and
// the columns are described by SQLDescribeCol alone, which the driver answers
// from the result itself.
//
// The values come typed as QODBC types them with QSql::HighPrecision (so a
// result is the same whichever path read it): integers as int or qlonglong,
// exact and floating numerics as text, dates, times and timestamps as QDate,
// QTime and QDateTime, text as QString, anything else as QByteArray; SQL NULL
// as a null QVariant of the column's type.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace tarimo {

class ResultadoSql;

// Whether LeConsultasOdbc can bind every value (int, qlonglong, QDate, QString,
// double and nulls of those).
bool ParametrosOdbcSuportados(const QVariantList& parametros);

// Runs `sql` (statements separated by ';', their `?` placeholders bound in
// order from `parametros`) on the connection and reads each statement's result
// into `resultados`, in order. On failure answers false with the driver's
// first diagnostic in `texto` and `sqlState`; `resultados` is then incomplete.
bool LeConsultasOdbc(const QSqlDatabase& conexao, const QString& sql, const QVariantList& parametros,
                     QList<ResultadoSql>& resultados, QString& texto, QString& sqlState);

} // namespace tarimo
