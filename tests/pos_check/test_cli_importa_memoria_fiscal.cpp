// tarimo-importa-memoria-fiscal end to end on the fixture file: rows written,
// the refused item, discounts, tax codes, the null Total, a re-run writing
// nothing, a failure on the last write leaving nothing, and the dry run.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/AccessDanificado.h"
#include "support/BancoTeste.h"
#include "support/Derrubada.h"
#include "support/ProgramaTeste.h"

using namespace tarimo::teste;

namespace {

// Imports the coupons of a fiscal-memory Access file into the central database by running
// tarimo-importa-memoria-fiscal, then compares its report and exit code with the rows found by
// SQL. SetUp registers branches 7 and 8 with their cash desks and copies the main fixture; roda
// starts the program and contagem sums up what was stored. The import is all or nothing: failures
// injected by triggers or a lost connection must leave the counts at zero. Exit 1 is the normal
// result for the main fixture, because one of its items is refused.
class ImportaMemoriaFiscalCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("imfc")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    QTemporaryDir dir;
    QString arquivo;

    void SetUp() override {
        const QString dsn = QStringLiteral("TARIMO_IMF_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        ASSERT_TRUE(pasta.escreveCentral(dsn));
        // Branch 8 already holds sale 900. If the next code were taken across branches, the import
        // for branch 7 would start at 901 and not at 1.
        central.executa(QStringLiteral(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 7, 'LOJA SETE'), (1, 8, 'LOJA OITO');"
            "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term) values (1, 7, 2, 'CAIXA 2'), (1, 8, 1, 'C1');"
            // another branch's sales must not move this branch's codes
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd) values (1, 8, 900, 1, 1, "
            "'2026-11-10')"));
        arquivo = copia("memoria_fiscal.mdb");
    }

    // The program works on a private copy in the temporary directory. Copying does not overwrite,
    // so each fixture name is copied once per test.
    QString copia(const char* nome) {
        const QString destino = dir.filePath(QString::fromUtf8(nome));
        QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/") + QString::fromUtf8(nome), destino);
        // A read-only fixture would give a read-only copy, since QFile::copy keeps the
        // permissions.
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        return destino;
    }

    Execucao roda(const QStringList& argumentos) {
        return RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-importa-memoria-fiscal"), argumentos);
    }

    // Gives sales/items/customers in one string, so a single comparison covers the three tables.
    // Sales and items are counted for branch 7, which leaves out the seeded sale of branch 8;
    // customers are counted over the whole table.
    QString contagem() const {
        return central.valor("select (select count(*) from pdv_vd where cd_filial = 7) || '/' || "
                             "(select count(*) from pdv_vd_it where cd_filial = 7) || '/' || "
                             "(select count(*) from rc_cli)");
    }
};

// Summary of a first run. The file has 26 items, 25 written and one refused. The value adds the
// coupon totals, cancelled coupons included and the null one as zero: 201,56 for 10/11 plus 12,00
// + 0,00 + 54,40 + 33,08 for 11/11 gives 301,04.
const QStringList kResumoPrimeira = {"#cupons_lidos=10",     "#cupons_gravados=10", "#cupons_existentes=0",
                                     "#itens_gravados=25",   "#itens_existentes=0", "#itens_recusados=1",
                                     "#valor_gravado=301,04"};

} // namespace

