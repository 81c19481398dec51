/*
 * Runs one select on the store connection and turns each record into a row of six texts for the
 * quotes grid. The select lists its fields in another order than the grid, so the field list, the
 * positions read and FormatoGradeOrcamentos must change together. A failed select returns ok false
 * with no rows, which differs from a period without quotes.
 */
#include "riders/Orcamentos.h"

#include "core/dados/Dados.h"
#include "core/dados/Dinheiro.h"

namespace tarimo {

const QString FormatoGradeOrcamentos =
    QStringLiteral("<Orçamento|^Data           |^Hora      |>Valor          |<Cliente                              "
                   "              |<Endereço entrega                                            ");

ResultadoOrcamentos ConsultaOrcamentos(qint32 filial, const QDate& de, const QDate& ate, bool somenteEntrega) {
    QString condicao = QStringLiteral("CD_FILIAL = ? AND DT_EMI BETWEEN ? AND ? AND STS_ORC = ?");
    // The values follow the order of the question marks, so an added condition must append its
    // value at the same time.
    QVariantList parametros{filial, de, ate, 0};
    if (somenteEntrega) {
        condicao += QStringLiteral(" AND TP_ORC_ENTG = ?");
        parametros << 1;
    }
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("EST_ORC"),
                   QStringLiteral("ENDER_ENTG, HR_EMI, DT_EMI, CD_ORC, VLR_TOT, BAIRRO_ENTG, NM_CLI"), condicao,
                   QStringLiteral("DT_EMI, CD_ORC"), false, false, QString(), false, ConexaoEscolhaLoja, parametros);
    ResultadoOrcamentos resultado;
    resultado.ok = r.executado();
    while (r.next()) {
        const QDateTime hora = r.isNull(1) ? QDateTime() : r.value(1).toDateTime();
        // The quote code is padded to six digits, 42 becoming 000042; null dates and times become
        // empty cells.
        resultado.linhas << QStringList{
            QStringLiteral("%1").arg(r.value(3).toInt(), 6, 10, QLatin1Char('0')),
            r.isNull(2) ? QString() : r.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")),
            hora.isValid() ? hora.toString(QStringLiteral("HH:mm:ss")) : QString(),
            Dinheiro::deVariant(r.value(4)).value_or(Dinheiro()).ptBr(),
            r.value(6).toString().trimmed(),
            r.value(0).toString().trimmed() + QStringLiteral("  ") + r.value(5).toString().trimmed()};
    }
    return resultado;
}

} // namespace tarimo
