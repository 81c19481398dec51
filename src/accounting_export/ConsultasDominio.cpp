/*
 * Builds the text of the SQL statements that feed the export and runs none of them. Fixed
 * fragments are joined left to right, so the order in which they are joined is also the order in
 * which the caller must bind its values to the "?" marks. Period filters come from
 * CondicaoPeriodo, and a city's municipality code comes from a scalar subquery completed with the
 * city column. The statements for participants, products and invoices also carry the total of
 * their rows on each row. cuponsDeUmaParte() edits the text that cupons() returns, so those two
 * must change together.
 */
#include "accounting_export/ConsultasDominio.h"

namespace tarimo::dominio {

// Adds two placeholders, start first. For January the values are 1 January and 1 February: a sale
// on 31 January at 23:59 is in, one at midnight on 1 February belongs to the next period, so
// consecutive periods neither overlap nor leave a gap. The column stands bare on the left of each
// comparison, with no function around it, which lets an index on it be used.
QString CondicaoPeriodo(const QString& coluna) {
    return coluna + QStringLiteral(" >= ? AND ") + coluna + QStringLiteral(" < ?");
}

namespace {
// The municipality code of a city: a city linked to two municipalities must
// not give its participant twice.
const QString MunicipioDaCidade =
    QStringLiteral("(SELECT MIN(GM.COD_MUNICIPIO_SINTEGRA) FROM GLB_CID_GLB_MUNICIPIO CM INNER JOIN GLB_MUNICIPIO GM "
                   "ON GM.CD_MUNICIPIO = CM.CD_MUNICIPIO WHERE CM.CD_CID = %1)");
} // namespace

// comHora changes the column list alone, so both forms bind the same two values. The city is an
// outer join: a branch whose city is not found still returns its CGC, with a null UF.
QString ConsultasDominio::filial(bool comHora) const {
    return dialeto.select(comHora ? QStringLiteral("F.CGC, C.UF, CURRENT_TIMESTAMP AS AGORA") : QStringLiteral("F.CGC, C.UF"),
                          QStringLiteral("PRC_FILIAL F LEFT JOIN GLB_CID C ON C.CD_CID = F.CD_CID"),
                          QStringLiteral("F.CD_EMP = ? AND F.CD_FILIAL = ?"), QString(), 1);
}

// Takes no values. Should a tax type have several rows, they arrive in CD_IMPOSTO order, which
// decides what a reader that keeps the first or the last one gets.
QString ConsultasDominio::aliquotas() const {
    return QStringLiteral("SELECT TIPO_IMPOSTO, PERC_IMP FROM GLB_IMPOSTOS WHERE TIPO_IMPOSTO IN (1, 2) "
                          "ORDER BY CD_IMPOSTO");
}

// One row per link between an accumulator and an operation, so an accumulator repeats for each of
// its operations. A link whose operation or accumulator does not exist is dropped by the inner
// joins. Rows of one accumulator stay together, but their order within it is not fixed.
QString ConsultasDominio::acumuladores() const {
    return QStringLiteral(
        "SELECT A.CD_ACUMULADOR, N.CD_NT_OP_FC, N.FLAG_CANC, N.FLAG_DESC FROM CTB_DOMINIO_ACUMULADOR_GLB_NT_OP L "
        "INNER JOIN GLB_NT_OP N ON N.CD_NT_OP = L.CD_NT_OP "
        "INNER JOIN CTB_DOMINIO_ACUMULADOR A ON A.CD_ACUMULADOR = L.CD_ACUMULADOR ORDER BY A.CD_ACUMULADOR");
}

// P collects the codes seen in the period with their origin, and Z turns each code into a full row
// from the customer, supplier or branch table. The text has 15 placeholders, or 11 with
// consumidorFinal, because that form of the third part of P has no filter on company, branch or
// date. A caller that binds the coupon values in that case shifts the three company values that
// follow.
QString ConsultasDominio::participantes(bool consumidorFinal) const {
    // UNION, not UNION ALL: a customer with fifty invoices must give one code. What is distinct is
    // the pair of code and origin, so code 7 as customer (0) and code 7 as supplier (1) both
    // remain. The last part writes the origin as a literal 0 since its codes come from customer
    // columns. A coupon with no customer adds a null code, which the IN tests below never match.
    const QString codigos =
        QStringLiteral("SELECT CD_CLI AS CODIGO, DEST_ORIG FROM V_EST_NF_SAI WHERE CD_EMP = ? AND CD_FILIAL = ? AND ") +
        CondicaoPeriodo(QStringLiteral("DT_EMI_NF")) +
        QStringLiteral(
            " UNION SELECT CD_DEST, DEST_ORIG FROM V_EST_NF_SAI_CPL WHERE CD_EMP = ? AND CD_FILIAL = ? AND ") +
        CondicaoPeriodo(QStringLiteral("DT_EMI_NF")) +
        (consumidorFinal
             ? QStringLiteral(" UNION SELECT CD_CLI, 0 FROM RC_CLI WHERE CONS_FINAL = 1")
             : QStringLiteral(" UNION SELECT CD_CLI, 0 FROM PDV_VD WHERE CD_EMP = ? AND CD_FILIAL = ? AND ") +
                   CondicaoPeriodo(QStringLiteral("DT_VD")));
    // As the first SELECT of the union this one names the columns of Z. The two CASTs give EMAIL
    // and DT_INI_SISTEMA a type here, because a bare NULL would leave the database to guess one
    // that may not agree with the address and the date supplied further down.
    const QString clientes =
        QStringLiteral("SELECT 0 AS TIPO, R.CD_CLI AS CODIGO, R.CGC_CPF, R.RZ_CLI AS NOME, R.NM_FANT AS FANTASIA, "
                       "R.END_CLI AS ENDERECO, R.BAIRRO, ") +
        MunicipioDaCidade.arg(QStringLiteral("R.CD_CID")) +
        QStringLiteral(
            " AS COD_MUNICIPIO_SINTEGRA, C.UF, R.CEP, R.INSC_EST, R.INSC_MUNI, R.SUFRAMA, R.DDD_TEL, R.TEL, R.FAX, "
            "R.CONTRIBUINTE, CAST(NULL AS VARCHAR(80)) AS EMAIL, CAST(NULL AS DATE) AS DT_INI_SISTEMA "
            "FROM RC_CLI R LEFT JOIN GLB_CID C ON C.CD_CID = R.CD_CID "
            "WHERE R.CD_EMP = ? AND R.CD_CLI IN (SELECT CODIGO FROM P WHERE DEST_ORIG = 0)");
    // Columns match those of the customers by position, not by name. The two NULLs fill SUFRAMA
    // and DDD_TEL, the 0 fills CONTRIBUINTE and the last NULL fills DT_INI_SISTEMA. A column added
    // to one of the three SELECTs must be added at the same place in the other two.
    const QString fornecedores =
        QStringLiteral("SELECT 1, G.CD_FORN, G.CGC_CPF, G.RZ_FORN, G.NM_FANT, G.END_FORN, G.BAIRRO_FORN, ") +
        MunicipioDaCidade.arg(QStringLiteral("G.CD_CID")) +
        QStringLiteral(", C.UF, G.CEP, G.INSC_EST, G.INSC_MUNI, NULL, NULL, G.TEL, G.FAX, 0, G.EMAIL, NULL "
                       "FROM PG_FORN G LEFT JOIN GLB_CID C ON C.CD_CID = G.CD_CID "
                       "WHERE G.CD_EMP = ? AND G.CD_FORN IN (SELECT CODIGO FROM P WHERE DEST_ORIG = 1)");
    // An origin other than 0 and 1 is read as a branch code, while a null origin satisfies none of
    // the three filters. The leading 0, 1 or 2 keeps the three sets apart, so UNION ALL can join
    // them without comparing rows, and the final ORDER BY lists customers, then suppliers, then
    // branches, each by code.
    const QString filiais =
        QStringLiteral("SELECT 2, F.CD_FILIAL, F.CGC, F.RZ_FILIAL, F.NM_FANT, F.END_FILILAL, F.BAIRRO, ") +
        MunicipioDaCidade.arg(QStringLiteral("F.CD_CID")) +
        QStringLiteral(", C.UF, F.CEP, F.INSC_EST, F.INSC_MUNI, NULL, NULL, F.TEL, F.FAX, 0, F.EMAIL, "
                       "F.DT_INI_SISTEMA FROM PRC_FILIAL F LEFT JOIN GLB_CID C ON C.CD_CID = F.CD_CID "
                       "WHERE F.CD_EMP = ? AND F.CD_FILIAL IN (SELECT CODIGO FROM P WHERE DEST_ORIG NOT IN (0, 1))");
    // QT_LINHAS: the rows of the result, for the progress bar.
    return QStringLiteral("WITH P AS (") + codigos + QStringLiteral("), Z AS (") + clientes +
           QStringLiteral(" UNION ALL ") + fornecedores + QStringLiteral(" UNION ALL ") + filiais +
           QStringLiteral(") SELECT Z.*, COUNT(*) OVER () AS QT_LINHAS FROM Z ORDER BY 1, 2");
}

// M is the distinct movement, X joins it to the product tables, and the outer SELECT adds the
// barcode and the row count. An item with a header follows the header's date alone: dated 31
// January under a header of 1 February, it counts in February. NOT EXISTS keeps the second part
// from taking it in January as well. Each of the three parts binds its own company, branch, start
// and end.
QString ConsultasDominio::produtos() const {
    // The movement of the period reduced to its distinct products first: the
    // coupon items are taken through their header's date (indexed), those
    // without a header through their own date, sold and cancelled alike (the
    // two item views together), then the invoice items. Only then are the
    // product's master rows joined, once per distinct movement.
    const QString movimento =
        QStringLiteral("SELECT I.CD_EMP, I.CD_FILIAL, I.CD_PROD, I.CD_TRIB_FC, I.TX_ICMS_IT, I.LISTA_PROD "
                       "FROM PDV_VD V INNER JOIN PDV_VD_IT I ON I.CD_EMP = V.CD_EMP AND I.CD_FILIAL = V.CD_FILIAL AND "
                       "I.CD_VD = V.CD_VD WHERE V.CD_EMP = ? AND V.CD_FILIAL = ? AND ") +
        CondicaoPeriodo(QStringLiteral("V.DT_VD")) +
        QStringLiteral(" UNION SELECT I.CD_EMP, I.CD_FILIAL, I.CD_PROD, I.CD_TRIB_FC, I.TX_ICMS_IT, I.LISTA_PROD "
                       "FROM PDV_VD_IT I WHERE I.CD_EMP = ? AND I.CD_FILIAL = ? AND ") +
        CondicaoPeriodo(QStringLiteral("I.DT_VD")) +
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM PDV_VD V WHERE V.CD_EMP = I.CD_EMP AND "
                       "V.CD_FILIAL = I.CD_FILIAL AND V.CD_VD = I.CD_VD) "
                       "UNION SELECT N.CD_EMP, N.CD_FILIAL, I.CD_PROD, I.CD_TRIB_FC, I.ALIQ_ICMS, I.LISTA_PROD "
                       "FROM EST_NF_SAI N INNER JOIN EST_NF_SAI_IT I ON I.CD_EMP = N.CD_EMP AND "
                       "I.CD_FILIAL = N.CD_FILIAL AND I.CD_NF = N.CD_NF WHERE N.CD_EMP = ? AND N.CD_FILIAL = ? AND ") +
        CondicaoPeriodo(QStringLiteral("N.DT_EMI_NF"));
    // A product gives one row for each combination of tax code, rate and list flag it moved with,
    // so one sold at 12 and at 18 appears twice. The inner joins leave out a product without a
    // complement, a market line or a unit. EMP_MOV is carried along for the barcode lookup, where
    // MAX keeps a product with several barcodes on one row. The count must stay outside X: a
    // window function is computed before DISTINCT, so inside it would count the duplicates too.
    const QString produtos = QStringLiteral(
        "SELECT DISTINCT 1 AS TIPO, P.CD_PROD, P.DS_PROD, P.NR_NCM, C.TP_PROD AS CD_GRP, "
        "P.CD_UN_VD + 1 AS CD_UN, L.CD_ARV_MERC_LINHA, L.DS_ARV_MERC_LINHA, C.SLD_INI, "
        "F.DT_INI_SISTEMA AS DT_CAD, C.VLR_CONS, U.DS_UN, C.QT_EST, M.CD_TRIB_FC, "
        "M.CD_EMP AS EMP_MOV, M.TX_ICMS_IT, P.APRES_QT_VD AS FATOR_CONV, M.LISTA_PROD "
        "FROM M "
        "INNER JOIN EST_PROD P ON P.CD_EMP = M.CD_EMP AND P.CD_PROD = M.CD_PROD "
        "INNER JOIN EST_PROD_CPL C ON C.CD_EMP = P.CD_EMP AND C.CD_PROD = P.CD_PROD AND C.CD_FILIAL = M.CD_FILIAL "
        "INNER JOIN EST_PROD_EST_ARV_MERCADOLOGICA A ON A.CD_EMP = P.CD_EMP AND A.CD_PROD = P.CD_PROD "
        "INNER JOIN EST_ARV_MERC_LINHA L ON L.CD_EMP = A.CD_EMP AND L.CD_ARV_MERC_LINHA = A.CD_ARV_MERC_LINHA "
        "INNER JOIN EST_PROD_UN_MED U ON U.CD_EMP = P.CD_EMP AND U.CD_CTR_UN = P.CD_UN_VD "
        "INNER JOIN PRC_FILIAL F ON F.CD_EMP = M.CD_EMP AND F.CD_FILIAL = M.CD_FILIAL");
    // The barcode is looked up once per product row, after the union.
    return QStringLiteral("WITH M AS (") + movimento + QStringLiteral("), X AS (") + produtos +
           QStringLiteral(") SELECT X.*, (SELECT MAX(B.CD_BARRA) FROM EST_PROD_CD_BARRA B WHERE B.CD_EMP = X.EMP_MOV "
                          "AND B.CD_PROD = X.CD_PROD) AS CD_BARRA, COUNT(*) OVER () AS QT_LINHAS FROM X "
                          "ORDER BY X.CD_PROD, X.CD_TRIB_FC, X.TX_ICMS_IT, X.LISTA_PROD, X.DS_UN, "
                          "X.CD_ARV_MERC_LINHA");
}

