// Service-order reversal on a real central database: with and without a
// billing, refused states, a billing shared with another order, a failure at
// the last delete leaving every row, and Repeat starting again.
#include <gtest/gtest.h>

#include "auxiliary/EstornoOS.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/erros/TrataErro.h"
#include "support/BancoTeste.h"
#include "support/Derrubada.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Exercises the reversal of a service order by counting rows before and after it in the order and
// billing tables. The fixture loads five orders and two billings; each test then calls
// EstornaOrdemServico with a callback that stands for the user's confirmation, and compares the
// returned outcome with the rows left. Failures are provoked in the database itself, by a trigger
// or by ending the server process, and the error window's answer decides whether the reversal is
// tried again. A last test, which needs no database, compares the text of the locking query for
// each database type.
const QStringList TabelasDaOrdem = {
    "serv_os_serv_orc",     "serv_os_vend_exter", "serv_os_servico_sub_serv", "serv_os_servico",
    "serv_os_est_prod_cpl", "serv_os_fun",        "est_prod_req_serv_os",     "serv_os"};
// These tables are keyed by the billing number cd_fat, while the list above is filtered by order
// number and year.
const QStringList TabelasDaFatura = {"serv_fat_est_nf_sai", "serv_fat_rc_deb", "serv_fat_req", "serv_fat_os",
                                     "serv_fat"};

// Each order gets exactly one row in each of its eight tables, so removing an order without a
// billing lowers the total by eight.
class EstornoBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("eos")};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        // The client comes before the orders, which all refer to client 9; its name is what the
        // order lookup must return.
        central.executa(QStringLiteral("insert into rc_cli (cd_emp, cd_cli, rz_cli) values (1, 9, 'OFICINA');"));
        // orders 1/2025 (no billing), 1/2026 (own billing 50), 2/2026 (ST_OS 2),
        // 3/2026 and 4/2026 (billing 60 shared)
        ordem(1, 2025, 0);
        ordem(1, 2026, 0);
        ordem(2, 2026, 2);
        ordem(3, 2026, 0);
        ordem(4, 2026, 0);
        fatura(50, {{1, 2026}});
        fatura(60, {{3, 2026}, {4, 2026}});
    }
    void TearDown() override { conexaoCentral().close(); }

    // Inserts one order with its number, year and ST_OS. The two amounts, 100.10 and 23.45, add up
    // to the 123,55 that the lookup shows.
    void ordem(int os, int ano, int st) {
        central.executa(
            QStringLiteral("insert into serv_os values (%1, %2, 1, 9, %3, 100.10, 23.45);"
                           "insert into serv_os_serv_orc values (%1, %2, 1); insert into serv_os_vend_exter values "
                           "(%1, %2, 1); insert into serv_os_servico values (%1, %2, 1);"
                           "insert into serv_os_servico_sub_serv values (%1, %2, 1, 1); insert into "
                           "serv_os_est_prod_cpl values (%1, %2, 1); insert into serv_os_fun values (%1, %2, 1);"
                           "insert into est_prod_req_serv_os values (%1, %2, 1);")
                .arg(os)
                .arg(ano)
                .arg(st));
    }
    // Links the listed orders to one billing. The column order differs between tables: serv_fat_os
    // takes number then year, the other two take year then number. The conflict clause lets a
    // second order of the same billing pass when its serv_fat_rc_deb row would clash.
    void fatura(int fat, const QList<std::pair<int, int>>& ordens) {
        QString sql = QStringLiteral("insert into serv_fat values (%1, '2026-01-10');"
                                     "insert into serv_fat_est_nf_sai values (%1, 1);")
                          .arg(fat);
        for (const auto& [os, ano] : ordens)
            sql += QStringLiteral("insert into serv_fat_os values (%1, %2, %3);"
                                  "insert into serv_fat_rc_deb values (%1, %3, %2) on conflict do nothing;"
                                  "insert into serv_fat_req values (%1, %3, %2);")
                       .arg(fat)
                       .arg(os)
                       .arg(ano);
        central.executa(sql);
    }
    // The condition is pasted into the SQL as it stands; when it is empty the whole table is
    // counted.
    int linhas(const QString& tabela, const QString& condicao = QString()) const {
        return central
            .valor(QStringLiteral("select count(*) from %1%2")
                       .arg(tabela, condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao))
            .toInt();
    }
    // Adds up the rows of all thirteen tables, so a row lost from one of them changes the sum. It
    // compares counts, not contents.
    int total() const {
        int n = 0;
        for (const QString& t : TabelasDaOrdem + TabelasDaFatura)
            n += linhas(t);
        return n;
    }
};

