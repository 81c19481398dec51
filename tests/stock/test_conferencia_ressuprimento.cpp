// The check-out engine on PostgreSQL: loading, counting, over-counts and
// foreign products, atomic reads, the save, alterations against invoicing,
// seals, re-applying an older phase, and phase codes drawn by two processes.
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include "fixture_ressuprimento.h"
#include "stock/ConferenciaRessuprimento.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {
using R = ConferenciaRessuprimento::Resultado;
// Quantities in the engine are Dinheiro values, not ints, so counts written as plain numbers in
// the tests pass through here before they are handed over or compared.
Dinheiro un(int n) {
    return Dinheiro::deInteiro(n);
}
// Keeps list order, so a comparison against the result checks where each product stands as well as
// which products are there. An empty list gives an empty result.
QList<qint32> codigos(const QList<ItemConferencia>& l) {
    QList<qint32> c;
    for (const auto& i : l)
        c << i.cdProd;
    return c;
}
// Adds nothing to the shared fixture and only gives these tests their suite name. The child test
// further down is a plain TEST, so it runs without this set-up.
class Conferencia : public BaseRessuprimento {};
} // namespace

// The second argument of carrega picks the order: true sorts by address, false by description.
// Replenishment 101 has a third item, 14, that has no shelf and so appears in neither order.
TEST_F(Conferencia, CargaPorEnderecoSemItemSemPrateleira) {
    ConferenciaRessuprimento c;
    ASSERT_EQ(c.carrega(101, true), R::Ok);
    EXPECT_EQ(codigos(c.pendentes()), (QList<qint32>{11, 10})); // A.G2 before B.G1; 14 has no shelf
    EXPECT_EQ(c.pendentes()[0].endereco, QStringLiteral("A.G2"));
    EXPECT_EQ(c.pendentes()[1].cdBarra, QStringLiteral("17891000000011"));
    EXPECT_EQ(c.pendentes()[1].qtEst, un(100));
    EXPECT_EQ(c.cabecalho().nmFant, QStringLiteral("LOJA DOIS"));
    EXPECT_FALSE(c.faturado());
    ASSERT_EQ(c.carrega(101, false), R::Ok);
    EXPECT_EQ(codigos(c.pendentes()), (QList<qint32>{10, 11}));
    // A code that is not found also drops what was loaded before: codigo() goes back to 0 instead
    // of staying at 101.
    EXPECT_EQ(c.carrega(999, false), R::NaoEncontrado);
    EXPECT_EQ(c.codigo(), 0);
    ASSERT_EQ(c.carrega(102, false), R::Ok);
    // faturado() already holds at the pre-invoice stage, so a replenishment is closed to changes
    // before it reaches status 2.
    EXPECT_TRUE(c.faturado());
    EXPECT_EQ(ConferenciaRessuprimento::DescricaoStatus(1), QStringLiteral("1 - Pré Fatura"));

    // the item without shelf never passes: everything listed settles, the sums differ
    ASSERT_EQ(c.carrega(101, false), R::Ok);
    ASSERT_EQ(c.confirmaProduto(10, {}, un(2)), R::Ok);
    ASSERT_EQ(c.confirmaProduto(11, {}, un(1)), R::Ok);
    EXPECT_TRUE(c.pendentes().isEmpty());
    // Two separate conditions: listasLiberam looks at the lists alone, confereQuantidades compares
    // the sums. Here 3 units are counted, but 14 adds 5 to the quantity to send, so 3 stands
    // against 8 and only the first condition holds.
    EXPECT_TRUE(c.listasLiberam());
    EXPECT_FALSE(c.confereQuantidades());
}

