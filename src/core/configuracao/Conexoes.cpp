#include "core/configuracao/Conexoes.h"

namespace tarimo {

namespace {
QSqlDatabase obtem(const QString& nome) {
    if (QSqlDatabase::contains(nome))
        return QSqlDatabase::database(nome, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
}
} // namespace

QSqlDatabase conexaoCentral() { return obtem(NomeConexaoCentral); }
QSqlDatabase conexaoLoja() { return obtem(NomeConexaoLoja); }

} // namespace tarimo
