// The riders' windows driven by their controls' names, offscreen, on real
// databases: marking within the 72 hours and saving returns, the commission
// cells refused or rewritten, the departures query with its total rows and
// the delete menu, and the departure window's checks.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "riders/JanelaConsultaOrc.h"
#include "riders/JanelaConsultaSaida.h"
#include "riders/JanelaGlbMotoq.h"
#include "riders/JanelaMotoqEntreg.h"
#include "riders/JanelaMovMotoq.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Drives the windows through controls found by object name, then checks both what they show and
// what reaches the database. SetUp sets the global database type, opens the central connection,
// writes the default branch and inserts the same riders, commission steps and departures before
// each test. Messages, questions and menus go through roteiro(): a test queues its answers before
// the action and reads the texts afterwards. The expected row counts and totals come from the
// seed, and later steps of a test build on the state its earlier steps left.
class JanelasMotoqueiros : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("mjc")};
    PastaWindowsTeste pasta;

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        QFile ini(pasta.ini());
        // A fatal failure here leaves SetUp at once and gtest then skips the test body, so no test
        // runs on a branch setting that was not written.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Outros Parametros]\nFilial Default=2\n");
        ini.close();
        // Rider 1 has three open departures at branch 2 (3 days old, 4 days old, just now) and two
        // closed ones: 10 minutes at branch 2 and 70 minutes at branch 3. The open ones are
        // relative to the clock because the 72-hour limit is; the closed ones have fixed dates so
        // the query test can name its period. Rider 2 has no departures.
        central.executa(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 2, 'LOJA DOIS'), (1, 3, 'LOJA TRES');"
            "insert into glb_motoq (cd_mot, nm_mot) values (1, 'ANA'), (2, 'BRUNO');"
            "insert into glb_motoq_comis values (1, 1, '00:10', 1), (1, 2, '00:20', 2), (1, 3, '00:30', 3),"
            " (1, 4, '00:40', 4), (1, 5, '00:50', 5);"
            "insert into est_mov_motoq (cd_filial, cd_mov, cd_mot, cd_cx, nr_ecf, dt_vd, dt_hr_venda, dt_saida,"
            " dt_retorno, vlr_liq_vd) values"
            " (2, 1, 1, 1, 101, current_date - 3, localtimestamp - interval '3 days',"
            "  localtimestamp - interval '3 days', null, 10),"
            " (2, 2, 1, 1, 102, current_date - 4, localtimestamp - interval '4 days',"
            "  localtimestamp - interval '4 days', null, 20),"
            " (2, 3, 1, 2, 103, current_date, localtimestamp, localtimestamp, null, 30),"
            " (2, 4, 1, 2, 104, '2026-05-04', '2026-05-04 10:00', '2026-05-04 10:10', '2026-05-04 10:20', 40),"
            " (3, 1, 1, 2, 105, '2026-05-05', '2026-05-05 10:00', '2026-05-05 10:10', '2026-05-05 11:20', 50)");
    }
    // gtest calls this before the fixture's members are destroyed, so the connection is closed
    // while the test database object still exists.
    void TearDown() override { conexaoCentral().close(); }
};

// The lookup matches both the object name and the type T among all descendants, so a control of
// another class under that name also gives null. ASSERT macros need a void function, hence an
// EXPECT that prints the missing name.
template <typename T> T* controle(QWidget& janela, const char* nome) {
    T* c = janela.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

} // namespace

