// The comparison engine on real store and central databases: rows, situations,
// paints and totals of each list, and a statement count that does not grow
// with the number of coupons.
#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <tuple>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "pos_check/Conferencia.h"
#include "pos_check/ConferenciaLote.h"
#include "pos_check/LigacaoLoja.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Matches the 2024-03-15 written as text in the insert helpers' defaults and in the SQL below.
// Change one without the other and the filters select no rows.
const QDate Dia(2024, 3, 15);

// Fixture with one head-office and one store database. The comparison functions take just a
// filter, so they reach both databases through the connections SetUp opens. Each test gets its own
// fixture object, and so its own pair of BancoTeste members.
class ConferenciaBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("cfc")};
    BancoTeste loja{Modelo::Loja, QStringLiteral("cfl")};

    // The database type goes into the shared estado() before either connection is opened. The
    // store is then reached through ConectaBancoLoja, the call the program itself offers, and not
    // through the BancoTeste helper.
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        const ServidorTeste s = servidorTeste();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown. The
        // recorded script texts are added to the message, so a refused connection can be diagnosed
        // from the test output.
        ASSERT_TRUE(ConectaBancoLoja(s.host, s.usuario, s.senha, loja.nome(), s.porta.toInt()))
            << roteiro().textos().join(QLatin1Char('\n')).toStdString();
    }
    // Runs before the BancoTeste members are destroyed, so the store is disconnected and the
    // head-office connection closed by the time their destructors run.
    void TearDown() override {
        DesconectaBancoLoja();
        conexaoCentral().close();
    }

    // Branch 7 and cash desk 2 are the values the two insert helpers write by default. With both
    // coupon bounds at 0 the filter has no coupon range.
    static FiltroConferencia filtro(qint32 ini = 0, qint32 fim = 0) {
        FiltroConferencia f;
        f.filial = 7;
        f.caixa = 2;
        f.data = Dia;
        f.cupomIni = ini;
        f.cupomFim = fim;
        return f;
    }
    // Store coupon of branch 7, cash desk 2.
    void vendaLoja(int cdVd, int nrEcf, const char* valor, int st = 0, const char* uuid = "null",
                   const char* dia = "2024-03-15", int caixa = 2) {
        // The UUID is spliced in without quotes so that the default gives an SQL null; a caller
        // wanting a value passes the quotes too, as in "'U1'". The amount is also text, which
        // keeps its decimals as written. The day is quoted here, so callers pass it bare. Client
        // 55, agreement 3 and 1.5 are fixed and come back in the last cells of a fiscal row.
        loja.executa(QStringLiteral("insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, "
                                    "st_vd, nr_ecf_uuid, cd_cli, cd_conv, vlr_conv) values "
                                    "(1, 7, %1, %7, %2, '%6', %3, %4, %5, 55, 3, 1.5)")
                         .arg(cdVd)
                         .arg(nrEcf)
                         .arg(QString::fromLatin1(valor))
                         .arg(st)
                         .arg(QString::fromLatin1(uuid))
                         .arg(QString::fromLatin1(dia))
                         .arg(caixa));
    }
    // Head-office coupon (and sale when cdVd > 0).
    void cupomMatriz(int nrEcf, const char* valor, int st, const char* uuidCupom, int cdVd, const char* uuidVenda,
                     const char* dia = "2024-03-15", int tipo = 0) {
        // Quoting follows vendaLoja: UUIDs carry their own quotes, the day does not. A tipo of 0
        // makes a fiscal coupon and 1 a non-fiscal one, and the two kinds may share a number.
        central.executa(QStringLiteral("insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, "
                                       "vlr_liq_vd, st_vd, nr_ecf_uuid) values (1, 7, 2, %1, '%5', %6, %2, %3, %4)")
                            .arg(nrEcf)
                            .arg(QString::fromLatin1(valor))
                            .arg(st)
                            .arg(QString::fromLatin1(uuidCupom))
                            .arg(QString::fromLatin1(dia))
                            .arg(tipo));
        // Coupon and sale are separate rows with separate UUIDs. A cdVd of 0 leaves the coupon
        // without a sale, and a null uuidVenda gives a sale whose UUID still has to be equalised.
        if (cdVd > 0)
            central.executa(QStringLiteral("insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, "
                                           "nr_ecf_uuid) values (1, 7, %1, 2, %2, '%4', %3)")
                                .arg(cdVd)
                                .arg(nrEcf)
                                .arg(QString::fromLatin1(uuidVenda))
                                .arg(QString::fromLatin1(dia)));
    }
};

} // namespace

