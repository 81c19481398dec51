// The service-order reversal: FRM_EX_OS as the start window.
#include <QApplication>

#include "auxiliary/JanelaEstornoOS.h"
#include "core/configuracao/Estado.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::estado().produto = QStringLiteral(TARIMO_PRODUTO);
    tarimo::estado().tituloPrograma = QStringLiteral("Estorno OS");
    tarimo::JanelaEstornoOS janela;
    janela.show();
    if (!janela.carrega())
        return 1;
    return app.exec();
}
