// Exact money: the texts it reads, the text it shows, and a NUMERIC column.
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/dados/Dinheiro.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Checks money kept as a whole number of centavos, from the text it is read from, through sums and
// display, to a database column and back. Both text tables share this case type, where nullopt
// means the text must be refused rather than read as zero. One reader takes the point as decimal
// mark and the other takes the comma, so the same text can mean different amounts: "1.500" is
// 1500,00 to the Brazilian reader. The last group needs the test database and repeats its round
// trip once per ODBC driver.
struct Caso {
    const char* texto;
    std::optional<qint64> centavos;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso.
// Without it a failing case would be named by the raw bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << '"' << c.texto << '"';
}

// Turns the amount into a plain number, so a failure prints centavos, and keeps a refused text
// distinct from zero.
std::optional<qint64> centavosDe(const std::optional<Dinheiro>& d) {
    return d ? std::optional<qint64>(d->centavos()) : std::nullopt;
}

// Empty fixtures over the same case type; two names are needed so that each reader gets its own
// table.
class DinheiroDeTexto : public ::testing::TestWithParam<Caso> {};
class DinheiroDePtBr : public ::testing::TestWithParam<Caso> {};

} // namespace

// NUMERIC columns as QODBC gives them with HighPrecision.
TEST_P(DinheiroDeTexto, LeNumeric) {
    EXPECT_EQ(centavosDe(Dinheiro::deTexto(QString::fromUtf8(GetParam().texto))), GetParam().centavos);
}
// Rounding works on the third decimal: 1.2349 is 123.49 centavos and gives 123, while 1.235 is
// 123.5 and gives 124. The size limit is on digits, not on overflow: sixteen before the point
// pass, seventeen are refused although that amount in centavos would still fit in qint64. Leading
// zeros and outer spaces are accepted, inner spaces are not.
INSTANTIATE_TEST_SUITE_P(
    Tabela, DinheiroDeTexto,
    ::testing::Values(Caso{"1234.5", 123450}, Caso{"-0.10", -10}, Caso{"12", 1200}, Caso{"0", 0}, Caso{" 7.25 ", 725},
                      Caso{".5", 50}, Caso{"+3", 300}, Caso{"0000001.00", 100},
                      // half away from zero
                      Caso{"0.005", 1}, Caso{"-0.005", -1}, Caso{"1.2349", 123}, Caso{"1.235", 124},
                      Caso{"-1.2350", -124}, Caso{"9999999999999999.99", 999999999999999999},
                      // refused
                      Caso{"", std::nullopt}, Caso{"1e3", std::nullopt}, Caso{"1,5", std::nullopt},
                      Caso{"1.2.3", std::nullopt}, Caso{"-", std::nullopt}, Caso{".", std::nullopt},
                      Caso{"abc", std::nullopt}, Caso{"12345678901234567", std::nullopt}, Caso{"1 000", std::nullopt}));

// Brazilian text: the dot groups thousands and never stands for the point.
TEST_P(DinheiroDePtBr, LeTextoBrasileiro) {
    EXPECT_EQ(centavosDe(Dinheiro::dePtBr(QString::fromUtf8(GetParam().texto))), GetParam().centavos);
}
// Dots are optional, but where present they must group by three: "1234,56" passes and "1.23,4"
// does not. A comma needs at least one digit after it, though none before it. Further decimals are
// rounded: "1.234.567,891" gives 123456789.
INSTANTIATE_TEST_SUITE_P(Tabela, DinheiroDePtBr,
                         ::testing::Values(Caso{"1.234,56", 123456}, Caso{"1234,56", 123456}, Caso{"-12,3", -1230},
                                           Caso{"0,10", 10}, Caso{"12", 1200}, Caso{"1.500", 150000},
                                           Caso{"1.234.567,891", 123456789}, Caso{"-0,005", -1}, Caso{",5", 50},
                                           Caso{"1234.56", std::nullopt}, Caso{"1.23,4", std::nullopt},
                                           Caso{"1.2345,00", std::nullopt}, Caso{"12,", std::nullopt},
                                           Caso{"1,2,3", std::nullopt}, Caso{"", std::nullopt},
                                           Caso{"R$ 1,00", std::nullopt}));

TEST(Dinheiro, MostraNoFormatoBrasileiroQualquerQueSejaOLocalDaMaquina) {
    // A default-constructed QLocale copies the current default, which is put back at the end of
    // the test.
    const QLocale anterior;
    // American separators are the reverse of the Brazilian ones, so formatting that leaned on the
    // default locale would show 1,234.56 and fail.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The case of -50 guards the sign: -50 / 100 is 0 in whole numbers, so a minus taken from the
    // integer part would be lost.
    const std::pair<qint64, const char*> casos[] = {
        {123456, "1.234,56"}, {0, "0,00"}, {-1230, "-12,30"},
        {-50, "-0,50"},       {5, "0,05"}, {123456789012, "1.234.567.890,12"},
        {100000, "1.000,00"},
    };
    for (const auto& [centavos, esperado] : casos)
        EXPECT_EQ(Dinheiro::deCentavos(centavos).ptBr(), QString::fromUtf8(esperado)) << centavos;
    // This form has a point and no grouping, and deTexto can read it back.
    EXPECT_EQ(Dinheiro::deCentavos(-1230).texto(), QStringLiteral("-12.30"));
    EXPECT_EQ(Dinheiro::deCentavos(-5).texto(), QStringLiteral("-0.05"));
    EXPECT_EQ(Dinheiro().texto(), QStringLiteral("0.00"));
    // The most negative value still has a magnitude to show.
    EXPECT_FALSE(Dinheiro::deCentavos(std::numeric_limits<qint64>::min()).ptBr().contains(u'+'));
    QLocale::setDefault(anterior);
}

