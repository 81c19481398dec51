// Active-principle merge: FRM_EST_PROD_PRINC_ATIVO as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Estado.h"
#include "stock/JanelaPrincipioAtivo.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Principio Ativo"));
    tarimo::JanelaPrincipioAtivo janela;
    // A failed load returns 2 before show() and exec() are reached, so the process ends without
    // starting the event loop.
    if (!janela.carrega())
        return 2;
    janela.show();
    return app.exec();
}
