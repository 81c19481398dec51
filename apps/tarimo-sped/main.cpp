// The SPED PIS/COFINS adjustments edition: its start is the login, after which
// the adjustments window opens.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "core/acesso/Login.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Dialogos.h"
#include "sped/JanelaSped.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Sped Pis Cofins"));
    tarimo::DefineJanelaSped([] {
        tarimo::JanelaSped janela;
        if (janela.carrega())
            tarimo::dialogos().executaModal(janela);
    });
    tarimo::MostraLogin();
    return 0;
}
