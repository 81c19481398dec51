// FRM_IMP_PEDIDO_ON_LINE driven by its controls: settings read and written (a
// temporary settings folder), the lock, the status button, perfumery for one
// poll, the refused close, the tray through its seam and the fallback where
// there is no tray.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "ApoioRessuprimento.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/servicos/PreferenciasUsuario.h"
#include "stock/JanelaImpressaoPedido.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Stands in for the system tray. The window owns it, while the fixture keeps a raw pointer to look
// at its state and to play the double click.
class BandejaDupla final : public BandejaJanela {
public:
    bool disponivel = true;
    bool presente = false;
    std::function<void()> duploClique;
    // The answer follows disponivel, so a test picks between a working tray and none. The callback
    // is stored either way, which lets a test call duploClique itself in place of a real mouse
    // event.
    bool adiciona(QWidget*, const QString& dica, std::function<void()> aoDuploClique) override {
        EXPECT_EQ(dica, DicaBandejaImpressao);
        presente = disponivel;
        duploClique = std::move(aoDuploClique);
        return disponivel;
    }
    void remove() override { presente = false; }
};

// Accepts each list and keeps just its code, in printing order, so a test can compare whole
// sequences over several polls.
class SaidaMemoria final : public SaidaLista {
public:
    QList<qint32> impressos;
    bool imprime(const ChaveRessuprimento& c, const QList<PaginaLista>&, QString*) override {
        impressos << c.codigo;
        return true;
    }
};

class JanelaImpressao : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("jimp")};
    PastaWindowsTeste windows;
    QTemporaryDir preferencias;
    // Not owned: valid while the window built by the last abre is alive.
    BandejaDupla* bandeja = nullptr;
    std::unique_ptr<JanelaImpressaoPedido> janela;

    void SetUp() override {
        // QSettings takes a new path only for objects created afterwards, so this comes before any
        // preference is read. Each test gets its own empty folder and cannot see another's
        // settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencias.path());
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        PreencheRessuprimentos(central);
    }
    void TearDown() override {
        // The window goes before the connection closes, so it never outlives the database it
        // polls.
        janela.reset();
        conexaoCentral().close();
    }
    // May be called twice in one test. The second call replaces the window but leaves the stored
    // preferences alone, which amounts to restarting the program.
    void abre(bool comBandeja = true) {
        auto b = std::make_unique<BandejaDupla>();
        b->disponivel = comBandeja;
        bandeja = b.get();
        janela = std::make_unique<JanelaImpressaoPedido>(std::move(b));
        ASSERT_TRUE(janela->carrega());
    }
    // Finds a control by object name and type. A wrong name is reported here, but null is still
    // returned, so a caller that dereferences it will crash right after the message.
    template <typename T> T* w(const char* nome) {
        T* c = janela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QCheckBox* chk(const char* nome) { return w<QCheckBox>(nome); }
    // Reads through a fresh PreferenciasUsuario, so it sees what was stored and not what the
    // window shows. The default of -1 tells a key that was never written from a stored 0.
    static int preferencia(const QString& secao, const QString& chave = QStringLiteral("IMPRESSAO")) {
        return PreferenciasUsuario().leInteiro(secao, chave, -1);
    }
    // Replaces the whole ini file; the QFile closes, and so flushes, on return. Call it before
    // abre, because the tests check the effect straight after loading.
    void configura(const QByteArray& texto) {
        QFile ini(windows.ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(texto);
    }
};

TEST_F(JanelaImpressao, SemPreferenciasComecaOffLineComCaixasLimpas) {
    abre();
    EXPECT_EQ(janela->objectName(), QStringLiteral("FRM_IMP_PEDIDO_ON_LINE"));
    EXPECT_EQ(janela->windowTitle(), TituloImpressaoPedido);
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowMaximizeButtonHint);
    for (const char* c : {"ChkImpressaoPedidoOnLine", "ChkIniciarMinimizado", "ChkBloquearParametros", "ChkOrdem"}) {
        EXPECT_FALSE(chk(c)->isChecked()) << c;
        EXPECT_TRUE(chk(c)->isEnabled()) << c;
    }
    // The window has not been shown, so isVisible would be false for every child. isHidden tells
    // whether this box itself was hidden.
    EXPECT_TRUE(chk("ChkPerf")->isHidden());
    EXPECT_EQ(w<QPushButton>("cmd_status")->text(), QStringLiteral("Off Line"));
    EXPECT_FALSE(w<QTimer>("Timer1")->isActive());
    EXPECT_EQ(w<QLabel>("LBL_INF")->text(), TextoOffLine);
    EXPECT_TRUE(w<QLabel>("LBL_INF_LINHAS")->text().isEmpty());
    EXPECT_EQ(w<QLabel>("Label1")->text(), TextoSomenteTarefas);
    // Nothing is written by the load itself.
    EXPECT_EQ(preferencia(QStringLiteral("IMPRESSAO PEDIDO ELETRONICO")), -1);
}

