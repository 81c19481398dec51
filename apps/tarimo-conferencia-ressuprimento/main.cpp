// The replenishment check-out: EST_PROD_TRANSF_CONF as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Estado.h"
#include "stock/JanelaConferenciaRessuprimento.h"

// Shows the window before calling carrega, so it is already on screen while that call runs, and
// returns the event loop's result as exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Conferencia Ressuprimento"));
    tarimo::JanelaConferenciaRessuprimento janela;
    janela.show();
    janela.carrega();
    return app.exec();
}
