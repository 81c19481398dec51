/*
 * Compares the sales recorded for a cash desk on one day with its consolidation row, and stores
 * the keyed version of that row. BuscaMovimentoDia fills the two sides that diferenca subtracts.
 * GravaConsolidacao finds the row by the same key, ChaveDia, and both work on the store
 * connection.
 */
#include "pos_check/ConsolidacaoDigitada.h"

#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/interface/Relogio.h"
#include "core/dados/Transacao.h"

namespace tarimo {

namespace {
// Values for this key must be bound as branch, cash desk, day. The sales select in
// BuscaMovimentoDia has a different order: branch, day, cash desk.
const QString ChaveDia = QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? AND DT_MOV = ?");
}

// With sales of 500,00, a consolidation of 480,00 gives -20,00 and a missing one gives -500,00.
Dinheiro MovimentoDia::diferenca() const {
    return (consolidacao ? consolidacao->vlrVdLiq : Dinheiro()) - somaVendas;
}

MovimentoDia BuscaMovimentoDia(qint32 cdFilial, qint32 cdCx, const QDate& dia) {
    MovimentoDia m;
    const QString data = dia.toString(Qt::ISODate);
    ResultadoSql vendas;
    ExecutaConsulta(vendas,
                    QStringLiteral("SELECT SUM(VLR_LIQ_VD) FROM PDV_VD WHERE CD_EMP = 1 AND CD_FILIAL = ? "
                                   "AND DT_VD = ? AND CD_CX = ? AND ST_VD <> 1"),
                    {cdFilial, data, cdCx}, ConexaoEscolhaLoja);
    if (!vendas.executado())
        return m;
    // SUM over no sales still returns one row, holding null, which becomes 0 here.
    if (vendas.next())
        m.somaVendas = Dinheiro::deVariant(vendas.value(0)).value_or(Dinheiro());

    ResultadoSql consolidacao;
    ExecutaConsulta(consolidacao,
                    QStringLiteral("SELECT NR_CUPOM_INI, NR_CUPOM_FIM, VLR_VD_LIQ FROM PDV_CONSLD_VD WHERE ") + ChaveDia,
                    {cdFilial, cdCx, data}, ConexaoEscolhaLoja);
    // somaVendas may already be set at this point, so a caller must test lido before it uses the
    // other fields.
    if (!consolidacao.executado())
        return m;
    if (consolidacao.next())
        m.consolidacao = ConsolidacaoCaixa{consolidacao.value(0).toInt(), consolidacao.value(1).toInt(),
                                           Dinheiro::deVariant(consolidacao.value(2)).value_or(Dinheiro())};
    m.lido = true;
    return m;
}

bool GravaConsolidacao(const ConsolidacaoDigitada& c) {
    Transacao transacao(conexaoLoja());
    if (!transacao.iniciada())
        return false;
    const QString data = c.dia.toString(Qt::ISODate);
    // Decided by the row itself, read inside the transaction: the sign of the
    // difference says nothing about whether the day already has its row.
    ResultadoSql existe;
    ExecutaConsulta(existe, QStringLiteral("SELECT COUNT(*) FROM PDV_CONSLD_VD WHERE ") + ChaveDia,
                    {c.cdFilial, c.cdCx, data}, ConexaoEscolhaLoja);
    // A failed count must not pass for 0, or the code below would try to insert a day that may
    // already have its row.
    if (!existe.executado() || !existe.next())
        return false;
    bool gravou = false;
    if (existe.value(0).toLongLong() > 0) {
        // The update leaves CD_USU and DT_CAD alone, so the row keeps the user and date of its
        // insert.
        gravou = Executa_Update(QStringLiteral("PDV_CONSLD_VD"),
                                {QStringLiteral("NR_CUPOM_INI"), QStringLiteral("NR_CUPOM_FIM"),
                                 QStringLiteral("VLR_VD_LIQ")},
                                {c.valores.nrCupomIni, c.valores.nrCupomFim, c.valores.vlrVdLiq.paraSql()}, ChaveDia,
                                true, {c.cdFilial, c.cdCx, data});
    } else {
        gravou = Executa_Insert(QStringLiteral("PDV_CONSLD_VD"),
                                {QStringLiteral("CD_EMP"), QStringLiteral("CD_FILIAL"), QStringLiteral("CD_CX"),
                                 QStringLiteral("DT_MOV"), QStringLiteral("NR_CUPOM_INI"),
                                 QStringLiteral("NR_CUPOM_FIM"), QStringLiteral("VLR_VD_LIQ"), QStringLiteral("CD_USU"),
                                 QStringLiteral("DT_CAD")},
                                {1, c.cdFilial, c.cdCx, data, c.valores.nrCupomIni, c.valores.nrCupomFim,
                                 c.valores.vlrVdLiq.paraSql(), c.cdUsu, c.dataCadastro.toString(Qt::ISODate)},
                                true);
    }
    if (!gravou)
        return false;
    // The write lasts only if this succeeds; each earlier return leaves the transaction
    // unconfirmed.
    return transacao.confirma();
}

QDate DataCentral() { return DiaServidor(); }

} // namespace tarimo
