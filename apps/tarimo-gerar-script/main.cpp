// The table script generator: FRM_GERASCRIPT as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Estado.h"
#include "core/interface/JanelaGeraScript.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Gera Script"));
    tarimo::JanelaGeraScript janela;
    janela.show();
    if (!janela.carrega())
        return 1;
    return app.exec();
}
