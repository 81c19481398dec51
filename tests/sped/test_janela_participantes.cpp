// Tabs "Participantes" and "NF Entrada - Alteração de Série" of
// FRM_PIS_COFINS offscreen over a central database and the outside ERP
// stand-in: controls, sub-options, selection rules, the refusals that come
// before the question, and search, grid and save.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QProgressBar>

#include "test_chaves_apoio.h"
#include "test_janela_apoio.h"
#include "support/RegistroProgresso.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

class JanelaParticipantes : public BancosChaves {
protected:
    std::unique_ptr<JanelaSped> janela;

    void SetUp() override {
        BancosChaves::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the databases are used.
        if (HasFatalFailure())
            return;
        // Branch 2 is linked to user 10 and group 1 first, since the window offers just the
        // branches linked to them.
        PreparaGrupoSped(central, {2});
        central.executa(
            "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf,"
            " cd_forn, cd_nt_mov, cd_nf_serie) values"
            " (1, 2, 90, 900, '2024-03-05', '2024-03-04', 80.00, 80.00, 0, 777, 10, 1)," // unregistered, in the ERP
            " (1, 2, 91, 901, '2024-03-05', '2024-03-04', 81.00, 81.00, 0, 778, 10, 1);" // unregistered, not in the ERP
            "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf, cd_cli,"
            " cd_nt_mov) values (1, 2, 95, 950, '2024-03-04', 10.00, 10.00, 0, 909, 20);"
            "update rc_cli set insc_est = null where cd_cli = 909;");
        // The row agrees with invoice 90: number 900 padded to nine digits, goods of 80.00 and the
        // date 5 March 2024. Invoice 901 gets no such row. The store is read from the supplier's
        // own record, so the two cannot disagree.
        erp.executa("insert into sf1010 (f1_filial, f1_doc, f1_fornece, f1_loja, f1_valmerc, f1_dtdigit, d_e_l_e_t_)"
                    " values ('0102', '000000900', '000001', (select a2_loja from sa2010 where a2_cod = '000001'),"
                    " 80.00, '20240305', ' ')");
        // Opened last, when both databases hold their rows.
        janela = AbreJanelaSped("OPT_PARTICIP", QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    }
    void periodo() {
        Controle<QLineEdit>(*janela, "MSK_DT_INICIAL")->setText(QStringLiteral("01/03/2024"));
        Controle<QLineEdit>(*janela, "MSK_DT_FINAL")->setText(QStringLiteral("31/03/2024"));
    }
    // With comPergunta a Yes is queued for the search question. Searches that ask nothing pass
    // false, or the unused answer would be taken by the next question, such as the one before
    // saving.
    void pesquisa(bool comPergunta = true) {
        if (comPergunta)
            roteiro().respostas.enqueue(true);
        Controle<QPushButton>(*janela, "CMD_PESQ")->click();
    }
};

// Goes through the tab without a successful search: controls present, hidden columns, sub-options
// that lock each other, and the checks made on leaving a field.
TEST_F(JanelaParticipantes, ControlesESubOpcoes) {
    // Controle() itself records the failure when a name is not found, so these calls need no
    // further check.
    for (const char* nome : {"CHK_CLIENTE_ESPECIFICO", "CHK_PART_CD_CID", "CHK_PART_N_LOCALIZ", "CHK_INSC_EST",
                             "CHK_FOR_ZERO", "CHK_ALT_PARTICIP", "CHK_TD_PART"})
        Controle<QCheckBox>(*janela, nome);
    for (const char* nome : {"TXT_CID", "TXT_CD_CLIENTE", "TXT_CD_FORN"})
        Controle<QLineEdit>(*janela, nome);
    Controle<QPushButton>(*janela, "CMD_COD");
    Controle<QLabel>(*janela, "Label45");
    Grade& part = *Controle<Grade>(*janela, "FLEX_PART");
    EXPECT_EQ(part.texto(0, 5), QStringLiteral("Cód.Partic"));
    // Width 0 is how the grid hides a column; the values stay readable through texto().
    for (int c : {9, 13, 17, 22})
        EXPECT_EQ(part.largura(c), 0) << c;
    EXPECT_GT(part.largura(12), 0);
    EXPECT_EQ(Controle<Grade>(*janela, "FLEX_PART_CID")->largura(7), 0);
    EXPECT_EQ(Controle<Grade>(*janela, "FLEX_PART_INSC_EST")->largura(6), 0);

    // the searches exclude each other; "Altera Participante" only with the unregistered ones
    QCheckBox* naoLocaliz = Controle<QCheckBox>(*janela, "CHK_PART_N_LOCALIZ");
    QCheckBox* altera = Controle<QCheckBox>(*janela, "CHK_ALT_PARTICIP");
    EXPECT_FALSE(altera->isEnabled());
    naoLocaliz->click();
    EXPECT_FALSE(Controle<QCheckBox>(*janela, "CHK_PART_CD_CID")->isEnabled());
    EXPECT_TRUE(altera->isEnabled());
    altera->click();
    // isVisible() also needs the parents to be shown, which this test does not do; isHidden()
    // reads the button's own state and decides the check.
    EXPECT_TRUE(Controle<QPushButton>(*janela, "CMD_COD")->isVisible() ||
                !Controle<QPushButton>(*janela, "CMD_COD")->isHidden());
    // Unticking the parent option must also clear "Altera Participante", not just disable it, or
    // the tick would survive unseen.
    naoLocaliz->click();
    EXPECT_FALSE(altera->isChecked());
    EXPECT_FALSE(altera->isEnabled());
    EXPECT_TRUE(Controle<QCheckBox>(*janela, "CHK_PART_CD_CID")->isEnabled());

    // leaving a code box reads the name; an unknown code or city is refused
    auto sai = [](QWidget* w) {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(w, &saida);
    };
    QLineEdit* forn = Controle<QLineEdit>(*janela, "TXT_CD_FORN");
    forn->setText(QStringLiteral("501"));
    sai(forn);
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_NM_FORN")->text(), QStringLiteral("FORNECEDOR UM"));
    forn->setText(QStringLiteral("12345"));
    sai(forn);
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Registro solicitado não localizado."));
    // The name of supplier 501 must not remain beside the unknown code 12345.
    EXPECT_TRUE(Controle<QLabel>(*janela, "LBL_NM_FORN")->text().isEmpty());
    QLineEdit* cidade = Controle<QLineEdit>(*janela, "TXT_CID");
    cidade->setText(QStringLiteral("abc"));
    sai(cidade);
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe um código de cidade válido."));
    EXPECT_TRUE(cidade->text().isEmpty());

    // only the zero-code filter: nothing to search
    Controle<QCheckBox>(*janela, "CHK_FOR_ZERO")->click();
    roteiro().mensagens.clear();
    pesquisa(false);
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Selecione uma opção para pesquisa."));
    EXPECT_TRUE(roteiro().perguntas.isEmpty());
}

// Saves the two invoices in two ways: 900 takes the supplier found through the ERP, and 901, which
// has no ERP row, takes a code typed by the user.
TEST_F(JanelaParticipantes, NaoLocalizadosPesquisaGravaEAlteraComRecusas) {
    Controle<QCheckBox>(*janela, "CHK_PART_N_LOCALIZ")->click();
    // Created before the search, so that it sees the bar move from the first step.
    RegistroProgresso progresso(Controle<QProgressBar>(*janela, "PB"));
    pesquisa();
    progresso.confere("participantes"); // a step per row found, then back to the minimum
    EXPECT_EQ(roteiro().perguntas.last().texto,
              QStringLiteral("Deseja pesquisar somente participantes não localizados no Tarimo?"));
    Grade& g = *janela->grade(TipoOcorrencia::Participantes);
    SelecaoGrade& s = *janela->selecao(TipoOcorrencia::Participantes);
    ASSERT_EQ(g.linhas(), 3) << TextoGrid(g).toStdString() << roteiro().textos().join('|').toStdString();
    // noErp is the row of invoice 900, which has an ERP row, and semErp that of 901. LinhaCom()
    // gives -1 when the text is absent, hence the checks for a row above 0.
    const int noErp = LinhaCom(g, 3, QStringLiteral("900"));
    const int semErp = LinhaCom(g, 3, QStringLiteral("901"));
    ASSERT_GT(noErp, 0);
    ASSERT_GT(semErp, 0);
    EXPECT_EQ(g.texto(noErp, 5), QStringLiteral("FOR_777"));
    EXPECT_EQ(g.texto(noErp, 12), CnpjFornecedor);
    // Both rows are in the grid but are counted apart: 900 as found and 901 as not found.
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_INFO")->text(), QStringLiteral("0001 Registros localizados"));
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_TMP")->text(), QStringLiteral("0001 Registros não localizados"));
    // a row without ERP invoice is not selectable
    DuploClique(g, semErp);
    EXPECT_TRUE(s.selecionadas().isEmpty());
    // "Select all" obeys the same rule as the double click and skips the row of 901.
    Controle<QCheckBox>(*janela, "CHK_TD_PART")->click();
    EXPECT_EQ(s.selecionadas(), QList<int>{noErp});
    roteiro().respostas.enqueue(true);
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Registro gravado com sucesso."))
        << roteiro().textos().join('|').toStdString();
    EXPECT_EQ(central.valor("select cd_forn from est_nf_ent where cd_nf = 90"), QStringLiteral("501"));
    // The save also records the old and the new code, 777 and 501, in the history table.
    EXPECT_EQ(central.valor("select cod_atual || '>' || novo_cod from est_nf_alt_participante where cd_nf = 90"),
              QStringLiteral("777>501"));

    // "Altera Participante": the remaining invoice takes a typed supplier
    periodo();
    // click() toggles, so this relies on the save having left the option unticked; otherwise it
    // would switch the option off and "Altera Participante" would stay disabled.
    Controle<QCheckBox>(*janela, "CHK_PART_N_LOCALIZ")->click();
    Controle<QCheckBox>(*janela, "CHK_ALT_PARTICIP")->click();
    pesquisa();
    // Invoice 900 now has a registered supplier, so the same search finds 901 alone: header plus
    // one row.
    ASSERT_EQ(g.linhas(), 2);
    ASSERT_EQ(g.texto(1, 3), QStringLiteral("901"));
    // In this mode the row that refused selection above can be selected, since the code is typed
    // and no ERP invoice is needed.
    DuploClique(g, 1);
    ASSERT_EQ(s.selecionadas(), QList<int>{1});
    // Questions asked so far; a refusal must leave this number unchanged and add exactly one
    // message.
    const int perguntas = int(roteiro().perguntas.size());
    struct Caso {
        const char* opcao;
        const char* caixa;
        const char* codigo;
    };
    const Caso recusas[] = {
        {"OPT_CLIENTE", "TXT_CD_CLIENTE", ""},      // no code
        {"OPT_CLIENTE", "TXT_CD_CLIENTE", "909"},   // a client on a supplier's invoice
        {"OPT_FORNECEDOR", "TXT_CD_FORN", "12345"}, // unknown supplier
    };
    for (const Caso& c : recusas) {
        Controle<QRadioButton>(*janela, c.opcao)->click();
        Controle<QLineEdit>(*janela, c.caixa)->setText(QString::fromLatin1(c.codigo));
        roteiro().mensagens.clear();
        Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
        EXPECT_EQ(roteiro().mensagens.size(), 1) << c.codigo;
        EXPECT_EQ(roteiro().perguntas.size(), perguntas) << c.codigo; // refused before the question
    }
    EXPECT_EQ(central.valor("select cd_forn from est_nf_ent where cd_nf = 91"), QStringLiteral("778"));
    // The last refused case left the supplier option chosen, so replacing the code is enough to
    // make the save valid.
    Controle<QLineEdit>(*janela, "TXT_CD_FORN")->setText(QStringLiteral("501"));
    roteiro().respostas.enqueue(true);
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    EXPECT_EQ(roteiro().perguntas.size(), perguntas + 1);
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Registro gravado com sucesso."));
    EXPECT_EQ(central.valor("select cd_forn from est_nf_ent where cd_nf = 91"), QStringLiteral("501"));
}

// The code panel floats over the grid: showing it takes no room from it.
TEST_F(JanelaParticipantes, PainelDeCodigosFlutuaSobreAGrade) {
    janela->resize(1100, 700);
    // Geometry and visibility are settled once the window is shown and its pending events, the
    // layout included, are processed.
    janela->show();
    QApplication::processEvents();
    Grade* grade = Controle<Grade>(*janela, "FLEX_PART");
    // A copy of the rectangle, taken before the panel opens, to prove that the grid is not
    // resized.
    const QRect antes = grade->geometry();
    Controle<QCheckBox>(*janela, "CHK_CLIENTE_ESPECIFICO")->click();
    QApplication::processEvents();
    QWidget* painel = Controle<QWidget>(*janela, "PF_PART");
    ASSERT_TRUE(painel->isVisible());
    EXPECT_EQ(grade->geometry(), antes);
    // Without a filled background the grid would show through the panel lying over it.
    EXPECT_TRUE(painel->autoFillBackground());
    EXPECT_TRUE(painel->geometry().intersects(grade->geometry()));
    EXPECT_LE(painel->geometry().right(), painel->parentWidget()->width());
}

// This search asks nothing, unlike the one for unregistered participants; the question comes when
// saving. Client 909 is found because SetUp cleared its registration.
TEST_F(JanelaParticipantes, InscricaoEstadualSemPerguntaNaPesquisa) {
    Controle<QCheckBox>(*janela, "CHK_INSC_EST")->click();
    EXPECT_FALSE(Controle<QLabel>(*janela, "LBL_AVISO_INSC_EST")->isHidden());
    pesquisa(false);
    EXPECT_TRUE(roteiro().perguntas.isEmpty());
    // grade() returns the grid of the sub-option in force, as the object name below proves, so it
    // is called after the box is ticked.
    Grade& g = *janela->grade(TipoOcorrencia::Participantes);
    EXPECT_EQ(g.objectName(), QStringLiteral("FLEX_PART_INSC_EST"));
    ASSERT_EQ(g.linhas(), 2) << TextoGrid(g).toStdString();
    EXPECT_EQ(g.texto(1, 1), QStringLiteral("909"));
    EXPECT_EQ(g.texto(1, 5), QStringLiteral("ISENTO"));
    // another sub-option shows its own, empty grid: nothing to save, no count;
    // back again, the rows found are there to save
    QPushButton* gravar = Controle<QPushButton>(*janela, "CMD_CORRIGE");
    ASSERT_TRUE(gravar->isEnabled());
    Controle<QCheckBox>(*janela, "CHK_INSC_EST")->click(); // unticked: the plain participants' grid
    EXPECT_FALSE(gravar->isEnabled());
    EXPECT_TRUE(Controle<QLabel>(*janela, "LBL_QTD")->text().isEmpty());
    Controle<QCheckBox>(*janela, "CHK_INSC_EST")->click();
    EXPECT_TRUE(gravar->isEnabled());
    // The count is compared as plain "1" here, without the zeros seen in the texts of the
    // unregistered search.
    EXPECT_EQ(Controle<QLabel>(*janela, "LBL_QTD")->text(), QStringLiteral("1"));
    roteiro().mensagens.clear();
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), MsgMarquePeloMenosUm);
    Controle<QCheckBox>(*janela, "CHK_TD_PART")->click();
    roteiro().respostas.enqueue(true);
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    EXPECT_EQ(roteiro().perguntas.last().texto,
              QStringLiteral("Deseja realmente alterar a Inscrição Estadual deste(s) Cliente(s) para ISENTO ?"));
    EXPECT_EQ(central.valor("select insc_est from rc_cli where cd_cli = 909"), QStringLiteral("ISENTO"));
    // One history row is expected: the earlier click on save was refused with nothing ticked and
    // must not have written any.
    EXPECT_EQ(central.valor("select count(*) from rc_cli_alt_insc_est_isento where cd_cli = 909"), QStringLiteral("1"));
}

