#include "core/configuracao/TemposLoja.h"

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/configuracao/RegistroDriver.h"

namespace tarimo {

namespace {

int segundos(const QString& chave, int padrao) {
    const QString arquivo = estado().caminhoIni.isEmpty() ? CaminhoArquivoIni() : estado().caminhoIni;
    bool ok = false;
    const int v = LeIni(QStringLiteral("Outros Parametros"), chave, arquivo).trimmed().toInt(&ok);
    return ok && v > 0 ? v : padrao;
}

} // namespace

int TempoConexaoLoja() {
    return segundos(ChaveTempoConexaoLoja, TempoConexaoLojaPadrao);
}

int TempoInstrucaoLoja() {
    return segundos(ChaveTempoInstrucaoLoja, TempoInstrucaoLojaPadrao);
}

// UseServerSidePrepare=0: psqlODBC binds the parameters itself, so a select
// costs one round trip instead of the Parse/Describe turn before it (and the
// DEALLOCATE after). Measured on the month batch (bench_conferencia): 34 to 19
// round trips per store, the report byte for byte the same.
QString OpcoesDriverLoja() {
    return OpcoesDriverPostgres() +
           QStringLiteral(";UseServerSidePrepare=0;pqopt={connect_timeout=%1 options='-c statement_timeout=%2'}")
        .arg(qMax(2, TempoConexaoLoja()))
        .arg(qint64(TempoInstrucaoLoja()) * 1000);
}

} // namespace tarimo