// Five store coupons pass the filter and each one meets a different outcome: 1 agrees, 2 is
// missing at the head office, 3 lacks the sale UUID, 4 is cancelled at the store alone, 5 is
// pending. The other three are kept out by day, by a zero counter and by cash desk. An added
// coupon changes the totals and counts checked at the end.
TEST_F(ConferenciaBanco, FiscalSituacoesPinturasETotais) {
    vendaLoja(101, 1, "10.50", 0, "'U1'");
    vendaLoja(102, 2, "20.00", 0, "'U2'");
    vendaLoja(103, 3, "30.00", 0, "'U3'");
    vendaLoja(104, 4, "40.00", 1, "'U4'");
    vendaLoja(105, 5, "5.00", 0, "'U5'");
    vendaLoja(106, 6, "99.00", 0, "'U6'", "2024-03-16");    // another day
    vendaLoja(107, 0, "99.00");                             // no printer counter
    vendaLoja(108, 7, "99.00", 0, "'U8'", "2024-03-15", 3); // another cash desk
    // services (type 10) of coupon 1: 2 x 2,50 active, one cancelled item, one product
    loja.executa(
        QStringLiteral("insert into est_prod_cpl values (1, 7, 900, 10), (1, 7, 901, 0);"
                       "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, st_it) values "
                       "(1, 7, 101, 1, 900, 2, 2.5, 1), (1, 7, 101, 2, 900, 1, 7, 0), (1, 7, 101, 3, 901, 1, 3, 1);"
                       "insert into pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, vlr_vd_liq, nr_ecf_uuid) "
                       "values (1, 7, 2, '2024-03-15', 1234.56, 'CONS-1')"));

    cupomMatriz(1, "10.50", 0, "'U1'", 501, "'U1'");
    // If the match ignored the day, coupon 1 could pick up 77,00 and UUID X from this row in place
    // of 10,50 and U1.
    cupomMatriz(1, "77.00", 0, "'X'", 0, "null", "2024-03-14");     // same number, another day
    // Type 1 must not satisfy a fiscal coupon, so coupon 2 still counts as missing although
    // number, day, amount and UUID all agree.
    cupomMatriz(2, "20.00", 0, "'U2'", 0, "null", "2024-03-15", 1); // a non-fiscal coupon with the same number
    // The coupon's UUID agrees but sale 503 has none, which is what leads to "Equalizar UUID" in
    // the third row.
    cupomMatriz(3, "30.00", 0, "'U3'", 503, "null");
    cupomMatriz(4, "40.00", 0, "'U4'", 504, "'U4'");
    cupomMatriz(5, "5.00", 0, "'U5'", 505, "'U5'");
    // The same pending record is inserted twice on purpose: coupon 5 must still give a single row,
    // show "1" in its pending cell and add one to the pending count.
    central.executa(
        QStringLiteral("insert into pdv_consld_vd_cupom_pendencia (cd_emp, cd_filial, dt_vd, nr_ecf, cd_cx, "
                       "tp_cupom) values (1, 7, '2024-03-15', 5, 2, 0), (1, 7, '2024-03-15', 5, 2, 0)"));

    const ResultadoFiscal r = ConfereFiscal(filtro());
    ASSERT_EQ(r.situacao, Situacao::Ok);
    ASSERT_EQ(r.linhas.size(), 5);
    // The whole row is compared, so a moved column or changed format fails here. Numbers are
    // padded to seven digits, money uses a decimal comma, and an active coupon has an empty
    // status. Cells 0 and 8 hold the store and head-office sale codes, 101 and 501.
    EXPECT_EQ(r.linhas[0].celulas,
              (QStringList{"101", "0000001", "15/03/24", "10,50", "", "10,50", "", "Importado Matriz", "501", "U1",
                           "U1", "U1", "0", "0", "1,50", "3", "55", "5,00"}));
    EXPECT_EQ(r.linhas[0].pintura, Pintura::Nenhuma);
    EXPECT_TRUE(r.linhas[0].celulasAmarelas.isEmpty());

    // A coupon missing at the head office still gets a row, filled with zero amount and sale code
    // 0, and just its "found" cell is marked yellow. Yellow cells are listed by column index,
    // apart from the paint of the whole row.
    const LinhaConferencia& falta = r.linhas[1];
    EXPECT_EQ(falta.celulas[ColunaFiscal::ValorTarimo], "0,00");
    EXPECT_EQ(falta.celulas[ColunaFiscal::StatusTarimo], "Nao encontrado");
    EXPECT_EQ(falta.celulas[ColunaFiscal::Encontrado], "Falta efetuar gravacao");
    EXPECT_EQ(falta.celulas[ColunaFiscal::CdVdTarimo], "0");
    EXPECT_EQ(falta.celulasAmarelas, QList<int>{ColunaFiscal::Encontrado});

    EXPECT_EQ(r.linhas[2].celulas[ColunaFiscal::Encontrado], "Equalizar UUID");
    EXPECT_EQ(r.linhas[2].celulasAmarelas, QList<int>{ColunaFiscal::Encontrado});

    // Cancelled at the store but active at the head office: the store amount drops to 0,00 while
    // the other side keeps 40,00. The row is grey, and the yellow cell points at the head-office
    // status, the side that disagrees.
    const LinhaConferencia& cancelada = r.linhas[3];
    EXPECT_EQ(cancelada.pintura, Pintura::Cinza);
    EXPECT_EQ(cancelada.celulas[ColunaFiscal::ValorPdv], "0,00");
    EXPECT_EQ(cancelada.celulas[ColunaFiscal::StatusLoja], "cancelado");
    EXPECT_EQ(cancelada.celulas[ColunaFiscal::ValorTarimo], "40,00");
    EXPECT_EQ(cancelada.celulasAmarelas, QList<int>{ColunaFiscal::StatusTarimo});

    EXPECT_EQ(r.linhas[4].pintura, Pintura::Vermelho);
    EXPECT_EQ(r.linhas[4].celulas[ColunaFiscal::Pend], "1");

    // In centavos: 10,50 + 20,00 + 30,00 + 0,00 + 5,00 = 65,50, the cancelled coupon 4 adding
    // nothing.
    EXPECT_EQ(r.totalLoja, Dinheiro::deCentavos(6550));
    // Coupon 2 is missing here but coupon 4 is still active: 10,50 + 30,00 + 40,00 + 5,00 = 85,50.
    EXPECT_EQ(r.totalMatriz, Dinheiro::deCentavos(8550));
    // Item 1 alone counts: 2 x 2,50 = 5,00. Item 2 has st_it 0, which is the cancelled state for
    // items, the reverse of st_vd, where 1 means cancelled. Item 3 is a product of type 0.
    EXPECT_EQ(r.totalIssqn, Dinheiro::deCentavos(500));
    EXPECT_TRUE(r.bloqueado);
    EXPECT_FALSE(r.corrigirHabilitado);
    EXPECT_TRUE(r.consolidacaoEncontrada);
    EXPECT_EQ(r.consolidacaoValor.ptBr(), "1.234,56");
    EXPECT_EQ(r.consolidacaoUuid, "CONS-1");
    // Coupons 1, 3, 4 and 5. The row of the day before and the non-fiscal coupon 2 stay out of the
    // count.
    EXPECT_EQ(r.cuponsMatriz, 4);
    EXPECT_EQ(r.faltando, 1);
    EXPECT_EQ(r.cancelamentoDivergente, 1);
    EXPECT_EQ(r.pendentes, 1);
    EXPECT_EQ(r.uuidDivergente, 1);

    // Coupon range: initial 0 is no range at all; 2..3 keeps two coupons.
    EXPECT_EQ(ConfereFiscal(filtro(0, 1)).linhas.size(), 5);
    // Both ends of the range are included. Of coupons 2 and 3 just the latter is a fiscal coupon
    // at the head office, hence a count of 1 with two rows.
    const ResultadoFiscal faixa = ConfereFiscal(filtro(2, 3));
    ASSERT_EQ(faixa.linhas.size(), 2);
    EXPECT_EQ(faixa.linhas[0].celulas[ColunaFiscal::Cupom], "0000002");
    EXPECT_EQ(faixa.cuponsMatriz, 1);
}

