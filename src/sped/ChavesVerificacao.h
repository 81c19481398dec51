#pragma once
// The command-line kinds of the key and cancellation tabs: `chaves`
// (NOTA_SEM_CHAVE, CHAVE_INVALIDA; central database only) and `canceladas`
// (CANCELADA_NO_ERP; reads the outside ERP).
#include <QList>

#include "sped/VerificacaoSped.h"

namespace tarimo {

// Invoices without key, and keys written that fail the check against their invoice.
bool VerificaChaves(const FiltroVerificacao& filtro, QList<LinhaVerificacao>& linhas);
// Invoices cancelled in the ERP whose central twin is active (one twin: its
// CD_NF; several: counted as such, none named).
bool VerificaCanceladas(const FiltroVerificacao& filtro, QList<LinhaVerificacao>& linhas);

} // namespace tarimo
