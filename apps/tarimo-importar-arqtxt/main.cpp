// The customer-file import: IMPORTAR_ARQTXT as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Estado.h"
#include "imports/JanelaImportaClientes.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Importa Clientes"));
    tarimo::JanelaImportaClientes janela;
    janela.show();
    // The window is already on screen when carrega() runs. A false result ends the process with
    // code 1, before the event loop starts.
    if (!janela.carrega())
        return 1;
    return app.exec();
}
