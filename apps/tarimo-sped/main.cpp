// The SPED PIS/COFINS adjustments edition: its start is the login, after which
// the adjustments window opens (a placeholder until that window exists).
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "core/interface/Dialogos.h"
#include "core/configuracao/Inicio.h"
#include "core/acesso/Login.h"
#include "core/configuracao/Versao.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Sped Pis Cofins"));
    tarimo::DefineJanelaSped([] {
        QDialog janela;
        janela.setObjectName(QStringLiteral("FRM_PIS_COFINS"));
        janela.setWindowTitle(QStringLiteral("Sped Pis Cofins - Ajustes  -  Versão ") + tarimo::versaoTexto());
        auto* aviso = new QLabel(QStringLiteral("Janela em construção."), &janela);
        aviso->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(aviso);
        janela.resize(480, 160);
        tarimo::dialogos().executaModal(janela);
    });
    tarimo::MostraLogin();
    return 0;
}
