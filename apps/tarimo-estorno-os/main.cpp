// The service-order reversal: FRM_EX_OS as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "auxiliary/JanelaEstornoOS.h"
#include "core/configuracao/Estado.h"

// Shows the window first, then calls carrega; if that returns false the program ends with code 1
// and never enters the event loop.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Estorno OS"));
    tarimo::JanelaEstornoOS janela;
    janela.show();
    if (!janela.carrega())
        return 1;
    return app.exec();
}
