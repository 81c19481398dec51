#pragma once
// The results of the participant and series saves as the window shows them.
#include "sped/AbaSped.h"
#include "sped/GravacaoOcorrencias.h"

namespace tarimo {

// `linhasGrade[i]` is the grid row of the i-th row given to the save.
QList<OcorrenciaJanela> OcorrenciasDaGravacao(const QList<ResultadoOcorrencia>& resultados,
                                              const QList<int>& linhasGrade);

} // namespace tarimo
