// The operator windows on real store and central databases: the operator's
// totals against sums worked out by hand, the lists' single-selection rules,
// the date check, and the keyed consolidation written whatever the sign of
// the difference, never as a second row.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "pos_check/ConsolidacaoDigitada.h"
#include "pos_check/JanelaConsolidacaoDigitada.h"
#include "pos_check/JanelaPdvMov.h"
#include "pos_check/JanelaValoresOperador.h"
#include "pos_check/ValoresOperador.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

const char* const VendasLoja =
    "insert into glb_usu (cd_usu, nm_usu) values (10, 'ANA'), (11, 'BIA'), (12, 'CAIO');"
    "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term) values (1, 7, 1, 'CAIXA 01'), (1, 7, 2, 'CAIXA 02');"
    "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, dt_vd, st_vd, cd_usu, cd_usu_ope, vlr_vd, vlr_desc,"
    " vlr_desc_itens, vlr_liq_vd, vlr_dinh, vlr_cartao, vlr_chqs, vlr_dup, vlr_tickets, vlr_conv) values"
    " (1, 7, 1, 1, '2026-11-10', 0, 10, 10, 100.10, 1.05, 0.05, 99.00, 50.00, 30.00, 9.00, 5.00, 3.00, 2.00),"
    " (1, 7, 2, 2, '2026-11-10', 0, 10, 10, 20.35, 0.35, 0.00, 20.00, 20.00, 0, 0, 0, 0, 0),"
    // cancelled, another cash desk, another day: none of them counts
    " (1, 7, 3, 1, '2026-11-10', 1, 10, 10, 1000, 0, 0, 1000, 1000, 0, 0, 0, 0, 0),"
    " (1, 7, 4, 3, '2026-11-10', 0, 10, 10, 7.77, 0, 0, 7.77, 7.77, 0, 0, 0, 0, 0),"
    " (1, 7, 5, 1, '2026-11-11', 0, 10, 10, 5.00, 0, 0, 5.00, 5.00, 0, 0, 0, 0, 0),"
    // rung up under ANA's login at BIA's cash desk: BIA's sale
    " (1, 7, 6, 1, '2026-11-10', 0, 10, 11, 55.55, 0, 0, 55.55, 0, 55.55, 0, 0, 0, 0)";

// Holds a central and a store database for both windows. Only the central connection is opened
// here; a derived fixture or the window under test opens the store one.
class OperadorBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("opc")};
    BancoTeste loja{Modelo::Loja, QStringLiteral("opl")};

    void SetUp() override {
        // estado() is shared by the whole process, so the fields these tests depend on are set
        // again before each one.
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        estado().cdUsu = 10;
        central.abre(NomeConexaoCentral);
        // The central data differs from the store's on purpose: it has a third cash desk, and its
        // sales decide who is listed as operator without carrying amounts. Sale 1007 by CAIO at
        // cash desk 2 exists only here, and 1008 is cancelled. User 10 is linked to branches 7 and
        // 8 but not to the head office.
        central.executa(QStringLiteral(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant, ip_serv_bd) values (1, 7, 'LOJA SETE', '127.0.0.1'),"
            " (1, 8, 'LOJA OITO', '127.0.0.1'), (1, 1, 'MATRIZ', null);"
            "update prc_filial set filial_mtz = 1 where cd_filial = 1;"
            "insert into glb_usu (cd_usu, nm_usu) values (10, 'ANA'), (11, 'BIA'), (12, 'CAIO');"
            "insert into glb_usu_filial (cd_emp, cd_filial, cd_usu) values (1, 7, 10), (1, 8, 10);"
            "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term) values (1, 7, 1, 'CAIXA 01'),"
            " (1, 7, 2, 'CAIXA 02'), (1, 7, 3, 'CAIXA 03');"
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, dt_vd, st_vd, cd_usu, cd_usu_ope) values"
            " (1, 7, 1001, 1, '2026-11-10', 0, 10, 10), (1, 7, 1006, 1, '2026-11-10', 0, 10, 11),"
            " (1, 7, 1007, 2, '2026-11-10', 0, 12, 12), (1, 7, 1008, 1, '2026-11-10', 1, 10, 10);"));
        loja.executa(QString::fromUtf8(VendasLoja));
    }
    // Runs before the fixture's members are destroyed, so both connections are closed while the
    // database objects still exist.
    void TearDown() override {
        conexaoLoja().close();
        conexaoCentral().close();
    }
};