// Not distinct: a unit text registered more than once is returned more than once.
QString ConsultasDominio::unidades() const {
    return QStringLiteral("SELECT DS_UN FROM EST_PROD_UN_MED ORDER BY CD_EMP, CD_CTR_UN");
}

// Depends on the branch's product register and not on the period, so a group without any movement
// is listed too.
QString ConsultasDominio::grupos() const {
    return QStringLiteral(
        "SELECT DISTINCT TP_PROD FROM EST_PROD_CPL WHERE CD_EMP = ? AND CD_FILIAL = ? AND STS_PROD = 0 "
        "ORDER BY TP_PROD");
}

// Customers with a coupon in the period, then suppliers matched to its invoices. Here the branch
// is bound after the two dates, unlike in the other period statements, so their value list cannot
// be reused. EXISTS asks for at least one item with ST_IT = 1 without multiplying the customer by
// its items, and a null ST_VD counts as 0. A missing registration date becomes the server's
// current moment. The union has no table to name in its ORDER BY, hence the column positions.
QString ConsultasDominio::contas() const {
    return QStringLiteral("SELECT DISTINCT K.CD_CTB_CNT_RED, R.RZ_CLI AS DS_CNT, COALESCE(R.DT_CAD, CURRENT_TIMESTAMP) "
                          "AS DT_CAD FROM RC_CLI_CNT_CTB K "
                          "INNER JOIN RC_CLI R ON R.CD_EMP = K.CD_EMP AND R.CD_CLI = K.CD_CLI "
                          "WHERE K.CD_EMP = ? AND K.CD_CLI IN (SELECT V.CD_CLI FROM PDV_VD V WHERE V.CD_EMP = K.CD_EMP "
                          "AND ") +
           CondicaoPeriodo(QStringLiteral("V.DT_VD")) +
           QStringLiteral(" AND V.CD_FILIAL = ? AND COALESCE(V.ST_VD, 0) = 0 AND EXISTS (SELECT 1 FROM PDV_VD_IT I "
                          "WHERE I.CD_EMP = V.CD_EMP AND I.CD_FILIAL = V.CD_FILIAL AND I.CD_VD = V.CD_VD AND "
                          "I.ST_IT = 1)) UNION "
                          "SELECT DISTINCT K.CD_CTB_CNT_RED, G.RZ_FORN, COALESCE(G.DT_CAD, CURRENT_TIMESTAMP) "
                          "FROM PG_FORN_CNT_CTB K "
                          "INNER JOIN PG_FORN G ON G.CD_EMP = K.CD_EMP AND G.CD_FORN = K.CD_FORN "
                          "INNER JOIN V_EST_NF_SAI N ON N.CD_EMP = K.CD_EMP AND N.CD_CLI = K.CD_FORN "
                          "WHERE N.CD_EMP = ? AND ") +
           CondicaoPeriodo(QStringLiteral("N.DT_EMI_NF")) + QStringLiteral(" AND N.CD_FILIAL = ? ORDER BY 1, 2");
}

