// Tabs "Notas sem chave eletrônica" and "Notas canceladas Protheus e não
// canceladas Tarimo" of FRM_PIS_COFINS offscreen over a central database and
// the outside ERP stand-in: search, grid, selection rules and save.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>

#include "test_chaves_apoio.h"
#include "test_janela_apoio.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Runs two tabs of the window against two databases at once: the central one and the ERP tables it
// is compared with. The fixture seeds matching invoices on both sides; each test opens the window
// on one option, searches, selects rows by mouse, keyboard or check box, saves, and then reads the
// central tables to see what was written. Replies wait in roteiro() in the order in which the
// window will ask. Saving clears the grid, so a test that searches again sets the period anew.
// This date is built into the invoice keys and matches the issue date of the seeded invoices.
const QDate Emissao(2024, 3, 4);

class JanelaNotas : public BancosChaves {
protected:
    std::unique_ptr<JanelaSped> janela;
    // The two keys given to the ERP: kBoa passes the key check, kRuim fails it in the last digit
    // alone.
    QString kBoa, kRuim;

    void SetUp() override {
        BancosChaves::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be tested
        // here before the databases are used.
        if (HasFatalFailure())
            return;
        PreparaGrupoSped(central, {2});
        kBoa = ChaveTeste(Emissao, CnpjFornecedor, 1, 4711);
        kRuim = ChaveTeste(Emissao, CnpjFornecedor, 1, 300);
        // Index 43 is the last of the 44 characters. The swap always yields a different digit: a 7
        // becomes 0, a 0 becomes 1. The rest of the key stays well formed, so the check digit is
        // the one reason to refuse it.
        kRuim[43] = kRuim[43] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0'); // wrong check digit
        // Three entries that differ in the key their ERP twin carries: 4711 has a sound one, 300
        // the failing one, 302 a blank one.
        central.executa(
            "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf,"
            " cd_forn, cd_nt_mov, cd_nf_serie) values"
            " (1, 2, 10, 4711, '2024-03-05', '2024-03-04', 100.00, 100.00, 0, 501, 10, 1),"
            " (1, 2, 12, 300, '2024-03-05', '2024-03-04', 1234.56, 1234.56, 0, 501, 10, 1),"
            " (1, 2, 14, 302, '2024-03-05', '2024-03-04', 50.00, 50.00, 0, 501, 10, 1);");
        // Each row pairs with a central invoice by number, here padded to nine digits, and agrees
        // with it in value and entry date. The two-argument arg() fills both keys in a single
        // pass.
        erp.executa(
            QStringLiteral("insert into sf1010 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit, f1_chvnfe,"
                           " d_e_l_e_t_) values ('0102', '000004711', '000001', 100.00, '20240305', '%1', ' '),"
                           " ('0102', '000000300', '000001', 1234.56, '20240305', '%2', ' '),"
                           " ('0102', '000000302', '000001', 50.00, '20240305', ' ', ' ');")
                .arg(kBoa, kRuim));
    }
    // The period is the whole of March 2024, which covers both the issue on the 4th and the entry
    // on the 5th.
    void abre(const char* opcao) {
        janela = AbreJanelaSped(opcao, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    }
    // Needs abre() first. The reply goes into the queue before the click because the question is
    // asked while the click is being handled.
    void pesquisa() {
        roteiro().respostas.enqueue(true);
        Controle<QPushButton>(*janela, "CMD_PESQ")->click();
    }
};

TEST_F(JanelaNotas, ChaveInvalidaPintadaENuncaSelecionavel) {
    abre("OPT_CHAVE");
    // Nothing is done with the result: Controle itself records a failure when a check box is
    // missing.
    for (const char* nome : {"CHK_TD_CHAVE", "CHK_CHAVE_PROTHEUS", "CHK_CHAVE_TARIMO", "CHK_DATA", "CHK_VALOR"})
        Controle<QCheckBox>(*janela, nome);
    // The grid and its selection belong to the window and are reused by later searches, so these
    // references hold to the end of the test.
    Grade& g = *janela->grade(TipoOcorrencia::Chaves);
    SelecaoGrade& s = *janela->selecao(TipoOcorrencia::Chaves);
    EXPECT_EQ(g.texto(0, 9), QStringLiteral("Chave  no Protheus"));
    // Columns that carry data for the code but are hidden from the user by a zero width.
    for (int c : {7, 8, 10})
        EXPECT_EQ(g.largura(c), 0) << c;

    // Ticked before the search, as it is this look-up that brings in the ERP keys; without it the
    // key column stays empty.
    Controle<QCheckBox>(*janela, "CHK_CHAVE_PROTHEUS")->click();
    pesquisa();
    EXPECT_EQ(roteiro().perguntas.last().texto,
              QStringLiteral("Deseja pesquisar registros de notas sem chave eletrônica?"));
    ASSERT_EQ(g.linhas(), 4) << TextoGrid(g).toStdString();
    // Rows are found by invoice number in column 4, so the test does not depend on the order of
    // the result.
    const int boa = LinhaCom(g, 4, QStringLiteral("4711"));
    const int ruim = LinhaCom(g, 4, QStringLiteral("300"));
    const int branca = LinhaCom(g, 4, QStringLiteral("302"));
    // LinhaCom gives -1 when nothing matches and row 0 is the header, so anything above 0 is a
    // real data row. The fatal check stops the test before a bad index is used.
    ASSERT_GT(boa, 0);
    ASSERT_GT(ruim, 0);
    ASSERT_GT(branca, 0);
    EXPECT_EQ(g.texto(boa, 9), kBoa);
    EXPECT_EQ(g.texto(ruim, 3), QStringLiteral("ENTRADA"));
    // the failing key is shown, painted and given its reason
    EXPECT_EQ(g.texto(ruim, 9), kRuim);
    EXPECT_EQ(g.corFundo(ruim, 4), CorDocumentoInvalido);
    EXPECT_FALSE(g.texto(ruim, 11).isEmpty());
    EXPECT_NE(g.corFundo(boa, 4), CorDocumentoInvalido);
    // This tab pads the counter to four digits, unlike the maps tab, which shows a plain "3".
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_QTD")->text(), QStringLiteral("0003"));
    EXPECT_TRUE(Controle<QPushButton>(*janela, "CMD_CORRIGE")->isEnabled());

    // double click, Space and select-all never take the failing or the empty key
    DuploClique(g, ruim);
    DuploClique(g, branca);
    EXPECT_TRUE(s.selecionadas().isEmpty());
    // Space acts on the current row, so that row has to be set before the key is sent.
    g.defineLinhaCorrente(ruim);
    QKeyEvent espaco(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&g, &espaco);
    EXPECT_FALSE(s.selecionada(ruim));
    EXPECT_EQ(s.figura(ruim), FiguraNaoSelecionada);
    g.defineLinhaCorrente(boa);
    // Space toggles: the first press selects the sound row, the second releases it.
    QApplication::sendEvent(&g, &espaco);
    EXPECT_EQ(s.selecionadas(), QList<int>{boa});
    QApplication::sendEvent(&g, &espaco);
    EXPECT_TRUE(s.selecionadas().isEmpty());
    // Select-all applies the same rule as a single click, so of three rows it takes one.
    Controle<QCheckBox>(*janela, "CHK_TD_CHAVE")->click();
    EXPECT_EQ(s.selecionadas(), QList<int>{boa});
    EXPECT_EQ(s.figura(ruim), FiguraNaoSelecionada);

    // the save writes the sound key only, then clears the window
    roteiro().respostas.enqueue(true);
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Registro gravado com sucesso."))
        << roteiro().textos().join('|').toStdString();
    // Invoice 10 is the one with the sound key; 12 and 14 must not appear.
    EXPECT_EQ(central.valor("select string_agg(cd_nf || ':' || nr_autorizador, ',') from est_nf_ent_nfe"),
              QStringLiteral("10:") + kBoa);
    // The first 10 is the invoice, the second the logged-in user.
    EXPECT_EQ(central.valor("select string_agg(cd_nf || ':' || cd_usu, ',') from est_nf_alt_chave"),
              QStringLiteral("10:10"));
    EXPECT_EQ(g.linhas(), 2);
    EXPECT_FALSE(Controle<QPushButton>(*janela, "CMD_CORRIGE")->isEnabled());
}

TEST_F(JanelaNotas, GravarSemMarcarEMenuDeCancelamento) {
    abre("OPT_CHAVE");
    pesquisa(); // no look-up: every row selectable, keys empty
    Grade& g = *janela->grade(TipoOcorrencia::Chaves);
    SelecaoGrade& s = *janela->selecao(TipoOcorrencia::Chaves);
    ASSERT_EQ(g.linhas(), 4);
    // Ticked after the search just to make the save ask for a selection. With neither look-up
    // ticked, the same button runs the daily integration, which needs no selected row.
    Controle<QCheckBox>(*janela, "CHK_CHAVE_PROTHEUS")->click();
    roteiro().mensagens.clear();
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), MsgMarquePeloMenosUm);
    EXPECT_TRUE(roteiro().perguntas.size() == 1); // only the search's
    // Unticked again so that the repeated search below runs without the look-up, as the first one
    // did.
    Controle<QCheckBox>(*janela, "CHK_CHAVE_PROTHEUS")->click();

    // a right click over an unselected row offers nothing
    const int linha = LinhaCom(g, 4, QStringLiteral("302"));
    g.defineLinhaCorrente(linha);
    emit g.customContextMenuRequested(QPoint(1, 1));
    // Checked before any row is selected; the menu recorded further down must therefore be the
    // first.
    EXPECT_TRUE(roteiro().menus.isEmpty());
    // over a selected row: "Cancelar nota fiscal", its question, the cancellation logged, searched again
    DuploClique(g, linha);
    // Without a look-up an empty key does not block the row, although the same invoice 302 cannot
    // be selected when the look-up is on.
    ASSERT_TRUE(s.selecionada(linha));
    // Index 0 picks the first menu entry. The two replies that follow are used in order, so the
    // cancellation must be queued before the search.
    roteiro().escolhasMenu.enqueue(0);
    roteiro().respostas.enqueue(true); // the cancellation
    roteiro().respostas.enqueue(true); // the search again
    emit g.customContextMenuRequested(QPoint(1, 1));
    ASSERT_EQ(roteiro().menus.size(), 1);
    EXPECT_EQ(roteiro().menus[0][0].texto, QStringLiteral("Cancelar nota fiscal"));
    // Question 0 belongs to the first search, so the cancellation is number 1.
    EXPECT_EQ(roteiro().perguntas[1].texto, QStringLiteral("Deseja realizar o cancelamento da nota fiscal? "));
    EXPECT_EQ(central.valor("select sts_nf from est_nf_ent where cd_nf = 14"), QStringLiteral("1"));
    EXPECT_EQ(central.valor("select count(*) from est_nf_alt_cancel where cd_nf = 14 and tipo = 0"),
              QStringLiteral("1"));
    // The header and the two invoices that remain.
    EXPECT_EQ(g.linhas(), 3); // searched again without the cancelled invoice
}

