// The departures engine: commission and the 30-minute counters at their
// limits, open departures, a delivery across midnight, a clock difference,
// one rider at two branches and the grand total; then the select itself on a
// real central database (filters bound, pending and open departures).
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "riders/Saidas.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Text that does not match the pattern gives an invalid QDateTime rather than an error, so the
// literals must be complete, seconds included.
QDateTime dh(const char* texto) {
    return QDateTime::fromString(QString::fromLatin1(texto), "yyyy-MM-dd HH:mm:ss");
}

// Builds one record. Branches other than 2 are LOJA TRES and riders other than 1 are MARIA, so
// names always agree with codes. A null retorno leaves dtRetorno unset, which is what marks an
// open departure.
RegistroSaida saida(qint32 filial, qint32 mot, qint32 mov, const char* venda, const char* saida, const char* retorno,
                    const char* comissaoMaior = "5.00") {
    RegistroSaida r;
    r.cdFilial = filial;
    r.nmFant = filial == 2 ? "LOJA DOIS" : "LOJA TRES";
    r.cdMot = mot;
    r.nmMot = mot == 1 ? "JOSE DA SILVA SAURO DOS SANTOS" : "MARIA";
    r.cdMov = mov;
    r.cdCx = 1;
    r.nrEcf = 100 + mov;
    r.dtHrVenda = dh(venda);
    r.dtSaida = dh(saida);
    if (retorno)
        r.dtRetorno = dh(retorno);
    // The same sale value in every record makes totals easy to check: six departures give 60,60.
    // The result of deTexto is dereferenced directly, so the text must be a valid amount with a
    // decimal point.
    r.vlrLiqVd = *Dinheiro::deTexto(u"10.10");
    r.vlrComisMaior = *Dinheiro::deTexto(QString::fromLatin1(comissaoMaior));
    return r;
}

} // namespace

TEST(FormataDuracao, HorasMinutosSegundos) {
    EXPECT_EQ(FormataDuracao(0), "00:00:00");
    EXPECT_EQ(FormataDuracao(3600), "01:00:00");
    EXPECT_EQ(FormataDuracao(5400), "01:30:00");
    // 360061 seconds are 100 h, 1 min and 1 s: hours do not wrap at 24 and may take three digits.
    // A negative duration keeps its sign in front of the whole text.
    EXPECT_EQ(FormataDuracao(360000 + 61), "100:01:01");
    EXPECT_EQ(FormataDuracao(-60), "-00:01:00");
}