// --- PDV_VD_CONS_OPER -------------------------------------------------------

class ValoresOperadorBanco : public OperadorBanco {
protected:
    // Created in SetUp rather than at construction, because carrega needs the connections and the
    // seeded rows.
    std::unique_ptr<JanelaValoresOperador> janela;

    // The order matters: the base seeds both databases, then the store connection is opened, and
    // only then is the window built for branch 7 and loaded.
    void SetUp() override {
        OperadorBanco::SetUp();
        loja.abre(NomeConexaoLoja);
        janela = std::make_unique<JanelaValoresOperador>(7);
        janela->carrega();
    }
    // Looks widgets up by object name, so renaming a control in the window breaks these tests at
    // run time, not at compile time.
    QListWidget* lista(const char* nome) { return janela->findChild<QListWidget*>(QLatin1String(nome)); }
    QString valor(const char* nome) { return janela->findChild<QLabel*>(QLatin1String(nome))->text(); }
    QStringList selecionados(const char* nome) {
        QStringList r;
        for (QListWidgetItem* i : lista(nome)->selectedItems())
            r << i->text();
        return r;
    }
    // Returns the row of the entry whose whole text matches, or -1 when there is none, which clica
    // turns into a failure.
    int indice(const char* nome, const QString& texto) {
        const auto achados = lista(nome)->findItems(texto, Qt::MatchExactly);
        return achados.isEmpty() ? -1 : lista(nome)->row(achados.first());
    }
    // A click toggles the entry and then runs the window's handler.
    void clica(const char* nome, const QString& texto) {
        const int i = indice(nome, texto);
        // ASSERT leaves only this helper; the calling test carries on with its next statement.
        ASSERT_GE(i, 0) << texto.toStdString();
        // Changing the selection from code does not run the window's click handler, hence the
        // explicit call below. A second clica on the same entry deselects it.
        lista(nome)->item(i)->setSelected(!lista(nome)->item(i)->isSelected());
        const QString n = QLatin1String(nome);
        if (n == QLatin1String("LST_FILIAL"))
            janela->FilialClick(i);
        else if (n == QLatin1String("LST_CX"))
            janela->CaixaClick(i);
        else
            janela->OperadorClick(i);
    }
};

// Each of the six amounts fills a decimal digit of its own, so a kind left out or counted twice
// shows in the result: without cheque, for instance, the sum would be 654301 instead of 654321.
TEST(ValoresOperador, TotalRecebimentosSomaOsSetePagamentos) {
    TotaisOperador t;
    t.dinheiro = Dinheiro::deCentavos(1);
    t.cheque = Dinheiro::deCentavos(20);
    t.cartoes = Dinheiro::deCentavos(300);
    t.tickets = Dinheiro::deCentavos(4000);
    t.convenio = Dinheiro::deCentavos(50000);
    t.duplicatas = Dinheiro::deCentavos(600000);
    t.vendaBruta = Dinheiro::deCentavos(99999999); // not a receipt
    EXPECT_EQ(t.totalRecebimentos(), Dinheiro::deCentavos(654321));
}

