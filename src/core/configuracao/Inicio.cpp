#include "core/configuracao/Inicio.h"

#include "core/configuracao/Estado.h"

namespace tarimo {

void IniciaProduto(const QString& produto, const QString& tituloPrograma) {
    Estado& e = estado();
    e.produto = produto;
    e.tituloPrograma = tituloPrograma;
    // The chain works as one company; the login sets it again to the same value.
    e.cdEmp = 1;
}

} // namespace tarimo