TEST(MontaLinhasSaidas, TabelaDeCasos) {
    // The seconds noted beside the records run from the sale to the return, not from the
    // departure. The pairs straddle the limits: 299 s earns no commission and 300 s does; 1800 s
    // still counts as under 30 minutes and 1801 s does not. Records of the same rider and branch
    // stand together, since each such group gets its own total row.
    QList<RegistroSaida> r{
        saida(2, 1, 1, "2026-11-02 10:00:00", "2026-11-02 10:01:00", "2026-11-02 10:04:59"), // 299 s
        saida(2, 1, 2, "2026-11-02 11:00:00", "2026-11-02 11:00:00", "2026-11-02 11:05:00"), // 300 s
        saida(2, 1, 3, "2026-11-02 12:00:00", "2026-11-02 12:00:00", "2026-11-02 12:30:00"), // 1800 s
        saida(2, 1, 4, "2026-11-02 13:00:00", "2026-11-02 13:00:00", "2026-11-02 13:30:01"), // 1801 s
        saida(2, 1, 5, "2026-11-02 14:00:00", "2026-11-02 14:05:00", nullptr),               // open
        saida(2, 1, 6, "2026-11-02 23:50:00", "2026-11-02 23:58:00", "2026-11-03 00:15:00"), // midnight
        // the same rider first at the next branch, with a quote
        saida(3, 1, 1, "2026-11-04 09:00:00", "2026-11-04 09:10:00", "2026-11-04 10:00:00"),
        // store clock ahead of the head office: negative times
        saida(3, 2, 2, "2026-11-04 10:00:00", "2026-11-04 09:59:00", "2026-11-04 09:58:00", "0"),
    };
    r[6].dtEmiOrc = QDate(2026, 11, 4);
    // Only the time of day matters here; the date 1899-12-30 is ignored and the quote's day comes
    // from dtEmiOrc. From 08:45:30 to the return at 10:00:00 is 01:14:30, the value expected in
    // column 16.
    r[6].hrEmiOrc = dh("1899-12-30 08:45:30");
    r[6].enderEntg = "  RUA DAS FLORES 10 ";

    const QList<LinhaSaida> l = MontaLinhasSaidas(r);
    // Eight departures, one total for each of the three rider and branch groups, and the grand
    // total.
    ASSERT_EQ(l.size(), 8 + 3 + 1);
    // Lists just the cells worth checking in a row, as column and text. Rows count from 0 and
    // include the total rows, but no header.
    struct Caso {
        int linha;
        QList<std::pair<int, QString>> celulas;
    };
    // In row 6 four departures earn 5,00, giving 20,00; the open one and the 299 s one earn
    // nothing. The open departure still counts in the 006 and in the 60,60, but in neither time
    // counter, so 4 + 1 is one short of 6. Negative times count as under 30 minutes. The grand
    // total adds the groups: 20,00 + 5,00 + 0,00 = 25,00, and 8 × 10,10 = 80,80.
    const QList<Caso> casos{
        {0,
         {{0, "1-Jose da Silva Sauro d"},
          {2, "0,00"},
          {3, "0001"},
          {4, "000101"},
          {5, "10,10"},
          {12, "00:01:00"},
          {15, "00:04:59"},
          {17, "Não"},
          {18, "2"},
          {19, "1"}}},
        {1, {{2, "5,00"}, {15, "00:05:00"}}},
        {2, {{2, "5,00"}, {15, "00:30:00"}}},
        {3, {{2, "5,00"}, {15, "00:30:01"}}},
        {4,
         {{2, "0,00"},
          {10, "02/11/2026"},
          {11, "14:05:00"},
          {12, "00:05:00"},
          {13, ""},
          {14, ""},
          {15, ""},
          {16, ""},
          {17, "Sim"}}},
        {5,
         {{2, "5,00"},
          {8, "02/11/2026"},
          {9, "23:50:00"},
          {12, "00:08:00"},
          {13, "03/11/2026"},
          {14, "00:15:00"},
          {15, "00:25:00"},
          {16, ""}}},
        {6,
         {{0, "Tot. Entregador filial:"},
          {1, "LOJA DOIS"},
          {2, "20,00"},
          {5, "60,60"},
          {6, "T.Entregas ="},
          {7, "006"},
          {8, "< 30 min:004"},
          {9, "> 30 min:001"},
          {18, ""},
          {19, ""}}},
        {7, {{1, "Rua das Flores 10"}, {2, "5,00"}, {6, "04/11/2026"}, {7, "08:45:30"}, {16, "01:14:30"}}},
        {8,
         {{0, "Tot. Entregador filial:"},
          {1, "LOJA TRES"},
          {2, "5,00"},
          {7, "001"},
          {8, "< 30 min:000"},
          {9, "> 30 min:001"}}},
        {9, {{0, "2-Maria"}, {2, "0,00"}, {12, "-00:01:00"}, {15, "-00:02:00"}}},
        {10, {{1, "LOJA TRES"}, {7, "001"}, {8, "< 30 min:001"}, {9, "> 30 min:000"}}},
        {11,
         {{0, "TOTAL GERAL.:"},
          {1, ""},
          {2, "25,00"},
          {5, "80,80"},
          {7, "008"},
          {8, "< 30 min:005"},
          {9, "> 30 min:002"}}},
    };
    for (const Caso& c : casos)
        for (const auto& [coluna, esperado] : c.celulas) {
            SCOPED_TRACE(testing::Message() << "linha " << c.linha << " coluna " << coluna);
            // Stops before the cell is indexed if the row is short; total rows must have the full
            // set of columns too.
            ASSERT_EQ(l[c.linha].celulas.size(), ColunasSaidas);
            EXPECT_EQ(l[c.linha].celulas[coluna], esperado);
        }
    // Checks the flag in both directions: set on the three group totals and the grand total, clear
    // on every departure.
    for (int i = 0; i < l.size(); ++i)
        EXPECT_EQ(l[i].total, i == 6 || i == 8 || i == 10 || i == 11) << i;
}

// An empty list still gives the grand total row, with zero counts. ConsultaSaidas differs: without
// records it returns no rows at all, as the last test checks.
TEST(MontaLinhasSaidas, SemLinhasSoOTotalGeral) {
    const QList<LinhaSaida> l = MontaLinhasSaidas({});
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].celulas[7], "000");
}

// --- the select --------------------------------------------------------------

class SaidasBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("msc")};

    // The company code and database type are set in the global state, and the central connection
    // is opened, before ConsultaSaidas runs, since the filter passed to it carries none of them.
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        // Quote 55 exists at both branches with different addresses, so matching on the number
        // alone would pick up the wrong one or duplicate rows. Departure (2, 5) falls one day
        // after the period and (3, 2) has a return but is listed as pending. Rider 3 has no
        // commission line.
        central.executa(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 2, 'LOJA DOIS'), (1, 3, 'LOJA TRES');"
            "insert into glb_motoq (cd_mot, nm_mot) values (1, 'ANA'), (2, 'BRUNO'), (3, 'CAIO');"
            "insert into glb_motoq_comis values (1, 1, '00:20', 3.50), (1, 2, '00:40', 7.25), (2, 1, '00:30', 4);"
            "insert into est_orc (cd_emp, cd_filial, cd_orc, dt_emi, hr_emi, ender_entg) values "
            " (1, 2, 55, '2026-11-01', '2026-11-01 09:30:00', 'RUA A'), (1, 3, 55, '2026-11-01', null, 'RUA B');"
            "insert into est_mov_motoq (cd_filial, cd_mov, cd_mot, cd_cx, nr_ecf, dt_hr_venda, dt_orc, nr_orc,"
            " vlr_liq_vd, dt_saida, dt_retorno, dt_vd) values"
            " (2, 1, 1, 1, 10, '2026-11-01 10:00', null, 55, 1234.56, '2026-11-01 10:05', '2026-11-01 10:30', "
            "'2026-11-01'),"
            " (2, 2, 1, 1, 11, '2026-11-01 09:00', null, 0, 1.01, '2026-11-01 09:05', null, '2026-11-01'),"
            " (2, 3, 2, 1, 12, '2026-11-01 09:00', null, null, 2, '2026-11-01 09:05', '2026-11-01 09:40', "
            "'2026-11-01'),"
            " (2, 4, 1, 1, 13, '2026-11-30 09:00', null, null, 3, '2026-11-30 09:05', '2026-11-30 09:40', "
            "'2026-11-30'),"
            " (2, 5, 1, 1, 14, '2026-12-01 09:00', null, null, 3, '2026-12-01 09:05', '2026-12-01 09:40', "
            "'2026-12-01'),"
            " (3, 1, 1, 2, 10, '2026-11-02 08:00', null, 55, 5, '2026-11-02 08:05', '2026-11-02 08:20', '2026-11-02'),"
            " (3, 2, 3, 2, 11, '2026-11-02 08:00', null, null, 6, '2026-11-02 08:05', '2026-11-02 08:20', "
            "'2026-11-02');"
            "insert into est_mov_motoq_pendente values (3, 2)");
    }
    // Closes the shared connection before the fixture's database object is destroyed, so the next
    // SetUp can open it on another database.
    void TearDown() override { conexaoCentral().close(); }
};

TEST_F(SaidasBanco, FiltrosOrdemEValoresExatos) {
    FiltroSaidas f;
    f.de = QDate(2026, 11, 1);
    f.ate = QDate(2026, 11, 30);
    // Only the period is set: empty lists mean no restriction by branch or rider, and by default
    // only departures with a return are shown.
    ResultadoSaidas r = ConsultaSaidas(f);
    ASSERT_TRUE(r.ok);
    // open (2,2), out of period (2,5) and pending (3,2) left out
    QStringList chaves;
    for (const RegistroSaida& s : r.registros)
        chaves << QStringLiteral("%1/%2").arg(s.cdFilial).arg(s.cdMov);
    // Ordered by branch, then rider, then time, which is why 2/4 of rider 1 comes before 2/3 of
    // rider 2. MontaLinhasSaidas needs this order to give one total per group.
    EXPECT_EQ(chaves, (QStringList{"2/1", "2/4", "2/3", "3/1"}));
    const RegistroSaida& a = r.registros[0];
    // Amounts are compared in whole cents, so no rounding can hide a difference.
    EXPECT_EQ(a.vlrLiqVd.centavos(), 123456);
    // The highest of rider 1's two lines, 3.50 and 7.25, is taken whatever the delivery time.
    EXPECT_EQ(a.vlrComisMaior.centavos(), 725);
    EXPECT_EQ(a.dtEmiOrc, QDate(2026, 11, 1));
    EXPECT_EQ(a.hrEmiOrc.time(), QTime(9, 30));
    EXPECT_EQ(a.nmFant, "LOJA DOIS");
    EXPECT_EQ(r.registros[2].vlrComisMaior.centavos(), 400);
    EXPECT_EQ(r.registros[3].enderEntg, "RUA B"); // the quote of its own branch
    // 7,25 for each of rider 1's three deliveries plus 4,00 for rider 2: 21,75 + 4,00 = 25,75.
    EXPECT_EQ(r.linhas.last().celulas[2], "25,75");

    // bound lists; open and pending ones shown when asked
    f.filiais = {2, 3};
    f.motoqueiros = {1, 3};
    // Turning this off brings in both the open 2/2 and the pending 3/2. Rider 2 is not in the
    // list, so 2/3 drops out.
    f.somenteComRetorno = false;
    r = ConsultaSaidas(f);
    chaves.clear();
    for (const RegistroSaida& s : r.registros)
        chaves << QStringLiteral("%1/%2").arg(s.cdFilial).arg(s.cdMov);
    // 2/2 comes before 2/1 because it was sold an hour earlier; the movement number does not
    // decide the order.
    EXPECT_EQ(chaves, (QStringList{"2/2", "2/1", "2/4", "3/1", "3/2"}));
    EXPECT_EQ(r.linhas[0].celulas[17], "Sim");
    // A rider without commission lines must stay in the result with zero instead of being lost.
    EXPECT_EQ(r.registros.last().vlrComisMaior.centavos(), 0); // rider without commission lines

    // A branch without departures is not a failure: ok stays true and only the lists are empty, so
    // callers have to check both.
    f.filiais = {9};
    r = ConsultaSaidas(f);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.registros.isEmpty());
    EXPECT_TRUE(r.linhas.isEmpty());
}