// Follows an operator's whole path through the window: branch, date, cash desks, operator. Each
// choice fills the next list, and the last one fills the amounts.
TEST_F(ValoresOperadorBanco, TotaisDoOperadorNosCaixasEscolhidos) {
    EXPECT_EQ(janela->objectName(), QStringLiteral("PDV_VD_CONS_OPER"));
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("PDV - Consulta valores por operador"));
    EXPECT_EQ(valor("LBL_VD_BRUTA"), QStringLiteral("0,00"));
    // Branches 7 and 8, the ones user 10 is linked to; the head office is not offered.
    ASSERT_EQ(lista("LST_FILIAL")->count(), 2);

    // A second branch deselects the first.
    clica("LST_FILIAL", QStringLiteral("LOJA OITO"));
    // Expected to deselect LOJA OITO through the window's handler, as the helper itself only
    // toggles the entry it is given.
    clica("LST_FILIAL", QStringLiteral("LOJA SETE"));
    EXPECT_EQ(selecionados("LST_FILIAL"), QStringList{QStringLiteral("LOJA SETE")});
    // Three cash desks come from the central database; the store's own table has only two.
    ASSERT_EQ(lista("LST_CX")->count(), 3);

    // The date has to be in place before a cash desk is clicked, otherwise the click is answered
    // with a message and the selection is cleared.
    janela->findChild<QLineEdit*>(QStringLiteral("Msk_DT_MOV"))->setText(QStringLiteral("10/11/2026"));
    clica("LST_CX", QStringLiteral("CAIXA 01"));
    clica("LST_CX", QStringLiteral("CAIXA 02"));
    EXPECT_EQ(selecionados("LST_CX").size(), 2); // several cash desks stay selected
    // Operators of the day's active central sales in those cash desks.
    ASSERT_EQ(lista("LST_OPERADORES")->count(), 3);

    // ANA, BIA and CAIO are listed through central sales 1001, 1006 and 1007; the amounts that
    // appear after this click are the store's.
    clica("LST_OPERADORES", QStringLiteral("ANA"));
    // 100,10 + 20,35; 1,05 + 0,05 + 0,35; 99,00 + 20,00 ...
    EXPECT_EQ(valor("LBL_VD_BRUTA"), QStringLiteral("120,45"));
    // Both the sale discount and the item discounts count: 1,05 + 0,05 from sale 1 and 0,35 from
    // sale 2.
    EXPECT_EQ(valor("LBL_DESCONTOS"), QStringLiteral("1,45"));
    EXPECT_EQ(valor("LBL_VD_LIQUIDA"), QStringLiteral("119,00"));
    // 50,00 from sale 1 and 20,00 from sale 2. The remaining kinds come from sale 1 alone.
    EXPECT_EQ(valor("LBL_DINHEIRO"), QStringLiteral("70,00"));
    EXPECT_EQ(valor("LBL_CHEQUE"), QStringLiteral("9,00"));
    EXPECT_EQ(valor("LBL_CARTOES"), QStringLiteral("30,00"));
    EXPECT_EQ(valor("LBL_TICKETS"), QStringLiteral("3,00"));
    EXPECT_EQ(valor("LBL_CONVENIO"), QStringLiteral("2,00"));
    EXPECT_EQ(valor("LBL_DUPLICATAS"), QStringLiteral("5,00"));
    EXPECT_EQ(valor("LBL_OUTROS_VLR"), QStringLiteral("0,00"));
    // 70 + 9 + 30 + 3 + 2 + 5 = 119, which agrees with the net sales because both sales were paid
    // in full.
    EXPECT_EQ(valor("LBL_TOT_RECEBIMENTOS"), QStringLiteral("119,00"));
    EXPECT_EQ(janela->findChild<QGroupBox*>(QStringLiteral("FRM_OPERADOR"))->title(),
              QStringLiteral("Operador: ANA"));

    // A second operator deselects the first; BIA's sale counts for BIA even
    // though it was rung up under ANA's user.
    clica("LST_OPERADORES", QStringLiteral("BIA"));
    EXPECT_EQ(selecionados("LST_OPERADORES"), QStringList{QStringLiteral("BIA")});
    EXPECT_EQ(valor("LBL_VD_LIQUIDA"), QStringLiteral("55,55"));
    EXPECT_EQ(valor("LBL_TOT_RECEBIMENTOS"), QStringLiteral("55,55"));
    // The whole path must finish without a single message box.
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join(QLatin1Char('|')).toStdString();
}

