// A lost connection, noticed in one place: the next use of the connection
// opens it again, "Repetir" too, and a commit on a lost session is a failure.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/dados/Transacao.h"
#include "core/erros/TrataErro.h"
#include "support/BancoTeste.h"
#include "support/Derrubada.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

class Reconexao : public ::testing::Test {
protected:
    BancoTeste banco{Modelo::Vazio, QStringLiteral("recon")};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        banco.abre(NomeConexaoCentral);
        banco.executa(QStringLiteral("create table t (a int primary key, b int);"));
    }
    void TearDown() override { conexaoCentral().close(); }

    static qint64 pid(QSqlDatabase c) {
        QSqlQuery q(c);
        if (!q.exec(QStringLiteral("select pg_backend_pid()")) || !q.next())
            return 0;
        return q.value(0).toLongLong();
    }
    void derruba(QSqlDatabase c) {
        banco.executa(QStringLiteral("select pg_terminate_backend(%1, 5000);").arg(pid(c)));
    }
    QString linhas() { return banco.valor(QStringLiteral("select count(*) from t")); }
};

} // namespace

TEST_F(Reconexao, OProximoUsoDaConexaoPerdidaAAbreDeNovo) {
    QSqlDatabase c = conexaoCentral();
    const qint64 antes = pid(c);
    derruba(c);
    EXPECT_FALSE(ConexaoPerdida(c)); // nobody has noticed yet
    QSqlQuery q(c);
    EXPECT_FALSE(q.exec(QStringLiteral("select 1")));
    EXPECT_TRUE(ConexaoPerdida(c));
    // any statement after this runs on a new session: raw queries too
    const qint64 depois = pid(conexaoCentral());
    EXPECT_NE(depois, 0);
    EXPECT_NE(depois, antes);
    EXPECT_FALSE(ConexaoPerdida(c));
    // a connection its owner closed is left closed
    c.close();
    EXPECT_FALSE(conexaoCentral().isOpen());
}

TEST_F(Reconexao, ConfirmarNumaSessaoPerdidaEFalhaENadaFicaGravado) {
    {
        Transacao t(conexaoCentral());
        ASSERT_TRUE(t.ativa());
        QSqlQuery q(conexaoCentral());
        ASSERT_TRUE(q.exec(QStringLiteral("insert into t values (1, 1)")));
        derruba(conexaoCentral());
        // the statement that meets the loss, then the commit
        QSqlQuery q2(conexaoCentral());
        EXPECT_FALSE(q2.exec(QStringLiteral("insert into t values (2, 2)")));
        EXPECT_FALSE(t.confirma());
        EXPECT_EQ(t.falha().codigo, CodigoFalha::Geral);
    }
    EXPECT_EQ(linhas(), QStringLiteral("0"));
    // the next unit runs on a new session and commits
    Transacao t(conexaoCentral());
    ASSERT_TRUE(t.ativa());
    EXPECT_TRUE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {3}));
    EXPECT_TRUE(t.confirma());
    EXPECT_EQ(linhas(), QStringLiteral("1"));
}

TEST_F(Reconexao, SessaoPerdidaDentroDaTransacaoNaoEReabertaAteODonoDesfazer) {
    Transacao t(conexaoCentral());
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(QSqlQuery(conexaoCentral()).exec(QStringLiteral("insert into t values (1, 1)")));
    derruba(conexaoCentral());
    EXPECT_FALSE(QSqlQuery(conexaoCentral()).exec(QStringLiteral("insert into t values (2, 2)")));
    // the accessor does not open a new session under a transaction whose work
    // died: the rest of the unit would be written without its first part
    EXPECT_EQ(ReabreSePerdida(conexaoCentral()), EstadoReabertura::EmTransacao);
    EXPECT_FALSE(QSqlQuery(conexaoCentral()).exec(QStringLiteral("insert into t values (3, 3)")));
    t.desfaz();
    EXPECT_TRUE(QSqlQuery(conexaoCentral()).exec(QStringLiteral("insert into t values (4, 4)")));
    EXPECT_EQ(banco.valor(QStringLiteral("select string_agg(a::text, ',') from t")), QStringLiteral("4"));
}

TEST_F(Reconexao, RepetirReabreAConexaoAntesDeRodarOPassoDeNovo) {
    // a writer killed at its insert: Cancel leaves nothing, Repetir writes
    {
        DerrubadaNaInstrucao derrubada(banco, QStringLiteral("t"));
        roteiroErro().escolhas << QStringLiteral("REPETIR");
        EXPECT_TRUE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}));
        EXPECT_TRUE(derrubada.derrubou());
    }
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_EQ(linhas(), QStringLiteral("1"));
}
