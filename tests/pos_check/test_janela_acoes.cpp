// The corrective actions through PDV_MOV: right click on a grid, the menu
// seam choosing an item, then the grid after the action (marks, rewritten
// cells, totals), the non-fiscal list rebuilt, and the two buttons of the day
// consolidation.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Inicio.h"
#include "core/interface/Grade.h"
#include "pos_check/AcoesCupom.h"
#include "pos_check/Conferencia.h"
#include "pos_check/JanelaPdvMov.h"
#include "pos_check/LigacaoLoja.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Fixture for the repair actions. A test inserts the rows it needs on both sides, calls
// pesquisa(), queues the menu choice and the answer to the question, and then calls
// cliqueDireito() or clicks a button. Results are checked both in the window and in the databases,
// since a repaired cell alone would not prove that anything was written.
class JanelaAcoes : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("jac")};
    BancoTeste loja{Modelo::Loja, QStringLiteral("jal")};
    std::unique_ptr<JanelaPdvMov> janela;

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        // Stands in for what a login would set. InicioDoProdutoFazOBloqueioDoDiaValer resets it to
        // check that start-up alone is enough.
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        const ServidorTeste s = servidorTeste();
        central.executa(
            QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 7, 'LOJA SETE');"
                           "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv) values (1, 7, 2, 'CX 2', 0);"
                           "insert into prc_filial_config values (1, 7, 'IP_SERV_BD', '%1'), (1, 7, 'BASE_SERV_BD', "
                           "'%2'), (1, 7, 'USER_SERV_BD', '%3'), (1, 7, 'PORT_SERV_BD', '%4'), "
                           "(1, 7, 'PASS_SERV_BD', '%5')")
                .arg(s.host, loja.nome(), s.usuario, s.porta, s.senha));
        janela = std::make_unique<JanelaPdvMov>();
        ASSERT_TRUE(janela->carrega());
    }
    // The window goes first, while the connections it works on are still open.
    void TearDown() override {
        janela.reset();
        DesconectaBancoLoja();
        conexaoCentral().close();
    }
    template <typename T> T* controle(const char* nome) {
        T* c = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    Grade* grade(const char* nome) { return controle<Grade>(nome); }
    QString rotulo(const char* nome) { return controle<QLabel>(nome)->text(); }

    // Follows the operator's path for branch 7, desk 2, 15/03/2024: load the branch, connect,
    // choose, search. The rows have to be in place before the call, because the grids show what
    // the search read. A failed ASSERT in here only leaves this helper, not the test that called
    // it.
    void pesquisa() {
        controle<QLineEdit>("TXT_FILIAL")->setText(QStringLiteral("7"));
        janela->BuscaDadosFilial();
        controle<QPushButton>("Cmd_Con")->click();
        ASSERT_TRUE(janela->conectada()) << roteiro().textos().join('\n').toStdString();
        auto* cbo = controle<QComboBox>("CBO_CAIXA");
        cbo->setCurrentIndex(cbo->findData(2));
        controle<QLineEdit>("Msk_DT_Ini")->setText(QStringLiteral("15/03/2024"));
        controle<QPushButton>("CMD_PESQ")->click();
    }
    // A non-fiscal coupon active at the store, cancelled at the head office.
    void naoFiscalCanceladoSoNaMatriz() {
    // Coupon 5 is active here and has status 1 in both central tables below, so activation at the
    // head office is the repair that makes the two sides agree. In these tests tp_cupom 1 goes
    // with non-fiscal coupons and 0 with fiscal ones.
    loja.executa(QStringLiteral(
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, st_cupom) "
        "values (1, 7, 11, 2, 5, '2024-03-15', 8, 0)"));
    central.executa(QStringLiteral(
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd) values "
        "(1, 7, 2, 5, '2024-03-15', 1, 8, 1);"
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, st_cupom) values "
        "(1, 7, 905, 2, 5, '2024-03-15', 1)"));
    }
    // A right click on the grid with `linha` selected.
    void cliqueDireito(Grade* g, int linha) {
        // The row is set first because the action works on the current row; the point sent with
        // the signal is the same for any row and selects nothing. The menu choice must already be
        // queued, as the menu runs inside the emit.
        g->defineLinhaCorrente(linha);
        emit g->customContextMenuRequested(QPoint(5, 5));
    }
};

} // namespace