// An error window that mends the database before answering.
class JanelaErroQueConserta final : public JanelaErro {
public:
    // Runs while the error window is "open", before the answer is given, so it can inspect or
    // change the database between two attempts.
    std::function<void()> conserta;
    // Answers are taken from the front. Once the list is empty the answer is "CANCELAR", so a
    // failure that persists can't repeat forever.
    QStringList respostas;
    // Keeps counting across reversals for as long as the same window stays installed.
    int vezes = 0;
    QString mostra(const DadosJanelaErro&) override {
        ++vezes;
        if (conserta)
            conserta();
        return respostas.isEmpty() ? QStringLiteral("CANCELAR") : respostas.takeFirst();
    }
};

} // namespace

TEST_F(EstornoBanco, SemFaturaSoAOrdemDoAnoInformado) {
    // Order number 1 exists in 2025 and in 2026, so the year has to take part in the lookup and in
    // each delete.
    const OrdemServico o = BuscaOrdemServico(1, 2025);
    EXPECT_TRUE(o.encontrada);
    EXPECT_EQ(o.cliente, QStringLiteral("OFICINA"));
    EXPECT_EQ(o.valor.ptBr(), QStringLiteral("123,55"));
    const int antes = total();
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 1, 2025, [] { return true; }), FimEstorno::Excluida);
    for (const QString& t : TabelasDaOrdem)
        EXPECT_EQ(linhas(t, "cd_os = 1 and ano_os = 2025"), 0) << t.toStdString();
    EXPECT_EQ(total(), antes - 8);
    EXPECT_EQ(linhas("serv_os", "cd_os = 1 and ano_os = 2026"), 1);
}

TEST_F(EstornoBanco, ComFaturaPropriaRemoveAFatura) {
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 1, 2026, [] { return true; }), FimEstorno::Excluida);
    for (const QString& t : TabelasDaFatura)
        EXPECT_EQ(linhas(t, "cd_fat = 50"), 0) << t.toStdString();
    EXPECT_EQ(linhas("serv_fat", "cd_fat = 60"), 1);
    // Four orders of 2026 were loaded and one was reversed, which leaves three.
    EXPECT_EQ(linhas("serv_os", "ano_os = 2026"), 3);
}

TEST_F(EstornoBanco, RecusasNaoRemovemNada) {
    const int antes = total();
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 2, 2026, [] { return true; }), FimEstorno::Faturamento);
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 3, 2026, [] { return true; }), FimEstorno::FaturaCompartilhada);
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 9, 2026, [] { return true; }), FimEstorno::NaoEncontrada);
    // This order could be reversed, as the test before shows; the callback's "no" is the one thing
    // that stops it.
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 1, 2026, [] { return false; }), FimEstorno::Desistiu);
    EXPECT_EQ(total(), antes);
    EXPECT_FALSE(BuscaOrdemServico(9, 2026).encontrada);
}

TEST_F(EstornoBanco, FaturamentoIniciadoDepoisDaPerguntaERecusado) {
    // the billing starts while the question is open: the check inside the
    // transaction sees it
    const int antes = total();
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 1, 2025,
                                  [&] {
                                      central.executa("update serv_os set st_os = 1 where cd_os = 1 and ano_os = 2025");
                                      return true;
                                  }),
              FimEstorno::Faturamento);
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 1, 2026,
                                  [&] {
                                      // Adds order 4 to billing 50, which until then belonged to
                                      // order 1 alone, so the billing becomes shared after the
                                      // question was asked.
                                      central.executa("insert into serv_fat_os values (50, 4, 2026)");
                                      return true;
                                  }),
              FimEstorno::FaturaCompartilhada);
    // The extra row is the link inserted by the second callback, which outlives the refused
    // reversal; the first callback changed a row without adding one.
    EXPECT_EQ(total(), antes + 1);
}

