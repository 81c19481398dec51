// FRM_RECALC_CUSTO_MD driven by its controls: validation, the result with its
// hidden branch column, and the detail of that branch's invoices.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "pos_check/JanelaCustoMedio.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

// Drives the average cost window from refusal to result and then to the detail of one row, on a
// central database with two branches, one product and one invoice for each branch. The same window
// is used throughout, so each click on CMD_GERAR builds on the fields left by the step before. The
// detail call depends on the result grid already being filled.
TEST(JanelaCustoMedio, GeraEDetalhaAFilialDaLinha) {
    BancoTeste central{Modelo::Central, QStringLiteral("jcm")};
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    central.abre(NomeConexaoCentral);
    // Each invoice has one package of 12 units, so the unit costs expected below are 120 / 12 =
    // 10,00 and 240 / 12 = 20,00.
    central.executa(QStringLiteral(
        "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 1, 'LOJA A'), (1, 2, 'LOJA B');"
        "insert into pg_forn (cd_emp, cd_forn, rz_forn) values (1, 5, 'FORNECEDOR');"
        "insert into est_prod (cd_emp, cd_prod, ds_prod, apres_emb_cp, apres_qt_cp) values (1, 100, 'ALFA', 1, 12);"
        "insert into est_nf_ent_danfe_provisorio values (1, 1, 1, 5, 11, '2026-11-03'), (2, 1, 2, 5, 21, "
        "'2026-11-04');"
        "insert into est_nf_ent_danfe_provisorio_itens (cd_ctr, cd_emp, cd_prod, qtde_prod, vlr_prod_total) values"
        " (1, 1, 100, 1, 120), (2, 1, 100, 1, 240);"));
    JanelaCustoMedio j;
    ASSERT_TRUE(j.carrega());
    auto* gerar = j.findChild<QPushButton*>(QStringLiteral("CMD_GERAR"));
    gerar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Nenhuma filial selecionada."));
    auto* lista = j.findChild<QListWidget*>(QStringLiteral("LST_FILIAL"));
    ASSERT_EQ(lista->count(), 2);
    ASSERT_TRUE(lista->item(0)->data(Qt::CheckStateRole).isValid()); // a check-style list
    lista->item(0)->setCheckState(Qt::Checked);
    lista->item(1)->setCheckState(Qt::Checked);
    // One day before the earliest date accepted, so the limit is tested at its edge.
    j.findChild<QLineEdit*>(QStringLiteral("MSK_DT_INI"))->setText(QStringLiteral("31/10/2009"));
    j.findChild<QLineEdit*>(QStringLiteral("MSK_DT_FIM"))->setText(QStringLiteral("30/11/2026"));
    gerar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Data inicial não poderá ser inferiro a 01/11/2009."));
    j.findChild<QLineEdit*>(QStringLiteral("MSK_DT_INI"))->setText(QStringLiteral("01/11/2026"));
    gerar->click();
    auto* g = j.findChild<Grade*>(QStringLiteral("MSHFlexGrid4"));
    // Row 0 is the header, followed by one row for each branch.
    ASSERT_EQ(g->linhas(), 3);
    EXPECT_EQ(g->texto(1, 2), QStringLiteral("10,00"));
    EXPECT_EQ(g->texto(2, 2), QStringLiteral("20,00"));
    EXPECT_TRUE(g->colunaOculta(4));
    // The argument is a grid row, not a branch code; here row 2 is also branch 2, whose only
    // invoice is number 21 of 04/11/2026.
    j.Detalha(2);
    auto* d = j.findChild<Grade*>(QStringLiteral("MSHFlexGrid1"));
    ASSERT_EQ(d->linhas(), 2);
    EXPECT_EQ(d->texto(1, 2), QStringLiteral("000021"));
    EXPECT_EQ(d->texto(1, 3), QStringLiteral("04/11/2026"));
    conexaoCentral().close();
}