// Goes through the states that decide whether correction is enabled: equal totals, totals of zero,
// and no rows at all. The three stages reuse the same databases, so their order matters.
TEST_F(ConferenciaBanco, FiscalHabilitaCorrecaoComTotaisIguais) {
    // Everything at the head office with equal UUIDs: enabled. A UUID to
    // equalise alone does not block.
    vendaLoja(1, 1, "0.10", 0, "'A'");
    vendaLoja(2, 2, "0.20", 0, "'B'");
    cupomMatriz(1, "0.10", 0, "'A'", 11, "'A'");
    cupomMatriz(2, "0.20", 0, "'B'", 12, "null");
    ResultadoFiscal r = ConfereFiscal(filtro());
    EXPECT_FALSE(r.bloqueado);
    EXPECT_TRUE(r.corrigirHabilitado);
    EXPECT_EQ(r.linhas[1].celulas[ColunaFiscal::Encontrado], "Equalizar UUID");
    // No consolidation row was inserted. The flag tells this apart from a consolidation of zero,
    // as the value reads 0,00 in both cases.
    EXPECT_FALSE(r.consolidacaoEncontrada);
    EXPECT_EQ(r.consolidacaoValor.ptBr(), "0,00");

    // Every coupon cancelled on both sides: totals 0,00 = 0,00, enabled.
    loja.executa(QStringLiteral("update pdv_vd set st_vd = 1"));
    // Both sides must be updated before the next read; with one side alone cancelled the rows
    // would disagree, as coupon 4 does in the previous test. Here the status agrees, so the row is
    // grey with no yellow cell.
    central.executa(QStringLiteral("update pdv_vd_cupons set st_vd = 1"));
    r = ConfereFiscal(filtro());
    EXPECT_EQ(r.totalLoja.ptBr(), "0,00");
    EXPECT_EQ(r.totalMatriz.ptBr(), "0,00");
    EXPECT_TRUE(r.corrigirHabilitado);
    EXPECT_EQ(r.linhas[0].pintura, Pintura::Cinza);
    EXPECT_TRUE(r.linhas[0].celulasAmarelas.isEmpty());

    // No coupon: no rows, nothing enabled.
    loja.executa(QStringLiteral("delete from pdv_vd"));
    // The head office still holds its two coupons. Rows come from the store's coupons, so the list
    // is empty all the same, and an empty list does not enable correction.
    r = ConfereFiscal(filtro());
    EXPECT_TRUE(r.linhas.isEmpty());
    EXPECT_FALSE(r.corrigirHabilitado);
}