// The steps build on one another within a single phase of replenishment 100, which sends 2 of
// product 10, 1 of 11 and 3 of 12. Moving or dropping a step changes the counts that later ones
// expect.
TEST_F(Conferencia, ContagemExcessoForaDaListaERetirada) {
    ConferenciaRessuprimento c;
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    ASSERT_EQ(c.confirmaProduto(10, {}, un(2)), R::Ok);
    // No call opens a phase explicitly: the first read does it, and fase() is above 0 from then
    // on.
    EXPECT_GT(c.fase(), 0);
    EXPECT_EQ(codigos(c.validados()), (QList<qint32>{10}));
    // read again once settled: back to the list with its quantity, above it
    ASSERT_EQ(c.confirmaProduto(10, {}, un(1)), R::Ok);
    EXPECT_TRUE(c.validados().isEmpty());
    // The returning row goes to the end of the list, not to its sorted place. Its count carries on
    // from the settled one, 2 + 1 = 3 against 2 to send. These checks come before retiraUm, which
    // changes the lists again.
    const auto& volta = c.pendentes().last();
    EXPECT_EQ(volta.cdProd, 10);
    EXPECT_EQ(volta.qtAt, un(2));
    EXPECT_EQ(volta.qtConf, un(3));
    EXPECT_EQ(volta.estado, EstadoItem::Pendente);
    EXPECT_TRUE(c.temQtdeMaior());
    ASSERT_EQ(c.retiraUm(10), R::Ok); // back to exact: settled again
    EXPECT_EQ(codigos(c.validados()), (QList<qint32>{10}));
    EXPECT_FALSE(c.temQtdeMaior());

    // a foreign product: outside row, gone with its last unit (and from the phase)
    ASSERT_EQ(c.confirmaProduto(13, QStringLiteral("DENTAL"), un(2)), R::Ok);
    EXPECT_TRUE(c.temForaDaLista());
    // Nothing of 13 was to be sent, so its quantity to send stays zero however many units are
    // read.
    EXPECT_EQ(c.pendentes().last().qtAt, Dinheiro());
    ASSERT_EQ(c.retiraUm(13), R::Ok);
    // One of the two units is left, so the outside row must still be there. Only the second
    // removal takes it away.
    EXPECT_TRUE(c.temForaDaLista());
    ASSERT_EQ(c.retiraUm(13), R::Ok);
    EXPECT_FALSE(c.temForaDaLista());
    // The count row itself is deleted. A row left at zero would still be counted by this query.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_prod_transf_conf_fases_itens where cd_prod = 13")),
              QStringLiteral("0"));

    // Delete on a listed row: the stored count; on 0,00 nothing
    ASSERT_EQ(c.confirmaProduto(11, {}, un(1)), R::Ok); // settles 11
    ASSERT_EQ(c.confirmaProduto(12, {}, un(1)), R::Ok);
    ASSERT_EQ(c.retiraUm(12), R::Ok);
    // first() is 12 because 10 and 11 are settled by now. Unlike a foreign product, a listed one
    // keeps its row when its count falls from 1 to 0.
    EXPECT_EQ(c.pendentes().first().qtConf, Dinheiro());
    // instrucoes() counts the statements sent to the database, so an unchanged value shows that
    // removing from a zero count ends before any SQL.
    const int antes = c.instrucoes();
    ASSERT_EQ(c.retiraUm(12), R::Ok);
    EXPECT_EQ(c.instrucoes(), antes);
    // Clearing a count that is already zero is a normal outcome, not an error.
    EXPECT_EQ(c.zeraContagem(12), R::Ok);
}

