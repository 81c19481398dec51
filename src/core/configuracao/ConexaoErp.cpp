/*
 * Keeps the outside ERP's named QODBC connection and opens it on demand. AbreConexaoErp gets it
 * from conexaoErp, which first tries to revive a lost session, and calls AbreConexao only when it
 * is still closed. Time-outs are read from the configuration file at each call.
 */
#include "core/configuracao/ConexaoErp.h"

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

QSqlDatabase conexaoErp() {
    if (!QSqlDatabase::contains(NomeConexaoErp))
        return QSqlDatabase::addDatabase(QStringLiteral("QODBC"), NomeConexaoErp);
    // The false keeps this lookup from opening the connection as a side effect.
    QSqlDatabase c = QSqlDatabase::database(NomeConexaoErp, false);
    ReabreSePerdida(c); // a lost session is opened again on its next use
    return c;
}

QString TipoBancoErp(const QString& nome) {
    const QString t = nome.trimmed().toUpper();
    return t.isEmpty() ? QStringLiteral("SQL SERVER") : t;
}

bool ErpConfigurado(const QString& servidor, const QString& arquivoDados, const QString& tipo) {
    // The match is exact, so tipo must come trimmed and upper-cased, as TipoBancoErp returns it;
    // any other kind counts as not configured.
    if (tipo == QLatin1String("POSTGRESQL"))
        return !arquivoDados.trimmed().isEmpty();
    if (tipo == QLatin1String("SQL SERVER"))
        return !servidor.trimmed().isEmpty() && !arquivoDados.trimmed().isEmpty();
    return false;
}

namespace {
int segundosErp(const QString& chave, int padrao) {
    const QString arquivo = estado().caminhoIni.isEmpty() ? CaminhoArquivoIni() : estado().caminhoIni;
    bool ok = false;
    const int v = LeIni(SecaoErpExterno, chave, arquivo).trimmed().toInt(&ok);
    // toInt refuses trailing text: "15" gives 15, while "15 s", "0" and "-5" give padrao.
    return ok && v > 0 ? v : padrao;
}
} // namespace

int TempoConexaoErp() { return segundosErp(ChaveTempoConexaoErp, TempoConexaoErpPadrao); }
int TempoInstrucaoErp() { return segundosErp(ChaveTempoInstrucaoErp, TempoInstrucaoErpPadrao); }

bool AbreConexaoErp() {
    QSqlDatabase c = conexaoErp();
    if (c.isOpen())
        return true;
    CursorEspera();
    const bool aberta = AbreConexao(c, QStringLiteral("VELA2.ini"), 1);
    CursorPadrao();
    return aberta;
}

} // namespace tarimo
