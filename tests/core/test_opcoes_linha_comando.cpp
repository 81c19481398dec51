// The command lines' one option rule.
#include <gtest/gtest.h>

#include "core/interface/OpcoesLinhaComando.h"

using namespace tarimo;

namespace {

// Feeds argument lists to a parser declared with one flag, two single-value options, two lists and
// room for one loose word, then compares the verdict and the exact message. Each case parses on a
// new object from modelo(), so a value kept from one reading cannot count as a repeat in the next.
OpcoesLinhaComando modelo() {
    OpcoesLinhaComando o;
    o.bandeira("--todas").valor("--de").valor("--ate").lista("--filial").lista("--aba", true).soltos(1);
    return o;
}

} // namespace

TEST(OpcoesLinhaComando, RepetidasUmaVezDiferentesRecusadas) {
    struct Caso {
        QStringList argumentos;
        QString erro; // empty: accepted
    };
    const QList<Caso> casos = {
        {{"--de", "01/11/2026", "--de", "01/11/2026"}, {}},
        {{"--de", "01/11/2026", "--de", "02/11/2026"},
         "--de: informado mais de uma vez, com valores diferentes (01/11/2026 e 02/11/2026); informe um só."},
        {{"--todas", "--todas"}, {}},
        {{"--ate"}, "--ate: falta o valor."},
        {{"--quanto", "1"}, "Argumento inválido: --quanto"},
        {{"arquivo.mdb", "outro.mdb"}, "Argumento inválido: outro.mdb"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        OpcoesLinhaComando o = modelo();
        QString erro;
        EXPECT_EQ(o.le(c.argumentos, &erro), c.erro.isEmpty());
        EXPECT_EQ(erro, c.erro);
    }
    OpcoesLinhaComando o = modelo();
    QString erro;
    QStringList muitas;
    for (int i = 0; i < 3000; ++i)
        muitas << "--filial" << (i % 2 ? "2" : "3");
    ASSERT_TRUE(o.le(muitas + QStringList{"--aba", "fiscal,receitas", "--aba", "fiscal", "x.mdb"}, &erro)) << erro.toStdString();
    // Lists keep first-seen order and drop repeats: i = 0 gives "3", i = 1 gives "2", and the
    // other 2998 pairs add nothing. --aba, the list declared with true, also splits its values at
    // commas.
    EXPECT_EQ(o.listaDe("--filial"), (QStringList{"3", "2"}));
    EXPECT_EQ(o.listaDe("--aba"), (QStringList{"fiscal", "receitas"}));
    EXPECT_EQ(o.palavras(), QStringList{"x.mdb"});
    EXPECT_FALSE(o.tem("--todas"));
}