TEST_F(ImportaMemoriaFiscalCli, ImportaORegistroEReexecucaoNaoGravaNada) {
    Execucao e = roda({arquivo, "--filial", "7", "--caixa", "2"});
    // A refused item does not stop the import: the rest is written and exit 1 points to the
    // report.
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString() << e.saida.toStdString();
    QStringList linhas = e.saida.split('\n', Qt::SkipEmptyParts);
    // Header and one refusal, then the seven summary lines. Written coupons get no line of their
    // own.
    ASSERT_EQ(linhas.size(), 2 + 7) << e.saida.toStdString();
    EXPECT_EQ(linhas[0], "Cupom;Data;Item;Situacao;Motivo");
    // Only the item is refused. Its sale is still stored with the coupon's full 42.85, though the
    // two stored items add up to 9.95 + 19.90 = 29.85.
    EXPECT_EQ(linhas[1], "1006;10/11/2026;2;Recusado;Aliquota T4 nao cadastrada em Aliquotas");
    EXPECT_EQ(linhas.mid(2), kResumoPrimeira);

    // the final consumer was created once, without quote marks, in the branch of the run
    EXPECT_EQ(central.valor("select cd_cli || '|' || rz_cli || '|' || nm_fant || '|' || cons_final || '|' ||"
                            " coalesce(cd_filial::text, 'nula') from rc_cli"),
              "1|CONSUMIDOR FINAL|CONSUMIDOR FINAL|1|7");
    // the tables' statistics were refreshed inside the run, so the next run's
    // look-ups plan for the rows this one wrote
    EXPECT_EQ(central.valor("select count(*) from pg_stat_user_tables where relname in ('pdv_vd', 'pdv_vd_it')"
                            " and analyze_count + autoanalyze_count > 0"),
              "2");
    // sales: codes from 1 on, coupon's own time, cancellation, null Total as 0, item discounts
    EXPECT_EQ(central.valor("select string_agg(cd_vd || ':' || nr_ecf || ':' || to_char(hr_vd, 'YYYY-MM-DD "
                            "HH24:MI:SS') || ':' || vlr_liq_vd || ':' || vlr_vd || ':' || vlr_desc || ':' || "
                            "vlr_desc_itens || ':' || st_vd || ':' || cd_cli || ':' || dt_vd, ',' order by cd_vd) "
                            "from pdv_vd where cd_filial = 7 and cd_cx = 2"),
              "1:1001:2026-11-10 08:15:32:21.90:21.90:0.00:0.00:0:1:2026-11-10,"
              "2:1002:2026-11-10 09:02:07:37.42:37.42:1.50:1.50:0:1:2026-11-10,"
              "3:1003:2026-11-10 10:47:55:27.99:27.99:0.00:0.00:0:1:2026-11-10,"
              "4:1004:2026-11-10 13:20:41:61.40:61.40:0.00:0.00:1:1:2026-11-10,"
              "5:1005:2026-11-10 15:33:09:10.00:10.00:0.00:0.00:0:1:2026-11-10,"
              "6:1006:2026-11-10 18:58:14:42.85:42.85:0.00:0.00:0:1:2026-11-10,"
              "7:1007:2026-11-11 08:05:48:12.00:12.00:0.99:0.99:0:1:2026-11-11,"
              "8:1008:2026-11-11 11:12:03:0.00:0.00:0.00:0.00:0:1:2026-11-11,"
              "9:1009:2026-11-11 14:44:30:54.40:54.40:0.00:0.00:1:1:2026-11-11,"
              "10:1010:2026-11-11 17:29:16:33.08:33.08:0.00:0.00:0:1:2026-11-11");
    // items of a few coupons: discount %, tax code and rate, cancelled item, quantity 0
    EXPECT_EQ(central.valor("select string_agg(cd_vd || '/' || cd_it || ':' || cd_prod || ':' || qt_it || ':' || "
                            "vlr_it || ':' || tx_desc || ':' || st_it || ':' || tot_it || ':' || cd_trib_fc || ':' || "
                            "tx_icms_it, ',' order by cd_vd, cd_it) from pdv_vd_it where cd_filial = 7 and cd_vd in "
                            "(2, 3, 6, 10)"),
              "2/1:100003:1.0000:25.0000:0.00:1:25.00:000:17.00,"
              "2/2:100007:3.0000:2.4900:20.08:1:7.47:060:0.00,"
              "2/3:100012:0.5000:12.9000:0.00:1:6.45:040:0.00,"
              "3/1:100002:1.0000:7.9900:0.00:1:7.99:000:12.50,"
              "3/2:100010:2.0000:3.1000:0.00:2:6.20:000:17.00,"
              "3/3:100004:1.0000:15.0000:0.00:1:15.00:040:0.00,"
              "3/4:100015:4.0000:1.2500:0.00:1:5.00:000:5.00,"
              "6/1:100011:1.0000:9.9500:0.00:1:9.95:000:17.00,"
              "6/3:100014:1.0000:19.9000:0.00:1:19.90:000:12.50,"
              "10/1:100003:1.0000:25.0000:0.00:1:25.00:000:17.00,"
              "10/2:100012:0.0000:12.9000:0.00:1:0.00:040:0.00,"
              "10/3:100007:2.0000:2.4900:0.00:1:4.98:060:0.00,"
              "10/4:100010:1.0000:3.1000:0.00:1:3.10:000:17.00");
    // Discount rates are rounded to two decimals, and item totals stay gross. In coupon 1002, item
    // 2 is 3 x 2.49 = 7.47 with 1.50 off, which is 20.08 percent; the items sum to 25.00 + 7.47 +
    // 6.45 = 38.92, and less 1.50 that gives the sale's 37.42.
    EXPECT_EQ(central.valor("select tx_desc || '|' || cd_trib_fc from pdv_vd_it where cd_filial = 7 and cd_vd = 7 "
                            "and cd_it = 1"),
              "9.91|000");
    // Cancelled coupons and cancelled items count as rows too. They are stored with their own
    // status, not skipped.
    EXPECT_EQ(contagem(), "10/25/1");

    // a re-run finds every coupon and item and writes nothing, even after a sale was changed
    central.executa("update pdv_vd set vlr_desc_itens = 5 where cd_filial = 7 and cd_vd = 1");
    // Same file and arguments, now against a database that already holds the whole import.
    e = roda({arquivo, "--filial", "7", "--caixa", "2"});
    // Still 1 and not 0, because the item with the unknown rate is refused again on each run.
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
    linhas = e.saida.split('\n', Qt::SkipEmptyParts);
    // Header, ten lines for existing coupons plus the refusal, and the seven summary lines.
    ASSERT_EQ(linhas.size(), 1 + 11 + 7) << e.saida.toStdString();
    EXPECT_EQ(linhas[1], "1001;10/11/2026;;Existente;Cupom ja consta na matriz (venda 1)");
    // The refusal comes before the line of its own coupon, so coupons 1001 to 1005 sit at index 1
    // to 5 and coupon 1006 moves to index 7.
    EXPECT_EQ(linhas[6], "1006;10/11/2026;2;Recusado;Aliquota T4 nao cadastrada em Aliquotas");
    EXPECT_EQ(linhas[7], "1006;10/11/2026;;Existente;Cupom ja consta na matriz (venda 6)");
    // Existing rows add nothing to the written value, which falls to 0,00 while the ten coupons
    // are still counted as read.
    EXPECT_EQ(linhas.mid(12),
              (QStringList{"#cupons_lidos=10", "#cupons_gravados=0", "#cupons_existentes=10", "#itens_gravados=0",
                           "#itens_existentes=25", "#itens_recusados=1", "#valor_gravado=0,00"}));
    EXPECT_EQ(contagem(), "10/25/1");
    // The value changed by hand survives: an existing sale is left as it is, not updated from the
    // file.
    EXPECT_EQ(central.valor("select vlr_desc_itens from pdv_vd where cd_filial = 7 and cd_vd = 1"), "5.00");
}

