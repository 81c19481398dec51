// `--aba mfd`: the fiscal memory file check of one cash desk's day, with no
// store connection. Kept apart from the other tabs' printing on purpose: it
// has its own columns, paint and totals.
#include <QStringList>

#include "core/interface/Mensagens.h"
#include "core/interface/Terminal.h"
#include "pos_check/ConferenciaComando.h"

using namespace tarimo;

int ConfereMfdLinhaComando(const QStringList& filiais, const QString& caixa, const QString& data,
                           const QString& arquivo, bool csv) {
    const std::optional<FiltroMfd> f = FiltroMfdDigitado(filiais, caixa, data, arquivo);
    if (!f)
        return 2;
    QTextStream& erro = erroTerminal();
    bool aberta = false;
    const ResultadoMfd r = ConferenciaMfdLinhaComando(
        *f, [&erro](const QString& texto) { erro << texto << Qt::endl; }, &aberta);
    if (!aberta)
        return 2;
    if (r.situacao != Situacao::Ok) {
        if (!r.mensagem.isEmpty())
            erro << r.mensagem << Qt::endl;
        return 2;
    }
    if (r.semCuponsNoDia)
        MsgInformacao(QStringLiteral("Nenhum cupom da memória fiscal no dia %1.").arg(data.trimmed()));

    QTextStream& saida = saidaTerminal();
    const TabelaMfd t = TabelaConferenciaMfd(r);
    ImprimeTabela(saida, t.cabecalhos, t.linhas, t.direita, csv, {0});
    if (csv)
        saida << "#total_pdv=" << r.totalPdv.ptBr() << '\n' << "#total_tarimo=" << r.totalTarimo.ptBr() << '\n';
    else
        saida << "\ntotal_pdv: " << r.totalPdv.ptBr() << "\ntotal_tarimo: " << r.totalTarimo.ptBr() << '\n';
    saida.flush();
    return r.pintadas() > 0 || r.naoEncontradas() > 0 ? 1 : 0;
}