TEST_F(JanelasMotoqueiros, MovMotoqMarcaNoPrazoEGravaRetornos) {
    JanelaMovMotoq janela;
    ASSERT_TRUE(janela.carrega());
    // The 2 comes from Filial Default in the ini file written by SetUp.
    EXPECT_EQ(janela.filial(), 2);
    EXPECT_EQ(central.valor("select versao from pdv_versao where tp_soft = 6 and cd_filial = 2").trimmed(),
              controle<QLabel>(janela, "LBL_VERSAO")->text());
    auto* cod = controle<QLineEdit>(janela, "TXT_COD");
    auto* gravar = controle<QPushButton>(janela, "CMD_GRAVAR");
    EXPECT_FALSE(gravar->isEnabled());

    cod->setText("9");
    janela.escolheMotoqueiro();
    EXPECT_EQ(roteiro().ultimoTexto(), "Motoqueiro não encontrado.");

    cod->setText("1");
    janela.escolheMotoqueiro();
    // The typed 1 is rewritten padded to five digits once the rider is found.
    EXPECT_EQ(cod->text(), "00001");
    EXPECT_EQ(controle<QLabel>(janela, "LBL_MOT")->text(), "ANA");
    Grade* grade = controle<Grade>(janela, "MSHFlexGrid1");
    // One header row plus the three open departures of branch 2. Movement 4 already has a return
    // and the other closed one belongs to branch 3, so neither is listed.
    ASSERT_EQ(grade->linhas(), 4);
    EXPECT_EQ(grade->texto(1, 0), "0001");
    EXPECT_EQ(grade->texto(1, 1), "101");
    EXPECT_TRUE(grade->colunaOculta(4));
    EXPECT_TRUE(gravar->isEnabled());

    // nothing marked
    roteiro().respostas << true;
    // click() runs the handler before it returns, so the answer has to be in the queue by now.
    gravar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Marque pelo menos uma entrega para efetivar a chegada do motoqueiro.");

    // Row 1 left exactly three days before the seed was inserted, so slightly more than 72 hours
    // have passed by now and it must still be accepted. Row 2 is a day older and must be refused.
    janela.alternaMarca(1); // 3 days: may be closed
    janela.alternaMarca(2); // 4 days: refused
    janela.alternaMarca(3);
    janela.alternaMarca(3); // unmarked again
    EXPECT_TRUE(janela.marcada(1));
    EXPECT_FALSE(janela.marcada(2));
    EXPECT_FALSE(janela.marcada(3));
    EXPECT_EQ(grade->texto(1, 3), MarcaFeita);
    EXPECT_EQ(grade->texto(3, 3), MarcaVazia);
    // The whole list of texts is searched, so the refusal is found even if another message
    // followed it.
    EXPECT_TRUE(roteiro().textos().contains("Prazo para fechamento maior que 72 horas. Saída não poderá ser fechada."));

    roteiro().respostas << true;
    gravar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Registro gravado com sucesso.");
    // Movement 1 alone received its return. Movement 2 was refused and 3 was unmarked, so both
    // stay open, and 4 had its return from the seed.
    EXPECT_EQ(central
                  .valor("select string_agg(cd_mov::text, ',' order by cd_mov) from est_mov_motoq"
                         " where cd_filial = 2 and dt_retorno is null")
                  .trimmed(),
              "2,3");
    // Two departures are still open, so a reloaded grid would have 3 rows with its header; 2 rows
    // tell a cleared grid from a reloaded one.
    EXPECT_EQ(grade->linhas(), 2); // cleared
    EXPECT_FALSE(gravar->isEnabled());
}

TEST_F(JanelasMotoqueiros, GlbMotoqCarregaCincoLinhasERecusaCelulas) {
    JanelaGlbMotoq janela;
    janela.carrega();
    Grade* lista = controle<Grade>(janela, "MSHFlexGrid1");
    // Header plus the two riders of the seed, while the commission table below counts its five
    // rows without a header.
    ASSERT_EQ(lista->linhas(), 3);
    EXPECT_EQ(lista->texto(1, 0), "00001");
    auto* tabela = controle<QTableWidget>(janela, "TDBGrid1");
    EXPECT_EQ(tabela->rowCount(), 5);

    // no rider code: the time is refused
    controle<QLineEdit>(janela, "TXT_COD")->setText("");
    // The table takes ownership of the item. With an item in place, the setText that follows is an
    // edit of an existing cell, and that edit is what the window answers by emptying it.
    tabela->setItem(0, 0, new QTableWidgetItem("00:15"));
    tabela->item(0, 0)->setText("00:16");
    EXPECT_EQ(roteiro().ultimoTexto(), "Informe o motorista!");
    EXPECT_EQ(tabela->item(0, 0)->text(), "");

    // Row 1 is ANA. Her five commission steps fill the table in cd_ctr order, so step 5 (00:50,
    // value 5) lands in table row 4.
    janela.carregaLinha(1);
    EXPECT_EQ(controle<QLineEdit>(janela, "TXT_DS_MOT")->text(), "ANA");
    EXPECT_EQ(tabela->item(4, 0)->text(), "00:50");
    EXPECT_EQ(tabela->item(4, 1)->text(), "5,00");

    // Emptied so that the count below covers just the two refused edits.
    roteiro().mensagens.clear();
    // 24:00 is past the last valid time, 23:59. A refused edit brings back the value the cell had
    // before, here 00:10, and the same goes for the text typed as a value.
    tabela->item(0, 0)->setText("24:00");
    EXPECT_EQ(tabela->item(0, 0)->text(), "00:10");
    tabela->item(0, 1)->setText("abc");
    EXPECT_EQ(tabela->item(0, 1)->text(), "1,00");
    EXPECT_EQ(roteiro().mensagens.size(), 2);
    // Accepted input is rewritten in display form: 0905 becomes 09:05, and 1234,5 gains the
    // thousands point and a second decimal.
    tabela->item(0, 0)->setText("0905");
    tabela->item(0, 1)->setText("1234,5");
    EXPECT_EQ(tabela->item(0, 0)->text(), "09:05");
    EXPECT_EQ(tabela->item(0, 1)->text(), "1.234,50");
    // Blanking the time marks step 2 for removal: after the save, 00:20 is missing from the stored
    // rows.
    tabela->item(1, 0)->setText("");

    roteiro().respostas << true;
    controle<QPushButton>(janela, "CMD_GRAVA")->click();
    // Read from the database rather than the table, this shows that 1.234,50 on screen was stored
    // as the number 1234.50 and that the untouched steps kept their values.
    EXPECT_EQ(central
                  .valor("select string_agg(to_char(tempo_entg, 'HH24:MI') || '=' || vlr_comis, ' '"
                         " order by cd_ctr) from glb_motoq_comis where cd_mot = 1")
                  .trimmed(),
              "09:05=1234.50 00:30=3.00 00:40=4.00 00:50=5.00");
    EXPECT_EQ(controle<QLineEdit>(janela, "TXT_COD")->text(), "0000");

    // a name is required
    roteiro().mensagens.clear();
    controle<QLineEdit>(janela, "TXT_COD")->setText("0");
    controle<QPushButton>(janela, "CMD_GRAVA")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Nome do motoqueiro inválido!");
}