TEST_F(JanelaAcoes, CancelarPeloMenuReescreveCelulasETotais) {
    // Coupon 1 is cancelled at the store and active at the head office, coupon 2 agrees on both
    // sides, and coupon 3 exists only at the store. Rows 1 and 3 are therefore offered different
    // repairs.
    loja.executa(QStringLiteral(
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd, nr_ecf_uuid, "
        "cd_usu_cancel) values (1, 7, 101, 2, 1, '2024-03-15', 10, 1, 'U1', 4), "
        "(1, 7, 102, 2, 2, '2024-03-15', 20, 0, 'U2', null), (1, 7, 103, 2, 3, '2024-03-15', 30, 0, 'U3', null)"));
    central.executa(QStringLiteral(
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, nr_ecf_uuid) "
        "values (1, 7, 2, 1, '2024-03-15', 0, 10, 0, 'U1'), (1, 7, 2, 2, '2024-03-15', 0, 20, 0, 'U2');"
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, nr_ecf_uuid) values "
        "(1, 7, 501, 2, 1, '2024-03-15', 'U1'), (1, 7, 502, 2, 2, '2024-03-15', 'U2')"));
    pesquisa();
    Grade* g = grade("MSHFCuponsFiscais");
    ASSERT_EQ(g->linhas(), 4);
    // Coupons 1 and 2 are both active at the head office: 10 + 20 = 30. Coupon 3 is not there to
    // be counted.
    EXPECT_EQ(rotulo("LBL_TOT_VD_TARIMO"), QStringLiteral("30,00"));

    // A dismissed menu does nothing.
    roteiro().escolhasMenu << -1;
    // The menu is still recorded when it is dismissed, so its items can be checked, but no
    // question may follow.
    cliqueDireito(g, 1);
    ASSERT_EQ(roteiro().menus.size(), 1);
    EXPECT_EQ(roteiro().menus[0].value(0).texto, ItemCancelarCupomFiscal);
    EXPECT_TRUE(roteiro().perguntas.isEmpty());

    roteiro().escolhasMenu << 0;
    roteiro().respostas << true;
    // Choice 0 takes the first item and the queued true confirms it.
    cliqueDireito(g, 1);
    EXPECT_EQ(g->texto(1, ColunaFiscal::StatusTarimo), QStringLiteral("Cancelado"));
    EXPECT_EQ(g->texto(1, ColunaFiscal::ValorTarimo), QStringLiteral("0,00"));
    // The head office loses coupon 1, 30 - 10 = 20. The store total stays at 20 + 30 = 50, because
    // coupon 1 was already cancelled there and never counted. No new search runs, so the cells and
    // the total are rewritten in place.
    EXPECT_EQ(rotulo("LBL_TOT_VD_TARIMO"), QStringLiteral("20,00"));
    EXPECT_EQ(rotulo("LBL_TOT_VD_LIQ"), QStringLiteral("50,00"));
    EXPECT_EQ(central.valor(QStringLiteral("select st_vd from pdv_vd where cd_vd = 501")), QStringLiteral("1"));

    // Coupon 3 never reached the head office: resent from the store, row red.
    roteiro().escolhasMenu << 0;
    roteiro().respostas << true;
    cliqueDireito(g, 3);
    EXPECT_EQ(roteiro().menus.last().value(0).texto, ItemReenviarLoja);
    // The row takes the window's own pending colour, read from the legend, and the row above must
    // stay as it was, so only the selected coupon is marked.
    EXPECT_EQ(g->corFundoLinha(3), janela->corPendencia());
    EXPECT_TRUE(g->negritoLinha(3));
    EXPECT_NE(g->corFundoLinha(2), janela->corPendencia());
    // The repair is made at the store: its flag is 0 afterwards, and no coupon is written to the
    // central database by this test.
    EXPECT_EQ(loja.valor(QStringLiteral("select flag_consolidado from pdv_vd where cd_vd = 103")), QStringLiteral("0"));
}

