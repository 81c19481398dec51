#include "core/configuracao/Estado.h"

namespace tarimo {

namespace {
Estado& instancia() {
    static Estado e;
    return e;
}
} // namespace

Estado& estado() { return instancia(); }

void reiniciaEstado() { instancia() = Estado{}; }

} // namespace tarimo