// New codes count on from the branch's highest, however old its sales are.
TEST_F(ImportaMemoriaFiscalCli, CodigoDeVendaContinuaDoMaiorDaFilial) {
    // The customer is named CF, so it can be found by its cons_final mark but not by the name the
    // import would give to a new one.
    central.executa("insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd) values "
                    "(1, 7, 41, 2, 77, '2020-01-02');"
                    "insert into rc_cli (cd_emp, cd_cli, rz_cli, cons_final) values (1, 55, 'CF', 1)");
    const Execucao e = roda({arquivo, "--filial", "7", "--caixa", "2"});
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
    // Ten coupons after code 41 take 42 to 51. The filter on nr_ecf keeps the older sale, number
    // 77, out of the result.
    EXPECT_EQ(central.valor("select min(cd_vd) || '-' || max(cd_vd) || '/' || min(cd_cli) from pdv_vd "
                            "where cd_filial = 7 and nr_ecf > 1000"),
              "42-51/55");
    // a default customer set for the branch wins over the final consumer
    central.executa("delete from pdv_vd_it; delete from pdv_vd where cd_filial = 7 and nr_ecf > 1000;"
                    "insert into prc_filial_config values (1, 7, 'CD_CLI_PADRAO', '321')");
    // The coupons were deleted first; otherwise this run would find them existing and leave their
    // customer unchanged.
    ASSERT_EQ(roda({arquivo, "--filial", "7", "--caixa", "2"}).codigo, 1);
    EXPECT_EQ(central.valor("select distinct cd_cli from pdv_vd where cd_filial = 7 and nr_ecf > 1000"), "321");
}