TEST(Dinheiro, ContasSaoExatas) {
    // Ten times 10 centavos is exactly 100. The same sum in doubles ends at 0.9999999999999999,
    // and 0.1 + 0.2 does not equal 0.3.
    Dinheiro soma;
    for (int i = 0; i < 10; ++i)
        soma += *Dinheiro::dePtBr(QStringLiteral("0,10"));
    EXPECT_EQ(soma, Dinheiro::deInteiro(1));
    EXPECT_EQ(*Dinheiro::deTexto(QStringLiteral("0.1")) + *Dinheiro::deTexto(QStringLiteral("0.2")),
              *Dinheiro::deTexto(QStringLiteral("0.3")));
    EXPECT_LT(Dinheiro::deCentavos(-1), Dinheiro());
    EXPECT_EQ((Dinheiro::deInteiro(5) - Dinheiro::deCentavos(1)).ptBr(), QStringLiteral("4,99"));
}

TEST(Dinheiro, LeValoresDeConsulta) {
    // An integer from a query counts whole units, not centavos: 12 becomes 1200.
    EXPECT_EQ(centavosDe(Dinheiro::deVariant(QVariant(qlonglong(12)))), 1200);
    EXPECT_EQ(centavosDe(Dinheiro::deVariant(QVariant(QStringLiteral("1234.5")))), 123450);
    // A double is read through its shortest text: 1.005 is not 1.00499999...
    EXPECT_EQ(centavosDe(Dinheiro::deVariant(QVariant(1.005))), 101);
    // The double sum is 0.30000000000000004, which rounds to 30 centavos.
    EXPECT_EQ(centavosDe(Dinheiro::deVariant(QVariant(0.1 + 0.2))), 30);
    // Very small and large doubles may be written with an exponent, a form deTexto refuses in
    // "1e3", yet here they must still give an amount.
    EXPECT_EQ(centavosDe(Dinheiro::deVariant(QVariant(1e-7))), 0);
    EXPECT_EQ(centavosDe(Dinheiro::deVariant(QVariant(1.5e10))), 1500000000000);
    // NULL is no amount, whether the variant is empty or carries a type, as on the next line.
    // Neither may turn into 0,00.
    EXPECT_EQ(Dinheiro::deVariant(QVariant()), std::nullopt);
    EXPECT_EQ(Dinheiro::deVariant(QVariant(QMetaType(QMetaType::QString))), std::nullopt);
}

// The bound decimal text lands exactly in a NUMERIC column, is found by an
// equality filter, and reads back as the same value, through both psqlODBC
// drivers the connection strings name.
class DinheiroNoBanco : public ::testing::TestWithParam<const char*> {};

TEST_P(DinheiroNoBanco, IdaEVoltaPorColunaNumeric) {
    BancoTeste banco;
    banco.executa(QStringLiteral("create table valores (id int primary key, valor numeric(18,2));"));
    // The driver's last word makes the name unique, for example dinheiro_Unicode, so the two runs
    // do not replace each other's connection.
    const QString nomeConexao = QStringLiteral("dinheiro_%1").arg(QString::fromUtf8(GetParam()).split(u' ').last());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nomeConexao);
    // Only the driver name inside the connection string is swapped; for the Unicode run the text
    // stays the same.
    db.setDatabaseName(
        banco.stringOdbc().replace(QStringLiteral("{PostgreSQL Unicode}"), QStringLiteral("{%1}").arg(GetParam())));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    const QStringList textos = {QStringLiteral("0,10"), QStringLiteral("0,20"), QStringLiteral("-12,30"),
                                QStringLiteral("1.234.567.890.123,45"), QStringLiteral("0,00")};
    // Keeps the expected amounts in insertion order. The id of each row is its index here, which
    // the lookups below depend on.
    QList<Dinheiro> valores;
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into valores (id, valor) values (?, ?)")));
        for (int i = 0; i < textos.size(); ++i) {
            valores.append(*Dinheiro::dePtBr(textos[i]));
            q.addBindValue(i);
            q.addBindValue(valores.last().paraSql());
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    // Asks banco for the stored text, without passing through Dinheiro, so a mistake in writing
    // cannot be hidden by the same mistake in reading.
    EXPECT_EQ(banco.valor(QStringLiteral("select valor from valores where id = 3")),
              QStringLiteral("1234567890123.45"));
    // Rows 0 and 1 hold 0.10 and 0.20, and the column adds them exactly.
    EXPECT_EQ(banco.valor(QStringLiteral("select sum(valor) from valores where id < 2")), QStringLiteral("0.30"));

    QSqlQuery q(db);
    // Set before the query runs, so that NUMERIC values arrive as text. Qt's default policy would
    // pass them through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(q.prepare(QStringLiteral("select id, valor from valores where valor = ?")));
    // The equality only finds the row if the bound value matches the stored one to the centavo.
    q.addBindValue(valores[3].paraSql());
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(Dinheiro::deVariant(q.value(1)), valores[3]);
    EXPECT_EQ(Dinheiro::deVariant(q.value(1))->ptBr(), QStringLiteral("1.234.567.890.123,45"));

    // Runs on the same query object, which keeps the precision policy. The ordering by id lines
    // the rows up with valores.
    ASSERT_TRUE(q.exec(QStringLiteral("select valor from valores order by id")));
    for (const Dinheiro& esperado : valores) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Dinheiro::deVariant(q.value(0)), esperado);
    }
    db.close();
}
INSTANTIATE_TEST_SUITE_P(Drivers, DinheiroNoBanco, ::testing::Values("PostgreSQL Unicode", "PostgreSQL ANSI"));
