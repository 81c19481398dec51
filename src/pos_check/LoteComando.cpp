#include "pos_check/LoteComando.h"

#include <QDir>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "core/interface/Relogio.h"
#include "pos_check/PaginaLote.h"
#include "pos_check/RelatorioLote.h"

namespace tarimo {

int ExecutaLoteComando(PedidoLote pedido, const SaidasLoteComando& s, QTextStream& saida, QTextStream& erro,
                       const RelatoFalha& falha) {
    constexpr int Igual = 0, Diferente = 1, Erro = 2;
    // The page's destination is checked before any store is read.
    std::unique_ptr<PaginaLote> pagina;
    if (!s.pagina.isEmpty()) {
        pagina = std::make_unique<PaginaLote>(s.pagina, s.substituir);
        CabecalhoPagina c;
        c.de = pedido.de;
        c.ate = pedido.ate;
        c.momento = agora();
        c.opcoes = s.opcoes;
        QString motivo;
        if (!pagina->abre(c, &motivo)) {
            falha(QStringLiteral("--html: ") + motivo);
            return Erro;
        }
    }
    const bool terminal = isatty(fileno(stderr));
    if (terminal)
        pedido.progresso = [&erro](qint32 filial, qint32 caixa, const QDate& dia) {
            erro << QStringLiteral("\rFilial %1 caixa %2 dia %3 ")
                        .arg(filial, 3, 10, QLatin1Char('0'))
                        .arg(caixa)
                        .arg(dia.toString(QStringLiteral("dd/MM/yyyy")))
                 << Qt::flush;
        };
    RelatorioLote relatorio(saida, s.csv ? RelatorioLote::Forma::Csv : RelatorioLote::Forma::Texto, s.completo);
    pedido.destino = [&](const LojaLote& loja) {
        relatorio.adiciona(loja);
        if (pagina)
            pagina->adiciona(loja);
    };
    const ResultadoLoteComando feito = ConferenciaTodas(pedido, falha);
    if (!feito.feito)
        return Erro;
    const ResultadoLote& r = feito.lote;
    if (terminal)
        erro << '\n' << Qt::flush;
    QString motivo;
    bool escrito = relatorio.conclui(r, &motivo);
    if (!escrito)
        falha(motivo);
    if (pagina) {
        if (pagina->conclui(r, &motivo)) {
            erro << QStringLiteral("Página gravada: %1").arg(QDir::toNativeSeparators(pagina->caminho())) << Qt::endl;
        } else {
            falha(QStringLiteral("--html: ") + motivo);
            escrito = false;
        }
    }
    if (r.houveFalha || !escrito)
        return Erro;
    return r.divergentes > 0 ? Diferente : Igual;
}

} // namespace tarimo