// Shows the two sources side by side: the operator list is built from central sales, the amounts
// from the store's, so an operator can be listed and still have nothing to add up.
TEST_F(ValoresOperadorBanco, OperadorSemMovimentoNaLojaZeraOsValores) {
    clica("LST_FILIAL", QStringLiteral("LOJA SETE"));
    janela->findChild<QLineEdit*>(QStringLiteral("Msk_DT_MOV"))->setText(QStringLiteral("10/11/2026"));
    clica("LST_CX", QStringLiteral("CAIXA 02"));
    // Only CAIO has a central sale at cash desk 2, although the store's sale there is ANA's.
    ASSERT_EQ(lista("LST_OPERADORES")->count(), 1);
    // CAIO sold at the head office's copy of the day, not in the store.
    clica("LST_OPERADORES", QStringLiteral("CAIO"));
    // Finding nothing is reported, and the amounts read zero instead of staying blank.
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Nenhum movimento encontrado!!"));
    for (const char* nome : {"LBL_VD_BRUTA", "LBL_VD_LIQUIDA", "LBL_DINHEIRO", "LBL_TOT_RECEBIMENTOS"})
        EXPECT_EQ(valor(nome), QStringLiteral("0,00")) << nome;
}

// Uses the base fixture because the window is opened by JanelaPdvMov's button here, not built by
// the test.
TEST_F(OperadorBanco, BotaoDoPdvMovAbreAJanelaModalNaFilialDaLoja) {
    JanelaPdvMov pdvMov;
    ASSERT_TRUE(pdvMov.carrega());
    pdvMov.findChild<QLineEdit*>(QStringLiteral("TXT_FILIAL"))->setText(QStringLiteral("7"));
    // Stays -1 if the dialog is never shown, so the final check cannot pass by accident.
    int caixas = -1;
    // The handler must be queued before the click, since it stands in for the user while the modal
    // dialog is up. It writes to caixas by reference, so caixas has to outlive the click.
    roteiro().modais.enqueue([&caixas](QDialog& d) {
        // The branch's cash desks once a branch is clicked.
        auto* filiais = d.findChild<QListWidget*>(QStringLiteral("LST_FILIAL"));
        filiais->item(0)->setSelected(true);
        // The cast holds only if the dialog shown really is this window; the name recorded in
        // modaisMostrados is checked afterwards. FilialClick is called by hand for the same reason
        // as in clica.
        static_cast<JanelaValoresOperador&>(d).FilialClick(0);
        caixas = d.findChild<QListWidget*>(QStringLiteral("LST_CX"))->count();
        return 0;
    });
    auto* botao = pdvMov.findChild<QPushButton*>(QStringLiteral("CmdValoresOperador"));
    botao->setEnabled(true); // enabled while connected
    botao->click();
    EXPECT_EQ(roteiro().modaisMostrados, QStringList{QStringLiteral("PDV_VD_CONS_OPER")});
    EXPECT_EQ(caixas, 3);
}

// No date is typed here, which is what makes the cash desk click fail.
TEST_F(ValoresOperadorBanco, CaixaSemDataValidaDesmarcaTodos) {
    clica("LST_FILIAL", QStringLiteral("LOJA SETE"));
    // Selected without running the handler, so two entries are marked when the next click is
    // refused. An empty selection afterwards proves that the refusal clears all of them, not just
    // the one clicked.
    lista("LST_CX")->item(0)->setSelected(true);
    clica("LST_CX", QStringLiteral("CAIXA 02"));
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe uma data válida"));
    EXPECT_TRUE(selecionados("LST_CX").isEmpty());
    EXPECT_EQ(lista("LST_OPERADORES")->count(), 0);
}

