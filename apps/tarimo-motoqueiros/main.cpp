// The delivery riders: MOV_MOTOQ as the start window, then the login (which
// checks the riders' module right).
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/acesso/Login.h"
#include "core/configuracao/Estado.h"
#include "riders/JanelaMovMotoq.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Motoqueiros"));
    tarimo::JanelaMovMotoq janela;
    if (!janela.carrega())
        return 1;
    janela.show();
    tarimo::MostraLogin();
    return app.exec();
}