TEST_F(Conferencia, LeituraQueFalhaNaoMudaNadaECargaFechaFase) {
    // Product 16 is not in replenishment 100, so reading it would add a foreign row. The
    // constraint makes the database refuse that row, which forces a failure in the middle of a
    // read.
    central.executa(QStringLiteral("alter table est_prod_transf_conf_fases_itens add constraint sem_16"
                                   " check (cd_prod <> 16)"));
    ConferenciaRessuprimento c;
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    // Taking units away or clearing a count does not open a phase. Without one, both calls answer
    // SemFase.
    EXPECT_EQ(c.retiraUm(10), R::SemFase);
    EXPECT_EQ(c.zeraContagem(10), R::SemFase);
    EXPECT_EQ(c.confirmaProduto(16, {}, un(1)), R::Falhou);
    EXPECT_EQ(c.fase(), 0); // the phase opened by the failed read was rolled back with it
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_prod_transf_conf_fases")), QStringLiteral("0"));
    // The lists in memory follow the rollback too: 16 was not added as an outside row.
    EXPECT_EQ(c.pendentes().size(), 3);

    ASSERT_EQ(c.confirmaProduto(10, {}, un(2)), R::Ok);
    const qint32 fase = c.fase();
    // This time the phase comes from an earlier read that succeeded, so the failure undoes only
    // its own work. The phase code and the 2 units of product 10 both stay.
    EXPECT_EQ(c.confirmaProduto(16, {}, un(1)), R::Falhou);
    EXPECT_EQ(c.fase(), fase);
    EXPECT_EQ(central.valor(QStringLiteral("select sum(qtde_prod_conf) from est_prod_transf_conf_fases_itens")),
              QStringLiteral("2.000"));

    // another load closes the phase and empties the settled list
    ASSERT_EQ(c.carrega(101, false), R::Ok);
    EXPECT_EQ(c.fase(), 0);
    EXPECT_TRUE(c.validados().isEmpty());
    // The first read after the new load opens a phase of its own, stored against 101. Had the old
    // phase been kept, this count would have landed in replenishment 100.
    ASSERT_EQ(c.confirmaProduto(10, {}, un(1)), R::Ok);
    EXPECT_NE(c.fase(), fase);
    EXPECT_EQ(
        central.valor(
            QStringLiteral("select cd_ctr from est_prod_transf_conf_fases where cd_ctr_fases = %1").arg(c.fase())),
        QStringLiteral("101"));
}

TEST_F(Conferencia, GravaChekOutLiberaOPedido) {
    ConferenciaRessuprimento c;
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    // Exactly the quantities to send, 2 + 1 + 3 = 6, so every product settles and both the list
    // check and the sum check pass before the save.
    for (auto [p, q] : {std::pair{10, 2}, {11, 1}, {12, 3}})
        ASSERT_EQ(c.confirmaProduto(p, {}, un(q)), R::Ok);
    EXPECT_TRUE(c.listasLiberam());
    EXPECT_TRUE(c.confereQuantidades());
    EXPECT_EQ(c.somaConferida(), un(6));
    ASSERT_EQ(c.gravaChekOut(), R::Ok);
    // The join finds a row only if the saved check-out carries the same company, phase code and
    // control number as the phase. The filter also requires the phase to have an end time and the
    // save to bear user 10.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_prod_transf_conf c join"
                                           " est_prod_transf_conf_fases f using (cd_emp, cd_ctr_fases, cd_controle)"
                                           " where f.hr_fim is not null and c.cd_usu = 10")),
              QStringLiteral("1"));
    // Loading again makes the engine take its state from the database, so the flags below prove
    // what was stored, not what the object remembered.
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    EXPECT_TRUE(c.liberado());
    EXPECT_TRUE(c.faseConfirmada());
    ASSERT_EQ(c.fases().size(), 1);
    EXPECT_EQ(c.fases()[0].usuario, QStringLiteral("ANA"));
}