// A default QDate is invalid. Each of the five comparisons must report that in its situation and
// return before it runs a statement, which the unchanged counter proves.
TEST_F(ConferenciaBanco, SemDiaValidoNadaELido) {
    FiltroConferencia f = filtro();
    f.data = QDate();
    EXPECT_EQ(ValidaFiltro(f), ValidacaoFiltro::DataInvalida);
    const qint64 antes = InstrucoesConferencia();
    EXPECT_EQ(ConfereFiscal(f).situacao, Situacao::DataInvalida);
    EXPECT_EQ(ConfereNaoFiscal(f).situacao, Situacao::DataInvalida);
    EXPECT_EQ(ConfereRecebimentos(f).situacao, Situacao::DataInvalida);
    EXPECT_EQ(ConfereReceitas(f).situacao, Situacao::DataInvalida);
    EXPECT_EQ(ConfereDebitosCrediario(f).situacao, Situacao::DataInvalida);
    EXPECT_EQ(InstrucoesConferencia(), antes);

    // A range of 5 to 4 is refused because the final coupon is smaller. Setting the initial one to
    // 0 then removes the range, so the later check of cash desk -1 has no other fault to report.
    FiltroConferencia g = filtro(5, 4);
    EXPECT_EQ(ValidaFiltro(g), ValidacaoFiltro::CupomFinalMenor);
    g.cupomIni = 0; // no range: the final coupon does not matter
    EXPECT_EQ(ValidaFiltro(g), ValidacaoFiltro::Ok);
    g.caixa = -1;
    EXPECT_EQ(ValidaFiltro(g), ValidacaoFiltro::CaixaInvalido);
}

TEST_F(ConferenciaBanco, NumeroDeInstrucoesNaoCresceComOsCupons) {
    // Refills both databases with the given number of coupons, runs the fiscal and prescription
    // comparisons and returns how many statements they took. The deletes make the calls
    // independent of each other.
    auto instrucoes = [&](int cupons) {
        loja.executa(QStringLiteral("delete from pdv_vd; insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, "
                                    "dt_vd, vlr_liq_vd, nr_ecf_uuid) select 1, 7, g, 2, g, '2024-03-15', 1, 'U' || g "
                                    "from generate_series(1, %1) g")
                         .arg(cupons));
        central.executa(QStringLiteral("delete from pdv_vd_cupons; insert into pdv_vd_cupons (cd_emp, cd_filial, "
                                       "cd_cx, nr_ecf, dt_vd, tp_cupom, "
                                       "vlr_liq_vd, nr_ecf_uuid) select 1, 7, 2, g, '2024-03-15', 0, 1, 'U' || g from "
                                       "generate_series(1, %1) g "
                                       "where g % 10 <> 0")
                            .arg(cupons));
        // Read after the inserts, so that the difference covers the two comparisons and not the
        // preparation of the data.
        const qint64 antes = InstrucoesConferencia();
        const ResultadoFiscal r = ConfereFiscal(filtro());
        EXPECT_EQ(r.linhas.size(), cupons);
        // The head office skips numbers divisible by ten, so 200 coupons leave 20 missing and 1
        // leaves none. Missing coupons are thus part of the larger run, where a lookup per coupon
        // would show in the count.
        EXPECT_EQ(r.faltando, cupons / 10);
        ConfereReceitas(filtro());
        return InstrucoesConferencia() - antes;
    };
    const qint64 um = instrucoes(1);
    const qint64 duzentos = instrucoes(200);
    EXPECT_EQ(um, duzentos);
    // The equality above would also hold for two equally inflated counts, so the exact number is
    // fixed too. No prescription exists at the store, and an empty store list needs no question to
    // the head office.
    EXPECT_EQ(um, 3 + 1); // consolidation, store coupons, head-office coupons; prescriptions: store only
}