TEST_F(JanelaAcoes, AtivarNaoFiscalReconstroiALista) {
    naoFiscalCanceladoSoNaMatriz();
    pesquisa();
    Grade* g = grade("MSHFCuponsNaoFiscais");
    ASSERT_EQ(g->linhas(), 2);
    // The blank row of an empty grid would also give 2 rows, so this is the check that the coupon
    // was really listed as cancelled.
    ASSERT_EQ(g->texto(1, 7), TextoCancelado);
    roteiro().escolhasMenu << 1;
    roteiro().respostas << true;
    // Choice 1 is the second item of the menu, the activation.
    cliqueDireito(g, 1);
    ASSERT_EQ(roteiro().menus.size(), 1);
    EXPECT_EQ(roteiro().menus[0].value(1).texto, ItemAtivarNaoFiscal);
    // The status cell is blank once the coupon is active on both sides, and its 8,00 now counts in
    // the head office total, which leaves out cancelled coupons.
    EXPECT_EQ(g->texto(1, 7), QString());
    EXPECT_EQ(g->texto(1, 6), QStringLiteral("8,00"));
    EXPECT_EQ(rotulo("LBL_TOT_VD_TARIMO_NAO"), QStringLiteral("8,00"));
}

TEST_F(JanelaAcoes, BotoesDaConsolidacao) {
    // A single coupon of 10.25 on both sides makes the totals equal, which the correction button
    // needs. The store has a consolidation row and the central database has none, so the
    // correction has to create it.
    loja.executa(QStringLiteral(
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd, nr_ecf_uuid, cd_usu) "
        "values (1, 7, 101, 2, 1, '2024-03-15', 10.25, 0, 'U1', 3);"
        "insert into pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, vlr_vd_liq, nr_ecf_uuid) values "
        "(1, 7, 2, '2024-03-15', 10.25, 'LOJA-U')"));
    central.executa(QStringLiteral(
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, nr_ecf_uuid) "
        "values (1, 7, 2, 1, '2024-03-15', 0, 10.25, 0, 'U1');"
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, nr_ecf_uuid) values "
        "(1, 7, 501, 2, 1, '2024-03-15', 'U1')"));
    pesquisa();
    auto* corrigir = controle<QPushButton>("CMDCorrigirConsldVd");
    ASSERT_TRUE(corrigir->isEnabled());
    // The spaces around the text check that the typed UUID is trimmed before it is saved.
    controle<QPlainTextEdit>("TXT_UUID")->setPlainText(QStringLiteral(" DIGITADO "));
    roteiro().respostas << true;
    corrigir->click();
    // Value and UUID are joined so that one query checks both. The typed UUID is the one saved,
    // not the store's LOJA-U.
    EXPECT_EQ(central.valor(QStringLiteral("select vlr_vd_liq || ':' || nr_ecf_uuid from pdv_consld_vd")),
              QStringLiteral("10.25:DIGITADO"));
    // The frame shows the store's consolidation again.
    EXPECT_EQ(controle<QPlainTextEdit>("TXT_UUID")->toPlainText(), QStringLiteral("LOJA-U"));
    EXPECT_EQ(rotulo("LBL_VLR_VENDA_LIQUIDA"), QStringLiteral("10,25"));

    roteiro().respostas << true;
    controle<QPushButton>("CmdReenviar")->click();
    // The pending row carries LOJA-U, which the frame shows again by now, and not the text typed
    // before. Its nr_ecf is 2, equal to the desk searched and not to the coupon number 1.
    EXPECT_EQ(central.valor(QStringLiteral("select tp_cupom || ':' || nr_ecf || ':' || nr_ecf_uuid from "
                                           "pdv_consld_vd_cupom_pendencia")),
              QStringLiteral("5:2:LOJA-U"));
}

