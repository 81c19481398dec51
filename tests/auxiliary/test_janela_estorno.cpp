// FRM_EX_OS driven by its controls on a real central database.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "auxiliary/JanelaEstornoOS.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

// Works one JanelaEstornoOS through child widgets found by object name, with order 7/2026 free to
// delete and 8/2026 already at status 2. The steps share one window and one database, so each
// depends on what the former left. roteiro() hands out the queued answer and keeps the questions
// and messages that are checked.
TEST(JanelaEstorno, BuscaPerguntaEExclui) {
    BancoTeste central{Modelo::Central, QStringLiteral("jeo")};
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    estado().cdEmp = 1;
    central.abre(NomeConexaoCentral);
    central.executa(QStringLiteral("insert into rc_cli (cd_emp, cd_cli, rz_cli) values (1, 9, 'OFICINA');"
                                   "insert into serv_os values (7, 2026, 1, 9, 0, 1000.5, 234.5),"
                                   " (8, 2026, 1, 9, 2, 1, 1);"));
    JanelaEstornoOS j;
    ASSERT_TRUE(j.carrega());
    auto* ano = j.findChild<QLineEdit*>(QStringLiteral("MSK_ANO"));
    auto* numero = j.findChild<QLineEdit*>(QStringLiteral("MSKCD"));
    EXPECT_EQ(numero->text(), QStringLiteral("00000"));
    EXPECT_EQ(ano->text().size(), 4);
    ano->setText(QStringLiteral("2026"));
    numero->setText(QStringLiteral("abc"));
    j.BuscaOrdem(); // letters: nothing looked up
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    numero->setText(QStringLiteral("7"));
    j.BuscaOrdem();
    EXPECT_EQ(j.findChild<QLineEdit*>(QStringLiteral("TxtNm_Cli"))->text(), QStringLiteral("OFICINA"));
    // 1000.5 + 234.5 = 1235, shown with a thousands point and two decimals.
    EXPECT_EQ(j.findChild<QLineEdit*>(QStringLiteral("TxtValor"))->text(), QStringLiteral("1.235,00"));
    // Must be queued before the click, because click() runs the whole deletion, question included,
    // before it returns.
    roteiro().respostas.enqueue(true);
    j.findChild<QPushButton*>(QStringLiteral("CMD_EXCLUIR"))->click();
    EXPECT_EQ(roteiro().perguntas.last().texto, QStringLiteral("Deseja excluir o registro atual?"));
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Ordem de Serviço excluída com sucesso"));
    EXPECT_EQ(central.valor("select count(*) from serv_os"), "1");
    ano->setText(QStringLiteral("2026"));
    numero->setText(QStringLiteral("8"));
    // No BuscaOrdem() comes first, so the button has to work from the typed number; status 2
    // refuses it and the count stays at 1.
    j.findChild<QPushButton*>(QStringLiteral("CMD_EXCLUIR"))->click();
    EXPECT_EQ(roteiro().ultimoTexto(),
              QStringLiteral(" Ordem de Serviço com Processo de faturamento iniciado ou já finalizado!"));
    EXPECT_EQ(central.valor("select count(*) from serv_os"), "1");
    conexaoCentral().close();
}
