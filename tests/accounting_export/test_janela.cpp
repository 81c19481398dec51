// GLB_GERA_ARQ offscreen, driven by its controls' object names: validation,
// the exclusive unit boxes, success told only after the file was published,
// and a failed run that leaves the window idle and no file.
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioDominio.h"
#include "accounting_export/JanelaGeraArquivo.h"
#include "core/interface/Grade.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Relogio.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::dominio;
using namespace tarimo::teste;

namespace {

// Drives the export window the way a user would: a fixture writes the ini, loads a temporary
// central database and freezes the clock, then each test builds the window and works its controls.
// Answers to questions, choices in the error window and folder picks are queued before the click
// that uses them, because the click handler runs to its end before the test goes on. Results are
// read back from three places: the recorded messages and error windows, the disk under a temporary
// folder, and the window's own controls.
class RelogioFixo final : public Relogio {
public:
    QDateTime agora() override { return QDateTime(QDate(2026, 12, 1), QTime(9, 5)); }
    void cedeInterface() override {}
};

class JanelaDominio : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the database goes last, after TearDown has
    // already closed the connection to it.
    BancoTeste central{Modelo::Central, QStringLiteral("domjan")};
    PastaWindowsTeste windows;
    QTemporaryDir pasta;
    // Holds the clock that was installed before the test, until TearDown puts it back.
    std::unique_ptr<Relogio> anterior;

