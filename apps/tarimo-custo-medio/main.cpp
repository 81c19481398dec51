// The average entry cost: FRM_RECALC_CUSTO_MD as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Estado.h"
#include "pos_check/JanelaCustoMedio.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Custo Medio"));
    tarimo::JanelaCustoMedio janela;
    janela.show();
    if (!janela.carrega())
        return 1;
    return app.exec();
}
