// The curve-parameters import: formImportaCurva as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Estado.h"
#include "imports/JanelaImportaCurva.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Importa Curva"));
    tarimo::JanelaImportaCurva janela;
    janela.show();
    // carrega() runs on a window already shown. If it fails, main returns 1 at once and exec() is
    // never reached.
    if (!janela.carrega())
        return 1;
    return app.exec();
}
