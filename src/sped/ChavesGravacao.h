#pragma once
// The invoice a key or cancellation save writes, and the per-occurrence
// outcome shared by every SPED correction save (GravacaoOcorrencias).
#include <QString>

#include "sped/GravacaoOcorrencias.h"

namespace tarimo {

// An invoice of the central database as the corrections name it.
struct NotaCentral {
    qint16 filial = 0;
    qint32 cdNf = 0;     // CD_NF, the internal key
    bool entrada = true; // EST_NF_ENT (log TIPO 0) or EST_NF_SAI (TIPO 1)
    QString numero;      // shown in the messages
};

} // namespace tarimo
