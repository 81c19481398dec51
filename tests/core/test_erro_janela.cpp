// The real error window GLB_ERR_SIST, driven by its controls' names through the
// modal-window seam.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/erros/Encerramento.h"
#include "core/configuracao/Estado.h"
#include "core/erros/JanelaErroSistema.h"
#include "core/interface/Mensagens.h"
#include "core/erros/TrataErro.h"
#include "core/configuracao/Versao.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Puts the real window behind the seam for one test.
class JanelaReal : public ::testing::Test {
protected:
    // Installing a window returns the one it replaces, and the fixture keeps ownership of that one
    // until TearDown.
    void SetUp() override { anterior_ = instalaJanelaErro(janelaErroQt()); }
    void TearDown() override {
        // A test that ends with a repeat leaves the wait cursor on, so it is cleared here for
        // whichever test runs next.
        CursorPadrao();
        // Moving the previous window back restores the scripted one for tests outside this
        // fixture; the real window returned by the call is destroyed at once.
        instalaJanelaErro(std::move(anterior_));
    }

private:
    // Owns the displaced window while the real one is installed.
    std::unique_ptr<JanelaErro> anterior_;
};

// Both the object name and the widget type must match. A missing control is reported by name and
// yields null; ADD_FAILURE records the failure without stopping the test.
template <typename T> T* controle(QDialog& d, const char* nome) {
    T* c = d.findChild<T*>(QString::fromLatin1(nome));
    if (!c)
        ADD_FAILURE() << "controle ausente: " << nome;
    return c;
}

QPushButton* botao(QDialog& d, const char* nome) {
    return controle<QPushButton>(d, nome);
}

// The origin matters here because the window shows it as its title. This version has no defaults,
// unlike the scripted tests' helper.
Falha falha(qint32 codigo, const QString& texto) {
    Falha f;
    f.codigo = codigo;
    f.texto = texto;
    f.origem = QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers");
    return f;
}

} // namespace

