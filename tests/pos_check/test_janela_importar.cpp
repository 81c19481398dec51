// formImportar driven by its controls on a real central database: the import
// concluded only after a commit, a rollback reported as such, the branch and
// cash desk checked before the file is opened, and Cancel closing the window.
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "pos_check/JanelaImportar.h"
#include "support/BancoTeste.h"
#include "support/RegistroProgresso.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Takes the import window through choosing a file, connecting and importing, against a central
// database holding one branch and one cash desk. Each test works on its own copy of the sample
// Access file and fills the form through preenche. The buttons open up in sequence: cmdConectar
// once the form is filled, cmdImportar once connecting has succeeded. Results are read from the
// window, the scripted messages and the database itself.
class JanelaImportarTeste : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("jimp")};
    QTemporaryDir dir;
    QString arquivo;

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        // Must match the company of the rows inserted below, which are all under company 1.
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        central.executa("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 7, 'LOJA SETE');"
                        "insert into pdv_cx (cd_emp, cd_filial, cd_cx) values (1, 7, 2)");
        arquivo = dir.filePath("memoria_fiscal.mdb");
        QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/memoria_fiscal.mdb"), arquivo);
        // QFile::copy carries the source's permissions over, so a read-only sample would otherwise
        // give a read-only copy.
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override { conexaoCentral().close(); }

    template <typename T> static T* controle(QWidget& j, const char* nome) {
        T* c = j.findChild<T*>(QString::fromLatin1(nome));
        // A missing control is recorded as a failure under its name, but the test is not stopped
        // here.
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }

    void preenche(JanelaImportar& j, const QString& filial, const QString& caixa) {
        // The path is queued before the click because the click itself asks for the file.
        roteiro().arquivos.enqueue(arquivo);
        controle<QPushButton>(j, "CMD_PESQ")->click();
        EXPECT_EQ(controle<QLineEdit>(j, "txtOrigem")->text(), arquivo);
        controle<QLineEdit>(j, "TxtFilial")->setText(filial);
        controle<QLineEdit>(j, "TxtCaixa")->setText(caixa);
    }
};

} // namespace

TEST_F(JanelaImportarTeste, ImportaEConcluiDepoisDoCommit) {
    JanelaImportar j;
    j.carrega();
    EXPECT_FALSE(controle<QPushButton>(j, "cmdConectar")->isEnabled());
    EXPECT_FALSE(controle<QPushButton>(j, "cmdImportar")->isEnabled());
    preenche(j, "7", "2");
    EXPECT_TRUE(controle<QPushButton>(j, "cmdConectar")->isEnabled());
    controle<QPushButton>(j, "cmdConectar")->click();
    ASSERT_TRUE(controle<QPushButton>(j, "cmdImportar")->isEnabled()) << roteiro().textos().join('\n').toStdString();
    // Attached before the import starts, so that the bar's first steps are recorded too.
    RegistroProgresso progresso(controle<QProgressBar>(j, "ProgBar"));
    controle<QPushButton>(j, "cmdImportar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Importação concluida.");
    progresso.confere("memória fiscal"); // a step per row read, then back to the minimum
    EXPECT_EQ(j.ultimoResultado().cuponsGravados, 10);
    EXPECT_EQ(j.ultimoResultado().itensRecusados, 1);
    // Counted in the database, apart from the totals the window reports about itself.
    EXPECT_EQ(central.valor("select count(*) from pdv_vd_it where cd_filial = 7"), "25");
}

TEST_F(JanelaImportarTeste, FalhaDesfazEMostraTransacaoNaoEfetuada) {
    // The trigger raises on the first row inserted into pdv_vd_it, which makes the import fail
    // inside the database.
    central.executa("create function falha_it() returns trigger language plpgsql as $$ begin "
                    "raise exception 'falha injetada'; end $$;"
                    "create trigger falha_it before insert on pdv_vd_it for each row execute function falha_it()");
    // The answer to the error box has to be waiting before the import runs; a single box shown
    // means the import was not tried again after it.
    roteiroErro().escolhas.enqueue("CANCELAR");
    JanelaImportar j;
    j.carrega();
    preenche(j, "7", "2");
    controle<QPushButton>(j, "cmdConectar")->click();
    controle<QPushButton>(j, "cmdImportar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Transação não efetuada!");
    EXPECT_FALSE(roteiro().textos().contains("Importação concluida."));
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    // The failure is injected only in pdv_vd_it, so empty pdv_vd and rc_cli show that the whole
    // import is undone, not just the items.
    EXPECT_EQ(central.valor("select count(*) from pdv_vd"), "0");
    EXPECT_EQ(central.valor("select count(*) from rc_cli"), "0");
}

TEST_F(JanelaImportarTeste, FilialECaixaConferidosAntesDoArquivo) {
    JanelaImportar j;
    j.carrega();
    preenche(j, "", "2");
    controle<QPushButton>(j, "cmdConectar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Informe o numero da filial");
    // The same window goes on from the refused branch: with 7 filled in, the next check is
    // reached, and desk 9 fails because only desk 2 is registered.
    controle<QLineEdit>(j, "TxtFilial")->setText("7");
    controle<QLineEdit>(j, "TxtCaixa")->setText("9");
    controle<QPushButton>(j, "cmdConectar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Caixa 9 não cadastrado na filial 7.");
    EXPECT_FALSE(controle<QPushButton>(j, "cmdImportar")->isEnabled());
    // a file that is not a fiscal memory: error box, path emptied
    controle<QLineEdit>(j, "TxtCaixa")->setText("2");
    // Typed straight into the field, since the file picker is not needed to reach a path that does
    // not exist.
    controle<QLineEdit>(j, "txtOrigem")->setText(dir.filePath("nao_existe.mdb"));
    controle<QPushButton>(j, "cmdConectar")->click();
    // last() needs a non-empty list, hence the assertion that stops the test first.
    ASSERT_FALSE(roteiro().mensagens.isEmpty());
    EXPECT_EQ(roteiro().mensagens.last().titulo, "Erro");
    EXPECT_TRUE(controle<QLineEdit>(j, "txtOrigem")->text().isEmpty());
    EXPECT_FALSE(controle<QPushButton>(j, "cmdImportar")->isEnabled());

    // A window never shown is not visible anyway, so it must be shown for the check after Cancel
    // to mean something.
    j.show();
    controle<QPushButton>(j, "cmdCancelar")->click();
    EXPECT_FALSE(j.isVisible());
}
