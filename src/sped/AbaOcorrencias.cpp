/*
 * Turns the save results into the rows the window shows, each tied back to its grid row.
 */
#include "sped/AbaOcorrencias.h"

namespace tarimo {

QList<OcorrenciaJanela> OcorrenciasDaGravacao(const QList<ResultadoOcorrencia>& resultados,
                                              const QList<int>& linhasGrade) {
    QList<OcorrenciaJanela> r;
    for (const ResultadoOcorrencia& x : resultados) {
        OcorrenciaJanela j;
        // x.linha counts from 0 in the list given to the save; a position outside linhasGrade
        // gives row 0, the heading.
        j.linha = linhasGrade.value(x.linha, 0);
        j.filial = x.filial;
        j.numero = x.numero;
        j.motivo = x.motivo;
        j.estado = !x.gravado                     ? OcorrenciaJanela::Estado::NaoGravado
                   : x.motivo == MsgGravadoSemLog ? OcorrenciaJanela::Estado::GravadoSemLog
                                                  : OcorrenciaJanela::Estado::Gravado;
        r << j;
    }
    return r;
}

} // namespace tarimo
