/*
 * Hands out the central and store connections by name; a per-thread suffix on both names lets a
 * worker thread reach connections of its own through the same calls.
 */
#include "core/configuracao/Conexoes.h"

namespace tarimo {

namespace {
QSqlDatabase obtem(const QString& nome) {
    if (QSqlDatabase::contains(nome))
        return QSqlDatabase::database(nome, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
}
// Starts empty on each thread, so a thread that sets no suffix uses the program-wide names.
thread_local QString sufixoDaLinha;
} // namespace

QString nomeConexaoCentral() { return NomeConexaoCentral + sufixoDaLinha; }
QString nomeConexaoLoja() { return NomeConexaoLoja + sufixoDaLinha; }
void usaConexoesNestaLinha(const QString& sufixo) { sufixoDaLinha = sufixo; }

QSqlDatabase conexaoCentral() { return obtem(nomeConexaoCentral()); }
QSqlDatabase conexaoLoja() { return obtem(nomeConexaoLoja()); }

} // namespace tarimo
