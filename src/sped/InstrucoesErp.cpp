/*
 * Builds the ERP statements that look up a single invoice, its electronic key, a participant by
 * document, and the cancelled invoices of a period. Each method returns the text with its values
 * in placeholder order and runs nothing. The invoice and key look-ups share the private pieces for
 * stripped zeros, active rows and branch pairs, and switch to the SF1100 or SF2100 table for the
 * branch FilialTabelas100. The dialect matters only for stripping zeros and is read once, in the
 * constructor.
 */
#include "sped/InstrucoesErp.h"

#include "core/dados/Dialeto.h"

namespace tarimo {

namespace {

QString dataErp(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString aparado(const QString& coluna) {
    return QStringLiteral("LTRIM(RTRIM(") + coluna + QStringLiteral("))");
}

QString marcadores(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// A bound decimal compared with a numeric column of the ERP.
const QString Decimal = QStringLiteral("CAST(? AS DECIMAL(14,2))");

} // namespace

// The C++ side of semZeros: a bound number must be reduced the same way as the column it is
// compared with. 000123 gives 123, and a text of zeros only gives an empty text.
QString SemZerosEsquerda(const QString& texto) {
    QString t = texto.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t[i] == QLatin1Char('0'))
        ++i;
    return t.mid(i);
}

// Only the kind of database is kept, so the object does not depend on the dialect living on.
InstrucoesErp::InstrucoesErp(const Dialeto& dialeto)
    : sqlServer_(dialeto.tipo() == QLatin1String("SQL SERVER") || dialeto.tipo() == QLatin1String("MSDE")) {}

QString InstrucoesErp::semZeros(const QString& coluna) const {
    // The dot added for PATINDEX gives an all-zero value a match just past its end, so 000 becomes
    // empty. For 00123 the first non-zero is at position 3, which leaves 123.
    const QString a = aparado(coluna);
    if (sqlServer_) // 2012 has no TRIM and LTRIM takes no characters
        return QStringLiteral("SUBSTRING(") + a + QStringLiteral(", PATINDEX('%[^0]%', ") + a +
               QStringLiteral(" + '.'), 50)");
    return QStringLiteral("LTRIM(") + a + QStringLiteral(", '0')");
}

QString InstrucoesErp::ativo(const QString& alias) const {
    return aparado(alias + QStringLiteral(".D_E_L_E_T_")) + QStringLiteral(" = ''");
}

// Without DISTINCT, a pair stored twice would double every invoice joined to it.
QString InstrucoesErp::pares() const {
    return QStringLiteral("(SELECT DISTINCT ZZ1_FILTRM, ZZ1_FILPRO FROM ZZ1010 Z1 WHERE ") +
           ativo(QStringLiteral("Z1")) + QStringLiteral(") Z");
}

InstrucaoErp InstrucoesErp::notaEntrada(const Dinheiro& valor, qint32 filial, const QString& numero,
                                        int tipoParticipante, const QDate& de, const QDate& ate) const {
    const bool f100 = filial == FilialTabelas100;
    // For FilialTabelas100 the participant is read from SA2010 whatever `tipoParticipante` says;
    // elsewhere type 0 means SA1010 and the other types SA2010.
    const bool cliente = !f100 && tipoParticipante == 0;
    const QString p = cliente ? QStringLiteral("A1") : QStringLiteral("A2");
    // Both lists give the same aliases in the same order, so the reader of the result need not
    // know which table answered. A column added to one has to be added to the other.
    const QString colunas =
        cliente ? QStringLiteral("P.A1_XCODANT AS COD_PART, P.A1_NOME AS NOME_PART, P.A1_CGC AS CGC_PART, "
                                 "F.F1_DOC AS NUM_NOTA, F.F1_VALMERC AS VLR_MERC, P.A1_NREDUZ AS NM_FANT, "
                                 "P.A1_PESSOA AS PESSOA, P.A1_END AS ENDERECO, P.A1_XNUMERO AS NUMERO, "
                                 "P.A1_BAIRRO AS BAIRRO, P.A1_CEP AS CEP, P.A1_MUN AS MUNICIPIO")
                : QStringLiteral("P.A2_XCODTRM AS COD_PART, P.A2_NOME AS NOME_PART, P.A2_CGC AS CGC_PART, "
                                 "F.F1_DOC AS NUM_NOTA, F.F1_VALMERC AS VLR_MERC, P.A2_NREDUZ AS NM_FANT, "
                                 "P.A2_TIPO AS PESSOA, P.A2_END AS ENDERECO, P.A2_NR_END AS NUMERO, "
                                 "P.A2_BAIRRO AS BAIRRO, P.A2_CEP AS CEP, P.A2_MUN AS MUNICIPIO");
    // The participant is joined by code and store together, and must be active as well, so an
    // invoice without an active participant returns no row. The value is bound as text and cast to
    // a decimal, which keeps the comparison numeric and exact.
    QString sql = QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") +
                  (f100 ? QStringLiteral("SF1100") : QStringLiteral("SF1010")) + QStringLiteral(" F INNER JOIN ") +
                  pares() + QStringLiteral(" ON Z.ZZ1_FILPRO = F.F1_FILIAL INNER JOIN ") +
                  (cliente ? QStringLiteral("SA1010") : QStringLiteral("SA2010")) + QStringLiteral(" P ON P.") + p +
                  QStringLiteral("_COD = F.F1_FORNECE AND P.") + p + QStringLiteral("_LOJA = F.F1_LOJA AND ") +
                  ativo(QStringLiteral("P")) + QStringLiteral(" WHERE ") + ativo(QStringLiteral("F")) +
                  QStringLiteral(" AND F.F1_VALMERC = ") + Decimal +
                  QStringLiteral(" AND F.F1_DTDIGIT BETWEEN ? AND ? AND ") + semZeros(QStringLiteral("Z.ZZ1_FILTRM")) +
                  QStringLiteral(" = ? AND ") + semZeros(QStringLiteral("F.F1_DOC")) + QStringLiteral(" = ?");
    // The order here is value, dates, branch, number, unlike notaSaida, which starts with the
    // branch.
    return {sql, {valor.texto(), dataErp(de), dataErp(ate), QString::number(filial), SemZerosEsquerda(numero)}};
}

// Outgoing invoices always take their participant from SA1010. Branch, period and number identify
// the invoice, and the value is compared only for FilialTabelas100.
InstrucaoErp InstrucoesErp::notaSaida(const Dinheiro& valor, qint32 filial, const QString& numero, const QDate& de,
                                      const QDate& ate) const {
    const bool f100 = filial == FilialTabelas100;
    QString sql =
        QStringLiteral("SELECT P.A1_XCODANT AS COD_PART, P.A1_NOME AS NOME_PART, P.A1_CGC AS CGC_PART, "
                       "F.F2_DOC AS NUM_NOTA, F.F2_VALMERC AS VLR_MERC, P.A1_NREDUZ AS NM_FANT, P.A1_PESSOA AS PESSOA, "
                       "P.A1_END AS ENDERECO, P.A1_XNUMERO AS NUMERO, P.A1_BAIRRO AS BAIRRO, P.A1_CEP AS CEP, "
                       "P.A1_MUN AS MUNICIPIO FROM ") +
        (f100 ? QStringLiteral("SF2100") : QStringLiteral("SF2010")) + QStringLiteral(" F INNER JOIN ") + pares() +
        QStringLiteral(" ON Z.ZZ1_FILPRO = F.F2_FILIAL INNER JOIN SA1010 P ON P.A1_COD = F.F2_CLIENTE AND "
                       "P.A1_LOJA = F.F2_LOJA AND ") +
        ativo(QStringLiteral("P")) + QStringLiteral(" WHERE ") + ativo(QStringLiteral("F")) + QStringLiteral(" AND ") +
        semZeros(QStringLiteral("Z.ZZ1_FILTRM")) + QStringLiteral(" = ? AND F.F2_EMISSAO BETWEEN ? AND ? AND ") +
        semZeros(QStringLiteral("F.F2_DOC")) + QStringLiteral(" = ?");
    QVariantList p{QString::number(filial), dataErp(de), dataErp(ate), SemZerosEsquerda(numero)};
    // Condition and value are both added at the end, which keeps the fifth placeholder matched
    // with the fifth value.
    if (f100) {
        sql += QStringLiteral(" AND F.F2_VALMERC = ") + Decimal;
        p << valor.texto();
    }
    return {sql, p};
}

// Uses the same conditions as notaEntrada but joins no participant, so a key is found even when
// the participant's row is missing or inactive.
InstrucaoErp InstrucoesErp::chaveEntrada(const Dinheiro& valor, qint32 filial, const QString& numero, const QDate& de,
                                         const QDate& ate) const {
    const QString sql =
        QStringLiteral("SELECT F.F1_CHVNFE AS CHAVE FROM ") +
        (filial == FilialTabelas100 ? QStringLiteral("SF1100") : QStringLiteral("SF1010")) +
        QStringLiteral(" F INNER JOIN ") + pares() + QStringLiteral(" ON Z.ZZ1_FILPRO = F.F1_FILIAL WHERE ") +
        ativo(QStringLiteral("F")) + QStringLiteral(" AND F.F1_VALMERC = ") + Decimal +
        QStringLiteral(" AND F.F1_DTDIGIT BETWEEN ? AND ? AND ") + semZeros(QStringLiteral("Z.ZZ1_FILTRM")) +
        QStringLiteral(" = ? AND ") + semZeros(QStringLiteral("F.F1_DOC")) + QStringLiteral(" = ?");
    return {sql, {valor.texto(), dataErp(de), dataErp(ate), QString::number(filial), SemZerosEsquerda(numero)}};
}

// Takes the series where chaveEntrada takes the value. Zeros are stripped on both sides, so series
// 001 and 1 match.
InstrucaoErp InstrucoesErp::chaveSaida(qint32 filial, const QString& numero, const QString& serie, const QDate& de,
                                       const QDate& ate) const {
    const QString sql =
        QStringLiteral("SELECT F.F2_CHVNFE AS CHAVE FROM ") +
        (filial == FilialTabelas100 ? QStringLiteral("SF2100") : QStringLiteral("SF2010")) +
        QStringLiteral(" F INNER JOIN ") + pares() + QStringLiteral(" ON Z.ZZ1_FILPRO = F.F2_FILIAL WHERE ") +
        ativo(QStringLiteral("F")) + QStringLiteral(" AND ") + semZeros(QStringLiteral("Z.ZZ1_FILTRM")) +
        QStringLiteral(" = ? AND F.F2_EMISSAO BETWEEN ? AND ? AND ") + semZeros(QStringLiteral("F.F2_DOC")) +
        QStringLiteral(" = ? AND ") + semZeros(QStringLiteral("F.F2_SERIE")) + QStringLiteral(" = ?");
    return {sql,
            {QString::number(filial), dataErp(de), dataErp(ate), SemZerosEsquerda(numero), SemZerosEsquerda(serie)}};
}

// One document may belong to a supplier and a client at once, so several rows can come back and
// TIPO tells them apart. Only outer blanks are removed: punctuation has to be as the ERP stores
// it.
InstrucaoErp InstrucoesErp::participantePorDocumento(const QString& documento) const {
    const QString sql =
        QStringLiteral("SELECT 'FOR' AS TIPO, S.A2_XCODTRM AS COD_PART, S.A2_MUN AS MUNICIPIO FROM SA2010 S WHERE ") +
        ativo(QStringLiteral("S")) + QStringLiteral(" AND ") + aparado(QStringLiteral("S.A2_CGC")) +
        QStringLiteral(" = ? UNION ALL SELECT 'CLI' AS TIPO, C.A1_XCODANT AS COD_PART, C.A1_MUN AS MUNICIPIO FROM "
                       "SA1010 C WHERE ") +
        ativo(QStringLiteral("C")) + QStringLiteral(" AND ") + aparado(QStringLiteral("C.A1_CGC")) +
        QStringLiteral(" = ?");
    // Bound twice, once for each half of the UNION ALL.
    const QString d = documento.trimmed();
    return {sql, {d, d}};
}

// Reads two cancellation views instead of the invoice tables, so neither branch pairs nor zero
// stripping apply. DISTINCT works within each half; the halves cannot repeat each other because
// TIPO differs. The outer SELECT lets one ORDER BY sort both together.
InstrucaoErp InstrucoesErp::notasCanceladas(qint32 empresa, const QList<qint32>& filiais, const QDate& de,
                                            const QDate& ate) const {
    const QString in = marcadores(filiais.size());
    const QString sql =
        QStringLiteral("SELECT CD_FILIAL, DATA, TIPO, NUMERO, VLR_MERC, COD_PART, NOME_PART FROM ("
                       "SELECT DISTINCT CD_FILIAL, DT_EMI_NF AS DATA, 'SAI' AS TIPO, NF_NF AS NUMERO, VLR_MERC, "
                       "CD_CLI AS COD_PART, NOME_CLI AS NOME_PART FROM V_EST_NF_SAI_PROTHEUS_CANCELA "
                       "WHERE CD_EMP = ? AND CD_FILIAL IN (") +
        in +
        QStringLiteral(") AND DT_EMI_NF BETWEEN ? AND ? UNION ALL "
                       "SELECT DISTINCT CD_FILIAL, DATA_ENT AS DATA, 'ENT' AS TIPO, F1_DOC AS NUMERO, VLR_MERC, "
                       "F1_FORNECE AS COD_PART, NOME_FOR AS NOME_PART FROM V_EST_NF_ENT_PROTHEUS_CANCELA "
                       "WHERE CD_EMP = ? AND CD_FILIAL IN (") +
        in + QStringLiteral(") AND DATA_ENT BETWEEN ? AND ?) C ORDER BY CD_FILIAL, DATA, COD_PART");
    QVariantList p;
    // Both halves have the same placeholders: company, branches, two dates. Two branches give 1 +
    // 2 + 2 = 5 values per half, 10 in all, so a condition added to one half only would break this
    // loop.
    for (int lado = 0; lado < 2; ++lado) {
        p << empresa;
        for (qint32 f : filiais)
            p << f;
        p << dataErp(de) << dataErp(ate);
    }
    return {sql, p};
}

} // namespace tarimo