TEST_F(ImportaMemoriaFiscalCli, FalhaNaUltimaGravacaoNaoDeixaNada) {
    // The trigger fires on item 4 of the last coupon, 1010. The product also appears in coupon
    // 1003, but with a total of 6.20, so the total in the condition lets that row through and the
    // failure comes late.
    central.executa(
        "create function falha_ultimo() returns trigger language plpgsql as $$ begin "
        "if new.cd_prod = 100010 and new.tot_it = 3.10 then raise exception 'falha injetada'; end if; "
        "return new; end $$;"
        "create trigger falha_ultimo before insert on pdv_vd_it for each row execute function falha_ultimo()");
    const Execucao e = roda({arquivo, "--filial", "7", "--caixa", "2"});
    EXPECT_EQ(e.codigo, 2);
    // No report may appear for a run that was undone, since its counts would describe rows that do
    // not exist.
    EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
    EXPECT_TRUE(e.erro.contains("falha injetada")) << e.erro.toStdString();
    // The last zero shows that the final consumer created by the run is rolled back with the
    // sales.
    EXPECT_EQ(contagem(), "0/0/0");
}

// The dry run goes through the same checks and counts as a real one and then undoes them, so its
// exit code and summary match those of a first import.
TEST_F(ImportaMemoriaFiscalCli, VerificarDesfazTudoComOMesmoRelatorio) {
    const Execucao e = roda({arquivo, "--filial", "7", "--caixa", "2", "--verificar"});
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
    const QStringList linhas = e.saida.split('\n', Qt::SkipEmptyParts);
    // The extra line at the end marks the run as undone; it is the only sign in the output that
    // nothing was kept.
    ASSERT_EQ(linhas.size(), 2 + 7 + 1);
    EXPECT_EQ(linhas.mid(2, 7), kResumoPrimeira);
    EXPECT_EQ(linhas.last(), "#verificacao=desfeita");
    EXPECT_EQ(contagem(), "0/0/0");
    // Nothing may remain in this table either, not just in the sales, items and customers.
    EXPECT_EQ(central.valor("select count(*) from glb_chave_frm"), "0");
}

// The usage says what each exit status means, as the scheduler's user reads it.
TEST_F(ImportaMemoriaFiscalCli, AjudaExplicaAsSaidas) {
    const Execucao e = roda({"--help"});
    EXPECT_EQ(e.codigo, 0);
    // The pieces are looked for one by one, so the layout of the help may change. They hold
    // accents, hence the conversion from UTF-8.
    for (const char* trecho : {"0  concluído, nenhum item recusado", "1  concluído com algum item recusado",
                               "2  erro", "nada gravado"})
        EXPECT_TRUE(e.saida.contains(QString::fromUtf8(trecho))) << trecho << "\n" << e.saida.toStdString();
}

TEST_F(ImportaMemoriaFiscalCli, RecusasSemGravarNada) {
    struct Caso {
        QStringList argumentos;
        QString mensagem;
    };
    // Each case departs from a valid call in one point. The file without items is refused here,
    // although the coupon check accepts it, because the import needs the ItensPorCupom table.
    const QList<Caso> casos = {
        {{arquivo, "--filial", "9", "--caixa", "2"}, "Filial 9 não cadastrada."},
        {{arquivo, "--filial", "7", "--caixa", "5"}, "Caixa 5 não cadastrado na filial 7."},
        {{arquivo, "--filial", "x", "--caixa", "2"}, "Informe o numero da filial"},
        {{arquivo, "--filial", "7"}, "Informe o numero do caixa"},
        {{"--filial", "7", "--caixa", "2"}, "Informe o arquivo"},
        {{dir.filePath("nao.mdb"), "--filial", "7", "--caixa", "2"}, "Arquivo não encontrado"},
        {{copia("memoria_fiscal_sem_itens.mdb"), "--filial", "7", "--caixa", "2"}, "ItensPorCupom"},
        {{arquivo, "--filial", "7", "--caixa", "2", "--outro"}, "Argumento inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao e = roda(c.argumentos);
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.erro.contains(c.mensagem)) << e.erro.toStdString();
        EXPECT_TRUE(e.saida.isEmpty());
    }
    // Counted once after all the cases: a write by any of them would still show here.
    EXPECT_EQ(contagem(), "0/0/0");
    // an empty file: nothing to write, nothing refused
    const Execucao e = roda({copia("memoria_fiscal_vazia.mdb"), "--filial", "7", "--caixa", "2"});
    // With no coupons there is no refused item, so the result is 0 and not 1.
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains("#cupons_lidos=0"));
}

