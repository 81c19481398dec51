// Renders MOTOQ_CONSULTA_SAIDA offscreen on the demo databases (the README's
// screenshot of the riders):
//   eval "$(scripts/demo iniciar)"
//   TARIMO_WINDIR=.../windows-loja02 build/bench/captura_motoqueiros docs/motoqueiros_saidas.png [dd/mm/aaaa]
// Messages go to standard error; nothing waits for a user.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>

#include "SemTela.h"
#include "core/configuracao/Estado.h"
#include "riders/JanelaConsultaSaida.h"

using namespace tarimo;

int main(int argc, char** argv) {
    // The platform plugin is chosen while QApplication is being built, so the variable has to be
    // set first. A value already given by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has removed its own options by now, so positions 1 and 2 are the program's
    // arguments.
    const QStringList args = app.arguments();
    const QString arquivo = args.value(1, QStringLiteral("docs/motoqueiros_saidas.png"));
    const QString dia = args.value(2, QStringLiteral("10/11/2026"));
    bench::instalaSemTela();
    estado().produto = QStringLiteral("Tarimo Motoqueiros");

    JanelaConsultaSaida janela;
    janela.carrega();
    // Widgets are found by object name and used without a null check; renaming one in the window
    // breaks this program at run time, not at compile time.
    janela.findChild<QCheckBox*>(QStringLiteral("CHK_TODAS_FILIAIS"))->setChecked(true);
    janela.findChild<QCheckBox*>(QStringLiteral("CHK_MOTOQ"))->setChecked(true);
    janela.findChild<QCheckBox*>(QStringLiteral("CHK_COM_RET"))->setChecked(false);
    // Both ends get the same date, so the query covers a single day.
    janela.findChild<QLineEdit*>(QStringLiteral("MSK_DT_INICIAL"))->setText(dia);
    janela.findChild<QLineEdit*>(QStringLiteral("MSK_DT_FINAL"))->setText(dia);
    janela.ConsultaSaidas();
    janela.resize(1200, 640);
    janela.show();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    if (!janela.grab().save(arquivo)) {
        bench::escreve(QStringLiteral("não foi possível gravar ") + arquivo);
        return 2;
    }
    return 0;
}