TEST_F(Conferencia, AlteracaoSoSemFaturamentoNoBanco) {
    ConferenciaRessuprimento c;
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    QString ds;
    // The search covers the items of this replenishment only. Product 13 can be read as a foreign
    // product, but here it is NaoEncontrado.
    EXPECT_EQ(c.buscaProdutoAlteracao(12, &ds), R::Ok);
    EXPECT_EQ(ds, QStringLiteral("CREME"));
    EXPECT_EQ(c.buscaProdutoAlteracao(13, &ds), R::NaoEncontrado);
    // The new quantity goes to the item, and the query below also expects the header row to carry
    // user 10.
    ASSERT_EQ(c.alteraQuantidade(12, un(4)), R::Ok);
    EXPECT_EQ(central.valor(QStringLiteral("select qt_at || ' ' || t.cd_usu from est_prod_transf_it i join"
                                           " est_prod_transf t using (cd_emp, cd_filial, cd_ctr)"
                                           " where cd_ctr = 100 and cd_prod = 12")),
              QStringLiteral("4.000 10"));
    ASSERT_EQ(c.alteraQuantidade(11, un(0)), R::Ok); // to 0: the row leaves the list
    EXPECT_EQ(codigos(c.pendentes()), (QList<qint32>{10, 12}));
    ASSERT_EQ(c.confirmaProduto(10, {}, un(2)), R::Ok);
    // A settled product is found but reported as Validado, which keeps it apart from the products
    // whose quantity can still be altered.
    EXPECT_EQ(c.buscaProdutoAlteracao(10, &ds), R::Validado);

    // Changed behind the engine's back: c was loaded while 100 was still open. The refusal below
    // therefore has to come from the status in the database at the time of writing, and the 4 set
    // earlier survives.
    central.executa(QStringLiteral("update est_prod_transf set sts_transf = 2 where cd_ctr = 100"));
    EXPECT_EQ(c.alteraQuantidade(12, un(9)), R::Faturado);
    EXPECT_EQ(central.valor(QStringLiteral("select qt_at from est_prod_transf_it where cd_ctr = 100 and cd_prod = 12")),
              QStringLiteral("4.000"));
    // Here the invoicing was known when the replenishment was loaded, and the answer is the same.
    ASSERT_EQ(c.carrega(103, false), R::Ok);
    EXPECT_EQ(c.alteraQuantidade(16, un(9)), R::Faturado);
}

TEST_F(Conferencia, LacresEVolumes) {
    ConferenciaRessuprimento c;
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    // The seal is stored without its outer spaces. Starting with a number is enough, and the
    // letters after it are kept.
    ASSERT_TRUE(c.gravaLacre(3, QStringLiteral(" 123AL ")));
    ASSERT_TRUE(c.gravaLacre(4, QStringLiteral("LACRE"))); // no leading number: volumes only
    int volumes = 0;
    QStringList lacres;
    ASSERT_TRUE(c.leLacres(&volumes, &lacres));
    // The second call replaces the number of volumes, giving 4 and not 3 + 4, while the seal from
    // the first call stays.
    EXPECT_EQ(volumes, 4);
    EXPECT_EQ(lacres, QStringList{QStringLiteral("123AL")});
}

TEST_F(Conferencia, ReaplicaFaseAntiga) {
    // Kept outside the block because the first engine is gone by the time its phase is applied
    // again. From then on the phase exists only in the database.
    qint32 antiga = 0, controle = 0;
    {
        ConferenciaRessuprimento a;
        ASSERT_EQ(a.carrega(100, false), R::Ok);
        // One product of each kind: 10 is complete at 2 of 2, 12 is partial at 1 of 3, and 13 is
        // foreign. Product 11 is left unread.
        ASSERT_EQ(a.confirmaProduto(10, {}, un(2)), R::Ok);
        ASSERT_EQ(a.confirmaProduto(12, {}, un(1)), R::Ok);
        ASSERT_EQ(a.confirmaProduto(13, QStringLiteral("DENTAL"), un(1)), R::Ok);
        antiga = a.fase();
        controle = a.controle();
    }
    // Another operator takes over, so the list of phases has to include one opened by a different
    // user.
    estado().cdUsu = 11;
    ConferenciaRessuprimento b;
    ASSERT_EQ(b.carrega(100, false), R::Ok);
    ASSERT_EQ(b.fases().size(), 1);
    EXPECT_EQ(b.fases()[0].cdControle, controle);
    ASSERT_EQ(b.reaplicaFase(antiga, controle, false), R::Ok);
    // The old phase is not reopened. Its counts are copied into a new one with a higher code, and
    // 2 + 1 + 1 = 4 units are stored under that code.
    EXPECT_GT(b.fase(), antiga);
    EXPECT_EQ(codigos(b.validados()), (QList<qint32>{10}));
    // 11 shows up untouched, 12 with its partial count, and the foreign 13 after the listed rows.
    EXPECT_EQ(codigos(b.pendentes()), (QList<qint32>{11, 12, 13}));
    EXPECT_EQ(b.pendentes()[1].qtConf, un(1));
    EXPECT_EQ(central.valor(QStringLiteral("select sum(qtde_prod_conf) from est_prod_transf_conf_fases_itens"
                                           " where cd_ctr_fases = %1")
                                .arg(b.fase())),
              QStringLiteral("4.000"));
}

