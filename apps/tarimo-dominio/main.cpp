// The Domínio export: GLB_GERA_ARQ as the start window.
#include <QApplication>

#include "accounting_export/JanelaGeraArquivo.h"
#include "core/configuracao/Estado.h"

// Writes the product and program title into the shared state before the window is built, then
// calls carrega before the window is shown.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::estado().produto = QStringLiteral(TARIMO_PRODUTO);
    tarimo::estado().tituloPrograma = QStringLiteral("Dominio");
    tarimo::dominio::JanelaGeraArquivo janela;
    janela.carrega();
    janela.show();
    return app.exec();
}