TEST_F(JanelaNotas, IntegracaoDiariaSemConsulta) {
    // Type 0 is an entry. Number 302 in series 1 is invoice 14, which has no key yet.
    central.executa("insert into est_nfe_chave_recebida (tipo, nr_nf, serie, nr_autorizador) values"
                    " (0, 302, '1', 'K302')");
    abre("OPT_CHAVE");
    // Three days, with the invoice entered on the middle one, so the key is written only if the
    // run goes past the first day.
    Controle<QLineEdit>(*janela, "MSK_DT_INICIAL")->setText(QStringLiteral("04/03/2024"));
    Controle<QLineEdit>(*janela, "MSK_DT_FINAL")->setText(QStringLiteral("06/03/2024"));
    pesquisa();
    const int perguntas = int(roteiro().perguntas.size());
    // neither look-up ticked: no question and no selection, the procedures per branch and day
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    // Compared with the count taken after the search, which had already asked its own question.
    EXPECT_EQ(roteiro().perguntas.size(), perguntas);
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_INFO")->text(), QStringLiteral("Processamento finalizado."));
    EXPECT_EQ(central.valor("select nr_autorizador from est_nf_ent_nfe where cd_nf = 14"), QStringLiteral("K302"));
    EXPECT_EQ(janela->grade(TipoOcorrencia::Chaves)->linhas(), 2);

    // a failing call: the window says where it stopped instead of "Processamento finalizado."
    central.executa(
        "create or replace function p_integra_nf_sai_chave_nfe(p_filial bigint, p_dia text) returns void "
        "language plpgsql as $$ begin if p_dia = '2024-03-05' then raise exception 'falha de teste'; end if; end $$");
    // The failing call reports an error for which no reply is scripted, and the script must be
    // told to let that pass.
    roteiroErro().permiteSemRoteiro = true;
    // The finished run cleared the window, so the period is entered again.
    Controle<QLineEdit>(*janela, "MSK_DT_INICIAL")->setText(QStringLiteral("04/03/2024"));
    Controle<QLineEdit>(*janela, "MSK_DT_FINAL")->setText(QStringLiteral("06/03/2024"));
    pesquisa();
    roteiro().mensagens.clear();
    // The replaced procedure raises an error for 2024-03-05 alone. The 4th goes through, the 5th
    // stops the run, and that day must be named in the window's own date format.
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    const QString info = Controle<QLabel>(*janela, "LBL_INFO")->text();
    EXPECT_NE(info, QStringLiteral("Processamento finalizado."));
    EXPECT_TRUE(info.contains(QStringLiteral("05/03/2024"))) << info.toStdString();
    // The day must reach the recorded messages as well as the label.
    EXPECT_TRUE(roteiro().textos().join('|').contains(QStringLiteral("05/03/2024")));
}