// Child of the test below: opens five phases, one per cleared window.
TEST(FaseConcorrente, Filho) {
    // The variable is set only by the parent test. In an ordinary run of the suite the test is
    // skipped, and since a skip does not fail the process, the parent also checks how many phases
    // were created.
    const QString banco = qEnvironmentVariable("TARIMO_FASE_BANCO");
    if (banco.isEmpty())
        GTEST_SKIP() << "só como processo filho";
    // A separate process shares no state with its parent and this test has no fixture, so the
    // user, company and branch are set by hand.
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    estado().cdEmp = 1;
    estado().cdFilial = 1;
    estado().cdUsu = 10;
    // The engine is handed no connection, so the database has to be registered under the central
    // connection's name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), NomeConexaoCentral);
    db.setDatabaseName(qEnvironmentVariable("TARIMO_FASE_ODBC"));
    ASSERT_TRUE(db.open());
    for (int i = 0; i < 5; ++i) {
        // A new object on each pass starts without a phase, so its first read has to open one and
        // draw a new code.
        ConferenciaRessuprimento c;
        ASSERT_EQ(c.carrega(100, false), R::Ok);
        ASSERT_EQ(c.confirmaProduto(10, {}, un(1)), R::Ok) << c.falha().texto.toStdString();
    }
}

TEST_F(Conferencia, DoisProcessosAbremFasesComCodigosDiferentes) {
    QList<QProcess*> filhos;
    // Both children are started before either is waited for, so that their openings can overlap
    // and compete for codes.
    for (int i = 0; i < 2; ++i) {
        auto* p = new QProcess;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARIMO_FASE_BANCO"), central.nome());
        env.insert(QStringLiteral("TARIMO_FASE_ODBC"), central.stringOdbc());
        p->setProcessEnvironment(env);
        // Error output joins normal output, so readAll below shows the child's failed assertions.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // The same executable runs again, and the filter limits it to the child test, which keeps
        // the children from starting children of their own.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FaseConcorrente.Filho")});
        filhos << p;
    }
    for (auto* p : filhos) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    // Two children with five phases each give 10 rows. A repeated code would lower the left
    // number, and a lost opening or a skipped child would lower the right one.
    EXPECT_EQ(central.valor(QStringLiteral("select count(distinct cd_ctr_fases) || '/' || count(*)"
                                           " from est_prod_transf_conf_fases")),
              QStringLiteral("10/10"));
}

