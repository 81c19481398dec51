/*
 * Starts the POS check window JanelaPdvMov as its own program and ends with code 1 when its load
 * fails.
 */
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "pos_check/JanelaPdvMov.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Retaguarda"));
    tarimo::JanelaPdvMov janela;
    if (!janela.carrega())
        return 1;
    janela.show();
    return app.exec();
}
