/*
 * Resolves a product's purchase packaging into a display text and a units text. A preset is used
 * directly when no supplier is given; otherwise one query fetches the product's own presentation
 * and the supplier's. With both present the supplier's replaces the product's, and with no usable
 * row both texts stay empty.
 */
#include "pos_check/EmbalagemCompra.h"

#include <cmath>

#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"

namespace tarimo {

namespace {

// Accepts a comma or a point as decimal mark; text that is not a number gives 0.
double numero(const QString& texto) {
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// Zero, blank and unreadable text become "1"; other values keep their own notation.
QString semZeros(const QString& v) {
    return numero(v) == 0 ? QStringLiteral("1") : v.trimmed();
}

} // namespace

// "1" and "12.000" give "01 x 0012". Units of "1.5" show as 0002, and numbers wider than the
// padding are kept whole.
QString TextoEmbalagem(const QString& embalagens, const QString& unidades) {
    const auto e = static_cast<qint64>(std::llround(numero(semZeros(embalagens))));
    const auto u = static_cast<qint64>(std::llround(numero(semZeros(unidades))));
    return QStringLiteral("%1 x %2").arg(e, 2, 10, QLatin1Char('0')).arg(u, 4, 10, QLatin1Char('0'));
}

EmbalagemCompra BuscaEmbalagemCompra(qint32 produto, const QString& preset, qint32 fornecedor, int semConversao,
                                     double unidadesDesejadas) {
    EmbalagemCompra r;
    if (!preset.isEmpty() && fornecedor <= 0) {
        // "2|12.000" gives the text "02 x 0012" and units "12.000". With the second part absent
        // the text counts 1 unit, while unidades stays empty.
        const QStringList partes = preset.split(QLatin1Char('|'));
        r.unidades = QString(partes.value(1)).replace(QLatin1Char('.'), QLatin1Char(','));
        r.texto = TextoEmbalagem(partes.value(0), partes.value(1));
        r.unidades.replace(QLatin1Char(','), QLatin1Char('.'));
        return r;
    }
    QVariantList p{estado().cdEmp, produto, estado().cdEmp, produto, fornecedor};
    QString filtroUnidades;
    if (unidadesDesejadas > 0) {
        // Appended after the UNION, so it narrows the supplier's SELECT alone, and its value has
        // to be the last one bound.
        filtroUnidades = QStringLiteral(" AND EST_PROD_FORN.APRES_QT_CP = ?");
        p << QString::number(unidadesDesejadas, 'g', 15);
    }
    ResultadoSql rs;
    Executa_Select(rs, {}, {}, {}, {}, false, false,
                   QStringLiteral("SELECT APRES_EMB_CP, APRES_QT_CP, 0 AS TIPO, 0 AS FLAG_NAO_CONVERTER_EMBALAGEM "
                                  "FROM EST_PROD WHERE CD_EMP = ? AND CD_PROD = ? "
                                  "UNION ALL SELECT EST_PROD_FORN.APRES_EMB_CP, EST_PROD_FORN.APRES_QT_CP, 1, "
                                  "COALESCE(PG_FORN.FLAG_NAO_CONVERTER_EMBALAGEM, 0) FROM EST_PROD_FORN INNER JOIN "
                                  "PG_FORN ON PG_FORN.CD_EMP = EST_PROD_FORN.CD_EMP AND PG_FORN.CD_FORN = "
                                  "EST_PROD_FORN.CD_FORN WHERE EST_PROD_FORN.CD_EMP = ? AND EST_PROD_FORN.CD_PROD = ? "
                                  "AND EST_PROD_FORN.CD_FORN = ?") +
                       filtroUnidades,
                   false, ConexaoEscolhaCentral, p);
    // A single row is taken as it is, whichever SELECT it came from.
    if (rs.size() == 1 && rs.next()) {
        r.unidades = semZeros(rs.value(1).toString());
        r.texto = TextoEmbalagem(rs.value(0).toString(), rs.value(1).toString());
        return r;
    }
    // With several rows, only those of TIPO 1 (the supplier's) count, and a later one overwrites
    // an earlier one.
    while (rs.next()) {
        if (rs.value(2).toInt() != 1)
            continue;
        if (semConversao == 1 && rs.value(3).toInt() == 1) {
            r.texto = TextoEmbalagem(QStringLiteral("1"), QStringLiteral("1"));
            r.unidades = QStringLiteral("1");
        } else {
            r.unidades = semZeros(rs.value(1).toString());
            r.texto = TextoEmbalagem(rs.value(0).toString(), rs.value(1).toString());
        }
    }
    return r;
}

} // namespace tarimo