// A wrong document met by the search marks its row (hidden error column and
// colour); no message interrupts the search.
TEST_F(JanelaParticipantes, DocumentoErradoMarcaALinhaSemMensagem) {
    // The last check digit is wrong: by the CPF rule the weighted sum of the first ten digits is
    // 347, and 3470 mod 11 gives 5, not 6.
    central.executa("update rc_cli set cgc_cpf = '529.982.247-26' where cd_cli = 909");
    Controle<QCheckBox>(*janela, "CHK_INSC_EST")->click();
    roteiro().mensagens.clear();
    pesquisa(false);
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join('|').toStdString();
    Grade& g = *janela->grade(TipoOcorrencia::Participantes);
    ASSERT_EQ(g.linhas(), 2) << TextoGrid(g).toStdString();
    EXPECT_EQ(g.texto(1, 1), QStringLiteral("909"));
    // Column 6 is the one ControlesESubOpcoes expects with width 0; "1" marks the row as wrong
    // while the client stays listed.
    EXPECT_EQ(g.texto(1, 6), QStringLiteral("1"));
}

// Takes the series tab through search, refusals, choice in the combo box and a save in which one
// of two rows has changed in the meantime.
TEST_F(JanelaParticipantes, SerieRecusaSerieNaoEletronicaAntesDaPergunta) {
    // Series 3 is not electronic (tp_sr_nfe 0). All three invoices use it and differ in the key:
    // 96 and 98 have one, 97 has null.
    central.executa(
        "insert into est_nf_serie (cd_nf_serie, cd_emp, espc, serie, tp_sr_nfe) values (3, 1, 'NF', '3', 0);"
        "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, vlr_nf, sts_nf, cd_forn,"
        " cd_nt_mov, cd_nf_serie) values (1, 2, 96, 960, '2024-03-05', 1234.56, 0, 501, 10, 3),"
        " (1, 2, 97, 970, '2024-03-05', 5.00, 0, 501, 10, 3),"
        " (1, 2, 98, 980, '2024-03-06', 6.00, 0, 501, 10, 3);"
        "insert into est_nf_ent_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) values (1, 2, 96, 'K96'),"
        " (1, 2, 97, null), (1, 2, 98, 'K98')");
    // The new window is complete before the assignment destroys the one from SetUp, so pointers to
    // controls must be taken after this line.
    janela = AbreJanelaSped("OPT_NF_SERIE", QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    // a search without series
    roteiro().respostas.enqueue(true);
    Controle<QPushButton>(*janela, "CMD_PESQ")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe a série da nota para iniciar a pesquisa."));
    // the series list, then the choice fills code and species
    Controle<QCheckBox>(*janela, "CHK_BUSCA_SERIE")->click();
    QComboBox* serie = Controle<QComboBox>(*janela, "CBO_SERIE");
    ASSERT_EQ(serie->count(), 1);
    // Changing the index in code would not emit activated, the signal of a choice made by the
    // user, so it is emitted by hand.
    emit serie->activated(0);
    EXPECT_EQ(Controle<QLineEdit>(*janela, "MSK_CD")->text(), QStringLiteral("3"));
    EXPECT_EQ(Controle<QLineEdit>(*janela, "TXT_ESPC")->text(), QStringLiteral("NF - 3"));
    roteiro().respostas.enqueue(true);
    Controle<QPushButton>(*janela, "CMD_PESQ")->click();
    Grade& g = *janela->grade(TipoOcorrencia::Series);
    ASSERT_EQ(g.linhas(), 3) << TextoGrid(g).toStdString(); // the invoice with a null key is not listed
    const int l960 = LinhaCom(g, 4, QStringLiteral("960"));
    const int l980 = LinhaCom(g, 4, QStringLiteral("980"));
    ASSERT_GT(l960, 0);
    ASSERT_GT(l980, 0);
    EXPECT_EQ(g.texto(l960, 5), QStringLiteral("1.234,56"));
    EXPECT_EQ(g.largura(8), 0);
    SelecaoGrade& s = *janela->selecao(TipoOcorrencia::Series);
    Clique(g, l960); // a single click selects
    ASSERT_EQ(s.selecionadas(), QList<int>{l960});
    // A second click adds its row to the selection, so both invoices go into the save below.
    Clique(g, l980);

    const int perguntas = int(roteiro().perguntas.size());
    // Every one of these codes must be refused with one message and no question, which leaves the
    // two selected rows unsaved.
    for (const char* nova : {"", "3", "99"}) { // none, non-electronic, unknown
        Controle<QLineEdit>(*janela, "TXT_NOVA_SERIE")->setText(QString::fromLatin1(nova));
        roteiro().mensagens.clear();
        Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
        EXPECT_EQ(roteiro().mensagens.size(), 1) << nova;
        EXPECT_EQ(roteiro().perguntas.size(), perguntas) << nova;
    }
    // the new series picked with the mouse from the open list: the focus
    // coming back from the list must not reload it under the pick
    QComboBox* nova = Controle<QComboBox>(*janela, "CBO_NOVA_SERIE");
    janela->show();
    QApplication::setActiveWindow(janela.get());
    nova->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // Looked up after the focus arrived, because gaining it can reload the list and change the
    // positions.
    const int i = nova->findData(2);
    ASSERT_GE(i, 0);
    nova->showPopup();
    QApplication::processEvents();
    // Down+Enter in the open list, as a mouse pick ends
    QAbstractItemView* lista = nova->view();
    lista->setCurrentIndex(nova->model()->index(i, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The combo box filters the events of its open list and takes Return as the choice of the
    // current row, closing the list.
    QApplication::sendEvent(lista, &enter);
    QApplication::processEvents();
    EXPECT_EQ(nova->currentData().toInt(), 2);
    EXPECT_EQ(Controle<QLineEdit>(*janela, "TXT_NOVA_SERIE")->text(), QStringLiteral("0002"));
    // focus coming back from elsewhere reloads the list and keeps the choice
    Controle<QLineEdit>(*janela, "TXT_NOVA_SERIE")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    nova->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(nova->currentData().toInt(), 2);
    // another workstation moves 980 meanwhile: only 960 is written; 980 stays, selected
    central.executa("update est_nf_ent set cd_nf_serie = 1 where cd_nf = 98");
    roteiro().respostas.enqueue(true);
    Controle<QPushButton>(*janela, "CMD_CORRIGE")->click();
    // Just the start is compared: the counts and the invoice refused, without the wording of the
    // reason.
    EXPECT_TRUE(roteiro().ultimoTexto().startsWith(QStringLiteral("1 registro(s) gravado(s); 1 não gravado(s):\n"
                                                                  "Filial 002, número 980: ")))
        << roteiro().ultimoTexto().toStdString();
    ASSERT_EQ(g.linhas(), 2);
    EXPECT_EQ(g.texto(1, 4), QStringLiteral("980"));
    // With 960 removed, 980 is the sole data row, so its selection must be reported under row 1
    // whatever its number was before.
    EXPECT_EQ(s.selecionadas(), QList<int>{1});
    EXPECT_EQ(central.valor("select cd_nf_serie from est_nf_ent where cd_nf = 98"), QStringLiteral("1"));
    EXPECT_EQ(central.valor("select cd_nf_serie from est_nf_ent where cd_nf = 96"), QStringLiteral("2"));
    EXPECT_EQ(central.valor("select cd_serie_antes || '>' || cd_serie_nova from est_nf_alt_serie where cd_nf = 96"),
              QStringLiteral("3>2"));
}

} // namespace
