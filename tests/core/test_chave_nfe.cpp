// Access key checks: the key alone (numeric and alphanumeric emitters, each
// rule failing) and the key against the invoice it is written to.
#include <gtest/gtest.h>

#include "core/interface/ChaveNfe.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Keys built by hand from the published layout (check digit computed apart).
const QString Numerica = QStringLiteral(
    "35261111222333000181550010000047111123456787"); // CNPJ 11.222.333/0001-81, 55, série 1, nº 4711, 11/2026
const QString Alfanumerica =
    QStringLiteral("35261112ABC34501DE35550070000001201123456784"); // CNPJ 12.ABC.345/01DE-35, série 7, nº 120
const QString DeCpf =
    QStringLiteral("35261100052998224725650010000000551123456780"); // CPF 529.982.247-25, NFC-e 65, nº 55

} // namespace

TEST(ChaveNfe, ValidaChaveNfe) {
    struct Caso {
        QString chave;
        QString motivo; // empty: valid
    };
    const QList<Caso> casos = {
        {Numerica, {}},
        {Alfanumerica, {}},
        {DeCpf, {}},
        {QStringLiteral("  ") + Numerica + QStringLiteral(" "), {}}, // a padded column
        {QString(), "Chave não informada"},
        {QStringLiteral("   "), "Chave não informada"},
        {Numerica.left(43), "Chave com 43 caracteres (deve ter 44)"},
        {Numerica + QLatin1Char('0'), "Chave com 45 caracteres (deve ter 44)"},
        // letters only where the emitter's CNPJ base lies (positions 7 to 18)
        {QStringLiteral("3A261111222333000181550010000047111123456787"), "Caractere inválido na posição 2 da chave"},
        {QStringLiteral("35261112ABC34501DE3A550070000001201123456784"), "Caractere inválido na posição 20 da chave"},
        {QStringLiteral("35261112abc34501de35550070000001201123456784"), "Caractere inválido na posição 9 da chave"},
        {Numerica.left(43) + QLatin1Char('8'), "Dígito verificador da chave inválido"},
        {Alfanumerica.left(43) + QLatin1Char('5'), "Dígito verificador da chave inválido"},
        // right check digit, each other rule failing
        {QStringLiteral("99261111222333000181550010000047111123456784"), "UF 99 da chave inválida"},
        {QStringLiteral("20261111222333000181550010000047111123456784"), "UF 20 da chave inválida"},
        {QStringLiteral("35261111222333000181570010000047111123456784"), "Modelo 57 da chave não é 55 nem 65"},
        {QStringLiteral("35261111222333000180550010000047111123456785"), "CNPJ/CPF do emitente da chave inválido"},
        {QStringLiteral("35261100052998224726550010000047111123456780"), "CNPJ/CPF do emitente da chave inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        EXPECT_EQ(ValidaChaveNfe(c.chave), c.motivo);
    }
    EXPECT_TRUE(roteiro().mensagens.isEmpty()); // silent
}

TEST(ChaveNfe, ConfereChaveComANota) {
    struct Caso {
        QString chave;
        NotaDaChave nota;
        QString motivo;
    };
    const QDate novembro(2026, 11, 20);
    const QList<Caso> casos = {
        {Numerica, {"4711", "1", novembro, "11.222.333/0001-81"}, {}},
        {Numerica, {"0004711", "001", novembro, "11222333000181"}, {}},
        {Alfanumerica, {"120", "7", QDate(2026, 11, 1), "12.ABC.345/01DE-35"}, {}},
        {Alfanumerica, {"120", "7", QDate(2026, 11, 1), "12abc34501de35"}, {}},
        {DeCpf, {"55", "1", novembro, "529.982.247-25"}, {}},
        // unknown fields are not compared; a series that is no number neither
        {Numerica, {}, {}},
        {Numerica, {"4711", "U", novembro, ""}, {}},
        {Numerica, {"47110", "1", novembro, ""}, "Número da chave (4711) difere da nota"},
        {Numerica, {"471", "1", novembro, ""}, "Número da chave (4711) difere da nota"},
        {Numerica, {"4711", "2", novembro, ""}, "Série da chave (1) difere da nota"},
        {Numerica, {"4711", "1", QDate(2026, 10, 31), ""}, "Mês de emissão da chave (11/26) difere da nota"},
        {Numerica, {"4711", "1", QDate(2025, 11, 20), ""}, "Mês de emissão da chave (11/26) difere da nota"},
        {Numerica, {"4711", "1", novembro, "11.222.333/0002-62"}, "Emitente da chave difere do documento da nota"},
        {DeCpf, {"55", "1", novembro, "123.456.789-09"}, "Emitente da chave difere do documento da nota"},
        // the key's own faults come first
        {Numerica.left(43) + QLatin1Char('0'), {"4711", "1", novembro, ""}, "Dígito verificador da chave inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave.toStdString() + " " + c.nota.numero.toStdString());
        EXPECT_EQ(ConfereChaveNfe(c.chave, c.nota), c.motivo);
    }
}
