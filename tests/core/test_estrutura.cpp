// The seams every other test relies on.
#include <QSqlQuery>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/erros/Encerramento.h"
#include "core/interface/Mensagens.h"
#include "core/configuracao/Versao.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

TEST(Seams, MensagensPerguntaEEncerramentoPassamPeloRoteiro) {
    MsgDataInvalida();
    // The message box is recorded instead of shown, and the ASSERT guards the indexing below.
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    EXPECT_EQ(roteiro().mensagens[0].titulo, QStringLiteral("Erro Data"));
    EXPECT_EQ(roteiro().mensagens[0].texto, QStringLiteral("Data informada inválida!"));

    // The answer must be queued before the question is asked, since the script replies in the
    // user's place.
    roteiro().respostas.enqueue(true);
    EXPECT_TRUE(Pergunta(QStringLiteral("Confirma?"), true));
    // With no window open to lend its title, the question falls back to "Pergunta " plus the
    // version text.
    EXPECT_EQ(roteiro().perguntas[0].titulo, QStringLiteral("Pergunta ") + versaoTexto());
    EXPECT_TRUE(roteiro().perguntasNaoPadrao[0]);

    // Ending the program becomes an exception here, which is what lets other tests check an abort
    // without losing the process.
    EXPECT_THROW(EncerraPrograma(3), ProgramaEncerrado);
}

// A question asked from a window carries that window's title, not a version.
TEST(Seams, PerguntaDeUmaJanelaTemOTituloDaJanela) {
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Conferência de movimento"));
    // The window has to be on screen before the question is asked for its title to be picked up.
    janela.show();
    roteiro().respostas.enqueue(false);
    EXPECT_FALSE(Pergunta(QStringLiteral("Confirma?")));
    ASSERT_EQ(roteiro().perguntas.size(), 1);
    EXPECT_EQ(roteiro().perguntas[0].titulo, QStringLiteral("Conferência de movimento"));
}

TEST(Seams, BancoDeTesteAbrePeloOdbc) {
    BancoTeste banco;
    banco.executa(QStringLiteral("create table t (a numeric(12,2)); insert into t values (1234.56);"));
    QSqlDatabase db = banco.abre(QStringLiteral("seams"));
    QSqlQuery q(db);
    // Asks the driver for numeric values as text, so 1234.56 is compared digit for digit without
    // passing through a double. It is set before exec so that it applies to this result.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(q.exec(QStringLiteral("select a from t")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1234.56"));
    db.close();
}
