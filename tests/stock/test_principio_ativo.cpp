// Merging active principles on a real central database: the shared product,
// equal and invalid codes, a link of another company that makes the removal
// fail (everything rolled back) and the same merge run again.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "stock/JanelaPrincipioAtivo.h"
#include "stock/PrincipioAtivo.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Each test states the expected database as two strings, the links and the principles, so a lost,
// extra or duplicated row shows up in one comparison.
class UniaoPrincipios : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("pa")};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        // The merge works on the links of this company; the links of company 2 are what a later
        // test uses to block the removal.
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        // 10 kept, 20 removed; product 100 linked to both, 200 only to 20,
        // 300 only to 10.
        central.executa(
            QStringLiteral("insert into est_prod_princ_ativos (cd_princ_ativos) values (10), (20), (30);"
                           "insert into est_prod_princ_ativos_est_prod (cd_emp, cd_princ_ativos, cd_prod) values"
                           " (1, 10, 100), (1, 20, 100), (1, 20, 200), (1, 10, 300);"));
    }
    void TearDown() override { conexaoCentral().close(); }

    // Flattens the links to company:principle:product, sorted. After SetUp it gives "1:10:100
    // 1:10:300 1:20:100 1:20:200".
    QString vinculos() const {
        return central.valor(
            QStringLiteral("select string_agg(cd_emp || ':' || cd_princ_ativos || ':' || cd_prod, ' ' order by cd_emp,"
                           " cd_princ_ativos, cd_prod) from est_prod_princ_ativos_est_prod"));
    }
    QString principios() const {
        return central.valor(
            QStringLiteral("select string_agg(cd_princ_ativos::text, ' ' order by 1) from est_prod_princ_ativos"));
    }

    // A loaded window with its three controls looked up once. janela must stay the first member,
    // because the other initialisers search inside it. The pointers belong to the window and die
    // with it.
    struct Janela {
        JanelaPrincipioAtivo janela;
        QLineEdit* manter;
        QLineEdit* retirar;
        QPushButton* iniciar;
        explicit Janela(const QString& nome = NomeJanelaPrincipioAtivo)
            : janela(nome), manter(janela.findChild<QLineEdit*>(QStringLiteral("TxtManter"))),
              retirar(janela.findChild<QLineEdit*>(QStringLiteral("TxtRetirar"))),
              iniciar(janela.findChild<QPushButton*>(QStringLiteral("CMD_EXCLUIR"))) {
            janela.carrega();
        }
        // The yes has to be queued before the click: the click asks its question before it
        // returns, and the scripted answer must already be there.
        void une(const QString& m, const QString& r) {
            manter->setText(m);
            retirar->setText(r);
            roteiro().respostas.enqueue(true);
            iniciar->click();
        }
    };
};

TEST_F(UniaoPrincipios, ProdutoLigadoAosDoisFicaComUmVinculoEPrincipioSai) {
    Janela j;
    j.une(QStringLiteral("10"), QStringLiteral("20"));
    // value(0) gives an empty entry when no question was asked, so a missing question fails the
    // comparison instead of crashing.
    EXPECT_EQ(roteiro().perguntas.value(0).texto, PerguntaIniciarTransacao);
    EXPECT_EQ(roteiro().ultimoTexto(), MsgPrincipioAlterado);
    // Product 100 was linked to both principles, so moving its link from 20 to 10 would repeat
    // 1:10:100; one link remains. Product 200 moves to 10 and 300 stays as it was.
    EXPECT_EQ(vinculos(), QStringLiteral("1:10:100 1:10:200 1:10:300"));
    EXPECT_EQ(principios(), QStringLiteral("10 30"));
    // Success empties both fields and leaves the button ready for another merge.
    EXPECT_TRUE(j.manter->text().isEmpty());
    EXPECT_TRUE(j.retirar->text().isEmpty());
    EXPECT_TRUE(j.iniciar->isEnabled());

    // Again: 20 is gone, so the merge is refused before any change.
    j.une(QStringLiteral("10"), QStringLiteral("20"));
    EXPECT_EQ(roteiro().ultimoTexto(), MsgPrincipioInvalido);
    EXPECT_EQ(principios(), QStringLiteral("10 30"));
}

