/*
 * Keeps one opener per process; assigning through the returned reference replaces it for later
 * calls.
 */
#include "core/interface/Navegador.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarimo {

AbreDocumento& abridorDocumento() {
    static AbreDocumento f = [](const QString& arquivo) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
    };
    return f;
}

} // namespace tarimo
