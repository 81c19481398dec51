// CPF and CNPJ read from outside text, the alphanumeric CNPJ included.
#include <gtest/gtest.h>

#include "core/interface/Documento.h"
#include "core/interface/Entrada.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

TEST(Documento, LeDocumentoCpfCnpj) {
    struct Caso {
        const char* texto;
        const char* numero;
        int pessoa, tipo;
    };
    const Caso casos[] = {
        {"529.982.247-25", "52998224725", 0, 1},
        {" 123 456 789 09 ", "12345678909", 0, 1},
        {"529.982.247-26", "", 0, 0}, // wrong check digit
        {"111.111.111-11", "", 0, 0}, // one digit repeated passes the check digits
        {"00000000000", "", 0, 0},
        {"11.222.333/0001-81", "11222333000181", 1, 2},
        {"11222333000181", "11222333000181", 1, 2},
        {"12.ABC.345/01DE-35", "12ABC34501DE35", 1, 2}, // alphanumeric CNPJ
        {"12.abc.345/01de-35", "12ABC34501DE35", 1, 2},
        {"12.ABC.345/01DE-36", "", 0, 0},
        {"12.ABC.345/01DE-3A", "", 0, 0}, // check digits are digits
        {"AB.123.456/0001-10", "AB123456000110", 1, 2},
        {"5299822472", "", 0, 0},         // ten digits
        {"52998224725X", "", 0, 0},       // a letter in a CPF makes 12 characters
        {"12.ÀBC.345/01DE-35", "", 0, 0}, // accented letters are no CNPJ characters
        {"", "", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const DocumentoCpfCnpj d = LeDocumentoCpfCnpj(QString::fromUtf8(c.texto));
        EXPECT_EQ(d.numero, QString::fromLatin1(c.numero));
        EXPECT_EQ(d.pessoa, c.pessoa);
        EXPECT_EQ(d.tipo, c.tipo);
    }
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
}

TEST(Documento, ValidaCpfCnpjAceitaCnpjAlfanumericoComMascara) {
    EXPECT_TRUE(ValidaCpfCnpj(QStringLiteral("12ABC345/01DE-35"), true));
    EXPECT_FALSE(ValidaCpfCnpj(QStringLiteral("12ABC345/01DE-34"), true));
    // a CPF never takes letters
    EXPECT_FALSE(ValidaCpfCnpj(QStringLiteral("12345678A-09"), true));
}

// The window checks and the typed-document formatting take the alphanumeric
// CNPJ with and without its mask; 14 digits without the mask stay a CPF.
TEST(Documento, CnpjAlfanumericoNaValidacaoENaFormatacao) {
    struct Caso {
        QString texto;
        bool valida;  // ValidaCpfCnpj, silent
        bool formata; // FormataCpfCnpj
    };
    const QList<Caso> casos = {
        {"12ABC34501DE35", true, true},
        {"12ABC345/01DE-35", true, true},
        {"12.ABC.345/01DE-35", false, true}, // the dotted mask is typed text, not the check's form
        {"12.abc.345/01de-35", false, true},
        {"12ABC34501DE36", false, false},
        {"12ABC34501DE3A", false, false},
        {"11222333000181", false, true}, // numeric without the mask: a CPF to the check
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(ValidaCpfCnpj(c.texto, true), c.valida);
        QString texto = c.texto;
        EXPECT_EQ(FormataCpfCnpj(texto, true), c.formata);
        EXPECT_EQ(texto, c.texto); // the caller's text is not changed
        roteiro().mensagens.clear();
    }
    // a wrong alphanumeric number typed shows the usual message
    QString errado = QStringLiteral("12.ABC.345/01DE-36");
    EXPECT_FALSE(FormataCpfCnpj(errado, true));
    EXPECT_EQ(roteiro().textos(), QStringList{QStringLiteral("CGC ou CPF Incorreto, Por favor Verifique!")});
    roteiro().mensagens.clear();
}