// Three of the four store coupons fall on the day: one found, one absent, one cancelled on both
// sides. The order matters, as the absent coupon follows a found one and would show values carried
// over from it.
TEST_F(ConferenciaBanco, NaoFiscaisTiposAusentesECancelados) {
    loja.executa(QStringLiteral(
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, st_cupom, "
        "nr_ecf_uuid, tp_cupom_nao_fiscal) values "
        "(1, 7, 1, 2, 10, '2024-03-15', 50.00, 0, 'N10', 0),"
        "(1, 7, 2, 2, 11, '2024-03-15', 60.00, 0, 'N11', 8),"
        "(1, 7, 3, 2, 12, '2024-03-15', 70.00, 1, null, 10),"
        "(1, 7, 4, 2, 13, '2024-03-16', 80.00, 0, null, 5)"));
    // A non-fiscal coupon has two head-office rows, this one and the one in pdv_cupom_nao_fiscal.
    // UUIDs N10, C10 and T10 differ so that the last three cells show which table each came from.
    cupomMatriz(10, "50.00", 0, "'C10'", 0, "null", "2024-03-15", 1);
    central.executa(QStringLiteral(
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, nr_ecf_uuid) values "
        "(1, 7, 900, 2, 10, '2024-03-15', 'T10');"
        "insert into pdv_consld_vd_cupom_pendencia (cd_emp, cd_filial, dt_vd, nr_ecf, cd_cx, tp_cupom) "
        "values (1, 7, '2024-03-15', 10, 2, 1)"));
    cupomMatriz(12, "70.00", 1, "'C12'", 0, "null", "2024-03-15", 1);

    const ResultadoLista r = ConfereNaoFiscal(filtro());
    ASSERT_EQ(r.situacao, Situacao::Ok);
    ASSERT_EQ(r.linhas.size(), 3);
    EXPECT_EQ(r.linhas[0].celulas, (QStringList{"1", "0000010", "15/03/24", "RECEBIMENTO FATURA", "50,00", "", "50,00",
                                                "", "Importado Matriz", "900", "N10", "C10", "T10"}));
    EXPECT_EQ(r.linhas[0].pintura, Pintura::Vermelho);
    // type 8 right after type 0: empty text; absent right after a found one: all reset
    EXPECT_EQ(r.linhas[1].celulas, (QStringList{"2", "0000011", "15/03/24", "", "60,00", "", "0,00", "",
                                                "Não Importado Matriz", "0", "N11", "", ""}));
    EXPECT_EQ(r.linhas[1].pintura, Pintura::Nenhuma);
    EXPECT_EQ(r.linhas[2].celulas[3], "SUPERTROCO");
    EXPECT_EQ(r.linhas[2].celulas[4], "0,00"); // cancelled at the store
    EXPECT_EQ(r.linhas[2].celulas[5], "cancelado");
    EXPECT_EQ(r.linhas[2].celulas[6], "0,00"); // cancelled at the head office
    EXPECT_EQ(r.linhas[2].celulas[7], "cancelado");
    ASSERT_EQ(r.totais.size(), 2);
    EXPECT_EQ(r.totais[0].nome, "LBL_TOT_VD_LIQ_NAO");
    // Store: 50,00 + 60,00 + 0,00 = 110,00, the cancelled coupon 12 adding nothing. Head office:
    // 50,00 from coupon 10, as 11 is absent and 12 is cancelled there too.
    EXPECT_EQ(r.totais[0].valor.ptBr(), "110,00");
    EXPECT_EQ(r.totais[1].valor.ptBr(), "50,00");
}

// One row per settled bill, not per coupon: coupon 20 settles FAT-A and FAT-B, so three coupons
// give four rows. The bill inserts name no columns and rely on the table's column order; the
// store's rows carry the cash desk, the head office's do not.
TEST_F(ConferenciaBanco, RecebimentosQuitadosOuNao) {
    loja.executa(QStringLiteral(
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, st_cupom) "
        "values (1, 7, 1, 2, 20, '2024-03-15', 150, 0), (1, 7, 2, 2, 21, '2024-03-15', 30, 0),"
        "(1, 7, 3, 2, 22, '2024-03-15', 40, 1);"
        "insert into pdv_cupom_nao_fiscal_rec_fatura values (1, 7, 2, 1, 'FAT-A', 100), (1, 7, 2, 1, 'FAT-B', 50),"
        "(1, 7, 2, 2, 'FAT-C', 30), (1, 7, 2, 3, 'FAT-D', 40)"));
    // Head office: FAT-A settled; FAT-C settled by a coupon cancelled there (value 0)
    central.executa(QStringLiteral(
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, st_cupom) values "
        "(1, 7, 500, 2, 20, '2024-03-15', 0), (1, 7, 501, 2, 21, '2024-03-15', 1);"
        "insert into pdv_cupom_nao_fiscal_rec_fatura values (1, 7, 500, 'FAT-A', 100), (1, 7, 501, 'FAT-C', 30)"));
    const ResultadoLista r = ConfereRecebimentos(filtro());
    ASSERT_EQ(r.linhas.size(), 4);
    EXPECT_EQ(r.linhas[0].celulas,
              (QStringList{"1", "0000020", "FAT-A", "15/03/24", "100,00", "100,00", "Importado Matriz", ""}));
    EXPECT_EQ(r.linhas[1].celulas[2], "FAT-B");
    EXPECT_EQ(r.linhas[1].celulas[6], "Não Importado Matriz");
    // FAT-C does exist at the head office, but under a cancelled coupon. It is treated like a bill
    // that never arrived: 0,00 and not imported.
    EXPECT_EQ(r.linhas[2].celulas[5], "0,00");
    EXPECT_EQ(r.linhas[2].celulas[6], "Não Importado Matriz");
    EXPECT_EQ(r.linhas[3].celulas[4], "0,00"); // cancelled at the store
    EXPECT_EQ(r.totais[0].nome, "lblTotRecPdv");
    // Store: 100 + 50 + 30 + 0 = 180, the last bill belonging to a cancelled coupon. At the head
    // office FAT-A alone counts.
    EXPECT_EQ(r.totais[0].valor.ptBr(), "180,00");
    EXPECT_EQ(r.totais[1].valor.ptBr(), "100,00");
}

