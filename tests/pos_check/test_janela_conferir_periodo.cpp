// "Conferir período…" of PDV_MOV on the demo month: the choice of branches and
// period, the batch off the interface thread, the page written and handed to
// the browser seam (nothing is opened), the period limit.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MesDemonstracao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Navegador.h"
#include "pos_check/JanelaConferirPeriodo.h"
#include "pos_check/JanelaPdvMov.h"
#include "support/RegistroProgresso.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Runs the period check from a real JanelaPdvMov through its own button and reads the page it
// writes. The fixture points XDG_DATA_HOME at a temporary folder and swaps the document opener for
// one that records paths in abertos, so both are process-wide state that TearDown has to put back.
// The choice dialog is modal: escolhe must queue its script before the button is clicked, and the
// tests look at abertos and the scripted messages once the click returns.
class ConferirPeriodo : public ::testing::Test {
protected:
    MesDemonstracao mes;
    QTemporaryDir dados;
    QByteArray xdgAnterior = qgetenv("XDG_DATA_HOME");
    // Copied while the fixture is constructed, before SetUp installs the recording opener; a later
    // copy would save the test's own lambda.
    AbreDocumento abridorAnterior = abridorDocumento();
    QStringList abertos;
    std::unique_ptr<JanelaPdvMov> janela;

    void SetUp() override {
        ASSERT_TRUE(mes.prepara());
        qputenv("XDG_DATA_HOME", dados.path().toUtf8());
        // The lambda captures this fixture, so it must not stay installed after the test ends.
        // Returning true tells the caller that the page was opened.
        abridorDocumento() = [this](const QString& arquivo) {
            abertos << arquivo;
            return true;
        };
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        mes.central.abre(NomeConexaoCentral);
        janela = std::make_unique<JanelaPdvMov>();
        ASSERT_TRUE(janela->carrega());
    }
    void TearDown() override {
        // The window goes first, while the central connection is still open, and only then is the
        // connection closed.
        janela.reset();
        conexaoCentral().close();
        abridorDocumento() = abridorAnterior;
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // either case ends as unset.
        if (xdgAnterior.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdgAnterior);
    }
    // Scripts the choice: branches to leave unmarked, the period, then Conferir.
    void escolhe(const QStringList& desmarcar, const QString& de, const QString& ate, bool cancelaDepois = false) {
        // The arguments are captured by copy because the script runs when the modal appears, after
        // escolhe has returned.
        roteiro().modais.enqueue([=](QDialog& d) {
            auto* lista = d.findChild<QListWidget*>(QStringLiteral("LST_FILIAIS"));
            EXPECT_NE(lista, nullptr);
            EXPECT_EQ(lista->count(), 2);
            // Branches are matched by the start of the item text, so "003" finds "003 LOJA
            // JARDINS". Items begin marked, and an empty list leaves both in the run.
            for (int i = 0; i < lista->count(); ++i)
                for (const QString& f : desmarcar)
                    if (lista->item(i)->text().startsWith(f))
                        lista->item(i)->setCheckState(Qt::Unchecked);
            d.findChild<QLineEdit*>(QStringLiteral("MSK_DT_INI"))->setText(de);
            d.findChild<QLineEdit*>(QStringLiteral("MSK_DT_FIM"))->setText(ate);
            d.findChild<QPushButton*>(QStringLiteral("CMD_CONFERIR"))->click();
            // With cancelaDepois the modal ends as rejected whatever the click left in result(),
            // as when a user gives up after a refused period.
            return cancelaDepois ? int(QDialog::Rejected) : d.result();
        });
    }
};

} // namespace

TEST_F(ConferirPeriodo, ConfereForaDaInterfaceEAbreAPagina) {
    escolhe({"003"}, "09/11/2026", "11/11/2026");
    janela->findChild<QPushButton*>(QStringLiteral("CmdConferirPeriodo"))->click();
    EXPECT_EQ(roteiro().modaisMostrados, QStringList{"FRM_CONFERIR_PERIODO"});
    ASSERT_EQ(abertos.size(), 1) << roteiro().textos().join('\n').toStdString();
    EXPECT_TRUE(abertos[0].startsWith(PastaPaginasConferencia() + "/conferencia_20261109_20261111_"));
    QFile f(abertos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("002 LOJA CENTRO"));
    EXPECT_FALSE(html.contains("003 LOJA JARDINS")); // left unmarked
    EXPECT_TRUE(html.contains("\"Falta efetuar gravacao\",[\"1182\",\"1187\"]"));
    EXPECT_TRUE(html.contains("filiais 002"));
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join('\n').toStdString();
    // The window stays usable and keeps its own central connection.
    EXPECT_TRUE(conexaoCentral().isOpen());
}

TEST_F(ConferirPeriodo, PeriodoAcimaDoLimiteRecusado) {
    // Both ends count: 2025 and 2026 have 365 days each, so the period is 730 days against a limit
    // of 366.
    escolhe({}, "01/01/2025", "31/12/2026", true);
    janela->findChild<QPushButton*>(QStringLiteral("CmdConferirPeriodo"))->click();
    EXPECT_TRUE(abertos.isEmpty());
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    EXPECT_TRUE(roteiro().mensagens[0].texto.contains("730 dias: o limite é 366 dias")) << roteiro().ultimoTexto().toStdString();
    EXPECT_FALSE(roteiro().mensagens[0].texto.contains("--"));
    // A folder that was never created passes as well as an empty one; hidden files count as
    // leftovers.
    EXPECT_FALSE(QDir(PastaPaginasConferencia()).exists() &&
                 !QDir(PastaPaginasConferencia()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

namespace {
// The batch's progress dialog lives only during the run: its bar is followed
// from the moment the dialog shows.
class VigiaProgresso : public QObject {
public:
    RegistroProgresso registro;
    bool eventFilter(QObject* o, QEvent* e) override {
        // The filter sits on the application, so events of other objects pass here too; the object
        // name picks out the dialog.
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("PRG_CONFERIR_PERIODO"))
            if (auto* barra = o->findChild<QProgressBar*>())
                registro.acompanha(barra);
        return false;
    }
};
} // namespace

// A step per branch checked; the bar ends full when the last is done.
TEST_F(ConferirPeriodo, ProgressoAvancaPorFilial) {
    VigiaProgresso vigia;
    // The dialog does not exist until the click, so the application is watched instead of the
    // dialog itself.
    qApp->installEventFilter(&vigia);
    escolhe({}, "09/11/2026", "10/11/2026");
    janela->findChild<QPushButton*>(QStringLiteral("CmdConferirPeriodo"))->click();
    qApp->removeEventFilter(&vigia);
    ASSERT_EQ(abertos.size(), 1) << roteiro().textos().join('\n').toStdString();
    vigia.registro.confere("conferir período");
}