QString ConsultasDominio::historicos() const {
    return QStringLiteral("SELECT CD_HIST, DS_HIST FROM CTB_HIST ORDER BY CD_HIST");
}

QString ConsultasDominio::centrosCusto() const {
    return QStringLiteral("SELECT CD_CENTRO_CTB, DS_CENTRO_CTB FROM CTB_CENTRO_CUSTO ORDER BY CD_CENTRO_CTB");
}

// One row per cash desk, in the order of a code that is not among the returned columns.
QString ConsultasDominio::impressoras() const {
    return QStringLiteral("SELECT NM_TERM, NR_SERIE_IMP, MDL_IMP_FC FROM PDV_CX WHERE CD_EMP = ? AND CD_FILIAL = ? "
                          "ORDER BY CD_CX");
}

QString ConsultasDominio::gruposContabeis() const {
    return QStringLiteral("SELECT CD_GRP, DS_GRP FROM CTB_CENTRO_GRP ORDER BY CD_GRP");
}

// One row per invoice item, with the header's values repeated on each: an invoice of three items
// gives three rows, and QT_LINHAS counts items rather than invoices.
QString ConsultasDominio::notas() const {
    // In standard SQL a single null operand makes the whole concatenation null, so each part falls
    // back to an empty text. The separators are unconditional: with only OBS1 filled as "A", the
    // result is "A" followed by three spaces.
    const QString obs = dialeto.concatena({QStringLiteral("COALESCE(N.OBS1, '')"), QStringLiteral("' '"),
                                           QStringLiteral("COALESCE(N.OBS2, '')"), QStringLiteral("' '"),
                                           QStringLiteral("COALESCE(N.OBS3, '')"), QStringLiteral("' '"),
                                           QStringLiteral("COALESCE(N.OBS4, '')")});
    // The sort keeps the items of an invoice together, and CD_NF separates two invoices that share
    // date, series and number. A reader that starts a new invoice when the key changes depends on
    // this. An invoice without an authorisation row stays in, with "0" as its NR_AUTORIZADOR.
    return QStringLiteral(
               "SELECT N.CD_NF, N.NF_NF, N.SERIE, N.CD_NF_SERIE, N.ESPC, N.CD_NT_OP_FC, N.DT_EMI_NF, N.DT_CAD, "
               "N.VLR_NF, N.VLR_FRETE, N.VLR_TOT_PROD, N.VLR_ICMS_SUBS, N.SUBS_TRIB, N.INSC_EST, N.INSC_MUNI, ") +
           obs +
           QStringLiteral(
               " AS OBS, N.ALIQ_ICMS, N.VLR_ICMS, N.VLR_ISENTO, N.VLR_OUTROS, N.VLR_BASE_ICMS, N.UF, N.CGC_CPF, "
               "N.CD_PROD, N.QT_IT, N.VLR_IT, N.VLR_TOT_IT, N.VLR_DESC_IT, N.PERC_IPI, N.CD_TRIB_FC, "
               "N.VLR_BASE_ICMS_IT, N.VLR_BASE_SUBS, N.VLR_ICMS_IT, ") +
           MunicipioDaCidade.arg(QStringLiteral("N.CD_CID")) +
           QStringLiteral(" AS COD_MUNICIPIO_SINTEGRA, COALESCE(E.NR_AUTORIZADOR, '0') AS NR_AUTORIZADOR, "
                          "COUNT(*) OVER () AS QT_LINHAS "
                          "FROM V_EST_NF_SAI N "
                          "LEFT JOIN EST_NF_SAI_NFE E ON E.CD_FILIAL = N.CD_FILIAL AND E.CD_NF = N.CD_NF "
                          "WHERE N.CD_EMP = ? AND N.CD_FILIAL = ? AND ") +
           CondicaoPeriodo(QStringLiteral("N.DT_EMI_NF")) +
           QStringLiteral(" ORDER BY N.DT_EMI_NF, N.SERIE, N.NF_NF, N.CD_NF, N.CD_IT");
}