TEST_F(JanelaReal, ControlesSqlEDetalhes) {
    estado().ultimaInstrucao = QStringLiteral("SELECT NM_FANTASIA FROM PRC_FILIAL WHERE CD_FILIAL = ?");
    // The handler is queued first and runs later, inside the TrataErro call at the end of the
    // test, in place of the modal loop. It receives the finished dialog, works its buttons and
    // returns the dialog's result as the user's answer.
    roteiro().modais.enqueue([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("GLB_ERR_SIST"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers"));
        EXPECT_FALSE(d.windowIcon().isNull());
        EXPECT_EQ(d.height(), JanelaErroSistema::AlturaRecolhida);
        EXPECT_EQ(controle<QLabel>(d, "LblNmTelaProcedimento")->text(), QStringLiteral("PDV_MOV"));
        // Numbers are padded with zeros to widths 2, 2 and 4, so a version 1.2.3 would read
        // 01.02.0003. Nothing follows the database label here.
        EXPECT_EQ(controle<QLabel>(d, "lblVersion")->text(), QStringLiteral("Versão.: %1.%2.%3     Versão BD: ")
                                                                 .arg(versaoMajor(), 2, 10, QLatin1Char('0'))
                                                                 .arg(versaoMinor(), 2, 10, QLatin1Char('0'))
                                                                 .arg(versaoRevisao(), 4, 10, QLatin1Char('0')));
        auto* lblErro = controle<QPlainTextEdit>(d, "lblErro");
        auto* txtErro = controle<QPlainTextEdit>(d, "txtErro");
        // The explanation is joined with CR LF, but a plain text edit returns its lines separated
        // by a bare line feed, so the expected text is converted before comparing.
        EXPECT_EQ(lblErro->toPlainText(), ExplicacaoErro(CodigoFalha::Geral).replace(QStringLiteral("\r\n"), "\n"));
        EXPECT_EQ(txtErro->toPlainText(), QStringLiteral("-2147467259 - could not send data to server"));
        // the driver's cause in Portuguese beside the explanation; its text only in the details
        EXPECT_EQ(controle<QLabel>(d, "lblMotivo")->text(), QStringLiteral("Motivo: conexão perdida com o servidor."));
        EXPECT_FALSE(controle<QLabel>(d, "lblMotivo")->isHidden());
        // While the window is collapsed the details box is disabled as well as out of sight, which
        // keeps it out of the tab order. Read-only is separate and holds in both states.
        EXPECT_FALSE(txtErro->isEnabled());
        EXPECT_TRUE(txtErro->isReadOnly());
        EXPECT_EQ(txtErro->palette().color(QPalette::Base), QColor(255, 255, 192));
        EXPECT_EQ(txtErro->palette().color(QPalette::Text), QColor(Qt::blue));
        // The details box sits below the button row, so the collapsed height can cut it off
        // without moving anything.
        EXPECT_GT(txtErro->y(), botao(d, "btnRepetir")->geometry().bottom());

        // the six buttons in one row, in this order
        const QList<std::array<QString, 3>> botoes = {
            {"BTN_SQL", "S&ql", "Visualizar consulta banco de dados"},
            {"btnRepetir", "Repe&tir", "Repetir tarefa"},
            {"btnCancelar", "&Cancelar", "Cancelar Tarefa"},
            {"btnAbortar", "A&bortar", "Encerrar sistema"},
            {"btnDetalhes", "D&etalhes", "Detalhes do erro"},
            {"btnParamConexao", "P&ar.Conexão", "Detalhes do erro"},
        };
        // Starts below zero so that a first button at x = 0 would pass. Each button must then lie
        // strictly to the right of the one before, which checks the order as well as the row.
        int x = -1;
        for (const auto& [nome, texto, dica] : botoes) {
            QPushButton* b = botao(d, nome.toLatin1().constData());
            EXPECT_EQ(b->text(), texto);
            EXPECT_EQ(b->toolTip(), dica);
            EXPECT_GT(b->x(), x) << nome.toStdString();
            EXPECT_EQ(b->y(), botao(d, "BTN_SQL")->y());
            x = b->x();
        }
        EXPECT_TRUE(botao(d, "btnCancelar")->isEnabled());
        EXPECT_TRUE(botao(d, "btnRepetir")->isEnabled());
        // The call below passes false for the connection flag while allowing cancel and repeat,
        // hence the one disabled button.
        EXPECT_FALSE(botao(d, "btnParamConexao")->isEnabled());
        EXPECT_TRUE(botao(d, "btnAbortar")->isEnabled());

        const auto* timer = d.findChild<QTimer*>(QStringLiteral("Timer1"));
        // The pointer is tested first, so a missing timer fails the expectation instead of being
        // dereferenced.
        EXPECT_TRUE(timer && timer->isActive() && timer->interval() == 500);

        // The SQL button swaps the explanation for the last instruction in the same box; the
        // details must stay untouched.
        botao(d, "BTN_SQL")->click();
        EXPECT_EQ(lblErro->toPlainText(), QStringLiteral("SELECT NM_FANTASIA FROM PRC_FILIAL WHERE CD_FILIAL = ?"));
        EXPECT_EQ(txtErro->toPlainText(), QStringLiteral("-2147467259 - could not send data to server"));

        botao(d, "btnDetalhes")->click();
        EXPECT_EQ(d.height(), JanelaErroSistema::AlturaExpandida);
        // Toggling rewrites the caption. It opened as "D&etalhes" and after the second click reads
        // "&Detalhes >>", so collapsing again does not bring back the first caption.
        EXPECT_EQ(botao(d, "btnDetalhes")->text(), QStringLiteral("&Detalhes <<"));
        EXPECT_TRUE(txtErro->isEnabled());
        botao(d, "btnDetalhes")->click();
        EXPECT_EQ(d.height(), JanelaErroSistema::AlturaRecolhida);
        EXPECT_EQ(botao(d, "btnDetalhes")->text(), QStringLiteral("&Detalhes >>"));
        EXPECT_FALSE(txtErro->isEnabled());

        // The click must close the dialog and set the result that is returned on the next line,
        // which TrataErro turns into REPETIR and true.
        botao(d, "btnRepetir")->click();
        return d.result();
    });
    EXPECT_TRUE(TrataErro(falha(CodigoFalha::Geral, QStringLiteral("could not send data to server")), true, true, false,
                          nullptr, false, QStringLiteral(" PDV_MOV ")));
    EXPECT_EQ(estado().escolhaErro, QStringLiteral("REPETIR"));
    // The modal seam records each dialog by its object name, so this also proves that only one was
    // opened.
    EXPECT_EQ(roteiro().modaisMostrados, QStringList{QStringLiteral("GLB_ERR_SIST")});
}

TEST_F(JanelaReal, CadaSaidaDaJanela) {
    struct Caso {
        const char* acao; // button to press, or "" to close by the title bar
        bool resposta;
        QString escolha;
        bool conexao;
    };
    // The last row closes the window without a button and must count as a cancel, so the caller
    // gets a definite answer however the user leaves. Only the connection button sets the output
    // flag.
    const QList<Caso> casos = {
        {"btnRepetir", true, QStringLiteral("REPETIR"), false},
        {"btnCancelar", false, QStringLiteral("CANCELAR"), false},
        {"btnParamConexao", true, QStringLiteral("CONEXAO"), true},
        {"", false, QStringLiteral("CANCELAR"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.acao);
        // Capturing the row by reference is fine because the handler runs during the TrataErro
        // call of this same pass, before the loop moves on.
        roteiro().modais.enqueue([&c](QDialog& d) {
            if (*c.acao)
                botao(d, c.acao)->click();
            else
                d.close();
            // Whichever way out was taken, the dialog must already be hidden before its result is
            // read.
            EXPECT_TRUE(d.isHidden());
            return d.result();
        });
        bool conexao = false;
        EXPECT_EQ(TrataErro(falha(CodigoFalha::Geral, QStringLiteral("x")), true, true, false, &conexao, true),
                  c.resposta);
        EXPECT_EQ(estado().escolhaErro, c.escolha);
        EXPECT_EQ(conexao, c.conexao);
        CursorPadrao();
    }
}

TEST_F(JanelaReal, DadosDoUsuarioAbremExpandidaSemAbortar) {
    roteiro().modais.enqueue([](QDialog& d) {
        // A failure in the user's own data opens straight into the expanded state, with no click
        // on the details button; the caption and the details box must agree with it.
        EXPECT_EQ(d.height(), JanelaErroSistema::AlturaExpandida);
        EXPECT_FALSE(botao(d, "btnAbortar")->isEnabled());
        EXPECT_TRUE(controle<QPlainTextEdit>(d, "txtErro")->isEnabled());
        EXPECT_EQ(botao(d, "btnDetalhes")->text(), QStringLiteral("&Detalhes <<"));
        // neither cancel nor repeat allowed: still closable by the title bar
        EXPECT_FALSE(botao(d, "btnCancelar")->isEnabled());
        EXPECT_FALSE(botao(d, "btnRepetir")->isEnabled());
        d.close();
        return d.result();
    });
    // Both flags are false, so neither cancel nor repeat is offered, and this failure also
    // withholds abort. The title bar is the only exit left, and it still answers false with
    // CANCELAR.
    EXPECT_FALSE(
        TrataErro(falha(CodigoFalha::DadosUsuario, QStringLiteral("Data inicial maior que a final")), false, false));
    EXPECT_EQ(estado().escolhaErro, QStringLiteral("CANCELAR"));
}

TEST_F(JanelaReal, AbortarEncerraOPrograma) {
    roteiro().modais.enqueue([](QDialog& d) {
        botao(d, "btnAbortar")->click();
        return d.result();
    });
    // The button only sets the dialog's result; the exception comes out of TrataErro, after the
    // choice has been stored.
    EXPECT_THROW(TrataErro(falha(CodigoFalha::Geral, QStringLiteral("x")), true, true), ProgramaEncerrado);
    EXPECT_EQ(estado().escolhaErro, QStringLiteral("ABORTAR"));
}

TEST_F(JanelaReal, FiguraPisca) {
    roteiro().modais.enqueue([](QDialog& d) {
        // The handler stands in for the modal loop, so it shows the dialog itself.
        d.show();
        auto* figura = controle<QLabel>(d, "imgFigura");
        // The figure may start visible or hidden. The test remembers the state it finds and waits
        // for the opposite.
        const bool oculta = figura->isHidden();
        // The window's timer ticks every 500 ms, so five seconds leaves ample room on a slow
        // machine. The loop ends at the first change and the limit is spent only on failure.
        QDeadlineTimer limite(5000);
        // Timers fire only while events are processed, so the loop must pump them in short slices
        // and look at the figure after each.
        while (figura->isHidden() == oculta && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_NE(figura->isHidden(), oculta);
        d.close();
        return d.result();
    });
    EXPECT_FALSE(TrataErro(falha(CodigoFalha::Geral, QStringLiteral("x")), true, true));
}

TEST(FiguraErro, DiscoVermelhoComXBranco) {
    const QImage img = JanelaErroSistema::figuraErro().toImage();
    ASSERT_EQ(img.size(), QSize(32, 32));
    EXPECT_EQ(img.pixelColor(16, 16), QColor(Qt::white)); // where the strokes cross
    // Column 5 on the middle row is 11 pixels left of the centre. The colour is checked by range,
    // not exact value, leaving room for the shade of red.
    const QColor borda = img.pixelColor(5, 16);           // inside the disc, off the cross
    EXPECT_GT(borda.red(), 150);
    EXPECT_LT(borda.green(), 60);
    // The corner must be fully transparent, so that the dialog's background shows around the disc.
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0); // outside the disc
}
