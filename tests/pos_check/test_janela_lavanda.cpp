// PDV_MOV_LAVANDA driven by its controls: the search fills the grid and the
// totals, rows that differ are painted, and "Reprocessar cupom" changes a row
// only after the head office accepted the update.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "pos_check/JanelaPdvMovLavanda.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// The central database holds two receipts and the two sales recorded for them: one pair agrees in
// value, while the other receipt has no readable total. A helper chooses the branch, cash desk and
// date and runs the search. The tests then compare the grid, its colours and the totals, and use
// the row menu with its choice and confirmation queued beforehand. Each reprocessing is checked in
// the grid and in the stored flag, so that the two cannot drift apart.
class JanelaLavandaTeste : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("jlav")};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        // The value of receipt 101 is taken from its text, where 25.90 is right-aligned in 13
        // characters after a 7-character prefix and a 40-character label. Receipt 102 has no such
        // line, so its value counts as zero against a recorded sale of 7.00.
        central.executa(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 3, 'LOJA JARDINS');"
            "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv) values (1, 3, 2, 'CAIXA 02', 1);"
            "insert into lavanda_cupom (id, filial, caixa, numero, data, tipo, texto, flag_processado) values "
            "(1, 3, 2, 101, '2026-11-10', 'VENDA', 'VS28050' || rpad(' TOTAL R$', 40) || lpad('25.90', 13), 1),"
            "(2, 3, 2, 102, '2026-11-10', 'VENDA', 'SEM MARCADOR', 1);"
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd) values "
            "(1, 3, 501, 2, 101, '2026-11-10', 25.90, 0), (1, 3, 502, 2, 102, '2026-11-10', 7.00, 0)");
    }
    void TearDown() override { conexaoCentral().close(); }

    void pesquisa(JanelaPdvMovLavanda& j) {
        j.findChild<QLineEdit*>("TXT_FILIAL")->setText("3");
        // The branch has to be looked up before the combo box is read, because the lookup is what
        // fills it with that branch's cash desks.
        j.BuscaDadosFilial();
        auto* cbo = j.findChild<QComboBox*>("CBO_CAIXA");
        // ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_EQ(cbo->count(), 1); // inactive cash desks are listed too
        cbo->setCurrentIndex(0);
        j.findChild<QLineEdit*>("Msk_DT_Ini")->setText("10/11/2026");
        j.findChild<QPushButton*>("CMD_PESQ")->click();
    }
};

} // namespace

TEST_F(JanelaLavandaTeste, PesquisaEReprocessa) {
    JanelaPdvMovLavanda j;
    ASSERT_TRUE(j.carrega());
    EXPECT_TRUE(j.windowTitle().startsWith("Conferência de movimento de lojas x Matriz Versão "));
    EXPECT_EQ(j.findChild<QLineEdit*>("TXT_CUPOM_INI")->text(), "000000");
    pesquisa(j);
    EXPECT_EQ(j.findChild<QLabel*>("LBL_FILIAL")->text(), "LOJA JARDINS");
    auto* g = j.findChild<Grade*>("MSHFCuponsFiscais");
    ASSERT_EQ(g->linhas(), 3);
    EXPECT_EQ(g->texto(1, ColunaLavanda::Cupom), "0000101");
    EXPECT_EQ(g->texto(2, ColunaLavanda::ValorPdv), "0,00");
    // The sale exists in the head office, so the receipt counts as imported even though its value
    // differs.
    EXPECT_EQ(g->texto(2, ColunaLavanda::Encontrado), "Importado Matriz");
    // Passes when row 1 has no colour of its own or a different one from row 2; only an equal,
    // valid colour fails.
    EXPECT_FALSE(g->corFundo(1, 4).isValid() && g->corFundo(1, 4) == g->corFundo(2, 4));
    EXPECT_TRUE(g->corFundo(2, 0).isValid());
    // The receipts add up to 25.90 + 0.00 = 25,90 and the recorded sales to 25.90 + 7.00 = 32,90.
    EXPECT_EQ(j.findChild<QLabel*>("LBL_TOT_VD_LIQ")->text(), "25,90");
    EXPECT_EQ(j.findChild<QLabel*>("LBL_TOT_VD_TARIMO")->text(), "32,90");

    // Both answers must be queued before the menu opens: index 0 picks the first entry and true
    // confirms the question.
    roteiro().escolhasMenu.enqueue(0);
    roteiro().respostas.enqueue(true);
    j.menuNaLinha(2);
    ASSERT_EQ(roteiro().menus.size(), 1);
    EXPECT_EQ(roteiro().menus[0][0].texto, "Reprocessar cupom");
    EXPECT_EQ(roteiro().perguntas.last().texto, "Deseja reprocessar o cupom 0000102");
    EXPECT_EQ(g->texto(2, ColunaLavanda::ValorTarimo), "0");
    EXPECT_EQ(g->texto(2, ColunaLavanda::StatusTarimo), "Não importado matriz");
    // The flag went in as 1; setting it to 0 is the update that the grid change depends on.
    EXPECT_EQ(central.valor("select flag_processado from lavanda_cupom where id = 2"), "0");

    // a failed update leaves the row as it was
    central.executa("create function recusa() returns trigger language plpgsql as $$ begin "
                    "raise exception 'recusado'; end $$;"
                    "create trigger recusa before update on lavanda_cupom for each row execute function recusa()");
    roteiro().escolhasMenu.enqueue(0);
    roteiro().respostas.enqueue(true);
    roteiroErro().escolhas.enqueue("CANCELAR");
    // Row 1 is used because it still holds its original values, so an early change to the grid
    // would be noticed.
    j.menuNaLinha(1);
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_EQ(g->texto(1, ColunaLavanda::ValorTarimo), "25,90");
    EXPECT_EQ(central.valor("select flag_processado from lavanda_cupom where id = 1"), "1");
}

TEST_F(JanelaLavandaTeste, RecusasDaPesquisa) {
    JanelaPdvMovLavanda j;
    ASSERT_TRUE(j.carrega());
    j.findChild<QLineEdit*>("TXT_CUPOM_INI")->setText("5");
    j.findChild<QLineEdit*>("TXT_CUPOM_FIM")->setText("4");
    j.findChild<QPushButton*>("CMD_PESQ")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Cupom final menor que o inicial!");
    // With the final number still 4, a start of 0 makes the range valid and lets the search reach
    // the date check. 31 February has the right format but is not a real date.
    j.findChild<QLineEdit*>("TXT_CUPOM_INI")->setText("0");
    j.findChild<QLineEdit*>("Msk_DT_Ini")->setText("31/02/2026");
    j.findChild<QPushButton*>("CMD_PESQ")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Data invalida!");
}