// Started the way the product starts (its main runs the start-up routine and
// no login sets the company): a blocked day still refuses a non-fiscal action.
TEST_F(JanelaAcoes, InicioDoProdutoFazOBloqueioDoDiaValer) {
    // The window from SetUp is dropped before the shared state is reset, so it never works on
    // emptied settings. Only the database type is carried over; the company set in SetUp is lost
    // and has to come from IniciaProduto().
    janela.reset();
    const QString tipo = estado().tipoBanco;
    reiniciaEstado();
    estado().tipoBanco = tipo;
    IniciaProduto(QStringLiteral("Tarimo Retaguarda"), QStringLiteral("Retaguarda"));
    janela = std::make_unique<JanelaPdvMov>();
    ASSERT_TRUE(janela->carrega());

    naoFiscalCanceladoSoNaMatriz();
    // The block is stored by company, branch and day. If start-up left the company unset, the
    // lookup would miss this row and the activation would go through.
    central.executa(QStringLiteral("insert into pdv_vd_fecha_mov values (1, 7, '2024-03-15', 1)"));
    pesquisa();
    Grade* g = grade("MSHFCuponsNaoFiscais");
    ASSERT_EQ(g->linhas(), 2);
    roteiro().escolhasMenu << 1;
    roteiro().respostas << true;
    cliqueDireito(g, 1);
    // The repair is both chosen and confirmed, so the refusal can come only from the blocked day.
    // The grid and row 905 at the head office must both stay cancelled.
    EXPECT_EQ(roteiro().ultimoTexto(), MsgFechamentoBloqueado);
    EXPECT_EQ(g->texto(1, 7), TextoCancelado);
    EXPECT_EQ(central.valor(QStringLiteral("select st_cupom from pdv_cupom_nao_fiscal where cd_ctr = 905")),
              QStringLiteral("1"));
}

// The repairs act on what was searched, not on the boxes: a date edited after
// the search disables the actions and the consolidation buttons until the
// next search, and the coupon of the same number on the new day is untouched.
TEST_F(JanelaAcoes, FiltroEditadoDepoisDaPesquisaNaoRedirecionaOsReparos) {
    // Coupon 1 exists on the 15th and on the 16th in the same state, cancelled at the store and
    // active at the head office. An action that took its day from the box would find a valid
    // target on the wrong day.
    loja.executa(QStringLiteral(
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd, nr_ecf_uuid, "
        "cd_usu_cancel) values (1, 7, 101, 2, 1, '2024-03-15', 10, 1, 'U1', 4), "
        "(1, 7, 102, 2, 2, '2024-03-15', 20, 0, 'U2', null), (1, 7, 201, 2, 1, '2024-03-16', 10, 1, 'V1', 4);"
        "insert into pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, vlr_vd_liq, nr_ecf_uuid) values "
        "(1, 7, 2, '2024-03-15', 20, 'LOJA-U')"));
    central.executa(QStringLiteral(
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, nr_ecf_uuid) "
        "values (1, 7, 2, 1, '2024-03-15', 0, 10, 0, 'U1'), (1, 7, 2, 1, '2024-03-16', 0, 10, 0, 'V1');"
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, nr_ecf_uuid) values "
        "(1, 7, 501, 2, 1, '2024-03-15', 'U1'), (1, 7, 601, 2, 1, '2024-03-16', 'V1')"));
    pesquisa();
    Grade* g = grade("MSHFCuponsFiscais");
    ASSERT_EQ(g->linhas(), 3);
    auto* corrigir = controle<QPushButton>("CMDCorrigirConsldVd");
    auto* reenviar = controle<QPushButton>("CmdReenviar");
    // Checked while the search still stands, so that finding the button disabled after the edit
    // means something.
    EXPECT_TRUE(reenviar->isEnabled());

    controle<QLineEdit>("Msk_DT_Ini")->setText(QStringLiteral("16/03/2024"));
    EXPECT_FALSE(corrigir->isEnabled());
    EXPECT_FALSE(reenviar->isEnabled());
    cliqueDireito(g, 1);
    // The refusal comes before the menu opens, so no choice has to be queued for this click.
    EXPECT_TRUE(roteiro().menus.isEmpty());
    EXPECT_EQ(roteiro().ultimoTexto(), MsgPesquiseNovamente);
    // Back to the searched value: still a new search first.
    controle<QLineEdit>("Msk_DT_Ini")->setText(QStringLiteral("15/03/2024"));
    EXPECT_FALSE(reenviar->isEnabled());
    // The query lists the status of 501 and then 601, the number 1 coupons of the 15th and the
    // 16th. "0,0" means neither was touched; "1,0" further down means only the searched day's was
    // cancelled.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(st_vd::text, ',' order by cd_vd) from pdv_vd")),
              QStringLiteral("0,0"));

    // A search again; a box rewritten with the same value keeps it, and the
    // action cancels the searched day's coupon only.
    controle<QPushButton>("CMD_PESQ")->click();
    // The filter is an optional that holds a value only while the search stands, so it shows
    // directly whether an edit has dropped it.
    ASSERT_TRUE(janela->filtroPesquisado().has_value());
    controle<QLineEdit>("TXT_CUPOM_INI")->setText(QStringLiteral("000000")); // same value: the search stands
    ASSERT_TRUE(janela->filtroPesquisado().has_value());
    roteiro().escolhasMenu << 0;
    roteiro().respostas << true;
    cliqueDireito(g, 1);
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(st_vd::text, ',' order by cd_vd) from pdv_vd")),
              QStringLiteral("1,0"));

    // Resent from the store after the store row went away: nothing matched,
    // said so, and the row is not painted.
    loja.executa(QStringLiteral("delete from pdv_vd where cd_vd = 102"));
    roteiro().escolhasMenu << 0;
    roteiro().respostas << true;
    // The grid was not searched again, so row 2 still shows the deleted coupon and the menu still
    // offers to resend it. Only the update finds out that no row matches.
    cliqueDireito(g, 2);
    EXPECT_EQ(roteiro().menus.last().value(0).texto, ItemReenviarLoja);
    EXPECT_EQ(roteiro().ultimoTexto(), MsgNenhumRegistroAtualizado.arg(1));
    EXPECT_NE(g->corFundoLinha(2), janela->corPendencia());
}