// The comparison is made item by item. Sale 101 has two prescription items and the head office
// received the first, so one coupon shows both outcomes. Budget 77 links the sale to prescriber
// 12345.
TEST_F(ConferenciaBanco, ReceitaComItemFaltandoNaMatriz) {
    vendaLoja(101, 1, "10.00");
    vendaLoja(102, 2, "10.00");
    loja.executa(QStringLiteral("insert into est_prod values (1, 900, 'DIPIRONA'), (1, 901, 'AMOXICILINA');"
                                "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it) values "
                                "(1, 7, 101, 1, 900, 2), (1, 7, 101, 2, 901, 1.5), (1, 7, 102, 1, 900, 1);"
                                "insert into pdv_vd_orc values (1, 7, 101, 77), (1, 7, 102, 78);"
                                "insert into est_orc_glb_medico values (1, 7, 77, 12345), (1, 7, 78, 999)"));
    // Sale code 601 is the link to the received items: the row inserted into pdv_vd_it_rec below
    // names sale 601 and item 1, not the store's own code 101.
    cupomMatriz(1, "10.00", 0, "'U'", 601, "'U'");
    // coupon 2 never reached the head office
    central.executa(QStringLiteral("insert into pdv_vd_it_rec values (1, 7, 601, 1)"));
    const ResultadoLista r = ConfereReceitas(filtro());
    ASSERT_EQ(r.linhas.size(), 3);
    EXPECT_EQ(r.linhas[0].celulas, (QStringList{"", "0000001", "15/03/24", "001", "000900", "DIPIRONA", "2,00", "12345",
                                                "Importado Matriz"}));
    EXPECT_EQ(r.linhas[1].celulas[5], "AMOXICILINA");
    EXPECT_EQ(r.linhas[1].celulas[6], "1,50");
    EXPECT_EQ(r.linhas[1].celulas[8], "Não Importado Matriz");
    EXPECT_EQ(r.linhas[2].celulas[8], "Não Importado Matriz");
    EXPECT_TRUE(r.totais.isEmpty());
}

TEST_F(ConferenciaBanco, DebitosCrediarioDaLojaConferidosNaMatriz) {
    loja.executa(
        QStringLiteral("insert into rc_cli values (1, 1, 'BRUNA'), (1, 2, 'ANA'), (1, 3, 'CARLA');"
                       "insert into rc_cli_crediario values (1, 1, '2024-03-15', 100.00), (1, 2, '2024-03-15', 25.50),"
                       "(1, 3, '2024-03-10', 9.00)"));
    central.executa(QStringLiteral("insert into rc_cli_crediario values (1, 1, '2024-03-15', 90.00),"
                                   "(1, 2, '2024-03-01', 25.50)"));
    // CARLA's debt is of 10/03 and stays out. ANA, client 2, is expected ahead of BRUNA, client 1,
    // so neither insertion order nor ascending code will do.
    const ResultadoLista r = ConfereDebitosCrediario(filtro());
    ASSERT_EQ(r.linhas.size(), 2);
    // ANA's debt exists at the head office with the same amount but dated 01/03, so it does not
    // match and shows 0,00.
    EXPECT_EQ(r.linhas[0].celulas,
              (QStringList{"2", "0000002", "ANA", "15/03/24", "0,00", "25,50", "Não exportado PDV", ""}));
    // A debt found on the same day counts as exported even when the amounts differ, here 90,00
    // against 100,00. The head-office amount comes first.
    EXPECT_EQ(r.linhas[1].celulas,
              (QStringList{"1", "0000001", "BRUNA", "15/03/24", "90,00", "100,00", "Exportado PDV", ""}));
    EXPECT_EQ(r.totais[0].nome, "lblTotDebTarimo");
    EXPECT_EQ(r.totais[0].valor.ptBr(), "90,00");
    EXPECT_EQ(r.totais[1].valor.ptBr(), "125,50");
}

// Needs no database, so it runs without the fixture.
TEST(ConferenciaFormato, ColunasDasAbas) {
    const FormatoConferencia f = FormatoAba(Aba::Fiscal);
    // Ties the ColunaFiscal constants, used above to index cells, to the number of headers; a
    // column added on one side alone fails here.
    ASSERT_EQ(f.cabecalhos.size(), ColunaFiscal::Quantidade);
    // Columns 0 and 8 carry the store and head-office sale codes. In the non-fiscal list the
    // matching codes sit at 0 and 9.
    EXPECT_EQ(f.ocultas, (QList<int>{0, 8}));
    EXPECT_TRUE(f.formato.startsWith(QStringLiteral("|Cupom      |>Data")));
    EXPECT_EQ(FormatoAba(Aba::NaoFiscal).ocultas, (QList<int>{0, 9}));
    EXPECT_EQ(FormatoAba(Aba::Receitas).cabecalhos.size(), 9);
    EXPECT_EQ(FormatoAba(Aba::DebitosCrediario).cabecalhos.value(5), QStringLiteral("Valor  P.D.V"));
    EXPECT_EQ(TextoTipoCupomNaoFiscal(8), QString());
    EXPECT_EQ(TextoTipoCupomNaoFiscal(7), QStringLiteral("RPS SERVICOS"));
}