TEST_F(EstornoBanco, FalhaNoUltimoDeleteDeixaTudoERepetirRecomeca) {
    // The trigger blocks the delete on serv_os, the last of the order's tables, when the other
    // deletes have already run in the same transaction.
    central.executa(QStringLiteral(
        "create function barra_os() returns trigger language plpgsql as $$ begin raise exception 'os presa'; end $$;"
        "create trigger barra_os before delete on serv_os for each row execute function barra_os();"));
    auto janela = std::make_unique<JanelaErroQueConserta>();
    // Ownership moves to the installed window below; this plain pointer stays usable while that
    // window remains installed.
    JanelaErroQueConserta* j = janela.get();
    instalaJanelaErro(std::move(janela));
    const int antes = total();
    j->conserta = [&] { EXPECT_EQ(total(), antes); }; // rolled back before the window opens
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 1, 2026, [] { return true; }), FimEstorno::Falha);
    EXPECT_EQ(j->vezes, 1);
    EXPECT_EQ(total(), antes);

    j->respostas = {QStringLiteral("REPETIR")};
    // The trigger is dropped before "REPETIR" is returned, so the second attempt finds nothing in
    // its way. It succeeds only if it starts from the first delete again.
    j->conserta = [&] { central.executa("drop trigger barra_os on serv_os"); };
    EXPECT_EQ(EstornaOrdemServico(conexaoCentral(), 1, 2026, [] { return true; }), FimEstorno::Excluida);
    // One showing from the cancelled reversal and one from this one.
    EXPECT_EQ(j->vezes, 2);
    EXPECT_EQ(linhas("serv_os", "cd_os = 1 and ano_os = 2026"), 0);
    EXPECT_EQ(linhas("serv_fat", "cd_fat = 50"), 0);
}

// The server process ended half-way through a reversal, at a delete of the
// order or of its billing: answered "Cancelar", every row stays and the
// reversal says it failed; the next reversal, answered "Repetir" after another
// loss, removes the order whole on a connection opened again by itself.
TEST_F(EstornoBanco, ConexaoPerdidaDeixaTudoERepetirExclui) {
    struct Caso {
        const char* nome;
        int os, ano;
        QString tabela; // the statement the backend is ended at
    };
    const QList<Caso> casos = {
        {"sem faturamento", 1, 2025, QStringLiteral("serv_os_fun")},
        {"com faturamento", 1, 2026, QStringLiteral("serv_fat")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Taken anew for each case, since the case before has removed an order for good.
        const int antes = total();
        const QString daOrdem = QStringLiteral("cd_os = %1 and ano_os = %2").arg(c.os).arg(c.ano);
        // The order matters: cancelling must leave the rows in place for the pass that repeats and
        // removes them.
        for (const QString& escolha : {QStringLiteral("CANCELAR"), QStringLiteral("REPETIR")}) {
            SCOPED_TRACE(escolha.toStdString());
            // Cleared so that the count of one below refers to this pass alone.
            roteiroErro().mostradas.clear();
            roteiroErro().escolhas << escolha;
            FimEstorno fim;
            {
                // The block limits this object to the reversal, so it is gone before the rows are
                // counted.
                DerrubadaNaInstrucao derrubada(central, c.tabela);
                fim = EstornaOrdemServico(conexaoCentral(), c.os, c.ano, [] { return true; });
                EXPECT_TRUE(derrubada.derrubou());
            }
            EXPECT_EQ(roteiroErro().mostradas.size(), 1);
            if (escolha == QLatin1String("CANCELAR")) {
                EXPECT_EQ(fim, FimEstorno::Falha);
                EXPECT_EQ(total(), antes);
            } else {
                EXPECT_EQ(fim, FimEstorno::Excluida);
                EXPECT_EQ(linhas("serv_os", daOrdem), 0);
                EXPECT_EQ(linhas("serv_os_fun", daOrdem), 0);
                EXPECT_EQ(linhas("serv_fat_os", daOrdem), 0);
                // The drop differs by case, eight rows without a billing and thirteen with one, so
                // the check asks just for fewer.
                EXPECT_LT(total(), antes);
            }
        }
    }
    EXPECT_EQ(linhas("serv_fat", "cd_fat = 50"), 0);
    EXPECT_EQ(linhas("serv_fat", "cd_fat = 60"), 1);
}

// The two dialects lock the row differently, by a table hint or by a closing FOR UPDATE, but take
// the same parameters in the same order: number, then year. The type name is matched without
// regard to case.
TEST(EstornoDialeto, TravaDaLinhaPorTipoDeBanco) {
    EXPECT_EQ(InstrucaoStatusComTrava(QStringLiteral("SQL SERVER")),
              QStringLiteral("SELECT ST_OS FROM SERV_OS WITH (UPDLOCK, ROWLOCK) WHERE CD_OS = ? AND ANO_OS = ?"));
    EXPECT_EQ(InstrucaoStatusComTrava(QStringLiteral("msde")), InstrucaoStatusComTrava(QStringLiteral("SQL SERVER")));
    EXPECT_EQ(InstrucaoStatusComTrava(QStringLiteral("POSTGRESQL")),
              QStringLiteral("SELECT ST_OS FROM SERV_OS WHERE CD_OS = ? AND ANO_OS = ? FOR UPDATE"));
}
