// The LAVANDA check window PDV_MOV_LAVANDA as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Estado.h"
#include "pos_check/JanelaPdvMovLavanda.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Conferencia Lavanda"));
    // The company code is set in the shared state before the window is built, so its constructor
    // and carrega() already find 1 there.
    tarimo::estado().cdEmp = 1;
    tarimo::JanelaPdvMovLavanda janela;
    janela.carrega();
    janela.show();
    return app.exec();
}
