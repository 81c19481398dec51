// The POS date control: FRM_CONTROL_DATA as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "pos_check/JanelaControleData.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Controle Data"));
    tarimo::JanelaControleData janela;
    janela.carrega();
    janela.show();
    return app.exec();
}
