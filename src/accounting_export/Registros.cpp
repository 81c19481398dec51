/*
 * Turns source rows into the records of the file, each a list of strings with the record type
 * first. The Registro functions read columns through two families of helpers: the mandatory ones
 * throw ValorNulo with the column's name, the lenient ones give an empty text or zero. Coupons and
 * their items take an extra step: CupomDe and ItemDe copy the row into a struct without judging
 * it, and Registro4700 and Registro4710 check it while building. Nothing is kept between calls;
 * the caller decides which records to ask for and in what order.
 */
#include "accounting_export/Registros.h"

#include <QDateTime>

namespace tarimo::dominio {

namespace {

// Index n holds field n + 1 of the layout, since the type takes index 0. The size must match the
// type's count in the layout table, and a position left unassigned goes out as an empty field.
QStringList vazios(const QString& tipo, int campos) {
    QStringList c(campos, QString());
    c[0] = tipo;
    return c;
}

// Throwing instead of writing an empty field stops the record and names the column to correct.
// Only null or invalid values are refused; an empty string passes.
QVariant obrigatorio(const LinhaFonte& f, const QString& coluna) {
    const QVariant v = f.valor(coluna);
    if (v.isNull() || !v.isValid())
        throw ValorNulo{coluna};
    return v;
}

QString textoOuVazio(const LinhaFonte& f, const QString& coluna) {
    return Texto(f.valor(coluna));
}

Decimal decimalOuZero(const LinhaFonte& f, const QString& coluna) {
    return NumeroDe(f.valor(coluna)).value_or(Decimal());
}

const Decimal Cem = Decimal::inteiro(100);

} // namespace

QString Texto(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    return v.toString();
}

QString Numero(const Decimal& d) {
    return d.texto();
}

std::optional<Decimal> NumeroDe(const QVariant& v) {
    return Decimal::deVariant(v);
}

// Accepts a date, a date with time, or text. Ten characters of text are enough for the day and
// drop a time part; yyyy-MM-dd is tried before dd/MM/yyyy. Null or unreadable input gives an empty
// string, which DataObrigatoria turns into an exception.
QString Data(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else {
        const QString t = v.toString().left(10);
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    }
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Compares with '0' to '9' because QChar::isDigit would also accept the digits of other scripts.
// "12.34-5" becomes "12345"; null gives an empty string.
QString Digitos(const QVariant& v) {
    QString r;
    for (QChar c : Texto(v))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

QString TextoObrigatorio(const LinhaFonte& f, const QString& coluna) {
    return Texto(obrigatorio(f, coluna));
}

// A value that is present but cannot be read as a number is reported with the same ValorNulo as a
// null one.
Decimal DecimalObrigatorio(const LinhaFonte& f, const QString& coluna) {
    const std::optional<Decimal> d = NumeroDe(obrigatorio(f, coluna));
    if (!d)
        throw ValorNulo{coluna};
    return *d;
}

QString NumeroObrigatorio(const LinhaFonte& f, const QString& coluna) {
    return Numero(DecimalObrigatorio(f, coluna));
}

QString DataObrigatoria(const LinhaFonte& f, const QString& coluna) {
    const QString d = Data(obrigatorio(f, coluna));
    if (d.isEmpty())
        throw ValorNulo{coluna};
    return d;
}

QString NumeroOuVazio(const LinhaFonte& f, const QString& coluna) {
    const std::optional<Decimal> d = NumeroDe(f.valor(coluna));
    return d ? Numero(*d) : QString();
}

// Expects the stored TP_PROD, not the code written in record 0160, which is one higher. Values
// outside 6 to 11 fall into the resale group.
QString NomeGrupoProduto(qint32 tpProd) {
    switch (tpProd) {
    case 6:
        return QStringLiteral("IMOBILIZADO");
    case 7:
        return QStringLiteral("CONSUMO");
    case 8:
        return QStringLiteral("BRINDES");
    case 9:
        return QStringLiteral("KIT EMPRESA");
    case 10:
        return QStringLiteral("SERVIÇOS");
    case 11:
        return QStringLiteral("PRODUTOS MANIPULADOS");
    default:
        return QStringLiteral("PRODUTOS PARA REVENDA");
    }
}

// --- master data ------------------------------------------------------------

QStringList Registro0000(const QVariant& cgc) {
    return {QStringLiteral("0000"), Digitos(cgc)};
}

// Only NOME and CGC_CPF are mandatory here; the other columns may be null and leave their field
// empty or at a default. The short name is cut from the first ten characters of NOME.
QStringList Registro0010(const LinhaFonte& f) {
    QStringList c = vazios(QStringLiteral("0010"), 27);
    const QString nome = TextoObrigatorio(f, QStringLiteral("NOME"));
    c[1] = Digitos(obrigatorio(f, QStringLiteral("CGC_CPF")));
    c[2] = nome;
    c[3] = nome.left(10);
    c[4] = textoOuVazio(f, QStringLiteral("ENDERECO"));
    c[7] = textoOuVazio(f, QStringLiteral("BAIRRO"));
    c[8] = textoOuVazio(f, QStringLiteral("COD_MUNICIPIO_SINTEGRA"));
    c[9] = textoOuVazio(f, QStringLiteral("UF"));
    c[11] = textoOuVazio(f, QStringLiteral("CEP"));
    c[12] = textoOuVazio(f, QStringLiteral("INSC_EST"));
    c[13] = textoOuVazio(f, QStringLiteral("INSC_MUNI"));
    c[14] = textoOuVazio(f, QStringLiteral("SUFRAMA"));
    QString ddd = textoOuVazio(f, QStringLiteral("DDD_TEL"));
    // "(11)" becomes "11"; a missing area code, or one made only of parentheses, is written as
    // "0".
    ddd.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    c[15] = ddd.isEmpty() ? QStringLiteral("0") : ddd;
    c[16] = textoOuVazio(f, QStringLiteral("TEL"));
    c[17] = textoOuVazio(f, QStringLiteral("FAX"));
    c[18] = QStringLiteral("30/06/2011");
    c[21] = QStringLiteral("N");
    c[22] = QStringLiteral("7");
    c[23] = QStringLiteral("N");
    c[24] = decimalOuZero(f, QStringLiteral("CONTRIBUINTE")).zero() ? QStringLiteral("N") : QStringLiteral("S");
    c[25] = QStringLiteral("00");
    c[26] = QStringLiteral("CNF");
    return c;
}

namespace {
// Shared by suppliers and branches, which differ only in the date for index 18. Unlike record
// 0010, nearly all its columns are mandatory: a null FAX or EMAIL throws, and just INSC_MUNI may
// be missing.
QStringList participante0020(const LinhaFonte& f, const QString& data19) {
    QStringList c = vazios(QStringLiteral("0020"), 29);
    c[1] = Digitos(obrigatorio(f, QStringLiteral("CGC_CPF")));
    c[2] = TextoObrigatorio(f, QStringLiteral("NOME"));
    c[3] = TextoObrigatorio(f, QStringLiteral("FANTASIA")).left(10);
    c[4] = TextoObrigatorio(f, QStringLiteral("ENDERECO"));
    c[7] = TextoObrigatorio(f, QStringLiteral("BAIRRO"));
    c[8] = TextoObrigatorio(f, QStringLiteral("COD_MUNICIPIO_SINTEGRA"));
    c[9] = TextoObrigatorio(f, QStringLiteral("UF"));
    c[11] = TextoObrigatorio(f, QStringLiteral("CEP"));
    c[12] = TextoObrigatorio(f, QStringLiteral("INSC_EST"));
    c[13] = textoOuVazio(f, QStringLiteral("INSC_MUNI"));
    c[16] = TextoObrigatorio(f, QStringLiteral("TEL"));
    c[17] = TextoObrigatorio(f, QStringLiteral("FAX"));
    c[18] = data19;
    c[21] = QStringLiteral("N");
    c[22] = QStringLiteral("7");
    c[23] = QStringLiteral("N");
    c[24] = QStringLiteral("N");
    c[25] = QStringLiteral("00");
    c[28] = TextoObrigatorio(f, QStringLiteral("EMAIL"));
    return c;
}
} // namespace

QStringList Registro0020Fornecedor(const LinhaFonte& f) {
    return participante0020(f, QStringLiteral("30/06/2011"));
}

QStringList Registro0020Filial(const LinhaFonte& f) {
    return participante0020(f, DataObrigatoria(f, QStringLiteral("DT_INI_SISTEMA")));
}

QStringList Registro0100(const LinhaFonte& f, const OpcoesRegistro& o) {
    QStringList c = vazios(QStringLiteral("0100"), 78);
    c[1] = TextoObrigatorio(f, QStringLiteral("CD_PROD"));
    c[2] = TextoObrigatorio(f, QStringLiteral("DS_PROD"));
    c[4] = textoOuVazio(f, QStringLiteral("NR_NCM"));
    c[6] = textoOuVazio(f, QStringLiteral("CD_BARRA"));
    // Written one above the stored group code: 4 goes out as 5, and a stored 0 as 1.
    c[8] = Numero(DecimalObrigatorio(f, QStringLiteral("CD_GRP")) + Decimal::inteiro(1));
    c[9] = o.fixarUn ? QStringLiteral("UN") : textoOuVazio(f, QStringLiteral("DS_UN"));
    c[10] = o.unidades ? QStringLiteral("S") : QStringLiteral("N");
    c[11] = QStringLiteral("M");
    // Line code 1 or 2 gives "1". Otherwise the line's description is compared with the text "10",
    // which gives "0"; in the remaining cases the field stays empty. Text that is not a number
    // converts to 0 and so takes the second test.
    const QVariant linha = f.valor(QStringLiteral("CD_ARV_MERC_LINHA"));
    if (!linha.isNull() && (linha.toInt() == 1 || linha.toInt() == 2))
        c[14] = QStringLiteral("1");
    else if (Texto(f.valor(QStringLiteral("DS_ARV_MERC_LINHA"))) == QLatin1String("10"))
        c[14] = QStringLiteral("0");
    c[15] = QStringLiteral("N");
    c[17] = NumeroObrigatorio(f, QStringLiteral("VLR_CONS"));
    c[18] = TextoObrigatorio(f, QStringLiteral("CD_TRIB_FC"));
    c[19] = NumeroObrigatorio(f, QStringLiteral("TX_ICMS_IT"));
    c[23] = QStringLiteral("M");
    c[32] = QStringLiteral("N");
    c[36] = QStringLiteral("N");
    c[74] = DataObrigatoria(f, QStringLiteral("DT_CAD"));
    return c;
}

// Takes nothing from the product: the content is constant, and the record is there because the
// layout wants a 0110 between a 0100 and its 0140.
QStringList Registro0110() {
    QStringList c = vazios(QStringLiteral("0110"), 31);
    c[1] = QStringLiteral("Vigência inicial");
    c[3] = QStringLiteral("01");
    c[4] = QStringLiteral("01");
    c[6] = QStringLiteral("N");
    c[10] = QStringLiteral("N");
    c[16] = QStringLiteral("S");
    c[17] = QStringLiteral("0");
    c[20] = QStringLiteral("N");
    c[24] = QStringLiteral("N");
    return c;
}

QStringList Registro0120(const LinhaFonte& f) {
    return {QStringLiteral("0120"), TextoObrigatorio(f, QStringLiteral("DS_UN")),
            NumeroObrigatorio(f, QStringLiteral("FATOR_CONV"))};
}

QStringList Registro0140(const LinhaFonte& f, const QDate& dataServidor) {
    QStringList c = vazios(QStringLiteral("0140"), 5);
    c[1] = dataServidor.toString(QStringLiteral("dd/MM/yyyy"));
    // Stock that is null, zero or negative is written as quantity "0" with total "0", while the
    // unit cost still goes out when known. Quantity 3 at cost 2.5 gives a total of 7.5. With
    // positive stock and no cost, both cost and total stay empty, so an unknown cost is not shown
    // as zero.
    const std::optional<Decimal> qt = NumeroDe(f.valor(QStringLiteral("QT_EST")));
    const std::optional<Decimal> custo = NumeroDe(f.valor(QStringLiteral("VLR_CONS")));
    const bool positivo = qt && qt->positivo();
    c[2] = positivo ? Numero(*qt) : QStringLiteral("0");
    c[3] = custo ? Numero(*custo) : QString();
    if (!positivo)
        c[4] = QStringLiteral("0");
    else if (custo)
        c[4] = Numero(*qt * *custo);
    return c;
}

QStringList Registro0150(const LinhaFonte& f) {
    const QString un = TextoObrigatorio(f, QStringLiteral("DS_UN"));
    return {QStringLiteral("0150"), un, un};
}

QStringList Registro0160(const LinhaFonte& f) {
    // The code is shifted by one but the name is chosen by the stored value: TP_PROD 7 is written
    // as 8 with "CONSUMO".
    const Decimal tp = DecimalObrigatorio(f, QStringLiteral("TP_PROD"));
    return {QStringLiteral("0160"), Numero(tp + Decimal::inteiro(1)),
            NomeGrupoProduto(f.valor(QStringLiteral("TP_PROD")).toInt())};
}

QStringList Registro0200(const LinhaFonte& f) {
    QStringList c = vazios(QStringLiteral("0200"), 12);
    c[1] = TextoObrigatorio(f, QStringLiteral("CD_CTB_CNT_RED"));
    c[4] = TextoObrigatorio(f, QStringLiteral("DS_CNT"));
    c[5] = DataObrigatoria(f, QStringLiteral("DT_CAD"));
    return c;
}

QStringList Registro0220(const LinhaFonte& f) {
    return {QStringLiteral("0220"), Numero(DecimalObrigatorio(f, QStringLiteral("CD_HIST")) + Decimal::inteiro(1)),
            TextoObrigatorio(f, QStringLiteral("DS_HIST"))};
}

QStringList Registro0240(const LinhaFonte& f) {
    return {QStringLiteral("0240"), TextoObrigatorio(f, QStringLiteral("CD_CENTRO_CTB")),
            TextoObrigatorio(f, QStringLiteral("DS_CENTRO_CTB")), QStringLiteral("1")};
}

QStringList Registro0300(const LinhaFonte& f) {
    return {QStringLiteral("0300"), TextoObrigatorio(f, QStringLiteral("NR_SERIE_IMP")),
            TextoObrigatorio(f, QStringLiteral("NM_TERM")), QStringLiteral("1"),
            TextoObrigatorio(f, QStringLiteral("MDL_IMP_FC"))};
}

QStringList Registro0420(const LinhaFonte& f) {
    return {QStringLiteral("0420"), TextoObrigatorio(f, QStringLiteral("CD_GRP")),
            TextoObrigatorio(f, QStringLiteral("DS_GRP"))};
}

// --- invoices ---------------------------------------------------------------

QStringList Registro2000(const LinhaFonte& f, qint32 acumulador) {
    // Nearly every column is mandatory, OBS and the registration numbers included, so one null
    // stops the whole invoice. The access key is the exception: it is read without the mandatory
    // helper, and a null one leaves its field empty.
    QStringList c = vazios(QStringLiteral("2000"), 58);
    c[1] = TextoObrigatorio(f, QStringLiteral("CD_NF_SERIE"));
    c[2] = Digitos(obrigatorio(f, QStringLiteral("CGC_CPF")));
    c[3] = QString::number(acumulador);
    c[4] = TextoObrigatorio(f, QStringLiteral("CD_NT_OP_FC"));
    c[6] = TextoObrigatorio(f, QStringLiteral("UF"));
    c[8] = TextoObrigatorio(f, QStringLiteral("NF_NF"));
    c[9] = TextoObrigatorio(f, QStringLiteral("ESPC"));
    c[10] = c[8];
    c[11] = DataObrigatoria(f, QStringLiteral("DT_EMI_NF"));
    c[12] = DataObrigatoria(f, QStringLiteral("DT_CAD"));
    c[13] = NumeroObrigatorio(f, QStringLiteral("VLR_NF"));
    c[15] = TextoObrigatorio(f, QStringLiteral("OBS"));
    c[16] = TextoObrigatorio(f, QStringLiteral("COD_MUNICIPIO_SINTEGRA"));
    const Decimal frete = DecimalObrigatorio(f, QStringLiteral("VLR_FRETE"));
    // The freight type follows from the amount: above zero gives "F", zero or less gives "C".
    c[17] = frete.positivo() ? QStringLiteral("F") : QStringLiteral("C");
    c[27] = Numero(frete);
    c[30] = NumeroObrigatorio(f, QStringLiteral("VLR_TOT_PROD"));
    c[31] = NumeroObrigatorio(f, QStringLiteral("SUBS_TRIB"));
    c[39] = QStringLiteral("1");
    c[42] = TextoObrigatorio(f, QStringLiteral("INSC_EST"));
    c[43] = TextoObrigatorio(f, QStringLiteral("INSC_MUNI"));
    // The access key is text (44 characters, letters for an alphanumeric
    // emitter); "0" is how the read marks an invoice without one.
    const QString autorizador = f.valor(QStringLiteral("NR_AUTORIZADOR")).toString().trimmed();
    c[44] = autorizador == QLatin1String("0") ? QString() : autorizador;
    c[51] = QStringLiteral("0");
    c[52] = QStringLiteral("0");
    c[56] = QStringLiteral(" ");
    return c;
}

QStringList Registro2020(const LinhaFonte& f) {
    QStringList c = vazios(QStringLiteral("2020"), 11);
    c[2] = NumeroObrigatorio(f, QStringLiteral("VLR_BASE_ICMS"));
    c[3] = NumeroObrigatorio(f, QStringLiteral("ALIQ_ICMS"));
    c[4] = NumeroObrigatorio(f, QStringLiteral("VLR_ICMS"));
    c[5] = NumeroObrigatorio(f, QStringLiteral("VLR_ISENTO"));
    c[6] = NumeroObrigatorio(f, QStringLiteral("VLR_OUTROS"));
    c[7] = NumeroObrigatorio(f, QStringLiteral("VLR_NF"));
    return c;
}

QStringList Registro2030(const LinhaFonte& f) {
    QStringList c = vazios(QStringLiteral("2030"), 69);
    // These four values feed several fields, so they are read and checked once before the first is
    // filled.
    const Decimal qt = DecimalObrigatorio(f, QStringLiteral("QT_IT"));
    const Decimal total = DecimalObrigatorio(f, QStringLiteral("VLR_TOT_IT"));
    const Decimal ipi = DecimalObrigatorio(f, QStringLiteral("PERC_IPI"));
    const Decimal unitario = DecimalObrigatorio(f, QStringLiteral("VLR_IT"));
    c[1] = TextoObrigatorio(f, QStringLiteral("CD_PROD"));
    c[2] = Numero(qt);
    c[3] = Numero(total);
    // Without a positive IPI rate both fields stay empty instead of showing zero. With rate 10 and
    // total 200 the product is 2000, and its hundredth, 20, is the tax; the total is the base.
    if (ipi.positivo()) {
        c[4] = Numero((ipi * total).centesimo());
        c[5] = Numero(total);
    }
    c[6] = QStringLiteral("1");
    c[7] = DataObrigatoria(f, QStringLiteral("DT_EMI_NF"));
    c[8] = TextoObrigatorio(f, QStringLiteral("CD_TRIB_FC"));
    // Unit price times quantity, 5 × 3 = 15 for example; it is computed here and may differ from
    // the stored item total in c[3].
    c[9] = Numero(unitario * qt);
    c[10] = NumeroObrigatorio(f, QStringLiteral("VLR_DESC_IT"));
    c[11] = NumeroObrigatorio(f, QStringLiteral("VLR_BASE_ICMS_IT"));
    c[12] = NumeroObrigatorio(f, QStringLiteral("VLR_BASE_SUBS"));
    c[13] = NumeroObrigatorio(f, QStringLiteral("ALIQ_ICMS"));
    c[22] = NumeroObrigatorio(f, QStringLiteral("VLR_ICMS_IT"));
    c[23] = NumeroObrigatorio(f, QStringLiteral("VLR_ICMS_SUBS"));
    c[26] = Numero(unitario);
    return c;
}

// --- day closings and coupons -------------------------------------------------

QStringList Registro4000(const LinhaFonte& f, qint64 cancelamentos) {
    QStringList c = vazios(QStringLiteral("4000"), 12);
    c[1] = TextoObrigatorio(f, QStringLiteral("NR_SERIE_IMP"));
    c[2] = NumeroObrigatorio(f, QStringLiteral("CONT_REINICIO"));
    c[3] = DataObrigatoria(f, QStringLiteral("DT_ECF"));
    c[4] = NumeroObrigatorio(f, QStringLiteral("CONT_RED_Z"));
    c[5] = NumeroObrigatorio(f, QStringLiteral("CONT_ORD_OP_INI"));
    c[6] = NumeroObrigatorio(f, QStringLiteral("CONT_ORD_OP_FIN"));
    // The count comes from the caller, not from the row of the closing.
    c[7] = QString::number(cancelamentos);
    c[8] = NumeroObrigatorio(f, QStringLiteral("CD_CX"));
    c[9] = NumeroObrigatorio(f, QStringLiteral("CD_CTR"));
    c[10] = NumeroObrigatorio(f, QStringLiteral("VLR_GT_INI"));
    c[11] = NumeroObrigatorio(f, QStringLiteral("VLR_GT_FIN"));
    return c;
}

QStringList Registro4010(const QString& situacao, const Decimal& operacao, const Decimal& aliquota,
                         const Decimal& imposto) {
    return {QStringLiteral("4010"), situacao, Numero(operacao), Numero(aliquota), Numero(imposto)};
}

// Lets a closing without sales satisfy the order rule, which refuses a 4000 that is not followed
// by at least one 4010.
QStringList Registro4010SemMovimento() {
    return {QStringLiteral("4010"), QStringLiteral("N"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
}

QStringList Registro4015(qint32 acumulador, const QString& cfop, const Decimal& detalhe, const Decimal& imposto) {
    return {QStringLiteral("4015"), QString::number(acumulador), cfop, Numero(detalhe), Numero(imposto)};
}

// The tax is derived here, not passed in: rate 18 on an operation of 50 gives 900, and its
// hundredth is 9. The operation value fills two fields, and isentas and naoTributadas are copied
// as the caller formatted them.
QStringList Registro4020(const QString& codigo, const Decimal& operacao, const Decimal& aliquota,
                         const QString& isentas, const QString& naoTributadas, qint32 acumulador) {
    return {QStringLiteral("4020"),
            codigo,
            Numero(operacao),
            Numero(operacao),
            Numero(aliquota),
            Numero((aliquota * operacao).centesimo()),
            isentas,
            naoTributadas,
            QString::number(acumulador),
            QStringLiteral("5.102")};
}

namespace {

// Counterpart of obrigatorio for values already held in a struct, so a null found late is reported
// with the same exception and column name.
Decimal exige(const std::optional<Decimal>& d, const char* coluna) {
    if (!d)
        throw ValorNulo{QLatin1String(coluna)};
    return *d;
}

// Returns a reference into t, so the TextoLido must outlive the result; do not keep the result of
// a call made on a temporary.
const QString& exige(const TextoLido& t, const char* coluna) {
    if (t.nulo)
        throw ValorNulo{QLatin1String(coluna)};
    return t.texto;
}

// Keeps null apart from an empty string, which a plain QString would blur: exige refuses the first
// and accepts the second.
TextoLido textoLido(const LinhaFonte& f, const QString& coluna) {
    const QVariant v = f.valor(coluna);
    if (v.isNull() || !v.isValid())
        return {};
    return {v.toString(), false};
}

} // namespace

// Never refuses a null itself: missing numbers stay as empty optionals until Registro4700 demands
// them. The client's document is the exception, since a null simply becomes an empty text and is
// valid for a coupon without a client.
CupomDominio CupomDe(const LinhaFonte& f) {
    CupomDominio c;
    c.nrEcf = NumeroDe(f.valor(QStringLiteral("NR_ECF")));
    c.vlrProd = NumeroDe(f.valor(QStringLiteral("VLR_PROD")));
    c.vlrDesc = NumeroDe(f.valor(QStringLiteral("VLR_DESC")));
    c.situacao = NumeroDe(f.valor(QStringLiteral("SITUACAO")));
    c.cgcCpf = Texto(f.valor(QStringLiteral("CGC_CPF")));
    return c;
}

ItemDominio ItemDe(const LinhaFonte& f) {
    ItemDominio i;
    i.trib = textoLido(f, QStringLiteral("CD_TRIB_FC"));
    i.cdProd = textoLido(f, QStringLiteral("CD_PROD"));
    i.dsUn = textoLido(f, QStringLiteral("DS_UN"));
    i.qt = NumeroDe(f.valor(QStringLiteral("QT_IT")));
    i.vlrIt = NumeroDe(f.valor(QStringLiteral("VLR_IT")));
    i.totIt = NumeroDe(f.valor(QStringLiteral("TOT_IT")));
    i.tx = NumeroDe(f.valor(QStringLiteral("TX_ICMS_IT")));
    i.pisCofins = NumeroDe(f.valor(QStringLiteral("PIS_COFINS")));
    i.tpProd = NumeroDe(f.valor(QStringLiteral("TP_PROD")));
    i.totItBruto = NumeroDe(f.valor(QStringLiteral("TOT_IT_BRUTO")));
    i.descIt = NumeroDe(f.valor(QStringLiteral("VLR_DESC_IT")));
    i.ufCli = Texto(f.valor(QStringLiteral("UF_CLI")));
    return i;
}

QStringList Registro4700(const LinhaFonte& f, const OpcoesRegistro& o) {
    return Registro4700(CupomDe(f), o);
}

// Mandatory values are demanded while the fields are filled, so the first missing one stops the
// coupon. The net value is products less discount, 50 - 5 = 45. With consumidorFinal the client's
// document is replaced by eleven zeros; otherwise only its digits are kept, and none leave the
// field empty.
QStringList Registro4700(const CupomDominio& cupom, const OpcoesRegistro& o) {
    QStringList c = vazios(QStringLiteral("4700"), 7);
    const Decimal produtos = exige(cupom.vlrProd, "VLR_PROD");
    const Decimal desconto = exige(cupom.vlrDesc, "VLR_DESC");
    c[1] = Numero(exige(cupom.nrEcf, "NR_ECF"));
    if (o.consumidorFinal) {
        c[2] = QStringLiteral("00000000000");
    } else {
        for (QChar ch : cupom.cgcCpf)
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                c[2] += ch;
    }
    c[3] = Numero(produtos);
    c[4] = Numero(desconto);
    c[5] = Numero(produtos - desconto);
    // Any status but active is a cancelled coupon.
    c[6] = exige(cupom.situacao, "SITUACAO").zero() ? QStringLiteral("0") : QStringLiteral("2");
    return c;
}

// The match is on the exact three-character text. Codes not listed, 041 among them, fall into "N",
// and so does a code that lost its leading zeros.
QString ClasseItem(const QString& trib) {
    if (trib == QLatin1String("000") || trib == QLatin1String("020"))
        return QStringLiteral("T");
    if (trib == QLatin1String("010") || trib == QLatin1String("060"))
        return QStringLiteral("F");
    if (trib == QLatin1String("040"))
        return QStringLiteral("I");
    return QStringLiteral("N");
}

// Two choices make the code: tax substitution picks .405 over .102, and the client's state picks
// the leading 5 or 6. Code 060 with client RJ and branch SP gives 6.405; the same sale with
// consumidorFinal gives 5.405. Only the client's state is trimmed, so ufFilial must come without
// spaces.
QString CfopItem(const QString& cdTribFc, const QString& ufCliente, const QString& ufFilial, bool consumidorFinal) {
    const bool substituicao = cdTribFc == QLatin1String("010") || cdTribFc == QLatin1String("060");
    // A coupon without a client, or whose client is not registered or has no
    // city, is a sale to a final consumer at the counter: in the branch's state.
    const QStringView uf = QStringView(ufCliente).trimmed();
    const bool noEstado = consumidorFinal || uf.isEmpty() || uf == ufFilial;
    if (substituicao)
        return noEstado ? QStringLiteral("5.405") : QStringLiteral("6.405");
    return noEstado ? QStringLiteral("5.102") : QStringLiteral("6.102");
}

QString CfopItem(const QString& cdTribFc, const QVariant& ufCliente, const QString& ufFilial, bool consumidorFinal) {
    return CfopItem(cdTribFc, Texto(ufCliente), ufFilial, consumidorFinal);
}

// The temporary item lives until the call returns, which is long enough for the references the
// other overload takes into it.
QStringList Registro4710(const LinhaFonte& f, bool cancelado, const OpcoesRegistro& o, const QString& ufFilial,
                         const Decimal& taxaPis) {
    return Registro4710(ItemDe(f), cancelado, o, ufFilial, taxaPis);
}

QStringList Registro4710(const ItemDominio& i, bool cancelado, const OpcoesRegistro& o, const QString& ufFilial,
                         const Decimal& taxaPis) {
    QStringList c = vazios(QStringLiteral("4710"), 38);
    const QString& trib = exige(i.trib, "CD_TRIB_FC");
    const Decimal qt = exige(i.qt, "QT_IT");
    const Decimal unitario = exige(i.vlrIt, "VLR_IT");
    const Decimal total = exige(i.totIt, "TOT_IT");
    const Decimal aliquota = exige(i.tx, "TX_ICMS_IT");
    const bool pisCofins = exige(i.pisCofins, "PIS_COFINS") == Decimal::inteiro(1);
    // Shifted by one as in record 0160, so the comparison further down is with the written code
    // and not the stored one.
    const Decimal tpProd = exige(i.tpProd, "TP_PROD") + Decimal::inteiro(1);
    c[1] = exige(i.cdProd, "CD_PROD");
    // Each value's text once; the record repeats several of them.
    const QString qtTexto = Numero(qt), unitarioTexto = Numero(unitario), totalTexto = Numero(total);
    c[2] = qtTexto;
    // A cancelled item keeps its quantity and total in the normal fields and repeats them in the
    // cancellation fields, which stay empty for an active one.
    if (cancelado)
        c[3] = qtTexto;
    // With fixarUn the unit is not even looked at, so a null DS_UN stops the item only when the
    // option is off.
    c[4] = o.fixarUn ? QStringLiteral("UN") : exige(i.dsUn, "DS_UN");
    c[5] = unitarioTexto;
    c[6] = Numero(exige(i.totItBruto, "TOT_IT_BRUTO"));
    c[7] = Numero(exige(i.descIt, "VLR_DESC_IT"));
    if (cancelado)
        c[8] = totalTexto;
    c[9] = totalTexto;
    c[10] = ClasseItem(trib);
    c[11] = CfopItem(trib, i.ufCli, ufFilial, o.consumidorFinal);
    c[12] = trib;
    // The taxable base is filled only for a positive rate; the rate itself is written in either
    // case.
    if (aliquota.positivo())
        c[13] = totalTexto;
    c[14] = Numero(aliquota);
    // Rate 18 on a total of 50 gives 9 for an active item; a cancelled one carries zero tax,
    // though its base and rate remain.
    c[15] = cancelado ? QStringLiteral("0") : Numero((total * aliquota).centesimo());
    // Exempt (040) and untaxed (041) items carry their total in a field of their own; any other
    // code writes "0" there instead of leaving it empty.
    c[23] = trib == QLatin1String("040") ? totalTexto : QStringLiteral("0");
    c[24] = trib == QLatin1String("041") ? totalTexto : QStringLiteral("0");
    if (tpProd == Decimal::inteiro(10))
        c[26] = Numero((aliquota * total).centesimo());
    // Runs only when PIS_COFINS is exactly 1; any other value leaves c[30] to c[35] empty. The
    // amount is computed once and reused.
    if (pisCofins) {
        const QString pis = Numero((taxaPis * total).centesimo());
        c[30] = qtTexto;
        c[31] = unitarioTexto;
        c[32] = pis;
        c[33] = qtTexto;
        c[34] = unitarioTexto;
        c[35] = pis;
    }
    c[36] = QStringLiteral("0");
    return c;
}

} // namespace tarimo::dominio