TEST_F(JanelaImpressao, CliquesGravamBloqueioEStatus) {
    abre();
    // click() toggles the box and emits clicked as a user would; setChecked would not emit that
    // signal.
    chk("ChkImpressaoPedidoOnLine")->click();
    chk("ChkIniciarMinimizado")->click();
    chk("ChkOrdem")->click();
    EXPECT_EQ(preferencia(QStringLiteral("IMPRESSAO PEDIDO ELETRONICO")), 1);
    EXPECT_EQ(preferencia(QStringLiteral("INICIAR MINIMIZADO")), 1);
    EXPECT_EQ(preferencia(QStringLiteral("ORDENAR POR CÓDIGO")), 1);

    // The lock disables the other three boxes but not itself, otherwise it could never be
    // released.
    chk("ChkBloquearParametros")->click();
    EXPECT_EQ(preferencia(QStringLiteral("BLOQUEAR PARAMETROS")), 1);
    for (const char* c : {"ChkImpressaoPedidoOnLine", "ChkIniciarMinimizado", "ChkOrdem"})
        EXPECT_FALSE(chk(c)->isEnabled()) << c;
    EXPECT_TRUE(chk("ChkBloquearParametros")->isEnabled());

    QPushButton* status = w<QPushButton>("cmd_status");
    status->click();
    EXPECT_EQ(status->text(), QStringLiteral("On Line"));
    EXPECT_TRUE(w<QTimer>("Timer1")->isActive());
    // In milliseconds: one poll every six seconds while on line.
    EXPECT_EQ(w<QTimer>("Timer1")->interval(), 6000);
    EXPECT_EQ(w<QLabel>("LBL_INF")->text(), TextoAguardando);
    EXPECT_EQ(preferencia(QStringLiteral("STATUS")), 1);

    // A new start reads it all back, locked and on line.
    abre();
    EXPECT_TRUE(chk("ChkImpressaoPedidoOnLine")->isChecked());
    EXPECT_TRUE(chk("ChkBloquearParametros")->isChecked());
    // Here the lock comes from the stored value, with no click in this window.
    EXPECT_FALSE(chk("ChkOrdem")->isEnabled());
    EXPECT_TRUE(janela->onLine());
    // The same button toggles back, and STATUS is stored as 0 instead of being removed.
    w<QPushButton>("cmd_status")->click();
    EXPECT_FALSE(janela->onLine());
    EXPECT_EQ(w<QLabel>("LBL_INF")->text(), TextoOffLine);
    EXPECT_EQ(preferencia(QStringLiteral("STATUS")), 0);
}

