// Renders PDV_MOV offscreen on the demo databases after a search and saves the
// picture (the README's screenshot):
//   eval "$(scripts/demo iniciar)"
//   build/bench/captura_pdv_mov docs/pdv_mov.png [filial caixa dd/mm/aaaa]
// Messages and questions that would open a box are written to standard error
// instead (questions answered No), so nothing waits for a user.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "SemTela.h"
#include "core/configuracao/Estado.h"
#include "pos_check/JanelaPdvMov.h"

using namespace tarimo;
using tarimo::bench::escreve;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString arquivo = args.value(1, QStringLiteral("docs/pdv_mov.png"));
    const QString filial = args.value(2, QStringLiteral("2"));
    const int caixa = args.value(3, QStringLiteral("1")).toInt();
    const QString dia = args.value(4, QStringLiteral("10/11/2026"));

    bench::instalaSemTela();
    estado().produto = QStringLiteral("Tarimo Retaguarda");

    JanelaPdvMov janela;
    if (!janela.carrega())
        return 2;
    janela.resize(1366, 768);
    janela.show();
    auto* txtFilial = janela.findChild<QLineEdit*>(QStringLiteral("TXT_FILIAL"));
    txtFilial->setText(filial);
    janela.BuscaDadosFilial();
    janela.findChild<QPushButton*>(QStringLiteral("Cmd_Con"))->click();
    if (!janela.conectada())
        return 2;
    auto* cbo = janela.findChild<QComboBox*>(QStringLiteral("CBO_CAIXA"));
    cbo->setCurrentIndex(cbo->findData(caixa));
    janela.findChild<QLineEdit*>(QStringLiteral("Msk_DT_Ini"))->setText(dia);
    janela.findChild<QPushButton*>(QStringLiteral("CMD_PESQ"))->click();
    QApplication::processEvents();
    if (!janela.grab().save(arquivo)) {
        escreve(QStringLiteral("não foi possível gravar ") + arquivo);
        return 2;
    }
    escreve(QStringLiteral("gravado: ") + arquivo);
    return 0;
}
