// The fiscal memory format: rows read by name and typed, Double and Currency
// files alike, the rate texts and the discount percentage.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pos_check/MemoriaFiscal.h"

using namespace tarimo;

namespace {

// Gives the test its own copy in the temporary directory, so opening it never touches the shared
// fixture, and returns the copy's path ready for abre.
QString copiaFixture(const QTemporaryDir& dir, const char* nome) {
    const QString destino = dir.filePath(QString::fromUtf8(nome));
    QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/") + QString::fromUtf8(nome), destino);
    // QFile::copy carries the source's permissions over, so a read-only fixture would otherwise
    // give a read-only copy.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    return destino;
}

} // namespace

// Runs the same literal expectations over both files, so a difference in how Double and Currency
// columns are read shows up as a failure in just one of the two traces.
TEST(MemoriaFiscal, DoubleECurrencyDaoAsMesmasLinhas) {
    QTemporaryDir dir;
    for (const char* nome : {"memoria_fiscal.mdb", "memoria_fiscal_currency.mdb"}) {
        SCOPED_TRACE(nome);
        MemoriaFiscal m;
        Falha f;
        ASSERT_TRUE(m.abre(copiaFixture(dir, nome), &f)) << f.texto.toStdString();
        auto cupons = m.cupons(&f);
        auto itens = m.itens(&f);
        auto aliquotas = m.aliquotas(&f);
        // The three results are tested before they are dereferenced below; f carries the reason if
        // one of them is empty.
        ASSERT_TRUE(cupons && itens && aliquotas) << f.texto.toStdString();
        ASSERT_EQ(cupons->size(), 10);
        ASSERT_EQ(itens->size(), 26);
        ASSERT_EQ(aliquotas->size(), 7);
        // Rows are picked by position from here on, so these checks also pin the order in which
        // the rows come back.
        const CupomMemoriaFiscal& c2 = (*cupons)[1];
        EXPECT_EQ(c2.coo, 1002);
        EXPECT_EQ(c2.ccf, 502);
        EXPECT_EQ(c2.subTotal.centavos(), 3892);
        EXPECT_EQ(c2.valorDesconto.centavos(), 150);
        EXPECT_EQ(c2.total.centavos(), 3742);
        EXPECT_EQ(c2.nome, QStringLiteral("MARIA DA SILVA"));
        // A null total reads as zero centavos, and only totalNulo tells it apart from a real zero.
        EXPECT_TRUE((*cupons)[7].totalNulo);
        EXPECT_EQ((*cupons)[7].total.centavos(), 0);
        EXPECT_TRUE((*cupons)[3].cancelado);
        EXPECT_FALSE((*cupons)[0].cancelado);
        EXPECT_EQ((*cupons)[9].horaInicio, QDateTime(QDate(2026, 11, 11), QTime(17, 29, 16), Qt::UTC));
        const ItemMemoriaFiscal& i = (*itens)[12]; // 1006 item 1: 9.95
        EXPECT_EQ(i.coo, 1006);
        EXPECT_EQ(i.ordem, 1);
        EXPECT_EQ(i.codigoItem, 100011);
        // Unit values count ten-thousandths while totals count centavos: 9.95 is 99500 here and
        // 995 on the next line.
        EXPECT_EQ(i.valorUnitario, 99500);
        EXPECT_EQ(i.valorTotal.centavos(), 995);
        // Quantities use the same ten-thousandths, so 12500 stands for 1.25.
        EXPECT_EQ((*itens)[11].quantidade, 12500);
        EXPECT_EQ((*itens)[6].cancelado, true);
        EXPECT_EQ((*itens)[3].valorDesconto.centavos(), 150);
        EXPECT_EQ((*itens)[13].situacao, QStringLiteral("T4"));
    }
}

// The check reads only the coupons, so a file without items passes there;
// the import needs the items and is refused naming the table.
TEST(MemoriaFiscal, TabelaAusenteRecusaSoQuemPrecisaDela) {
    // Declared before the readers, so it is destroyed after them and the files outlive the objects
    // that opened them.
    QTemporaryDir dir;
    MemoriaFiscal m;
    ASSERT_TRUE(m.abre(copiaFixture(dir, "memoria_fiscal_sem_itens.mdb")));
    Falha f;
    auto cupons = m.cupons(&f);
    ASSERT_TRUE(cupons.has_value()) << f.texto.toStdString();
    EXPECT_EQ(cupons->size(), 2);
    EXPECT_FALSE(m.itens(&f).has_value());
    EXPECT_TRUE(f.texto.contains(QStringLiteral("ItensPorCupom"))) << f.texto.toStdString();

    MemoriaFiscal vazia;
    ASSERT_TRUE(vazia.abre(copiaFixture(dir, "memoria_fiscal_vazia.mdb")));
    // An empty table gives a list of size 0, whereas a missing table gives no list at all.
    EXPECT_EQ(vazia.cupons()->size(), 0);
    EXPECT_EQ(vazia.itens()->size(), 0);

    // a file of another format: the coupon table is missing
    MemoriaFiscal outra;
    ASSERT_TRUE(outra.abre(copiaFixture(dir, "curva_parametros.mdb")));
    EXPECT_FALSE(outra.cupons(&f).has_value());
    EXPECT_TRUE(f.texto.contains(QStringLiteral("CuponsFiscais"))) << f.texto.toStdString();
}

TEST(MemoriaFiscal, AliquotasLidasEmQualquerForma) {
    struct Caso {
        const char* texto;
        const char* codigo;
        qint64 taxa;
    };
    // Rates are hundredths of a percent: "17,00%" gives 1700, and "4,125" is 412.5 hundredths,
    // rounded up to 413. Blank text and text with two commas fall back to code 040 with rate 0.
    const Caso casos[] = {{"17,00%", "000", 1700}, {"18%", "000", 1800},  {"12,5", "000", 1250}, {"12.5", "000", 1250},
                          {" 7 % ", "000", 700},   {"4,125", "000", 413}, {"F1", "060", 0},      {"f", "060", 0},
                          {"I", "040", 0},         {"N", "040", 0},       {"", "040", 0},        {"1,2,3", "040", 0}};
    for (const Caso& c : casos) {
        const TributacaoItem t = InterpretaAliquota(QString::fromUtf8(c.texto));
        EXPECT_EQ(t.cdTribFc, QString::fromUtf8(c.codigo)) << c.texto;
        EXPECT_EQ(t.taxaCentesimos, c.taxa) << c.texto;
    }
}

// Quantity and unit value come in ten-thousandths, the result in hundredths of a percent.
TEST(MemoriaFiscal, PercentualDeDesconto) {
    // 1.50 on 3 x 2.49 -> 20.08%; 0.99 on 1 x 9.99 -> 9.91%
    EXPECT_EQ(PercentualDesconto(Dinheiro::deCentavos(150), 30000, 24900), 2008);
    // 0.99 / 9.99 is 9.9099%, so truncating would give 990; the expected 991 fixes rounding to
    // nearest.
    EXPECT_EQ(PercentualDesconto(Dinheiro::deCentavos(99), 10000, 99900), 991);
    EXPECT_EQ(PercentualDesconto(Dinheiro::deCentavos(0), 10000, 99900), 0);
    // undefined: quantity or unit value 0
    EXPECT_EQ(PercentualDesconto(Dinheiro::deCentavos(100), 0, 129000), 0);
    EXPECT_EQ(PercentualDesconto(Dinheiro::deCentavos(100), 10000, 0), 0);
}
