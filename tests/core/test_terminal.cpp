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