TEST_F(JanelasMotoqueiros, ConsultaSaidaComTotaisEExclusao) {
    JanelaConsultaSaida janela;
    janela.carrega();
    auto* filiais = controle<QListWidget>(janela, "LST_FILIAL");
    auto* motoqueiros = controle<QListWidget>(janela, "LST_MOTOQ");
    ASSERT_EQ(filiais->count(), 2);
    ASSERT_EQ(motoqueiros->count(), 2);
    // An item draws a check box only when its check state role holds a value, so a valid value
    // here tells a check list from a plain one.
    for (QListWidget* l : {filiais, motoqueiros}) // check-style lists
        EXPECT_TRUE(l->item(0)->data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(controle<QCheckBox>(janela, "CHK_COM_RET")->isChecked());

    // The checks run in a fixed order, dates before branches, and the first failure ends the
    // query. The test therefore mends one thing per click and expects the next message.
    controle<QPushButton>(janela, "CMD_CONSULTAR")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Data inicial inválida!");
    controle<QLineEdit>(janela, "MSK_DT_INICIAL")->setText("01/05/2026");
    controle<QLineEdit>(janela, "MSK_DT_FINAL")->setText("31/05/2026");
    controle<QPushButton>(janela, "CMD_CONSULTAR")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Escolha uma filial!");
    controle<QCheckBox>(janela, "CHK_TODAS_FILIAIS")->setChecked(true);
    controle<QCheckBox>(janela, "CHK_MOTOQ")->setChecked(true);
    controle<QPushButton>(janela, "CMD_CONSULTAR")->click();

    Grade* grade = controle<Grade>(janela, "MSHFlexGrid1");
    // rider 1 at branch 2, its total, at branch 3, its total, grand total
    ASSERT_EQ(grade->linhas(), 6);
    // Counts the two departures, not the five rows below the header, three of which are totals.
    EXPECT_EQ(controle<QLabel>(janela, "LBL_QTD_SAIDAS")->text(), "2");
    EXPECT_EQ(grade->texto(2, 1), "LOJA DOIS");
    EXPECT_EQ(grade->texto(4, 1), "LOJA TRES");
    EXPECT_EQ(grade->texto(5, 0), "TOTAL GERAL.:");
    EXPECT_EQ(grade->texto(5, 2), "10,00");
    EXPECT_EQ(grade->corFundo(2, 0), CorTotalSaidas);
    EXPECT_TRUE(grade->negritoLinha(5));
    EXPECT_FALSE(grade->negritoLinha(1));
    EXPECT_TRUE(controle<QPushButton>(janela, "CMD_COPIAR")->isEnabled());
    EXPECT_TRUE(controle<QLabel>(janela, "LBL_TMP")->text().startsWith("Tempo do processo: "));

    // Row 4 is the total of branch 3. Its one departure went out at 10:10 and returned at 11:20,
    // which is 70 minutes, so it counts under more than 30 minutes.
    janela.clicaLinha(4);
    EXPECT_EQ(controle<QLabel>(janela, "LBL_INFO")->text(),
              "Entregas em tempo menor que 30 minutos = 000,   Maior que 30 minutos = 001,   Total de entregas = 001");

    // no menu on a total row
    janela.menuLinha(2);
    EXPECT_TRUE(roteiro().menus.isEmpty());
    // Both the menu choice and the confirmation are queued before the menu opens. Row 3 is the
    // departure of branch 3, coupon 105 at register 2, which the menu text shows padded.
    roteiro().escolhasMenu << 0;
    roteiro().respostas << true;
    janela.menuLinha(3);
    // Fatal, because the next line indexes the first menu.
    ASSERT_EQ(roteiro().menus.size(), 1);
    EXPECT_EQ(roteiro().menus[0][0].texto, "Excluir movimentação de entrega do cupom fiscal cupom 000105 caixa 0002");
    EXPECT_EQ(central.valor("select count(*) from est_mov_motoq where cd_filial = 3").trimmed(), "0");
    // What remains is the header, the departure of branch 2, its total and the grand total.
    EXPECT_EQ(grade->linhas(), 4); // queried again
}

TEST_F(JanelasMotoqueiros, EntregaValidaOsCampos) {
    // Declared before the window, so the shifted clock is still in force when the window is
    // destroyed.
    RelogioDeslocado adiante(3); // the server's date, not the workstation's
    JanelaMotoqEntreg janela;
    janela.carrega();
    EXPECT_EQ(controle<QLineEdit>(janela, "MSK_DT_SAI")->text(), hojeDoServidor().toString("dd/MM/yyyy"));
    auto* gravar = controle<QPushButton>(janela, "CMD_GRAVAR");
    // Save stops at the first invalid field, in the order rider, register, coupon, date. Each step
    // below fills one field and expects the complaint about the next.
    gravar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Código do motoqueiro inválido.");
    controle<QLineEdit>(janela, "TXT_COD")->setText("1");
    // setText does not move the focus, so the step that runs on leaving the code field, which
    // looks up the name, is called by hand.
    janela.saiCodigo();
    EXPECT_EQ(controle<QLabel>(janela, "LBL_MOT")->text(), "ANA");
    gravar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Caixa inválido.");
    controle<QLineEdit>(janela, "TXT_CX")->setText("1");
    gravar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Cupom inválido.");
    controle<QLineEdit>(janela, "TXT_ECF")->setText("5");
    // Well formed but not a real day, so a check of the format alone would let it through.
    controle<QLineEdit>(janela, "MSK_DT_SAI")->setText("31/02/2026");
    gravar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Data da venda invalida.");
}

TEST_F(JanelasMotoqueiros, ConsultaOrcSemLigacaoComALojaAvisaETentaDeNovo) {
    // Opening with WriteOnly truncates the file, so branch 4 replaces the branch 2 written by
    // SetUp. This has to happen before the window loads.
    QFile ini(pasta.ini());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Outros Parametros]\nFilial Default=4\n");
    ini.close();
    JanelaConsultaOrc janela;
    janela.carrega();
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    // The name carries the branch from the ini file, 4 written with two digits.
    EXPECT_TRUE(roteiro().mensagens[0].texto.contains("PDV_LJ04"));
    EXPECT_TRUE(controle<QCheckBox>(janela, "CHK_ENTG")->isChecked());
    EXPECT_FALSE(controle<QPushButton>(janela, "CMD_COPIAR")->isEnabled());
    controle<QPushButton>(janela, "CMD_CONSULTAR")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), "Data inicial inválida!");
    controle<QLineEdit>(janela, "MSK_DT_INICIAL")->setText("01/11/2026");
    controle<QLineEdit>(janela, "MSK_DT_FINAL")->setText("30/11/2026");
    controle<QPushButton>(janela, "CMD_CONSULTAR")->click();
    // One message from loading, one from the invalid date and one from the new attempt to connect.
    // The date check comes before the link, so the second click added no connection message.
    EXPECT_EQ(roteiro().mensagens.size(), 3); // the link was tried again
    EXPECT_TRUE(roteiro().ultimoTexto().contains("Nao foi possivel conectar na filial!"));
}
