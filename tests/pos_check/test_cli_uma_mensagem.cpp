// One bad value on the command line gives one message: the option at fault
// with the window's own words, never the window's box printed after it.
#include <QStringList>
#include <gtest/gtest.h>

#include "support/ProgramaTeste.h"

using namespace tarimo::teste;

// Runs tarimo-conferencia with one bad or absent value per case and expects exit 2, an empty
// output and a single error line holding the right message. The cases cover the check of one cash
// desk and the --todas mode with its date range, and no database is set up for them.
TEST(ConferenciaCliArgumentos, UmValorRuimUmaMensagem) {
    struct Caso {
        QStringList argumentos;
        QString mensagem;
    };
    // Leaving out --data gives the same message as an impossible date. In the range cases the
    // other date is valid, so the message must name the option that is wrong.
    const QList<Caso> casos{
        {{"--filial", "7", "--caixa", "2", "--data", "31/02/2026"}, "--data: data inválida, use DD/MM/AAAA (Data informada inválida!)"},
        {{"--filial", "7", "--caixa", "2"}, "--data: data inválida, use DD/MM/AAAA (Data informada inválida!)"},
        {{"--filial", "abc", "--caixa", "2", "--data", "15/03/2024"}, "informe uma filial válida"},
        {{"--filial", "7", "--caixa", "x", "--data", "15/03/2024"}, "Escolha um caixa da loja!"},
        {{"--filial", "7", "--caixa", "2", "--data", "15/03/2024", "--cupom-ini", "5", "--cupom-fim", "4"},
         "Cupom final menor que o inicial!"},
        {{"--todas", "--de", "31/02/2026", "--ate", "01/03/2026"}, "--de: data inválida"},
        {{"--todas", "--de", "01/03/2026", "--ate", "30/02/2026"}, "--ate: data inválida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao e = RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-conferencia"), c.argumentos);
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.saida.isEmpty());
        // Blank lines are dropped before counting, so a second message would raise the count to
        // two.
        EXPECT_EQ(e.erro.split('\n', Qt::SkipEmptyParts).size(), 1) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(c.mensagem)) << e.erro.toStdString();
    }
}