// A closing whose cash desk is no longer registered is kept, with a null serial number.
QString ConsultasDominio::fechamentos() const {
    return QStringLiteral(
               "SELECT M.CD_CTR, M.CD_CX, M.DT_ECF, M.CONT_RED_Z, M.CONT_ORD_OP_INI, M.CONT_ORD_OP_FIN, "
               "M.CONT_REINICIO, M.VLR_GT_INI, M.VLR_GT_FIN, M.VLR_DESC, M.VLR_CANC, M.VLR_ISSQN, M.VLR_DESC_ISSQN, "
               "M.VLR_CANCEL_ISSQN, M.VLR_N_TRIB, M.VLR_ISENTAS, M.VLR_BASE_ICMS_SUBS, X.NR_SERIE_IMP "
               "FROM PDV_MAPA_RESUMO M LEFT JOIN PDV_CX X ON X.CD_EMP = M.CD_EMP AND X.CD_FILIAL = M.CD_FILIAL AND "
               "X.CD_CX = M.CD_CX WHERE M.CD_EMP = ? AND M.CD_FILIAL = ? AND ") +
           CondicaoPeriodo(QStringLiteral("M.DT_ECF")) + QStringLiteral(" ORDER BY M.DT_ECF, M.CD_CX, M.CD_CTR");
}

