/*
 * Sums up the outcomes of a save in one message, choosing its kind by how many occurrences were
 * written and how many failed.
 */
#include "sped/GravacaoOcorrencias.h"

#include <QStringList>

namespace tarimo {

MensagemGravacao MensagemDaGravacao(const QList<ResultadoOcorrencia>& resultados) {
    int gravados = 0;
    QStringList falhas;
    for (const ResultadoOcorrencia& r : resultados) {
        if (r.gravado) {
            ++gravados;
            continue;
        }
        // Branch 7 and number 123 read "Filial 007 Nota 123".
        const QString onde =
            r.filial > 0 ? QStringLiteral("Filial %1 Nota %2").arg(r.filial, 3, 10, QLatin1Char('0')).arg(r.numero)
                         : QStringLiteral("Participante %1").arg(r.numero);
        falhas << onde + QStringLiteral(": ") + r.motivo;
    }
    // Only failures are tested, so an empty list also counts as success.
    if (falhas.isEmpty())
        return {MensagemGravacao::Tipo::Sucesso, MsgGravadoSucesso};
    if (gravados == 0)
        return {MensagemGravacao::Tipo::Nenhum,
                MsgTransacaoNaoEfetuada + QLatin1Char('\n') + falhas.join(QLatin1Char('\n'))};
    return {MensagemGravacao::Tipo::Parcial,
            QStringLiteral("%1 registro(s) gravado(s); %2 não gravado(s):\n").arg(gravados).arg(falhas.size()) +
                falhas.join(QLatin1Char('\n'))};
}

} // namespace tarimo
