// The LAVANDA check on a real central database: coupon values read from the
// printed text, found sales (also cancelled ones) marked as imported, totals,
// and the reprocessing flag.
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "pos_check/ConferenciaLavanda.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Compares LAVANDA coupons, whose values are read out of the printed text, with the sales of the
// central database, calling the check directly instead of through a program. SetUp opens the
// application's central connection on the test database and fills in coupons that match, differ,
// are cancelled, have no sale or fall outside the filter. The tests then read the rows and totals
// of ConfereLavanda, the parser ValorCupomLavanda and the flag reset by ReprocessaCupomLavanda.
class ConferenciaLavandaBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("lav")};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        // Builds an SQL expression for a printed coupon: the marker, a label padded to 40
        // characters and the value right-aligned in 13.
        auto texto = [](const char* valor) {
            return QStringLiteral("'CUPOM' || E'\\n' || 'VS28050' || rpad(' TOTAL R$', 40) || lpad('%1', 13) || "
                                  "E'\\nOBRIGADO'")
                .arg(QString::fromLatin1(valor));
        };
        // For branch 3, desk 2 and 10/11, coupons 101 to 104 qualify. 105 has another type, 106
        // another desk and 107 another day.
        central.executa(
            QStringLiteral(
                "insert into lavanda_cupom (id, filial, caixa, numero, data, tipo, texto, flag_processado) values "
                "(1, 3, 2, 101, '2026-11-10', 'VENDA', %1, 1),"
                "(2, 3, 2, 102, '2026-11-10', 'VENDA', 'TOTAL R$ 7.00', 1),"
                "(3, 3, 2, 103, '2026-11-10', 'VENDA', %2, 1),"
                "(4, 3, 2, 104, '2026-11-10', 'VENDA', %3, 1),"
                "(5, 3, 2, 105, '2026-11-10', 'TROCA', %3, 1),"
                "(6, 3, 3, 106, '2026-11-10', 'VENDA', %3, 1),"
                "(7, 3, 2, 107, '2026-11-11', 'VENDA', %3, 1);"
                "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd) values "
                "(1, 3, 501, 2, 101, '2026-11-10', 25.90, 0), (1, 3, 502, 2, 102, '2026-11-10', 7.00, 0),"
                "(1, 3, 503, 2, 103, '2026-11-10', 10.00, 1), (1, 3, 506, 3, 106, '2026-11-10', 5.00, 0)")
                .arg(texto("25.90"), texto("10.00"), texto("5.00")));
    }
    // Runs before the members are destroyed, so the connection is closed by the time the test
    // database object goes away.
    void TearDown() override { conexaoCentral().close(); }
};

} // namespace

TEST(ValorCupomLavanda, Tabela) {
    const QString marca = QStringLiteral("VS28050") + QString(40, u' ');
    struct Caso {
        QString texto;
        qint64 centavos;
    };
    // The value is the 13 characters that start 40 after the marker. A comma works as the decimal
    // separator too: 1234,5 gives 123450 cents. Text that cannot be read counts as zero and raises
    // no error.
    const QList<Caso> casos = {
        {marca + QStringLiteral("        12.34"), 1234},
        {QStringLiteral("xx") + marca + QStringLiteral("       1234,5\nfim"), 123450},
        {marca + QStringLiteral("         0.00"), 0},
        {QStringLiteral("TOTAL 12.34"), 0},           // no marker
        {marca + QStringLiteral("12.34"), 0},         // too short
        {marca + QStringLiteral("     1.234.56"), 0}, // two separators
        {marca + QStringLiteral("          abc"), 0},
        {marca + QStringLiteral("         9.95") + marca, 995}, // first marker counts
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValorCupomLavanda(c.texto).centavos(), c.centavos) << c.texto.toStdString();
}

TEST_F(ConferenciaLavandaBanco, CuponsDoDiaComOsValoresDaMatriz) {
    FiltroLavanda f;
    f.filial = 3;
    f.caixa = 2;
    f.data = QDate(2026, 11, 10);
    const ResultadoLavanda r = ConfereLavanda(f);
    ASSERT_EQ(r.situacao, Situacao::Ok);
    ASSERT_EQ(r.linhas.size(), 4);
    // Coupon 102 has no marker, so its value is 0,00 although the text shows 7.00. Coupon 104 has
    // no sale and gets code 0.
    const QStringList esperadas = {
        "1;0000101;10/11/2026;2;25,90;;25,90;;Importado Matriz;501",
        "2;0000102;10/11/2026;2;0,00;;7,00;;Importado Matriz;502",
        "3;0000103;10/11/2026;2;10,00;;0,00;cancelado;Não Importado Matriz;503", // cancelled: not imported
        "4;0000104;10/11/2026;2;5,00;;0,00;;Não Importado Matriz;0",
    };
    // A cancelled or absent sale marks the row as different, and so does an unequal value, even
    // when the coupon is imported.
    const QList<bool> diferentes = {false, true, true, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.linhas[i].celulas.join(u';'), esperadas[i]);
        EXPECT_EQ(r.linhas[i].diferente, diferentes[i]) << i;
    }
    // 25,90 + 0,00 + 10,00 + 5,00 = 40,90 on the coupon side. The other side leaves out the
    // cancelled sale: 25,90 + 7,00 = 32,90.
    EXPECT_EQ(r.totalPdv.ptBr(), "40,90");
    EXPECT_EQ(r.totalTarimo.ptBr(), "32,90");

    // every cash desk, a coupon range
    f.caixa = -1;
    f.cupomIni = 103;
    f.cupomFim = 106;
    const ResultadoLavanda todos = ConfereLavanda(f);
    // The range includes both ends and gives 103, 104 and 106; 105 is still left out by its type.
    ASSERT_EQ(todos.linhas.size(), 3);
    EXPECT_EQ(todos.linhas[2].celulas.join(u';'), "6;0000106;10/11/2026;3;5,00;;5,00;;Importado Matriz;506");

    f.data = QDate();
    EXPECT_EQ(ConfereLavanda(f).situacao, Situacao::DataInvalida);
}

TEST_F(ConferenciaLavandaBanco, ReprocessarZeraABandeira) {
    // The argument is the row id, here that of coupon 103. The other rows are of branch 3 as well,
    // so their unchanged flags show that it is not taken as a branch.
    ASSERT_TRUE(ReprocessaCupomLavanda(3));
    EXPECT_EQ(central.valor("select string_agg(id || ':' || flag_processado, ',' order by id) from lavanda_cupom "
                            "where id <= 4"),
              "1:1,2:1,3:0,4:1");
}
