// Average entry cost on a real central database: plain average over items,
// tax-substitution items, QTDE_PROD 0 left out, packages of 12, the packaging
// of the main statement equal to BuscaEmbalagemCompra's, and the detail of one
// branch's invoices.
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "pos_check/CustoMedio.h"
#include "pos_check/EmbalagemCompra.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Four products and four invoices, with amounts chosen so that each rule of the average changes a
// result the tests can see.
class CustoMedioBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("cme")};
    // Invoice 13 is dated 2026-10-31, one day before the start, and its 9999 would distort ALFA
    // visibly if the lower limit slipped.
    const QDate inicio{2026, 11, 1}, fim{2026, 11, 30};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        // BETA is 1 x 1 in est_prod, but its est_prod_forn row for supplier 0 says 2 x 6 and takes
        // precedence. ALFA's row for supplier 5 is 3 x 24 and must not affect the average,
        // although its invoices come from that supplier.
        central.executa(QStringLiteral(
            "insert into pg_forn (cd_emp, cd_forn, rz_forn, flag_nao_converter_embalagem) values (1, 5, 'FORNECEDOR', "
            "0), (1, 0, 'SEM FORNECEDOR', 0);"
            "insert into est_prod (cd_emp, cd_prod, ds_prod, apres_emb_cp, apres_qt_cp) values"
            " (1, 100, 'ALFA', 1, 12), (1, 200, 'BETA', 1, 1), (1, 300, 'GAMA', 1, 1), (1, 400, 'DELTA', 0, 0);"
            "insert into est_prod_forn (cd_emp, cd_prod, cd_forn, apres_emb_cp, apres_qt_cp) values (1, 200, 0, 2, 6),"
            " (1, 100, 5, 3, 24);"
            "insert into est_nf_ent_danfe_provisorio (cd_ctr, cd_emp, cd_filial, cd_forn, nr_nf, dt_emis_nf) values"
            " (1, 1, 1, 5, 11, '2026-11-03'), (2, 1, 1, 5, 12, '2026-11-20'), (3, 1, 2, 5, 21, '2026-11-05'),"
            " (4, 1, 1, 5, 13, '2026-10-31');"
            "insert into est_nf_ent_danfe_provisorio_itens (cd_ctr, cd_emp, cd_prod, qtde_prod, vlr_prod_total, "
            "vlr_prod_desc, vlr_prod_icms, vlr_prod_base_st, vlr_prod_icms_st) values"
            // ALFA branch 1: 120,00 per package of 12 twice; a zero quantity left out
            " (1, 1, 100, 2, 240, 0, 0, 0, 0), (2, 1, 100, 10, 1210, 10, 0, 0, 0), (2, 1, 100, 0, 50, 0, 0, 0, 0),"
            // BETA branch 1: 95 with tax substitution, 41 without: plain average 68
            " (1, 1, 200, 1, 100, 10, 7, 50, 5), (2, 1, 200, 2, 100, 0, 18, 0, 0),"
            // GAMA branch 2 only with quantity 0; DELTA with 0 x 0 packaging
            " (3, 1, 300, 0, 10, 0, 0, 0, 0), (3, 1, 400, 3, 30, 0, 0, 0, 0), (3, 1, 100, 1, 60, 0, 0, 0, 0),"
            // out of the period
            " (4, 1, 100, 1, 9999, 0, 0, 0, 0)"));
    }
    void TearDown() override { conexaoCentral().close(); }
};

} // namespace

