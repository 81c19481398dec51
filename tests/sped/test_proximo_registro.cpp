// The next code under an exclusive table lock: the statements each kind gets,
// the refusals, and on a real database a second saver that waits for the
// first one's commit and then draws the code after it.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dialeto.h"
#include "core/dados/ProximoRegistroLock.h"
#include "core/dados/Transacao.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

// Checks how the next code of a table is drawn, first as plain SQL text and then on PostgreSQL.
// maximoComTrava builds the statements for each kind of database; ProximoRegistroTravado and
// ObtemProxRegistroLock run on a connection and give the highest code plus one. The fixture seeds
// two branches, and each draw that succeeds runs inside an open Transacao, since the lock has to
// last until the new row is committed. The last test adds a second connection on its own thread to
// see that wait.
TEST(ProximoRegistroLock, InstrucoesDeCadaTipo) {
    const auto sql = criaDialeto(QStringLiteral("SQL SERVER"));
    const auto m = sql->maximoComTrava(QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"),
                                       QStringLiteral("CD_EMP = ? AND CD_FILIAL = ?"));
    // SQL Server takes the lock through the hints in the SELECT itself, so nothing runs before it.
    // PostgreSQL needs a LOCK TABLE of its own, which is why antes holds one statement there.
    EXPECT_TRUE(m.antes.isEmpty());
    EXPECT_EQ(m.instrucao, QStringLiteral("SELECT MAX(CD_CTR) FROM PDV_MAPA_RESUMO WITH (TABLOCKX, HOLDLOCK) "
                                          "WHERE CD_EMP = ? AND CD_FILIAL = ?"));

    const auto pg = criaDialeto(QStringLiteral("POSTGRESQL"));
    const auto p = pg->maximoComTrava(QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"), QString());
    EXPECT_EQ(p.antes, QStringList{QStringLiteral("LOCK TABLE PDV_MAPA_RESUMO IN EXCLUSIVE MODE")});
    EXPECT_EQ(p.instrucao, QStringLiteral("SELECT MAX(CD_CTR) FROM PDV_MAPA_RESUMO"));

    // names that are not plain never reach the statement
    EXPECT_TRUE(pg->maximoComTrava(QStringLiteral("T; DROP TABLE X"), QStringLiteral("C"), {}).instrucao.isEmpty());
    EXPECT_TRUE(sql->maximoComTrava(QStringLiteral("T"), QStringLiteral("C)--"), {}).instrucao.isEmpty());
    // Access has no table lock
    EXPECT_TRUE(criaDialeto(QStringLiteral("ACCESS2000"))
                    ->maximoComTrava(QStringLiteral("T"), QStringLiteral("C"), {})
                    .instrucao.isEmpty());
}

namespace {

class ProximoRegistroBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("prl")};
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        // Branch 7 stops at 41 and branch 8 at 90, so a draw that ignored its condition would give
        // 91 instead of 42.
        central.executa(QStringLiteral("insert into pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr) values "
                                       "(1, 7, 41), (1, 8, 90)"));
    }
};

} // namespace

TEST_F(ProximoRegistroBanco, RecusaForaDeTransacaoENoErp) {
    Falha f;
    EXPECT_FALSE(ProximoRegistroTravado(conexaoCentral(), QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"),
                                        {}, {}, &f));
    EXPECT_FALSE(f.texto.isEmpty());

    // The reply is queued first because the error message comes up during the call below. With 1
    // as the fourth argument the call gives 0 even inside a transaction; the tests that pass 0 get
    // a code.
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    Transacao t(conexaoCentral());
    EXPECT_EQ(ObtemProxRegistroLock(QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"), {}, 1), 0);
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
}

TEST_F(ProximoRegistroBanco, CondicaoVaziaEComValores) {
    Transacao t(conexaoCentral());
    EXPECT_EQ(ObtemProxRegistroLock(QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"),
                                    QStringLiteral("CD_EMP = ? AND CD_FILIAL = ?"), 0, {1, 7}),
              42);
    // Branch 9 has no rows, so MAX is null and the numbering starts at 1.
    EXPECT_EQ(ObtemProxRegistroLock(QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"),
                                    QStringLiteral("CD_EMP = ? AND CD_FILIAL = ?"), 0, {1, 9}),
              1);
    EXPECT_EQ(ObtemProxRegistroLock(QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"), {}, 0), 91);
}

TEST_F(ProximoRegistroBanco, SegundaConexaoEsperaOCommitDaPrimeira) {
    Transacao t(conexaoCentral());
    ASSERT_EQ(ObtemProxRegistroLock(QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"),
                                    QStringLiteral("CD_EMP = 1 AND CD_FILIAL = 7"), 0),
              42);

    // -1 stays if the thread never draws and 0 stands for a refused draw, so the 43 expected at
    // the end tells a real draw from both.
    std::atomic<int> obtido{-1};
    std::atomic<bool> terminou{false};
    const QString odbc = central.stringOdbc();
    std::thread segundo([&] {
        {
            // Qt lets a connection be used only in the thread that created it, so the thread opens
            // its own from the ODBC string.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("prl_segunda"));
            c.setDatabaseName(odbc);
            if (c.open()) {
                Transacao t2(c);
                Falha f;
                const auto codigo =
                    ProximoRegistroTravado(c, QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"),
                                           QStringLiteral("CD_EMP = ? AND CD_FILIAL = ?"), {1, 7}, &f);
                obtido = codigo.value_or(0);
                t2.confirma();
                c.close();
            }
        }
        // The inner block has ended by now, so c is gone; Qt warns when a connection is removed
        // while a QSqlDatabase still refers to it.
        QSqlDatabase::removeDatabase(QStringLiteral("prl_segunda"));
        terminou = true;
    });

    QThread::msleep(400);
    EXPECT_FALSE(terminou) << "a segunda conexão não esperou a trava";
    QSqlQuery q(conexaoCentral());
    // Drawing 42 does not store it. The row has to go in before the commit frees the table, or the
    // second connection would still find 41 as the maximum and draw 42 too.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr) values (1, 7, 42)")));
    ASSERT_TRUE(t.confirma());
    segundo.join();
    EXPECT_EQ(obtido.load(), 43);
}
