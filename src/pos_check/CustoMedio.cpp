/*
 * Computes average entry costs per product and branch from provisional invoices, and lists the
 * invoices behind one of those averages. Branches and dates are expected to pass ValidaCustoMedio
 * first; its result maps to a message for the user. GeraCustoMedio gets averages and packaging in
 * one statement, then brings each average down to a single unit through DivideUnidades.
 * DetalheCustoMedio takes the branch and product of a result line with the same period. Both
 * queries run for the current company on the central connection.
 */
#include "pos_check/CustoMedio.h"

#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "pos_check/EmbalagemCompra.h"

namespace tarimo {

// The first failed check decides the result. The limits are inclusive: 1 November 2009 is accepted
// as a start, and start and end may be the same day. Each date is tested for validity before it is
// compared.
ValidacaoCustoMedio ValidaCustoMedio(const QList<qint32>& filiais, const QDate& inicio, const QDate& fim) {
    if (filiais.isEmpty())
        return ValidacaoCustoMedio::SemFilial;
    if (!inicio.isValid())
        return ValidacaoCustoMedio::DataInicialInvalida;
    if (inicio < QDate(2009, 11, 1))
        return ValidacaoCustoMedio::DataInicialAntiga;
    if (!fim.isValid())
        return ValidacaoCustoMedio::DataFinalInvalida;
    if (inicio > fim)
        return ValidacaoCustoMedio::InicialMaior;
    return ValidacaoCustoMedio::Ok;
}

QString MensagemValidacao(ValidacaoCustoMedio v) {
    switch (v) {
    case ValidacaoCustoMedio::SemFilial:
        return QStringLiteral("Nenhuma filial selecionada.");
    case ValidacaoCustoMedio::DataInicialInvalida:
        return QStringLiteral("Data inicial inválida.");
    case ValidacaoCustoMedio::DataInicialAntiga:
        return QStringLiteral("Data inicial não poderá ser inferiro a 01/11/2009.");
    case ValidacaoCustoMedio::DataFinalInvalida:
        return QStringLiteral("Data final inválida.");
    case ValidacaoCustoMedio::InicialMaior:
        return QStringLiteral("Data inicial maior que a final.");
    case ValidacaoCustoMedio::Ok:
        break;
    }
    return {};
}

// Works in whole numbers to avoid floating-point error. For 10.00 and "12.000", milesimos is 12000
// and n is 1000000, so q is 2012000 / 24000 = 83 and the result is 0.83.
Dinheiro DivideUnidades(Dinheiro valor, const QString& unidades) {
    // units as thousandths, so "12.000" and "1.5" divide exactly
    const QString t = unidades.trimmed();
    const auto ponto = t.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    // Padding before the cut makes "5" count as 500 thousandths and an empty fraction as 0;
    // decimals past the third are dropped.
    fracao = (fracao + QStringLiteral("000")).left(3);
    bool ok1 = true, ok2 = true;
    const qint64 milesimos = (inteiro.isEmpty() ? 0 : inteiro.toLongLong(&ok1)) * 1000 + fracao.toLongLong(&ok2);
    // Units that can't be read, or that are zero or negative, leave the value undivided, which
    // also rules out a division by zero.
    if (!ok1 || !ok2 || milesimos <= 0)
        return valor;
    const qint64 n = valor.centavos() * 1000;
    // Adding half the divisor before dividing rounds to the nearest cent. It is done on the
    // absolute value and the sign restored afterwards, so halves move away from zero on both
    // sides.
    const qint64 q = (2 * std::abs(n) + milesimos) / (2 * milesimos);
    return Dinheiro::deCentavos(n < 0 ? -q : q);
}

// The unit cost of an item is (total - discount + ICMS ST) / quantity when its ST base is above
// zero, and (total - discount - ICMS) / quantity otherwise. With total 100, discount 10, ICMS 18
// and quantity 10 that is 7.20. The average gives each item equal weight, whatever its quantity.
bool GeraCustoMedio(const QList<qint32>& filiais, const QDate& inicio, const QDate& fim,
                    QList<LinhaCustoMedio>& linhas) {
    linhas.clear();
    // One marker per branch goes into the IN list. An empty list would give IN (), which is why at
    // least one branch is required.
    QStringList marcas;
    QVariantList p{estado().cdEmp};
    for (qint32 f : filiais) {
        marcas << QStringLiteral("?");
        p << f;
    }
    p << inicio << fim << estado().cdEmp;
    // The packaging is the one BuscaEmbalagemCompra gives for no supplier and
    // no preset: the product's own presentation, unless the product also has
    // one for supplier code 0 (the supplier's row wins), 0 counting as 1.
    const QString sql =
        QStringLiteral(
            "SELECT N.CD_EMP, N.CD_FILIAL, I.CD_PROD, P.DS_PROD, "
            "ROUND(AVG(CASE WHEN I.VLR_PROD_BASE_ST > 0 "
            "THEN (I.VLR_PROD_TOTAL - I.VLR_PROD_DESC + I.VLR_PROD_ICMS_ST) / I.QTDE_PROD "
            "ELSE (I.VLR_PROD_TOTAL - I.VLR_PROD_DESC - I.VLR_PROD_ICMS) / I.QTDE_PROD END), 2) AS VLR_MEDIO, "
            "MAX(COALESCE(EF.APRES_EMB_CP, P.APRES_EMB_CP)), MAX(COALESCE(EF.APRES_QT_CP, P.APRES_QT_CP)) "
            "FROM EST_PROD P INNER JOIN EST_NF_ENT_DANFE_PROVISORIO_ITENS I ON I.CD_EMP = P.CD_EMP AND "
            "I.CD_PROD = P.CD_PROD INNER JOIN EST_NF_ENT_DANFE_PROVISORIO N ON N.CD_CTR = I.CD_CTR "
            "LEFT JOIN (SELECT EST_PROD_FORN.CD_PROD, EST_PROD_FORN.APRES_EMB_CP, EST_PROD_FORN.APRES_QT_CP "
            "FROM EST_PROD_FORN INNER JOIN PG_FORN ON PG_FORN.CD_EMP = EST_PROD_FORN.CD_EMP AND "
            "PG_FORN.CD_FORN = EST_PROD_FORN.CD_FORN WHERE EST_PROD_FORN.CD_EMP = ? AND EST_PROD_FORN.CD_FORN = 0) EF "
            "ON EF.CD_PROD = P.CD_PROD "
            "WHERE N.CD_EMP = ? AND N.CD_FILIAL IN (%1) AND N.DT_EMIS_NF BETWEEN ? AND ? AND I.QTDE_PROD <> 0 "
            "AND P.CD_EMP = ? "
            "GROUP BY N.CD_EMP, N.CD_FILIAL, I.CD_PROD, P.DS_PROD ORDER BY P.DS_PROD, N.CD_FILIAL")
            .arg(marcas.join(QLatin1Char(',')));
    // The subquery's company comes first in the statement text, ahead of the WHERE values.
    // Branches 3 and 5 give company, company, 3, 5, start, end, company.
    p.prepend(estado().cdEmp);
    ResultadoSql r;
    Executa_Select(r, {}, {}, {}, {}, false, false, sql, false, ConexaoEscolhaCentral, p);
    if (!r.executado())
        return false;
    while (r.next()) {
        LinhaCustoMedio l;
        l.filial = r.value(1).toInt();
        l.produto = r.value(2).toInt();
        l.descricao = r.value(3).toString();
        l.medio = Dinheiro::deVariant(r.value(4)).value_or(Dinheiro());
        const QString embalagens = r.value(5).toString(), unidades = r.value(6).toString();
        l.embalagem = TextoEmbalagem(embalagens, unidades);
        // Blank, zero or unreadable units become "1", so the average per unit then equals the
        // average itself.
        l.unidades = unidades.trimmed().isEmpty() || unidades.toDouble() == 0 ? QStringLiteral("1") : unidades;
        l.porUnidade = DivideUnidades(l.medio, l.unidades);
        linhas << l;
    }
    return true;
}

// The grouping collapses an invoice that carries the product on several items into one line. The
// inner join to PG_FORN keeps only invoices whose supplier is registered.
bool DetalheCustoMedio(qint32 filial, qint32 produto, const QDate& inicio, const QDate& fim,
                       QList<NotaCustoMedio>& notas) {
    notas.clear();
    ResultadoSql r;
    Executa_Select(r, {}, {}, {}, {}, false, false,
                   QStringLiteral("SELECT PG_FORN.CD_FORN, PG_FORN.RZ_FORN, N.NR_NF, N.DT_EMIS_NF "
                                  "FROM EST_NF_ENT_DANFE_PROVISORIO_ITENS I INNER JOIN EST_NF_ENT_DANFE_PROVISORIO N "
                                  "ON N.CD_CTR = I.CD_CTR INNER JOIN PG_FORN ON PG_FORN.CD_EMP = N.CD_EMP AND "
                                  "PG_FORN.CD_FORN = N.CD_FORN WHERE N.CD_EMP = ? AND N.CD_FILIAL = ? AND "
                                  "N.DT_EMIS_NF BETWEEN ? AND ? AND I.CD_PROD = ? "
                                  "GROUP BY N.CD_FILIAL, N.NR_NF, PG_FORN.RZ_FORN, N.DT_EMIS_NF, PG_FORN.CD_FORN "
                                  "ORDER BY N.NR_NF"),
                   false, ConexaoEscolhaCentral, {estado().cdEmp, filial, inicio, fim, produto});
    if (!r.executado())
        return false;
    while (r.next())
        notas << NotaCustoMedio{r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt(), r.value(3).toDate()};
    return true;
}

} // namespace tarimo