// A read of an open phase on PostgreSQL is one statement; the general way (a
// transaction of plain statements, as on other databases) writes the same rows.
TEST_F(Conferencia, LeituraEmUmaInstrucaoOuPeloCaminhoGeral) {
    QStringList estados;
    for (const bool geral : {false, true}) {
        SCOPED_TRACE(geral ? "geral" : "uma instrução");
        // Both passes must start from empty tables, or the second would add to the counts of the
        // first and the final comparison would mean nothing.
        central.executa(QStringLiteral("delete from est_prod_transf_conf_fases_itens;"
                                       " delete from est_prod_transf_conf_fases"));
        ConferenciaRessuprimento c;
        c.defineSemInstrucaoUnica(geral);
        ASSERT_EQ(c.carrega(100, false), R::Ok);
        // Kept out of the measurement, because the one-statement rule holds only for reads of a
        // phase that is already open.
        ASSERT_EQ(c.confirmaProduto(10, {}, un(1)), R::Ok); // opens the phase
        QList<int> porLeitura;
        // The four reads cover a count that grows and settles (10: 1 + 1), a new row (12: 2), the
        // same row growing until it settles (12: 2 + 1) and a foreign product (13).
        for (auto [p, q] : {std::pair{10, 1}, {12, 2}, {12, 1}, {13, 1}}) {
            const int antes = c.instrucoes();
            ASSERT_EQ(c.confirmaProduto(p, p == 13 ? QStringLiteral("DENTAL") : QString(), un(q)), R::Ok);
            porLeitura << c.instrucoes() - antes;
        }
        // The general way is held only to two or more statements per read, while the
        // single-statement way must take exactly one each time.
        if (geral)
            for (int n : porLeitura)
                EXPECT_GE(n, 2);
        else
            EXPECT_EQ(porLeitura, (QList<int>{1, 1, 1, 1}));
        EXPECT_EQ(codigos(c.validados()), (QList<qint32>{10, 12}));
        EXPECT_EQ(codigos(c.pendentes()), (QList<qint32>{11, 13}));
        // A null hr_fim would fail this comparison, so the row also proves that reads set an end
        // time on the phase before any save.
        EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_prod_transf_conf_fases"
                                               " where hr_fim >= hr_ini")),
                  QStringLiteral("1"));
        // Ordering inside the aggregate gives one text per pass that does not depend on how the
        // rows are stored.
        estados << central.valor(QStringLiteral("select string_agg(cd_prod || '=' || qtde_prod_conf, ' '"
                                                " order by cd_prod) from est_prod_transf_conf_fases_itens"));
    }
    EXPECT_EQ(estados, (QStringList{QStringLiteral("10=2.000 12=3.000 13=1.000"),
                                    QStringLiteral("10=2.000 12=3.000 13=1.000")}));
}

// Items are listed only with a product row and a full address; a product
// without description is still listed.
TEST_F(Conferencia, CargaSoComProdutoEEndereco) {
    // 99 has a shelf and an item but no product row, so it must stay out. 17 has all three and
    // lacks only its description.
    central.executa(QStringLiteral(
        "insert into est_prod_cpl (cd_emp, cd_filial, cd_prod, qt_est, gav, prat) values (1, 1, 99, 1, 1, 1),"
        " (1, 1, 17, 1, 1, 1);"
        "insert into est_prod (cd_emp, cd_prod, ds_prod) values (1, 17, null);"
        "insert into est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_at) values (1, 1, 100, 99, 1),"
        " (1, 1, 100, 17, 1)"));
    ConferenciaRessuprimento c;
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    EXPECT_EQ(codigos(c.pendentes()), (QList<qint32>{17, 10, 11, 12})); // no description sorts first
    EXPECT_EQ(c.pendentes().first().dsProd, QString());
    // PostgreSQL's own statement (per-item probes) and the portable one give
    // the same rows, every field, in both orders
    const auto linhas = [](const QList<ItemConferencia>& l) {
        // Each row becomes one text of six fields, so a mismatch prints the differing values. The
        // texts are filled in by one multi-argument call, so a percent sign in a description is
        // not taken for a placeholder.
        QStringList r;
        for (const auto& it : l)
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(it.cdProd)
                     .arg(it.cdBarra, it.endereco, it.dsProd, it.qtAt.ptBr(), it.qtEst.ptBr());
        return r;
    };
    for (bool endereco : {false, true}) {
        // The switch that turns off single-statement reads also selects the portable load
        // statement. c keeps the default, so the two objects load the same replenishment in
        // different ways.
        ConferenciaRessuprimento geral;
        geral.defineSemInstrucaoUnica(true);
        ASSERT_EQ(c.carrega(100, endereco), R::Ok);
        ASSERT_EQ(geral.carrega(100, endereco), R::Ok);
        EXPECT_EQ(linhas(c.pendentes()), linhas(geral.pendentes())) << endereco;
        // Equal lists could both be short of a row, so the size is checked too: the three original
        // items plus 17.
        EXPECT_EQ(c.pendentes().size(), 4);
    }
}
