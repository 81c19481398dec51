#include "core/configuracao/Inicio.h"

#include "core/configuracao/Estado.h"
#include "core/configuracao/RegistroDriver.h"

namespace tarimo {

void IniciaProduto(const QString& produto, const QString& tituloPrograma) {
    // Before any connection: the driver's own log must not outlive the run.
    LimpaRegistroDriverAoSair();
    Estado& e = estado();
    e.produto = produto;
    e.tituloPrograma = tituloPrograma;
    // The chain works as one company; the login sets it again to the same value.
    e.cdEmp = 1;
}

} // namespace tarimo