TEST_F(CustoMedioBanco, MediaSimplesEmbalagemEQuantidadeZero) {
    QList<LinhaCustoMedio> l;
    ASSERT_TRUE(GeraCustoMedio({1, 2}, inicio, fim, l));
    QStringList vistos;
    for (const LinhaCustoMedio& x : l)
        vistos << QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(x.filial)
                      .arg(x.produto)
                      .arg(x.descricao, x.medio.ptBr(), x.porUnidade.ptBr(), x.embalagem);
    // BETA's first item has a substitution base: 100 - 10 + 5 = 95, with the ICMS of 7 not
    // deducted. The second has none: (100 - 18) / 2 = 41. The plain average is 68, where weighting
    // by quantity would give 59. Per unit it is 68 / 6 = 11,33, so only the second packaging
    // number divides. GAMA has no row because its only item has quantity 0.
    EXPECT_EQ(vistos, (QStringList{"1|100|ALFA|120,00|10,00|01 x 0012", "2|100|ALFA|60,00|5,00|01 x 0012",
                                   "1|200|BETA|68,00|11,33|02 x 0006", "2|400|DELTA|10,00|10,00|01 x 0001"}));
    // the packaging of the statement is what BuscaEmbalagemCompra gives
    for (const LinhaCustoMedio& x : l) {
        const EmbalagemCompra e = BuscaEmbalagemCompra(x.produto);
        EXPECT_EQ(x.embalagem, e.texto) << x.produto;
        EXPECT_EQ(x.porUnidade, DivideUnidades(x.medio, e.unidades)) << x.produto;
    }
    // Naming the supplier brings in its own packaging, 3 x 24 instead of 1 x 12.
    EXPECT_EQ(BuscaEmbalagemCompra(100, QString(), 5).texto, QStringLiteral("03 x 0024"));
    // A packaging passed as text replaces the registered one, and the fractional 12.5 is shown
    // rounded up to 13.
    EXPECT_EQ(BuscaEmbalagemCompra(100, QStringLiteral("2|12.5")).texto, QStringLiteral("02 x 0013"));
}

TEST_F(CustoMedioBanco, DetalheSoDaFilialDaLinha) {
    QList<NotaCustoMedio> n;
    ASSERT_TRUE(DetalheCustoMedio(1, 100, inicio, fim, n));
    // Invoice 12 holds two ALFA items, one with quantity 0, but is listed once.
    ASSERT_EQ(n.size(), 2);
    EXPECT_EQ(n[0].nota, 11);
    EXPECT_EQ(n[1].nota, 12);
    EXPECT_EQ(n[1].razao, QStringLiteral("FORNECEDOR"));
    EXPECT_EQ(n[1].emissao, QDate(2026, 11, 20));
    ASSERT_TRUE(DetalheCustoMedio(2, 100, inicio, fim, n));
    // The list still held two invoices from the call before, so a size of 1 shows that it is
    // refilled, not extended.
    ASSERT_EQ(n.size(), 1);
    EXPECT_EQ(n[0].nota, 21);
}

TEST(CustoMedio, ValidacaoEDivisao) {
    const QDate d(2026, 1, 1);
    EXPECT_EQ(ValidaCustoMedio({}, d, d), ValidacaoCustoMedio::SemFilial);
    EXPECT_EQ(ValidaCustoMedio({1}, QDate(), d), ValidacaoCustoMedio::DataInicialInvalida);
    EXPECT_EQ(ValidaCustoMedio({1}, QDate(2009, 10, 31), d), ValidacaoCustoMedio::DataInicialAntiga);
    EXPECT_EQ(MensagemValidacao(ValidacaoCustoMedio::DataInicialAntiga),
              QStringLiteral("Data inicial não poderá ser inferiro a 01/11/2009."));
    // The limit day itself is accepted, so the check moves on to the missing final date.
    EXPECT_EQ(ValidaCustoMedio({1}, QDate(2009, 11, 1), QDate()), ValidacaoCustoMedio::DataFinalInvalida);
    EXPECT_EQ(ValidaCustoMedio({1}, d.addDays(1), d), ValidacaoCustoMedio::InicialMaior);
    // A period of a single day is valid.
    EXPECT_EQ(ValidaCustoMedio({1}, d, d), ValidacaoCustoMedio::Ok);
    // The units are text with a point as decimal separator: "12.000" means twelve, so 12000 cents
    // become 1000.
    EXPECT_EQ(DivideUnidades(Dinheiro::deCentavos(12000), "12.000").centavos(), 1000);
    // 100 / 1.5 = 66.67, rounded to 67 cents.
    EXPECT_EQ(DivideUnidades(Dinheiro::deCentavos(100), "1.5").centavos(), 67);
    // Zero units leave the amount unchanged instead of dividing by zero; DELTA's 0 x 0 packaging
    // gives the same result, shown as 01 x 0001.
    EXPECT_EQ(DivideUnidades(Dinheiro::deCentavos(100), "0").centavos(), 100);
}
