#include <gtest/gtest.h>

#include "core/interface/Terminal.h"

using tarimo::CampoCsv;

// A report line is split on ";" and on line ends by whatever reads it; a
// field holding either, or a quote, must come back whole.
TEST(CampoCsvTeste, AspasSomenteQuandoOCampoAsExige) {
    struct Caso {
        const char* entrada;
        const char* esperado;
    };
    const Caso casos[] = {
        {"", ""},
        {"FARMACIA CENTRAL", "FARMACIA CENTRAL"},
        {"1234,56", "1234,56"},
        {"A;B", "\"A;B\""},
        {"D\"AVILA", "\"D\"\"AVILA\""},
        {"linha 1\nlinha 2", "\"linha 1\nlinha 2\""},
        {"fim\r", "\"fim\r\""},
        {"\"", "\"\"\"\""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CampoCsv(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
}

TEST(ImprimeTabelaTeste, ColunasAlinhadasOuCsv) {
    const QStringList cab = {QStringLiteral("Filial"), QStringLiteral("Nome"), QStringLiteral("Valor")};
    const QList<QStringList> linhas = {{QStringLiteral("2"), QStringLiteral("A;B"), QStringLiteral("10,00")},
                                       {QStringLiteral("10"), QStringLiteral("C"), QStringLiteral("1234,56")}};
    QString texto;
    {
        QTextStream s(&texto);
        tarimo::ImprimeTabela(s, cab, linhas, {false, false, true}, false);
    }
    EXPECT_EQ(texto, QStringLiteral("Filial  Nome    Valor\n"
                                    "2       A;B     10,00\n"
                                    "10      C     1234,56\n"));
    QString csv;
    {
        QTextStream s(&csv);
        tarimo::ImprimeTabela(s, cab, linhas, {false, false, true}, true, {1});
    }
    // Hidden columns are a text-form matter; the CSV keeps every field.
    EXPECT_EQ(csv, QStringLiteral("Filial;Nome;Valor\n2;\"A;B\";10,00\n10;C;1234,56\n"));
}
