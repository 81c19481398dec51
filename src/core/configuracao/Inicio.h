#pragma once
// The start-up every product runs in main(), before its start window: the
// product's identity and the shared state every tool window expects when it
// loads (company 1). Products without a login never set the company
// otherwise, and every company filter of theirs would match nothing.
#include <QString>

namespace tarimo {

// produto: the product name fixed when the executable is built (TARIMO_PRODUTO);
// tituloPrograma: the program title used in log file names.
void IniciaProduto(const QString& produto, const QString& tituloPrograma);

} // namespace tarimo