    void SetUp() override {
        QFile ini(windows.ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Outros Parametros]\nPasta Dominio=%1\n")
                      .arg(pasta.filePath(QStringLiteral("DOMINIO")))
                      .toUtf8());
        // Closing flushes the buffered text, which the window later reads through a handle of its
        // own.
        ini.close();
        // Gives user 1 the branches 2 and 3 of company 1, which is why the branch list is expected
        // to hold two rows, starting with 2.
        central.executa(textoFixture() + QStringLiteral("INSERT INTO glb_usu_filial (cd_emp, cd_filial, cd_usu) "
                                                        "VALUES (1, 2, 1), (1, 3, 1);"));
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        anterior = instalaRelogio(std::make_unique<RelogioFixo>());
    }
    // The clock is shared by the process, so leaving the fixed one installed would carry its date
    // into later tests.
    void TearDown() override {
        instalaRelogio(std::move(anterior));
        conexaoCentral().close();
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value: a missing
    // control is reported by name and the null pointer still goes back to the caller.
    template <typename T> static T* filho(QWidget& j, const char* nome) {
        T* w = j.findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    // The name comes from the fixed clock: "D", then 01122026 for 1 December 2026, then 0905 for
    // 09:05.
    QString arquivo() const { return pasta.filePath(QStringLiteral("DOMINIO/D011220260905.txt")); }
    // Selects the first branch and types both dates as ddmmyyyy, by default 2 and 3 November 2026.
    // An ASSERT that fails here leaves this helper but not the test that called it.
    void preenche(JanelaGeraArquivo& j, const char* ini = "02112026", const char* fim = "03112026") {
        auto* lista = filho<QListWidget>(j, "LST_FILIAL");
        ASSERT_GE(lista->count(), 1);
        lista->item(0)->setSelected(true);
        filho<QLineEdit>(j, "MSK_DT_INI")->setText(QLatin1String(ini));
        filho<QLineEdit>(j, "MSK_DT_FIM")->setText(QLatin1String(fim));
    }
};

TEST_F(JanelaDominio, AbreComFiliaisPastaEOpcoesDesmarcadas) {
    JanelaGeraArquivo j;
    j.carrega();
    EXPECT_EQ(j.windowTitle(), TituloGeraArquivo);
    auto* lista = filho<QListWidget>(j, "LST_FILIAL");
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(0)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(filho<QLabel>(j, "TXT_CAM")->text(), QDir::toNativeSeparators(pasta.filePath(QStringLiteral("DOMINIO"))));
    EXPECT_FALSE(filho<QLabel>(j, "TXT_CAM")->isEnabled());
    for (const char* c : {"CHK_CENTRO_CUSTO", "CHK_CNT_CTB", "CHK_UNIDADE", "CHK_CONS_FINAL", "CHK_UN", "CHK_PROD"})
        EXPECT_FALSE(filho<QCheckBox>(j, c)->isChecked()) << c;
    EXPECT_TRUE(filho<QLabel>(j, "lblVersion")->text().startsWith(QLatin1String("Version ")));
    EXPECT_TRUE(filho<QLabel>(j, "LBL_INF")->isHidden());
}

// Runs without carrega(), so the exclusion holds before any data is loaded. The first box has to
// be cleared midway, since the second one stays disabled while it is ticked.
TEST_F(JanelaDominio, CaixasDeUnidadeSeExcluem) {
    JanelaGeraArquivo j;
    auto* un = filho<QCheckBox>(j, "CHK_UN");
    auto* unidade = filho<QCheckBox>(j, "CHK_UNIDADE");
    un->setChecked(true);
    EXPECT_FALSE(unidade->isEnabled());
    un->setChecked(false);
    EXPECT_TRUE(unidade->isEnabled());
    unidade->setChecked(true);
    EXPECT_FALSE(un->isEnabled());
}

// One window goes through the checks in turn, each step filling in what the step before lacked:
// branch, start date, then end date.
TEST_F(JanelaDominio, ValidacaoNaOrdem) {
    JanelaGeraArquivo j;
    j.carrega();
    j.show();
    j.activateWindow();
    // Qt reports a focus widget only while a window of the application is active, so the focus
    // checks below need the activation to arrive; the wait gives up after five seconds.
    QDeadlineTimer limite(5000);
    while (QApplication::activeWindow() != &j && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* lista = filho<QListWidget>(j, "LST_FILIAL");
    lista->clearSelection();
    // The confirmation is asked before the fields are checked, so even a run that is going to be
    // refused uses up one answer.
    roteiro().respostas.enqueue(true);
    filho<QPushButton>(j, "CMD_GERA")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe a filial!"));
    EXPECT_EQ(roteiro().perguntas.value(0).texto, MsgConfirmaExportacao);

    preenche(j, "", "03112026");
    roteiro().respostas.enqueue(true);
    filho<QPushButton>(j, "CMD_GERA")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Data inválida!"));
    EXPECT_EQ(QApplication::focusWidget(), filho<QLineEdit>(j, "MSK_DT_INI"));

    // The start date is now good and 31 February doesn't exist, so the focus must land on the end
    // date instead.
    preenche(j, "02112026", "31022026");
    roteiro().respostas.enqueue(true);
    filho<QPushButton>(j, "CMD_GERA")->click();
    EXPECT_EQ(QApplication::focusWidget(), filho<QLineEdit>(j, "MSK_DT_FIM"));
    EXPECT_FALSE(QFile::exists(arquivo()));

    // No at the question: nothing at all.
    const int mensagens = int(roteiro().mensagens.size());
    roteiro().respostas.enqueue(false);
    filho<QPushButton>(j, "CMD_GERA")->click();
    EXPECT_EQ(roteiro().mensagens.size(), mensagens);
}

TEST_F(JanelaDominio, SucessoSoDepoisDePublicar) {
    central.executa(QStringLiteral("UPDATE est_nf_sai SET obs3 = 'A B' WHERE cd_nf = 10;"
                                   "DELETE FROM pdv_vd WHERE cd_vd = 5;"));
    JanelaGeraArquivo j;
    j.carrega();
    preenche(j);
    filho<QCheckBox>(j, "CHK_PROD")->setChecked(true);
    roteiro().respostas.enqueue(true);
    filho<QPushButton>(j, "CMD_GERA")->click();
    ASSERT_TRUE(j.ultimoResultado().publicado) << j.ultimoResultado().erro.toStdString();
    // The message names the file it wrote.
    EXPECT_EQ(roteiro().ultimoTexto(), MsgArquivoGerado + QStringLiteral("\r\n") + QDir::toNativeSeparators(arquivo()));
    // The leading line break pins the record to the start of a line and shows that lines end in CR
    // LF.
    EXPECT_TRUE(leArquivo(arquivo()).contains("\r\n|0100|1001|DIPIRONA 500MG|"));
    EXPECT_TRUE(j.isEnabled());
    EXPECT_TRUE(filho<QPushButton>(j, "CMD_GERA")->isEnabled());
    EXPECT_TRUE(filho<QLabel>(j, "LBL_INF")->isHidden());
}

TEST_F(JanelaDominio, FalhaNaoMostraSucessoEVoltaAoRepouso) {
    // A null discount on sale 1 is what makes the run fail; the error details checked below name
    // the column VLR_DESC.
    central.executa(QStringLiteral("UPDATE pdv_vd SET vlr_desc_itens = NULL WHERE cd_vd = 1;"));
    JanelaGeraArquivo j;
    j.carrega();
    preenche(j);
    roteiro().respostas.enqueue(true);
    // Repeat once (the same failure), then give up.
    roteiroErro().escolhas.enqueue(QStringLiteral("REPETIR"));
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    filho<QPushButton>(j, "CMD_GERA")->click();
    // Two windows: one for the first attempt and one for the repeated attempt, which meets the
    // same null.
    ASSERT_EQ(roteiroErro().mostradas.size(), 2);
    EXPECT_TRUE(roteiroErro().mostradas[0].detalhes.contains(QStringLiteral("Nenhum arquivo foi gerado.")));
    EXPECT_TRUE(roteiroErro().mostradas[0].detalhes.contains(QStringLiteral("VLR_DESC")));
    // Looks through all the texts, since a success message followed by another one would escape a
    // check of the last text alone.
    for (const QString& t : roteiro().textos())
        EXPECT_FALSE(t.startsWith(MsgArquivoGerado)) << t.toStdString();
    EXPECT_TRUE(j.isEnabled());
    EXPECT_TRUE(filho<QPushButton>(j, "CMD_GERA")->isEnabled());
    EXPECT_TRUE(filho<QLabel>(j, "LBL_INF")->isHidden());
    EXPECT_FALSE(QFile::exists(arquivo()));
    // Lists the whole folder, so a partly written file under a different name would be caught too.
    EXPECT_TRUE(QDir(pasta.filePath(QStringLiteral("DOMINIO"))).entryList(QDir::Files).isEmpty());
}

// The folder is chosen beside the path, starting at the configured one; the
// file goes there, the message names it, and the reconciliation stays in view
// with its copy.
TEST_F(JanelaDominio, PastaEscolhidaEConciliacaoCopiada) {
    central.executa(QStringLiteral("UPDATE est_nf_sai SET obs3 = 'A B' WHERE cd_nf = 10;"
                                   "DELETE FROM pdv_vd WHERE cd_vd = 5;"));
    JanelaGeraArquivo j;
    j.carrega();
    preenche(j);
    const QString outra = pasta.filePath(QStringLiteral("escolhida"));
    ASSERT_TRUE(QDir().mkpath(outra));
    roteiro().arquivos.enqueue(QString()); // cancelled: nothing changes
    // Two picks for two clicks: the empty one leaves the path as it was, the second replaces it.
    roteiro().arquivos.enqueue(outra);
    filho<QToolButton>(j, "CMD_PASTA")->click();
    EXPECT_EQ(filho<QLabel>(j, "TXT_CAM")->text(), QDir::toNativeSeparators(pasta.filePath(QStringLiteral("DOMINIO"))));
    filho<QToolButton>(j, "CMD_PASTA")->click();
    EXPECT_EQ(roteiro().pastasIniciais.value(0), pasta.filePath(QStringLiteral("DOMINIO")));
    EXPECT_EQ(filho<QLabel>(j, "TXT_CAM")->text(), QDir::toNativeSeparators(outra));

    roteiro().respostas.enqueue(true);
    filho<QPushButton>(j, "CMD_GERA")->click();
    const QString gerado = QDir(outra).filePath(QStringLiteral("D011220260905.txt"));
    ASSERT_TRUE(QFile::exists(gerado));
    EXPECT_EQ(roteiro().ultimoTexto(), MsgArquivoGerado + QStringLiteral("\r\n") + QDir::toNativeSeparators(gerado));
    auto* grade = filho<Grade>(j, "GRD_CONCILIACAO");
    ASSERT_EQ(grade->linhas(), 8); // header and seven lines
    // Columns 2 and 3 line up with the third and fourth fields of the tab-separated line looked
    // for after the copy.
    EXPECT_EQ(grade->texto(2, 2), QStringLiteral("T"));
    EXPECT_EQ(grade->texto(2, 3), QStringLiteral("18"));
    filho<QPushButton>(j, "CMD_COPIA_CONCILIACAO")->click();
    EXPECT_TRUE(roteiro().areaTransferencia.contains(QStringLiteral("02/11/2026\t1\tT\t18\t20\t20\t0\t20\t")))
        << roteiro().areaTransferencia.toStdString();
}

TEST_F(JanelaDominio, VerificarMostraTodosOsBloqueiosSemArquivo) {
    central.executa(QStringLiteral("UPDATE pdv_vd SET vlr_desc_itens = NULL WHERE cd_vd IN (1, 2);"));
    JanelaGeraArquivo j;
    j.carrega();
    preenche(j);
    // No answer is queued, because checking asks no confirmation. Sales 1 and 2 both lack the
    // discount, and both coupons must be listed rather than just the first.
    filho<QPushButton>(j, "CMD_VERIFICAR")->click();
    const QString texto = roteiro().ultimoTexto();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Bloqueios (2):"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("cupom 101")));
    EXPECT_TRUE(texto.contains(QStringLiteral("cupom 102")));
    // Stronger than finding no file: checking doesn't even create the output folder.
    EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("DOMINIO"))).exists());
    EXPECT_TRUE(j.isEnabled());
}

} // namespace
