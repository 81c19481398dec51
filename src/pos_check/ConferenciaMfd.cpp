/*
 * Builds one grid row for each coupon of the chosen day in the fiscal memory file, beside the
 * head-office sale with the same number when there is one. ConfereMfd checks the filter, reads the
 * file and then runs the select, stopping at the first step that fails or finds no coupon. The
 * sales go into a hash by NR_ECF, which the coupon loop searches by COO. FormatoMfd and the cells
 * built in ConfereMfd must both keep the column order of ColunaMfd.
 */
#include "pos_check/ConferenciaMfd.h"

#include <QHash>

#include "core/dados/Dados.h"
#include "pos_check/MemoriaFiscal.h"

namespace tarimo {

namespace {

struct VendaMatriz {
    Dinheiro valor;
    Dinheiro totalItens;
    bool cancelada = false;
    qint64 nrEcf = 0;
    qint64 cdVd = 0;
};

QString ativo(bool cancelado) {
    return cancelado ? QStringLiteral("Cancelado") : QStringLiteral("Ativo");
}

} // namespace

// Returns the first failure in the order branch, cash desk, file, date. Branch 0 is refused but
// cash desk 0 passes, and a path of blanks counts as missing.
ValidacaoMfd ValidaFiltroMfd(const FiltroMfd& f) {
    if (f.filial <= 0)
        return ValidacaoMfd::FilialInvalida;
    if (f.caixa < 0)
        return ValidacaoMfd::CaixaInvalido;
    if (f.arquivo.trimmed().isEmpty())
        return ValidacaoMfd::SemArquivo;
    if (!f.data.isValid())
        return ValidacaoMfd::DataInvalida;
    return ValidacaoMfd::Ok;
}

int ResultadoMfd::pintadas() const {
    int n = 0;
    for (const LinhaMfd& l : linhas)
        n += l.pintada;
    return n;
}

int ResultadoMfd::naoEncontradas() const {
    int n = 0;
    for (const LinhaMfd& l : linhas)
        n += !l.encontrado;
    return n;
}

FormatoConferencia FormatoMfd() {
    const QList<std::tuple<QString, QString, int>> c = {{QString(), QString(), 0},
                                                        {QStringLiteral("Cupom"), QString(), 10},
                                                        {QStringLiteral("Data"), QStringLiteral(">"), 20},
                                                        {QStringLiteral("Valor P.D.V"), QStringLiteral(">"), 18},
                                                        {QStringLiteral("Status Loja"), QStringLiteral("<"), 14},
                                                        {QStringLiteral("Valor Tarimo"), QStringLiteral(">"), 17},
                                                        {QStringLiteral("Status Tarimo"), QStringLiteral("<"), 15},
                                                        {QStringLiteral("Diferença"), QStringLiteral(">"), 10},
                                                        {QStringLiteral("Informação"), QStringLiteral("<"), 24},
                                                        {QStringLiteral("CdVdTarimo"), QStringLiteral(">"), 11}};
    FormatoConferencia f;
    QStringList campos;
    for (int i = 0; i < c.size(); ++i) {
        const auto& [cabecalho, alinhamento, largura] = c[i];
        f.cabecalhos << cabecalho;
        if (largura == 0)
            f.ocultas << i;
        // Padding never cuts a header: "Status Loja" has 11 characters and width 14, so it becomes
        // "<", the text and three blanks. Column 0 has width 0, so it is listed as hidden and
        // gives an empty field.
        campos << alinhamento + (largura > 0 ? cabecalho.leftJustified(largura) : cabecalho);
    }
    f.formato = campos.join(u'|');
    return f;
}

ResultadoMfd ConfereMfd(const FiltroMfd& f) {
    ResultadoMfd res;
    if (ValidaFiltroMfd(f) != ValidacaoMfd::Ok) {
        res.situacao = Situacao::DataInvalida;
        return res;
    }
    MemoriaFiscal arquivo;
    Falha falha;
    std::optional<QList<CupomMemoriaFiscal>> cupons;
    // The coupons are read only once the file is open. Both calls report into the same falha, so
    // its text belongs to the step that failed.
    if (!arquivo.abre(f.arquivo, &falha) || !(cupons = arquivo.cupons(&falha))) {
        res.situacao = Situacao::Falha;
        res.mensagem = falha.texto;
        return res;
    }
    // These point into *cupons, so that list must stay alive and unchanged until the last row is
    // built.
    QList<const CupomMemoriaFiscal*> doDia;
    for (const CupomMemoriaFiscal& c : *cupons)
        if (c.dia() == f.data)
            doDia << &c;
    if (doDia.isEmpty()) {
        res.semCuponsNoDia = true;
        return res;
    }

    // The head office's sales of the day with their item totals, one select.
    ResultadoSql r;
    // Values are bound by position: branch for the item sum, then branch, cash desk and day for
    // its inner select, then those three again for the outer one. The LEFT JOIN keeps sales
    // without items, with an item total of 0.
    ExecutaConsulta(
        r,
        QStringLiteral(
            "SELECT V.VLR_LIQ_VD, V.ST_VD, V.CD_VD, V.DT_VD, V.NR_ECF, COALESCE(I.TOT_IT, 0) AS TOT_IT FROM PDV_VD V "
            "LEFT OUTER JOIN (SELECT CD_EMP, CD_FILIAL, CD_VD, SUM(TOT_IT) AS TOT_IT FROM V_PDV_VD_IT "
            "WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_VD IN (SELECT CD_VD FROM PDV_VD WHERE CD_EMP = 1 AND "
            "CD_FILIAL = ? AND CD_CX = ? AND DT_VD = ?) GROUP BY CD_EMP, CD_FILIAL, CD_VD) I "
            "ON I.CD_EMP = V.CD_EMP AND I.CD_VD = V.CD_VD AND I.CD_FILIAL = V.CD_FILIAL "
            "WHERE V.CD_EMP = 1 AND V.CD_FILIAL = ? AND V.CD_CX = ? AND V.DT_VD = ? ORDER BY V.CD_VD"),
        {f.filial, f.filial, f.caixa, f.data, f.filial, f.caixa, f.data});
    if (!r.executado()) {
        res.situacao = Situacao::Falha;
        return res;
    }
    QHash<qint64, VendaMatriz> vendas;
    while (r.next()) {
        const qint64 ecf = r.value(4).toLongLong();
        // When sales share an NR_ECF the first one stays, which ORDER BY makes the one with the
        // lowest CD_VD.
        if (vendas.contains(ecf))
            continue;
        vendas.insert(ecf, VendaMatriz{Dinheiro::deVariant(r.value(0)).value_or(Dinheiro()),
                                       Dinheiro::deVariant(r.value(5)).value_or(Dinheiro()), r.value(1).toInt() != 0,
                                       ecf, r.value(2).toLongLong()});
    }

    const QString zero = Dinheiro().ptBr();
    for (const CupomMemoriaFiscal* c : doDia) {
        // Beside a head-office sale, a coupon cancelled in the file is worth
        // nothing on the file side; a coupon the head office never received
        // shows what the printer recorded, cancelled or not. A null Total
        // counts as 0.
        const QString dia = c->dia().toString(QStringLiteral("dd/MM/yyyy"));
        LinhaMfd l;
        auto v = vendas.constFind(c->coo);
        // A cancelled coupon of 30,00 gives 30,00 when no sale matches and 0,00 when one does.
        const Dinheiro valorPdv = v == vendas.constEnd() || !c->cancelado ? c->total : Dinheiro();
        if (v == vendas.constEnd()) {
            l.celulas = {
                QString(), QString::number(c->coo), dia,      valorPdv.ptBr(), ativo(c->cancelado), zero, QString(),
                zero,      TextoNaoEncontrado,      QString()};
        } else {
            l.encontrado = true;
            const Dinheiro valorTarimo = v->cancelada ? Dinheiro() : v->valor;
            Dinheiro diferenca;
            // The item total is compared before the net value. For a coupon of 50,00, items of
            // 48,00 give 2,00 whatever the net value is, while items of 50,00 with a net value of
            // 47,00 give 3,00. A coupon cancelled in the file keeps a difference of 0 and is not
            // painted.
            if (!c->cancelado && (v->cancelada || v->totalItens != c->total || v->valor != c->total)) {
                // The sale's own values, also when the head office cancelled it.
                if (v->totalItens != c->total)
                    diferenca = c->total - v->totalItens;
                else
                    diferenca = c->total - v->valor;
            }
            // Active in the file and cancelled at the head office is painted
            // even with no difference: "Valor Tarimo" shows 0,00 beside the
            // coupon's value.
            l.pintada = !diferenca.zero() || (!c->cancelado && v->cancelada);
            l.celulas = {QString(),
                         QString::number(v->nrEcf),
                         dia,
                         valorPdv.ptBr(),
                         ativo(c->cancelado),
                         valorTarimo.ptBr(),
                         ativo(v->cancelada),
                         diferenca.ptBr(),
                         QString(),
                         QString()};
        }
        res.totalPdv += valorPdv;
        // Read back from the cell text, so the total is the sum of what the column shows. This
        // relies on dePtBr understanding what ptBr writes.
        res.totalTarimo += Dinheiro::dePtBr(l.celulas[ColunaMfd::ValorTarimo]).value_or(Dinheiro());
        res.linhas << l;
    }
    return res;
}

} // namespace tarimo
