#pragma once
// Paints the pages of a picking list on a printer or a PDF file (A4 portrait,
// DejaVu Sans). The layout is ListaSeparacao's; this only draws it.
#include <QList>
#include <QString>

#include "stock/ListaSeparacao.h"

class QPrinter;

namespace tarimo {

// Paints on a printer set up by the caller (name or PDF output). true when the
// device accepted the whole document (the painter ended cleanly).
bool DesenhaListaSeparacao(QPrinter& impressora, const QList<PaginaLista>& paginas, QString* erro = nullptr);

// Writes the list to a PDF file: made whole in memory, written under a
// temporary name in the same folder (flushed to the disk, its size checked),
// renamed to `arquivo` only once complete (an existing file of that
// name is replaced).
bool GravaListaPdf(const QString& arquivo, const QList<PaginaLista>& paginas, const QString& titulo,
                   QString* erro = nullptr);

} // namespace tarimo