// Uses the same period filter as fechamentos(), so CD_CTR ties these sums to its rows. The two
// orders differ, by CD_CTR here and by date there, so they cannot be walked in step. A group whose
// bases are all null sums to 0 instead of null.
QString ConsultasDominio::complementos() const {
    return QStringLiteral("SELECT M.CD_CTR, C.TX_ICMS, SUM(COALESCE(C.BASE_CALC, 0)) AS BASE_CALC "
                          "FROM PDV_MAPA_RESUMO M INNER JOIN PDV_MAPA_RESUMO_CPL C ON C.CD_EMP = M.CD_EMP AND "
                          "C.CD_FILIAL = M.CD_FILIAL AND C.CD_CTR = M.CD_CTR "
                          "WHERE M.CD_EMP = ? AND M.CD_FILIAL = ? AND ") +
           CondicaoPeriodo(QStringLiteral("M.DT_ECF")) +
           QStringLiteral(" AND C.TIPO_IMPOSTO = 0 GROUP BY M.CD_CTR, C.TX_ICMS ORDER BY M.CD_CTR, C.TX_ICMS");
}

// Outer joins throughout: a coupon without items comes as one row whose item columns are null, and
// an unknown customer or product does not remove the sale. The header repeats on each item row, so
// its totals must be taken once per coupon. TOT_IT_BRUTO is quantity times price before the
// discount: 3 x 2.499 = 7.497 gives 7.50.
QString ConsultasDominio::cupons() const {
    // Every coupon of the period with every item, sold or cancelled, read
    // from the tables themselves (the header's date is indexed; the item
    // views filter on an expression). The run sorts the items out: those
    // that count, the cancelled ones, the coupons that are written.
    return QStringLiteral("SELECT V.DT_VD, V.CD_CX, V.NR_ECF, V.CD_VD, V.ST_VD AS SITUACAO, V.VLR_VD AS VLR_PROD, "
                          "V.VLR_DESC_ITENS AS VLR_DESC, R.CGC_CPF, C.UF AS UF_CLI, I.CD_IT, I.ST_IT, I.CD_PROD, "
                          "E.PIS_COFINS, P.TP_PROD, I.TX_ICMS_IT, U.DS_UN, I.CD_TRIB_FC, I.QT_IT, I.VLR_IT, "
                          "I.VLR_DESC_IT, I.TOT_IT, ROUND(I.QT_IT * I.VLR_IT, 2) AS TOT_IT_BRUTO "
                          "FROM PDV_VD V "
                          "LEFT JOIN RC_CLI R ON R.CD_EMP = V.CD_EMP AND R.CD_CLI = V.CD_CLI "
                          "LEFT JOIN GLB_CID C ON C.CD_CID = R.CD_CID "
                          "LEFT JOIN PDV_VD_IT I ON I.CD_EMP = V.CD_EMP AND I.CD_FILIAL = V.CD_FILIAL AND "
                          "I.CD_VD = V.CD_VD "
                          "LEFT JOIN EST_PROD E ON E.CD_EMP = I.CD_EMP AND E.CD_PROD = I.CD_PROD "
                          "LEFT JOIN EST_PROD_UN_MED U ON U.CD_EMP = I.CD_EMP AND U.CD_CTR_UN = E.CD_UN_VD "
                          "LEFT JOIN EST_PROD_CPL P ON P.CD_EMP = I.CD_EMP AND P.CD_FILIAL = I.CD_FILIAL AND "
                          "P.CD_PROD = I.CD_PROD "
                          "WHERE V.CD_EMP = ? AND V.CD_FILIAL = ? AND ") +
           CondicaoPeriodo(QStringLiteral("V.DT_VD")) +
           QStringLiteral(" ORDER BY V.DT_VD, V.CD_CX, V.NR_ECF, V.CD_VD, I.CD_IT");
}

QString ConsultasDominio::cuponsDeUmaParte() const {
    QString s = cupons();
    // The new condition has to join the WHERE clause, so it goes in just before the final sort.
    // That works as long as cupons() ends with its WHERE followed directly by ORDER BY; a GROUP BY
    // between them would end up with the condition in the wrong clause.
    const qsizetype ordem = s.lastIndexOf(QLatin1String(" ORDER BY "));
    // With 4 parts, desk 3 falls in part 3 on the first day and in part 0 on the second, while
    // desk 4 falls in part 0 on the first. In PostgreSQL a date minus a date is a whole number of
    // days, and the CAST gives the untyped placeholder its date type. Parts run from 0 to partes -
    // 1, and partes must not be 0. Each part is sorted only within itself, so the full order needs
    // a merge.
    s.insert(ordem, QStringLiteral(" AND MOD(V.CD_CX + (V.DT_VD - CAST(? AS DATE)), ?) = ?"));
    return s;
}

} // namespace tarimo::dominio
