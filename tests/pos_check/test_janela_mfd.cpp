// The MFD mode of PDV_MOV driven by its controls: the check box switches the
// tabs and the search, the file is chosen, the analysis fills the grid with
// painted rows and totals, and its checks come first.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "pos_check/JanelaPdvMov.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Compares a fiscal memory file with the sales of one branch, cash desk and day inside
// JanelaPdvMov. The fixture stores only coupons 1001 and 1002, so the other coupons of the sample
// file have no counterpart in the database. The test turns the mode on, meets the refusals one at
// a time, runs the analysis and turns the mode off again, all on one window whose state carries
// over from step to step.
class JanelaMfdTeste : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("jmfd")};
    QTemporaryDir dir;

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        // Coupon 1001 agrees with its item at 21.90. Coupon 1002 has 30.00 on the sale and 37.42
        // on the item, and 37.42 - 30.00 is the 7,42 expected on row 2.
        central.executa(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 7, 'LOJA SETE');"
            "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv) values (1, 7, 2, 'CAIXA 02', 0);"
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd) values "
            "(1, 7, 1, 2, 1001, '2026-11-10', 21.90), (1, 7, 2, 2, 1002, '2026-11-10', 30.00);"
            "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, st_it) values "
            "(1, 7, 1, 1, 21.90, 1), (1, 7, 2, 1, 37.42, 1)");
    }
    void TearDown() override { conexaoCentral().close(); }
};

} // namespace

TEST_F(JanelaMfdTeste, ModoMfdAnalisaOArquivo) {
    JanelaPdvMov j;
    ASSERT_TRUE(j.carrega());
    auto* abas = j.findChild<QTabWidget*>("SSTab1");
    auto* chk = j.findChild<QCheckBox*>("ChkCompararCuponsMFD");
    ASSERT_TRUE(abas && chk);
    EXPECT_FALSE(abas->isTabVisible(2));
    chk->setChecked(true);
    EXPECT_TRUE(abas->isTabVisible(2));
    EXPECT_FALSE(abas->isTabVisible(0));
    EXPECT_EQ(abas->currentIndex(), 2);
    EXPECT_FALSE(j.findChild<QPushButton*>("CMD_PESQ")->isEnabled());

    // checks in order
    j.findChild<QPushButton*>("CmdAnalisar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Selecione uma filial.");
    j.findChild<QLineEdit*>("TXT_FILIAL")->setText("7");
    // Called directly because setText does not emit editingFinished as leaving the field would;
    // the desk is then looked up in the combo.
    j.BuscaDadosFilial();
    j.findChild<QPushButton*>("CmdAnalisar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Selecione um caixa.");
    auto* cbo = j.findChild<QComboBox*>("CBO_CAIXA");
    // Chosen by desk code rather than position. findData gives -1 for an absent desk, which would
    // leave nothing selected.
    cbo->setCurrentIndex(cbo->findData(2));
    j.findChild<QPushButton*>("CmdAnalisar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Selecione um arquivo de memória fiscal.");

    const QString arquivo = dir.filePath("memoria_fiscal.mdb");
    QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/memoria_fiscal.mdb"), arquivo);
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    // Queued ahead of the click on Cmd_Arq, which takes its path from this queue.
    roteiro().arquivos.enqueue(arquivo);
    j.findChild<QPushButton*>("Cmd_Arq")->click();
    EXPECT_EQ(j.findChild<QLabel*>("Lbl_Arq")->text(), arquivo);
    j.findChild<QLineEdit*>("Msk_DT_Ini")->setText("10/11/2026");
    j.findChild<QPushButton*>("CmdAnalisar")->click();
    auto* g = j.findChild<Grade*>("MSHFlexGridMFD");
    // The header plus six coupons.
    ASSERT_EQ(g->linhas(), 7);
    EXPECT_EQ(g->texto(1, 1), "1001");
    // Bold marks a row that differs: row 1 agrees and stays plain, row 2 is off by 7,42.
    EXPECT_FALSE(g->negritoLinha(1));
    EXPECT_EQ(g->texto(2, 7), "7,42");
    EXPECT_TRUE(g->negritoLinha(2));
    EXPECT_EQ(g->texto(3, 8), "Nao encontrado");
    // 1004, cancelled in the file and missing here, counts with its 61,40
    EXPECT_EQ(j.findChild<QLabel*>("LBL_TOT_VD_LIQ_MFD")->text(), "201,56");
    // Only the coupons stored here add up: 21,90 + 30,00 = 51,90.
    EXPECT_EQ(j.findChild<QLabel*>("LBL_TOT_VD_TARIMO_MFD")->text(), "51,90");
    EXPECT_TRUE(j.findChild<QLabel*>("LblStatusMfd")->text().isEmpty());

    // Leaving the mode must undo each switch made on entering it: the tab hidden, the first tab
    // current again and the search enabled.
    chk->setChecked(false);
    EXPECT_FALSE(abas->isTabVisible(2));
    EXPECT_EQ(abas->currentIndex(), 0);
    EXPECT_TRUE(j.findChild<QPushButton*>("CMD_PESQ")->isEnabled());
}
