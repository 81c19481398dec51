// The average entry cost: FRM_RECALC_CUSTO_MD as the start window.
#include <QApplication>

#include "core/configuracao/Estado.h"
#include "pos_check/JanelaCustoMedio.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::estado().produto = QStringLiteral(TARIMO_PRODUTO);
    tarimo::estado().tituloPrograma = QStringLiteral("Custo Medio");
    tarimo::JanelaCustoMedio janela;
    janela.show();
    if (!janela.carrega())
        return 1;
    return app.exec();
}