TEST_F(JanelaImpressao, PerfumariaValeUmaVerificacao) {
    configura("[Impressao OnLine]\r\nImpressao Perfumaria=1\r\nLinhas perfumaria=\r\n");
    abre();
    EXPECT_FALSE(chk("ChkPerf")->isHidden());
    EXPECT_EQ(w<QLabel>("LBL_INF_LINHAS")->text(), QStringLiteral("Linhas para impressao.: 6"));
    // Perfumery and on-line exclude each other: ticking this box clears and disables the other
    // one.
    chk("ChkPerf")->click();
    EXPECT_EQ(preferencia(QStringLiteral("FRM_IMP_PEDIDO_ON_LINE\\CHKPERF"), QStringLiteral("0")), 1);
    EXPECT_FALSE(chk("ChkImpressaoPedidoOnLine")->isChecked());
    EXPECT_FALSE(chk("ChkImpressaoPedidoOnLine")->isEnabled());

    auto saida = std::make_unique<SaidaMemoria>();
    // Kept because the window takes ownership of the output in the next step.
    SaidaMemoria* s = saida.get();
    janela->defineSaida(std::move(saida));
    janela->verifica();
    EXPECT_EQ(s->impressos, QList<qint32>{5});
    EXPECT_FALSE(chk("ChkPerf")->isChecked());
    EXPECT_TRUE(chk("ChkImpressaoPedidoOnLine")->isEnabled());
    EXPECT_EQ(preferencia(QStringLiteral("FRM_IMP_PEDIDO_ON_LINE\\CHKPERF"), QStringLiteral("0")), 0);
    EXPECT_EQ(w<QLabel>("LBL_INF")->text(), TextoAguardando);

    // The next poll re-reads the stored boxes (nothing stored: every kind).
    janela->verifica();
    // The 5 is left from the first poll; the second adds 1 and 2. Replenishment 4 is also pending
    // but has no items, so it is marked without being printed. That makes five marks with 6, which
    // the fixture had marked already.
    EXPECT_EQ(s->impressos, (QList<qint32>{5, 1, 2}));
    EXPECT_EQ(central.valor("select count(*) from est_prod_transf_imp"), QStringLiteral("5"));
}

TEST_F(JanelaImpressao, FecharRecusadoEBandejaPeloSeuSeam) {
    abre();
    janela->show();
    // close() returns false when the window ignores the close event.
    EXPECT_FALSE(janela->close());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(bandeja->presente);

    janela->setWindowState(Qt::WindowMinimized);
    // The window reacts to the state change through events, so they must run before visibility is
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(janela->isVisible());
    // Calling an empty std::function would throw, so a callback that was never registered stops
    // the test here.
    ASSERT_TRUE(bandeja->duploClique);
    bandeja->duploClique();
    EXPECT_TRUE(janela->isVisible());
    // Showing the window is not enough: if the minimized flag stayed set, it would come back as an
    // icon.
    EXPECT_FALSE(janela->windowState() & Qt::WindowMinimized);
}

TEST_F(JanelaImpressao, SemBandejaMinimizaNormalmente) {
    // Stored before the window exists, so that loading finds it.
    PreferenciasUsuario().grava(QStringLiteral("INICIAR MINIMIZADO"), QStringLiteral("IMPRESSAO"), 1);
    abre(false);
    EXPECT_FALSE(janela->bandejaAtiva());
    janela->show();
    // Applies the start-minimized preference. With no tray to restore it from, the window is
    // minimized but not hidden, and Qt still counts a minimized window as visible.
    janela->aoAtivar();
    QApplication::processEvents();
    EXPECT_TRUE(janela->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(janela->isVisible());
    // The real tray on the offscreen platform: none, and the same fallback.
    janela = std::make_unique<JanelaImpressaoPedido>();
    janela->carrega();
    EXPECT_FALSE(janela->bandejaAtiva());
}

} // namespace

namespace {
// Refuses every list and gives a reason when the caller supplies somewhere to put it.
class SaidaSemImpressora final : public SaidaLista {
public:
    bool imprime(const ChaveRessuprimento&, const QList<PaginaLista>&, QString* erro) override {
        if (erro)
            *erro = QStringLiteral("Nenhuma impressora instalada nesta estação.");
        return false;
    }
};
} // namespace

// Without a printer the window says why, in its own label, not only on the
// standard error; the window keeps its width for a long reason.
TEST_F(JanelaImpressao, SemImpressoraAJanelaDizPorque) {
    configura("[Impressao OnLine]\r\nImpressao Perfumaria=1\r\nLinhas perfumaria=\r\n");
    abre();
    janela->show();
    janela->defineSaida(std::make_unique<SaidaSemImpressora>());
    // Measured after show and before the poll puts the long reason in the label.
    const int largura = janela->width();
    janela->verifica();
    EXPECT_TRUE(w<QLabel>("LBL_INF")->text().contains(QStringLiteral("Nenhuma impressora instalada")))
        << w<QLabel>("LBL_INF")->text().toStdString();
    EXPECT_TRUE(w<QLabel>("LBL_INF")->toolTip().contains(QStringLiteral("Nenhuma impressora instalada")));
    // Lets a pending layout pass run; otherwise a window about to grow would still report its old
    // width.
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->width(), largura);
}