// Every search starts from empty tabs: an empty day leaves no totals of the
// day searched before.
TEST_F(JanelaAcoes, PesquisaDeDiaVazioZeraOsTotaisDeTodasAsAbas) {
    loja.executa(QStringLiteral(
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, st_cupom) "
        "values (1, 7, 11, 2, 5, '2024-03-15', 8, 0)"));
    central.executa(QStringLiteral(
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd) values "
        "(1, 7, 2, 5, '2024-03-15', 1, 8, 0);"
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, st_cupom, "
        "vlr_to_cupom) values (1, 7, 905, 2, 5, '2024-03-15', 0, 8)"));
    pesquisa();
    ASSERT_EQ(grade("MSHFCuponsNaoFiscais")->linhas(), 2);
    // The total must be something other than zero first, or the zeros expected at the end would
    // pass without any reset.
    ASSERT_NE(rotulo("LBL_TOT_VD_LIQ_NAO"), QStringLiteral("0,00"));
    controle<QLineEdit>("Msk_DT_Ini")->setText(QStringLiteral("16/03/2024"));
    controle<QPushButton>("CMD_PESQ")->click();
    // At most the header and one blank row may be left; the empty cell then rules out a coupon
    // from the 15th.
    EXPECT_LE(grade("MSHFCuponsNaoFiscais")->linhas(), 2);
    EXPECT_EQ(grade("MSHFCuponsNaoFiscais")->texto(1, 1), QString());
    // The receipts totals are checked too, so the reset has to reach tabs whose lists were empty
    // all along. Object names are matched with case, so the different capitals in these names
    // matter.
    for (const char* nome : {"LBL_TOT_VD_LIQ_NAO", "LBL_TOT_VD_TARIMO_NAO", "lblTotRecPdv", "LblTotRecTarimo"})
        EXPECT_EQ(rotulo(nome), QStringLiteral("0,00")) << nome;
}