// Repeats the search and supplies just the field last asked for, so each message proves that the
// earlier checks now pass: date, branch, cash desk, operator.
TEST_F(ValoresOperadorBanco, ValidaNaOrdemDosCampos) {
    janela->Pesquisar();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe a data de Movimento"));
    janela->findChild<QLineEdit*>(QStringLiteral("Msk_DT_MOV"))->setText(QStringLiteral("10/11/2026"));
    janela->Pesquisar();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe a filial!!"));
    clica("LST_FILIAL", QStringLiteral("LOJA SETE"));
    janela->Pesquisar();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe o caixa!!"));
    clica("LST_CX", QStringLiteral("CAIXA 01"));
    janela->Pesquisar();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe o operador!!"));
}

// --- PDV_VD_CONS_OPER_DIG ---------------------------------------------------

class DigitacaoBanco : public OperadorBanco {
protected:
    // Registers the data source through which the window reaches the store database; it belongs to
    // the fixture, so it stays in place for the whole test.
    FonteDadosTeste fonte;
    std::unique_ptr<JanelaConsolidacaoDigitada> janela;
    int logins = 0;
    // unixODBC keeps what it read of a data source for a while within the
    // process: every test connects to a data source name of its own.
    int filial = 0;

    // Moves the store to a branch number of its own, registers a data source for it, then builds
    // and loads the window. The data source has to exist before a test calls conecta.
    void SetUp() override {
        OperadorBanco::SetUp();
        // Static, so the number keeps rising across the tests of one process: 20, 21, 22 and so
        // on. Starting at 20 keeps clear of the seeded branches 1, 7 and 8 and gives two digits
        // without padding.
        static int proxima = 20;
        filial = proxima++;
        // One arg call replaces every %1, so both statements get the same branch number.
        const QString muda = QStringLiteral("update pdv_cx set cd_filial = %1 where cd_filial = 7;"
                                            "update pdv_vd set cd_filial = %1 where cd_filial = 7;")
                                 .arg(filial);
        loja.executa(muda);
        // The central database also needs its branch row renumbered, because the window lists
        // branches from there. The name LOJA SETE stays.
        central.executa(muda + QStringLiteral("update prc_filial set cd_filial = %1 where cd_filial = 7").arg(filial));
        // The name is PDV_LJ followed by the two-digit branch number, matching what the window
        // looks for when it connects.
        fonte.adiciona(QStringLiteral("PDV_LJ%1").arg(filial), loja.nome());
        janela = std::make_unique<JanelaConsolidacaoDigitada>();
        // Replaces the login with a counter. It must be set before carrega, which is where the
        // login is requested.
        janela->defineLogin([this] { ++logins; });
        janela->carrega();
    }
    // A control that is missing, or of another type than T, records a failure with its name and
    // gives null.
    template <typename T> T* controle(const char* nome) {
        T* c = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // Tries a label first and falls back to a line edit, so tests can read either kind by name
    // alone.
    QString texto(const char* nome) {
        if (auto* l = janela->findChild<QLabel*>(QLatin1String(nome)))
            return l->text();
        return controle<QLineEdit>(nome)->text();
    }
    // Selects the branch by its code, not by its position. The button both connects and
    // disconnects, so calling this while connected would close the connection instead.
    void conecta(int codigo) {
        auto* cbo = controle<QComboBox>("CBO_FILIAIS");
        cbo->setCurrentIndex(cbo->findData(codigo));
        controle<QPushButton>("Cmd_Con")->click();
    }
    // Needs conecta first, because the cash desk box is filled on connecting. The code is looked
    // up in the item data, and an unknown one leaves nothing selected.
    void pesquisa(int caixa, const QString& dia = QStringLiteral("10/11/2026")) {
        auto* cbo = controle<QComboBox>("CBO_CAIXA");
        cbo->setCurrentIndex(cbo->findData(caixa));
        controle<QLineEdit>("Msk_DT_MOV")->setText(dia);
        controle<QPushButton>("Cmd_Pesq")->click();
    }
};

TEST_F(DigitacaoBanco, CarregaPedeLoginEListaAsLojas) {
    // carrega alone must have asked for the login, exactly once.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("PDV - Digitação de consolidação Caixa"));
    auto* filiais = controle<QComboBox>("CBO_FILIAIS");
    ASSERT_EQ(filiais->count(), 2); // the head office is not a store
    EXPECT_EQ(filiais->itemText(0), QStringLiteral("LOJA OITO"));
    // Before any search the coupon fields show six zeros and the amounts show 0,00.
    EXPECT_EQ(texto("TXT_CUPOM_INI"), QStringLiteral("000000"));
    EXPECT_EQ(texto("TXT_VLR_VD_LIQ"), QStringLiteral("0,00"));
    EXPECT_TRUE(texto("LBL_VERSAO").startsWith(QStringLiteral("Versão ")));
    // This window does not delete; the request is answered with a message.
    janela->Excluir();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Formulário não possue opção para exclusão!"));
}

// A failed attempt must leave the button enabled with its connect caption, so that another branch
// can be tried in the same window.
TEST_F(DigitacaoBanco, ConexaoQueFalhaDeixaConectar) {
    conecta(8); // no data source PDV_LJ08
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Nao foi possivel conectar na filial!"));
    EXPECT_EQ(controle<QPushButton>("Cmd_Con")->text(), QStringLiteral("Con&ectar"));
    EXPECT_TRUE(controle<QPushButton>("Cmd_Con")->isEnabled());
    conecta(filial); // the next click tries again
    EXPECT_EQ(controle<QPushButton>("Cmd_Con")->text(), QStringLiteral("&Desconectar"));
    EXPECT_EQ(estado().cdFilial, filial);
    EXPECT_EQ(texto("LBL_FILIAL"), QStringLiteral("LOJA SETE"));
    // Two cash desks, as in the store's table; the central one lists three.
    EXPECT_EQ(controle<QComboBox>("CBO_CAIXA")->count(), 2);
    // Now that the branch is connected, the same button closes the store connection and gets its
    // connect caption back.
    controle<QPushButton>("Cmd_Con")->click();
    EXPECT_FALSE(conexaoLoja().isOpen());
    EXPECT_EQ(controle<QPushButton>("Cmd_Con")->text(), QStringLiteral("Con&ectar"));
}

// One starting state and what the search should show for it. consolidacao is pasted into SQL and
// so uses a decimal point; the other two are compared with screen text and use a comma.
struct CasoGravacao {
    const char* nome;
    const char* consolidacao;  // existing store consolidation of cash desk 1, "" = none
    const char* vendaInformada; // LBL_VD_LIQUIDA_INF after the search
    const char* diferenca;      // LBL_DIF after the search
};

// Cash desk 1 sold 99,00 + 55,55 = 154,55 on 10/11/2026.
class GravacaoDigitada : public DigitacaoBanco, public ::testing::WithParamInterface<CasoGravacao> {};

TEST_P(GravacaoDigitada, GravaUmaUnicaConsolidacaoDoDia) {
    const CasoGravacao c = GetParam();
    // Chained arg calls fill the lowest-numbered marker left, not the leftmost one: the first call
    // puts the amount into %1 and the second the branch into %2. The row is written before
    // connecting, with user 99 and a date in the past, so an update can be told from an insert
    // later.
    if (*c.consolidacao)
        loja.executa(QStringLiteral("insert into pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, nr_cupom_ini,"
                                    " nr_cupom_fim, vlr_vd_liq, cd_usu, dt_cad) values (1, %2, 1, '2026-11-10', 5, 9, %1,"
                                    " 99, '2026-11-10 22:00')")
                         .arg(QLatin1String(c.consolidacao))
                         .arg(filial));
    conecta(filial);
    ASSERT_TRUE(conexaoLoja().isOpen()) << conexaoLoja().lastError().text().toStdString() << " "
                                        << controle<QComboBox>("CBO_FILIAIS")->currentIndex();
    pesquisa(1);
    EXPECT_EQ(texto("TXT_VLR_VD_LIQ"), QStringLiteral("154,55"));
    EXPECT_EQ(texto("LBL_VD_LIQUIDA_INF"), QLatin1String(c.vendaInformada));
    // The difference is the keyed amount minus the sales: 155,05 - 154,55 = 0,50 and 100,00 -
    // 154,55 = -54,55. With no row the keyed amount counts as zero, giving -154,55.
    EXPECT_EQ(texto("LBL_DIF"), QLatin1String(c.diferenca));
    // Coupon numbers are padded to six digits, so the stored 5 shows as 000005.
    EXPECT_EQ(texto("TXT_CUPOM_INI"), *c.consolidacao ? QStringLiteral("000005") : QStringLiteral("000000"));

    controle<QLineEdit>("TXT_CUPOM_INI")->setText(QStringLiteral("1181"));
    controle<QLineEdit>("TXT_CUPOM_FIM")->setText(QStringLiteral("1200"));
    // Typed with a thousands dot and a single decimal; it must be stored as 1154.50.
    controle<QLineEdit>("TXT_VLR_VD_LIQ")->setText(QStringLiteral("1.154,5"));
    controle<QPushButton>("Cmd_Gravar")->click();
    // Neither a message nor an error dialog may appear, whichever sign the difference has.
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());