// A sale code taken by another writer while the import runs: the whole run is
// rolled back with a message that says a re-run is safe.
TEST_F(ImportaMemoriaFiscalCli, CodigoTomadoPorOutraGravacaoDesfazTudo) {
    // On coupon 1005 the trigger first inserts a row with the same sale code, so the import's own
    // insert then collides. The inner row has nr_ecf 1 and does not set the trigger off again.
    central.executa("create function toma_codigo() returns trigger language plpgsql as $$ begin "
                    "if new.nr_ecf = 1005 then insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf) "
                    "values (new.cd_emp, new.cd_filial, new.cd_vd, 2, 1); end if; return new; end $$;"
                    "create trigger toma_codigo before insert on pdv_vd for each row execute function toma_codigo()");
    const Execucao e = roda({arquivo, "--filial", "7", "--caixa", "2"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("Outra gravação usou um código de venda da filial 7")) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.isEmpty());
    // The row added by the trigger belongs to the import's transaction, so it disappears in the
    // same rollback.
    EXPECT_EQ(contagem(), "0/0/0");
    // once the other writer is gone a re-run imports everything after its sales
    central.executa("drop trigger toma_codigo on pdv_vd; insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, "
                    "nr_ecf) values (1, 7, 5, 2, 1)");
    ASSERT_EQ(roda({arquivo, "--filial", "7", "--caixa", "2"}).codigo, 1);
    // Codes continue from the highest in use, 5, and the free codes 1 to 4 are not filled.
    EXPECT_EQ(central.valor("select min(cd_vd) from pdv_vd where cd_filial = 7 and nr_ecf > 1000"), "6");
}

// A damaged file refuses the whole import, whatever part of it is lost: one
// Portuguese message naming the file, none of the library's lines, nothing
// written.
TEST_F(ImportaMemoriaFiscalCli, ArquivoDanificadoNaoGravaNada) {
    const QString origem = QStringLiteral(TARIMO_FIXTURES "/access/memoria_fiscal.mdb");
    const QString danificado = dir.filePath(QStringLiteral("danificado.mdb"));
    // The damaged copy is made anew from the intact fixture for each fault, so each run meets one
    // fault alone.
    for (const DanoAccess& dano : DanosAccess(origem)) {
        SCOPED_TRACE(dano.descricao.toStdString());
        ASSERT_TRUE(AplicaDanoAccess(origem, danificado, dano));
        const Execucao e = roda({danificado, "--filial", "7", "--caixa", "2"});
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.erro.contains(QStringLiteral("Arquivo Access danificado: %1 (").arg(danificado)))
            << e.erro.toStdString();
        // Messages of the Access library itself must not reach the user beside the program's own.
        EXPECT_FALSE(TemLinhaDaBibliotecaAccess(e.erro)) << e.erro.toStdString();
        EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
        EXPECT_EQ(contagem(), "0/0/0");
    }
}

// The server process ended at the writes of the coupons, of their items or
// of the final consumer: nothing of the file stays, exit 2 with the reason,
// no report of rows written; the next run writes the whole file.
TEST_F(ImportaMemoriaFiscalCli, ConexaoPerdidaNaoDeixaNadaEProximaExecucaoGrava) {
    // One round per table, so the connection is lost at a different write each time.
    for (const char* tabela : {"pdv_vd_it", "pdv_vd", "rc_cli"}) {
        SCOPED_TRACE(tabela);
        {
            // Lives in an inner block so that it is destroyed before the second run, which needs a
            // working connection.
            DerrubadaNaInstrucao derrubada(central, QString::fromLatin1(tabela));
            const Execucao e = roda({arquivo, "--filial", "7", "--caixa", "2"});
            // Proves that the connection was really cut; without it, a run failing for some other
            // reason would pass the checks below.
            EXPECT_TRUE(derrubada.derrubou());
            EXPECT_EQ(e.codigo, 2) << e.saida.toStdString();
            EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
            // The wording of the reason is left open; it only has to be there.
            EXPECT_FALSE(e.erro.trimmed().isEmpty());
        }
        EXPECT_EQ(contagem(), "0/0/0");
        // Nothing is repaired in between: the same command must write the full file on its own.
        const Execucao e = roda({arquivo, "--filial", "7", "--caixa", "2"});
        ASSERT_EQ(e.codigo, 1) << e.erro.toStdString() << e.saida.toStdString();
        EXPECT_EQ(e.saida.split('\n', Qt::SkipEmptyParts).mid(2), kResumoPrimeira);
        EXPECT_EQ(contagem(), "10/25/1");
        // Brings the counts back to zero for the next table; otherwise its coupons would be found
        // existing and the 0/0/0 check would fail. Items go before sales and sales before
        // customers, so no row is left pointing to a deleted one.
        central.executa("delete from pdv_vd_it where cd_filial = 7; delete from pdv_vd where cd_filial = 7;"
                        "delete from rc_cli");
    }
}
