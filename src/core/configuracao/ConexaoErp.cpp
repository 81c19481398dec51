#include "core/configuracao/ConexaoErp.h"

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"

namespace tarimo {

QSqlDatabase conexaoErp() {
    if (!QSqlDatabase::contains(NomeConexaoErp))
        return QSqlDatabase::addDatabase(QStringLiteral("QODBC"), NomeConexaoErp);
    QSqlDatabase c = QSqlDatabase::database(NomeConexaoErp, false);
    ReabreSePerdida(c); // a lost session is opened again on its next use
    return c;
}

QString TipoBancoErp(const QString& nome) {
    const QString t = nome.trimmed().toUpper();
    return t.isEmpty() ? QStringLiteral("SQL SERVER") : t;
}

bool ErpConfigurado(const QString& servidor, const QString& arquivoDados, const QString& tipo) {
    if (tipo == QLatin1String("POSTGRESQL"))
        return !arquivoDados.trimmed().isEmpty();
    if (tipo == QLatin1String("SQL SERVER"))
        return !servidor.trimmed().isEmpty() && !arquivoDados.trimmed().isEmpty();
    return false;
}

bool AbreConexaoErp() {
    QSqlDatabase c = conexaoErp();
    return c.isOpen() || AbreConexao(c, QStringLiteral("VELA2.ini"), 1);
}

} // namespace tarimo