// A store's period in the batch: the same fixed statements whatever the number
// of cash desks and days, and each cash desk's day split from them equal to
// that day read on its own (rows, cells, paints, totals, counts).
class PeriodoBanco : public ConferenciaBanco {
protected:
    // Desks 1..3 of branch 7, ten days from 15/03 with five coupons each of
    // every kind; about one in five differs at the head office.
    void SetUp() override {
        // Comes first because the inserts below need the databases that the base fixture prepares.
        ConferenciaBanco::SetUp();
        // Table m has 3 x 10 x 5 = 150 rows, and k identifies each: desk 2, day 3, coupon 4 gives
        // (200 + 3) x 10 + 4 = 2034. The coupon number d * 10 + g repeats across desks (34 on all
        // three), so a split that ignores the desk mixes rows. Days 2, 5 and 8 have no
        // consolidation.
        loja.executa(QStringLiteral(
            "create temp table m as select cx, d, g, (cx * 100 + d) * 10 + g as k, date '2024-03-15' + d as dia "
            "from generate_series(1, 3) cx, generate_series(0, 9) d, generate_series(1, 5) g;"
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd, nr_ecf_uuid) "
            "select 1, 7, k, cx, d * 10 + g, dia, g * 1.25, (k % 7 = 0)::int, 'U' || k from m;"
            "insert into pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, vlr_vd_liq, nr_ecf_uuid) "
            "select 1, 7, cx, dia, d + cx, 'C' || cx || d from m where g = 1 and d % 3 <> 2;"
            "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, "
            "st_cupom, nr_ecf_uuid, tp_cupom_nao_fiscal) select 1, 7, k, cx, 500 + d * 10 + g, dia, g, "
            "(k % 9 = 0)::int, 'N' || k, g % 3 from m;"
            "insert into pdv_cupom_nao_fiscal_rec_fatura select 1, 7, cx, k, 'F' || k, g from m where g <= 2;"
            "insert into est_prod values (1, 900, 'DIPIRONA');"
            "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it) select 1, 7, k, 1, 900, g "
            "from m where g <= 3;"
            "insert into pdv_vd_orc select 1, 7, k, k from m where g <= 3;"
            "insert into est_orc_glb_medico select 1, 7, k, 1000 + k from m where g <= 3"));
        // Must build k exactly as the store does, since UUIDs and bills are matched through it.
        // Remainders of k spread the differences: k % 5 drops the fifth coupon of each day, k % 11
        // adds 1,00, k % 13 cancels, k % 6 removes the sale UUID and k % 8 marks a pending record.
        // Sales and non-fiscal coupons get codes from 50000 and 70000 up, so they cannot be
        // confused with the store's.
        central.executa(QStringLiteral(
            "create temp table m as select cx, d, g, (cx * 100 + d) * 10 + g as k, date '2024-03-15' + d as dia "
            "from generate_series(1, 3) cx, generate_series(0, 9) d, generate_series(1, 5) g;"
            "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, "
            "nr_ecf_uuid) select 1, 7, cx, d * 10 + g, dia, 0, g * 1.25 + (k % 11 = 0)::int, (k % 13 = 0)::int, "
            "'U' || k from m where k % 5 <> 0;"
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, nr_ecf_uuid) select 1, 7, 50000 + k, "
            "cx, d * 10 + g, dia, case when k % 6 = 0 then null else 'U' || k end from m where k % 5 <> 0;"
            "insert into pdv_consld_vd_cupom_pendencia (cd_emp, cd_filial, dt_vd, nr_ecf, cd_cx, tp_cupom) "
            "select 1, 7, dia, d * 10 + g, cx, 0 from m where k % 8 = 0;"
            "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, "
            "nr_ecf_uuid) select 1, 7, cx, 500 + d * 10 + g, dia, 1, g, 0, 'N' || k from m where k % 4 <> 0;"
            "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, nr_ecf_uuid, "
            "st_cupom) select 1, 7, 70000 + k, cx, 500 + d * 10 + g, dia, 'N' || k, 0 from m where k % 4 <> 0;"
            "insert into pdv_cupom_nao_fiscal_rec_fatura select 1, 7, 70000 + k, 'F' || k, g from m "
            "where g <= 2 and k % 3 <> 0;"
            "insert into pdv_vd_it_rec select 1, 7, 50000 + k, 1 from m where g <= 3 and k % 5 <> 0 and k % 2 = 0;"
            "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv) values (1, 7, 1, 'CAIXA 1', 1), "
            "(1, 7, 2, 'CAIXA 2', 0), (1, 7, 3, 'CAIXA 3', 1)"));
    }
};

