/*
 * Serves the shared state: the calling thread's own Estado when one was set, otherwise the single
 * program-wide instance.
 */
#include "core/configuracao/Estado.h"

namespace tarimo {

namespace {
Estado& instancia() {
    static Estado e;
    return e;
}

thread_local Estado* estadoDaLinha = nullptr;
} // namespace

Estado& estado() { return estadoDaLinha ? *estadoDaLinha : instancia(); }

// Only the pointer is kept: the caller's Estado must live until the thread sets nullptr or another
// one.
void usaEstadoNestaLinha(Estado* proprio) { estadoDaLinha = proprio; }

void reiniciaEstado() { instancia() = Estado{}; }

} // namespace tarimo