TEST_F(UniaoPrincipios, CodigosRecusadosAntesDeQualquerMudanca) {
    struct Caso {
        QString manter, retirar, mensagem, foco;
    };
    // "1O" ends in a letter, "2 0" has a space inside and 99 is not in the table, so all three are
    // invalid. " 010 " is trimmed and read as the number 10, so it counts as equal to "10": codes
    // are compared by value, not as text.
    const QList<Caso> casos = {
        {"", "20", MsgPrincipioInvalido, "TxtManter"},     {"99", "20", MsgPrincipioInvalido, "TxtManter"},
        {"1O", "20", MsgPrincipioInvalido, "TxtManter"},   {"10", "", MsgPrincipioInvalido, "TxtRetirar"},
        {"10", "2 0", MsgPrincipioInvalido, "TxtRetirar"}, {"10", "-20", MsgPrincipioInvalido, "TxtRetirar"},
        {"10", "10", MsgPrincipiosIguais, "TxtRetirar"},   {"10", " 010 ", MsgPrincipiosIguais, "TxtRetirar"},
    };
    // Taken once, before the loop, so the check after it covers all the rows together.
    const QString antes = vinculos();
    for (const Caso& c : casos) {
        // A new window for each row, so that focus left by one case cannot satisfy the next. It
        // opens under the other window name, where the same refusals must hold.
        Janela j(NomeJanelaTrocaEmitente);
        j.une(c.manter, c.retirar);
        EXPECT_EQ(roteiro().ultimoTexto(), c.mensagem) << c.manter.toStdString() << '/' << c.retirar.toStdString();
        // Asks the window for its own focus child, which Qt remembers even when the window is not
        // active. With no such child the name is empty and the row fails.
        EXPECT_EQ(j.janela.focusWidget() ? j.janela.focusWidget()->objectName() : QString(), c.foco)
            << c.manter.toStdString() << '/' << c.retirar.toStdString();
    }
    EXPECT_EQ(vinculos(), antes);
    EXPECT_EQ(principios(), QStringLiteral("10 20 30"));
}

TEST_F(UniaoPrincipios, RespostaNaoNaoMudaNada) {
    // une is not used here because it queues a yes.
    Janela j;
    j.manter->setText(QStringLiteral("10"));
    j.retirar->setText(QStringLiteral("20"));
    roteiro().respostas.enqueue(false);
    j.iniciar->click();
    // A no ends the operation silently: neither a success nor a failure message follows.
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    EXPECT_EQ(principios(), QStringLiteral("10 20 30"));
}

TEST_F(UniaoPrincipios, VinculoDeOutraEmpresaImpedeExclusaoEDesfazTudo) {
    // Moving company 1's links does not touch this row, so principle 20 is still referenced when
    // its removal is tried and the database refuses it.
    central.executa(QStringLiteral(
        "insert into est_prod_princ_ativos_est_prod (cd_emp, cd_princ_ativos, cd_prod) values (2, 20, 100)"));
    const QString antes = vinculos();
    Janela j;
    j.une(QStringLiteral("10"), QStringLiteral("20"));
    // Two messages are expected: the refusal caused by the related row, then the closing one that
    // says the operation was not completed.
    ASSERT_GE(roteiro().mensagens.size(), 2);
    EXPECT_TRUE(roteiro().textos().contains(
        QStringLiteral("O Registro não pode ser excluido, pois está relacionado com outra tabela.")));
    EXPECT_EQ(roteiro().ultimoTexto(), MsgOperacaoNaoConcluida);
    // The links are compared as well as the principles: without the rollback, 1:10:200 would
    // remain although 20 was never removed.
    EXPECT_EQ(vinculos(), antes);
    EXPECT_EQ(principios(), QStringLiteral("10 20 30"));
    // Unlike after a success, the codes stay in the fields, so the operator can try again without
    // typing them.
    EXPECT_EQ(j.manter->text(), QStringLiteral("10"));
    EXPECT_TRUE(j.iniciar->isEnabled());
}

TEST_F(UniaoPrincipios, FalhaInesperadaRepeteAUniaoInteira) {
    // The links table is locked away: the first attempt fails, Repeat runs
    // everything again once it is back.
    central.executa(QStringLiteral("alter table est_prod_princ_ativos_est_prod rename to vinculos_fora"));
    int tentativas = 0;
    // Put the table back when the window is shown the second time.
    struct Volta final : JanelaErro {
        BancoTeste& banco;
        int& n;
        Volta(BancoTeste& b, int& t) : banco(b), n(t) {}
        QString mostra(const DadosJanelaErro&) override {
            // The first showing only asks to repeat, so the work fails once more; the second puts
            // the table back, and the next run succeeds. As the answer is REPETIR each time,
            // restoring the table is what ends the loop.
            if (++n == 2)
                banco.executa(QStringLiteral("alter table vinculos_fora rename to est_prod_princ_ativos_est_prod"));
            return QStringLiteral("REPETIR");
        }
    };
    // The previous error window is kept and put back below, because Volta holds references to this
    // test's locals and must not outlive them. EXPECT does not leave the function, so the restore
    // is reached even when the merge gives another result.
    auto anterior = instalaJanelaErro(std::make_unique<Volta>(central, tentativas));
    EXPECT_EQ(UnePrincipios(10, 20), ResultadoUniaoPrincipio::Unido);
    instalaJanelaErro(std::move(anterior));
    EXPECT_EQ(tentativas, 2);
    // The same final links as an undisturbed merge, so the failed attempts left nothing half done.
    EXPECT_EQ(vinculos(), QStringLiteral("1:10:100 1:10:200 1:10:300"));
    EXPECT_EQ(principios(), QStringLiteral("10 30"));
}

} // namespace
