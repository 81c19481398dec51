#include <QApplication>

#include "core/configuracao/Estado.h"
#include "pos_check/JanelaPdvMov.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::estado().produto = QStringLiteral(TARIMO_PRODUTO);
    tarimo::estado().tituloPrograma = QStringLiteral("Retaguarda");
    tarimo::JanelaPdvMov janela;
    if (!janela.carrega())
        return 1;
    janela.show();
    return app.exec();
}