    // Counts the whole table, so a second row under any other key would be noticed too.
    EXPECT_EQ(loja.valor(QStringLiteral("select count(*) from pdv_consld_vd")), QStringLiteral("1"));
    EXPECT_EQ(loja.valor(QStringLiteral("select nr_cupom_ini || '|' || nr_cupom_fim || '|' || vlr_vd_liq from "
                                        "pdv_consld_vd where cd_filial = %1 and cd_cx = 1 and dt_mov = '2026-11-10'").arg(filial)),
              QStringLiteral("1181|1200|1154.50"));
    // A new row records the logged-in user and the central server's today; an
    // updated one keeps its own.
    EXPECT_EQ(loja.valor(QStringLiteral("select cd_usu || '|' || (dt_cad::date = current_date) from pdv_consld_vd")),
              *c.consolidacao ? QStringLiteral("99|false") : QStringLiteral("10|true"));
    // Saved: the window is reset.
    EXPECT_EQ(texto("TXT_VLR_VD_LIQ"), QStringLiteral("0,00"));
    // No cash desk stays chosen, so the next entry has to start with a new choice.
    EXPECT_EQ(controle<QComboBox>("CBO_CAIXA")->currentIndex(), -1);
}

// Covers no existing row, one above the sales and one below them; the last two must both update.
// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, GravacaoDigitada,
                         ::testing::Values(CasoGravacao{"SemConsolidacaoInsere", "", "0,00", "-154,55"},
                                           CasoGravacao{"MaiorAtualiza", "155.05", "155,05", "0,50"},
                                           CasoGravacao{"MenorAtualizaSemSegundaLinha", "100.00", "100,00", "-54,55"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DigitacaoBanco, GravarValidaAntes) {
    // Branch 1 is preselected only where it is a store; here it is the head office.
    controle<QPushButton>("Cmd_Gravar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe a Filial!!"));
    // Connecting satisfies the branch check, so the next attempt stops at the missing date
    // instead.
    conecta(filial);
    controle<QPushButton>("Cmd_Gravar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe a data de Movimento"));
    // Neither refused attempt may have left a row behind.
    EXPECT_EQ(loja.valor(QStringLiteral("select count(*) from pdv_consld_vd")), QStringLiteral("0"));
}

} // namespace
