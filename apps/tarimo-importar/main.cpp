// The fiscal memory import window formImportar as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Estado.h"
#include "pos_check/JanelaImportar.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Importar"));
    tarimo::estado().cdEmp = 1;
    tarimo::JanelaImportar janela;
    janela.carrega();
    janela.show();
    return app.exec();
}
