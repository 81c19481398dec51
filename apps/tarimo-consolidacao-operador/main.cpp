// The keyed cash-desk consolidation: PDV_VD_CONS_OPER_DIG as the start window.
#include <QApplication>

#include "core/configuracao/Inicio.h"
#include "pos_check/JanelaConsolidacaoDigitada.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Consolidacao Operador"));
    tarimo::JanelaConsolidacaoDigitada janela;
    janela.carrega();
    janela.show();
    return app.exec();
}
