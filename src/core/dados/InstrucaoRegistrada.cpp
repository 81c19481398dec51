/*
 * Puts a statement's text through GravaLogConsulta before handing the query to Qt, so a statement
 * that then fails has been registered too.
 */
#include "core/dados/InstrucaoRegistrada.h"

#include "core/dados/Dados.h"

namespace tarimo {

void RegistraInstrucao(const QString& instrucao) {
    GravaLogConsulta(instrucao);
}

bool ExecutaRegistrada(QSqlQuery& consulta, const QString& instrucao) {
    RegistraInstrucao(instrucao);
    return consulta.exec(instrucao);
}

bool ExecutaPreparadaRegistrada(QSqlQuery& consulta) {
    RegistraInstrucao(consulta.lastQuery());
    return consulta.exec();
}

} // namespace tarimo
