/*
 * Turns the results of saves on invoices into window rows, finding the grid row by the invoice's
 * identity instead of by its position.
 */
#include "sped/AbaOcorrenciasNotas.h"

namespace tarimo {

QList<OcorrenciaJanela> OcorrenciasDasNotas(const QList<ResultadoOcorrencia>& resultados,
                                            const QList<NotaCentral>& enviadas, const QList<int>& linhasGrade) {
    QList<OcorrenciaJanela> r;
    for (const ResultadoOcorrencia& x : resultados) {
        OcorrenciaJanela j;
        // An invoice is matched by cdNf, filial and entrada together, and the first match gives
        // its position in linhasGrade. Without a match j.linha keeps its default, and a position
        // missing from linhasGrade gives 0.
        for (qsizetype i = 0; i < enviadas.size(); ++i)
            if (enviadas[i].cdNf == x.nota.cdNf && enviadas[i].filial == x.nota.filial &&
                enviadas[i].entrada == x.nota.entrada) {
                j.linha = linhasGrade.value(i, 0);
                break;
            }
        j.filial = x.nota.filial;
        j.numero = x.nota.numero;
        j.motivo = x.motivo;
        j.estado = x.estado == ResultadoOcorrencia::Estado::Gravado         ? OcorrenciaJanela::Estado::Gravado
                   : x.estado == ResultadoOcorrencia::Estado::GravadoSemLog ? OcorrenciaJanela::Estado::GravadoSemLog
                                                                            : OcorrenciaJanela::Estado::NaoGravado;
        r << j;
    }
    return r;
}

} // namespace tarimo