TEST_F(JanelaNotas, CanceladasCancelaEDesfaz) {
    // The total of 110.00 differs from the products' 100.00 on purpose of comparison: the ERP row
    // below carries 100.00, so the two sides agree on the products' value.
    central.executa("insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf,"
                    " cd_cli, cd_nt_mov) values (1, 2, 70, 700, '2024-03-04', 110.00, 100.00, 0, 909, 20)");
    // The '*' marks both rows as deleted in the ERP. Number 700 has a live twin in the central
    // database, 702 has none.
    erp.executa("insert into sf2010 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_valmerc, f2_emissao, d_e_l_e_t_)"
                " values ('0102', '000000700', '1', '000009', 100.00, '20240304', '*'),"
                " ('0102', '000000702', '1', '000009', 10.00, '20240304', '*')");
    abre("OPT_NF_CANC");
    for (const char* nome : {"CHK_TD_NF_CANC", "CHK_FILTRO_DATA", "CHK_STS_NF"})
        Controle<QCheckBox>(*janela, nome);
    EXPECT_EQ(Controle<QPushButton>(*janela, "CMD_PESQ_NF_CANC")->text(),
              QStringLiteral("Pesquisar somente canceladas"));
    QCheckBox* desfazer = Controle<QCheckBox>(*janela, "CHK_DESF_CANC");
    // isHidden() is used because the window is never shown here: isVisible() would be false for
    // every control, hidden or not.
    EXPECT_TRUE(desfazer->isHidden());
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_TIT_PROTHEUS")->text(), QStringLiteral("Notas Protheus"));
    pesquisa();
    Grade& g = *janela->grade(TipoOcorrencia::Canceladas);
    SelecaoGrade& s = *janela->selecao(TipoOcorrencia::Canceladas);
    ASSERT_EQ(g.linhas(), 3) << TextoGrid(g).toStdString();
    const int gemea = LinhaCom(g, 11, QStringLiteral("70"));
    // There are just two data rows, so the row without twin is whichever of 1 and 2 the twin does
    // not occupy.
    const int sozinha = gemea == 1 ? 2 : 1;
    ASSERT_GT(gemea, 0);
    // The products' value is shown, not the invoice total of 110.00.
    EXPECT_EQ(g.texto(gemea, 9), QStringLiteral("100,00"));
    EXPECT_EQ(g.corFundo(gemea, 7), CorColunasTarimo);
    // Counts the twins found, 1, and not the two rows listed.
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_INFO")->text(),
              QStringLiteral("Total de notas encontradas no Tarimo: 0001"));
    // Gravar waits for "Cancelar Notas Fiscais no Tarimo"; the invoice without twin is never selected
    QPushButton* gravar = Controle<QPushButton>(*janela, "CMD_CORRIGE");
    EXPECT_FALSE(gravar->isEnabled());
    Controle<QCheckBox>(*janela, "CHK_STS_NF")->click();
    EXPECT_TRUE(gravar->isEnabled());
    DuploClique(g, sozinha);
    EXPECT_TRUE(s.selecionadas().isEmpty());
    // Select-all also leaves out the row without twin, as there is no central invoice to cancel.
    Controle<QCheckBox>(*janela, "CHK_TD_NF_CANC")->click();
    EXPECT_EQ(s.selecionadas(), QList<int>{gemea});
    roteiro().respostas.enqueue(true);
    gravar->click();
    EXPECT_EQ(roteiro().perguntas.last().texto, QStringLiteral("Deseja cancelar os registros selecionados?"));
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Registro gravado com sucesso."));
    EXPECT_EQ(central.valor("select sts_nf from est_nf_sai where cd_nf = 70"), QStringLiteral("1"));

    // the cancellations made here (the save cleared the period), then their undo
    Controle<QLineEdit>(*janela, "MSK_DT_INICIAL")->setText(QStringLiteral("01/03/2024"));
    Controle<QLineEdit>(*janela, "MSK_DT_FINAL")->setText(QStringLiteral("31/03/2024"));
    // No reply is queued, since this button's search is expected to run without a scripted
    // question.
    Controle<QPushButton>(*janela, "CMD_PESQ_NF_CANC")->click();
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_TIT_PROTHEUS")->text(), QStringLiteral("Notas canceladas no Tarimo"));
    ASSERT_EQ(g.linhas(), 2);
    EXPECT_EQ(g.texto(1, 2), QStringLiteral("SAÍDA"));
    // In this result the invoice code is in column 7, while the previous search was read through
    // column 11: the same grid serves two layouts.
    EXPECT_EQ(g.texto(1, 7), QStringLiteral("70"));
    EXPECT_FALSE(desfazer->isHidden());
    desfazer->click();
    // Undo locks the cancel option, so a save can never be asked to do both, and it enables the
    // save button by itself.
    EXPECT_FALSE(Controle<QCheckBox>(*janela, "CHK_STS_NF")->isEnabled());
    EXPECT_TRUE(gravar->isEnabled());
    DuploClique(g, 1);
    roteiro().respostas.enqueue(true);
    gravar->click();
    EXPECT_EQ(roteiro().perguntas.last().texto,
              QStringLiteral("Deseja desfazer o cancelamento dos registros selecionados?"));
    EXPECT_EQ(central.valor("select sts_nf from est_nf_sai where cd_nf = 70"), QStringLiteral("0"));
    // Undoing removes the log row of the cancellation instead of adding a second one.
    EXPECT_EQ(central.valor("select count(*) from est_nf_alt_cancel"), QStringLiteral("0"));
}

} // namespace
