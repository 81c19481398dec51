#pragma once
// The results of the key and cancellation saves as the window shows them.
#include "sped/AbaSped.h"
#include "sped/ChavesGravacao.h"

namespace tarimo {

// Each result goes back to the grid row of its invoice: `enviadas[i]`, given
// to the save, came from grid row `linhasGrade[i]`.
QList<OcorrenciaJanela> OcorrenciasDasNotas(const QList<ResultadoOcorrencia>& resultados,
                                            const QList<NotaCentral>& enviadas, const QList<int>& linhasGrade);

} // namespace tarimo
