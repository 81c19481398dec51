#pragma once
// The batch of tarimo-conferencia --todas run to its outputs: the page (when
// asked) checked before any store is read, each store handed to the report
// and to the page as it is checked, progress on standard error when that is
// a terminal, and the exit status of the run.
#include <QString>
#include <QTextStream>

#include "pos_check/ConferenciaComando.h"

namespace tarimo {

struct SaidasLoteComando {
    bool csv = false;
    bool completo = false;   // every line after the summary (text report)
    QString pagina;          // the HTML page's file; empty: no page
    bool substituir = false; // the page may replace an existing file
    QString opcoes;          // the options as typed, named on the page
};

// 0: no differences, 1: differences, 2: nothing or not all done (reported
// through `falha`).
int ExecutaLoteComando(PedidoLote pedido, const SaidasLoteComando& saidas, QTextStream& saida, QTextStream& erro,
                       const RelatoFalha& falha);

} // namespace tarimo