TEST_F(PeriodoBanco, CadaDiaDoPeriodoIgualAoDiaLidoSozinho) {
    PeriodoConferencia periodo;
    // One read covers 15/03 to 24/03, both included; the calls on periodo below then ask for one
    // desk and one day at a time.
    ASSERT_TRUE(periodo.le(7, Dia, Dia.addDays(9), {}));
    for (int caixa = 1; caixa <= 3; ++caixa)
        for (int d = 0; d <= 9; ++d) {
            SCOPED_TRACE(QStringLiteral("caixa %1 dia %2").arg(caixa).arg(d).toStdString());
            FiltroConferencia f = filtro();
            f.caixa = caixa;
            f.data = Dia.addDays(d);
            const ResultadoFiscal a = ConfereFiscal(f), b = periodo.fiscal(caixa, f.data);
            // Also guards the comparison itself: with no rows the loop below would check nothing
            // and pass.
            ASSERT_EQ(a.linhas.size(), 5);
            for (int i = 0; i < a.linhas.size(); ++i) {
                EXPECT_EQ(a.linhas[i].celulas, b.linhas[i].celulas);
                EXPECT_EQ(a.linhas[i].pintura, b.linhas[i].pintura);
                EXPECT_EQ(a.linhas[i].celulasAmarelas, b.linhas[i].celulasAmarelas);
            }
            // std::tie compares the nine counts, flags and texts in a single expectation, without
            // copying them.
            EXPECT_EQ(std::tie(a.cuponsMatriz, a.faltando, a.cancelamentoDivergente, a.pendentes, a.uuidDivergente,
                               a.bloqueado, a.corrigirHabilitado, a.consolidacaoEncontrada, a.consolidacaoUuid),
                      std::tie(b.cuponsMatriz, b.faltando, b.cancelamentoDivergente, b.pendentes, b.uuidDivergente,
                               b.bloqueado, b.corrigirHabilitado, b.consolidacaoEncontrada, b.consolidacaoUuid));
            EXPECT_EQ(a.totalMatriz, b.totalMatriz);
            EXPECT_EQ(a.consolidacaoValor, b.consolidacaoValor);
            // Each pair holds the day read on its own first and the same day taken from the period
            // second.
            const ResultadoLista listas[][2] = {{ConfereNaoFiscal(f), periodo.naoFiscal(caixa, f.data)},
                                                {ConfereRecebimentos(f), periodo.recebimentos(caixa, f.data)},
                                                {ConfereReceitas(f), periodo.receitas(caixa, f.data)}};
            for (const auto& [sozinho, doPeriodo] : listas) {
                // The data gives each desk and day five non-fiscal coupons, two bills and three
                // prescription items, so an empty list means the read failed and not that there
                // was nothing to compare.
                ASSERT_FALSE(sozinho.linhas.isEmpty());
                ASSERT_EQ(sozinho.linhas.size(), doPeriodo.linhas.size());
                for (int i = 0; i < sozinho.linhas.size(); ++i) {
                    EXPECT_EQ(sozinho.linhas[i].celulas, doPeriodo.linhas[i].celulas);
                    EXPECT_EQ(sozinho.linhas[i].pintura, doPeriodo.linhas[i].pintura);
                }
                ASSERT_EQ(sozinho.totais.size(), doPeriodo.totais.size());
                for (int i = 0; i < sozinho.totais.size(); ++i)
                    EXPECT_EQ(sozinho.totais[i].valor, doPeriodo.totais[i].valor);
            }
        }
}

TEST_F(PeriodoBanco, LoteLeCadaLojaComNumeroFixoDeInstrucoes) {
    const ServidorTeste s = servidorTeste();
    ParametrosLoja p;
    p.cdFilial = 7;
    p.servidor = s.host;
    p.usuario = s.usuario;
    p.senha = s.senha;
    p.banco = loja.nome();
    p.portaTexto = s.porta;
    p.encontrada = true;
    // Runs a whole batch for the one store over the given number of days, hands back the row count
    // through the pointer and returns the statements used. The last day is included, hence dias -
    // 1.
    auto instrucoes = [&](int dias, int* linhas) {
        const qint64 antes = InstrucoesConferencia();
        ConferenciaLote lote({p}, Dia, Dia.addDays(dias - 1));
        lote.defineParalelo(1);
        const ResultadoLote r = lote.executa();
        EXPECT_FALSE(r.houveFalha) << roteiro().textos().join(QLatin1Char('\n')).toStdString();
        *linhas = int(r.linhas.size());
        return InstrucoesConferencia() - antes;
    };
    int linhas = 0;
    // Of the three desks just number 2 has sts_pdv 0, so one desk and one day give one row.
    const qint64 umCaixaUmDia = instrucoes(1, &linhas);
    EXPECT_EQ(linhas, 1);
    // Brings desks 1 and 3 into the batch. It runs between the two measurements, so it affects
    // neither count: 3 desks x 10 days = 30 rows.
    central.executa(QStringLiteral("update pdv_cx set sts_pdv = 0"));
    const qint64 tresCaixasDezDias = instrucoes(10, &linhas);
    EXPECT_EQ(linhas, 30);
    EXPECT_EQ(umCaixaUmDia, tresCaixasDezDias);
    // store: consolidations, fiscal, non-fiscal, settlements, prescriptions;
    // head office: fiscal and non-fiscal coupons, settlements, prescription items
    EXPECT_EQ(tresCaixasDezDias, 5 + 4);
}
