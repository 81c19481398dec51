// PDV_MOV offscreen, driven by its controls' object names, on real store and
// central databases: validation, connection states, painting from the legend
// labels, totals, copy, the store-credit tab and the all-branches test.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "pos_check/Conferencia.h"
#include "pos_check/JanelaPdvMov.h"
#include "pos_check/LigacaoLoja.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"
#include "support/ServidorMudo.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Drives the real window against a scratch head-office database and a scratch store database, and
// reads the results back from its grids, labels and clipboard text. The fixture seeds branch 7 and
// the settings that point it at the store database before the window is built. A test then
// connects, picks a cash desk and a day, and searches; the desk list is filled only by loading the
// branch, so that order matters. Messages, questions and error windows go through the shared
// roteiro() and roteiroErro() objects, where answers are queued before the click that needs them
// and shown texts pile up until cleared.
class JanelaPdvMovBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("jpc")};
    BancoTeste loja{Modelo::Loja, QStringLiteral("jpl")};
    ServidorTeste servidor = servidorTeste();
    std::unique_ptr<JanelaPdvMov> janela;

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        // Desk 2 is inserted before desk 1, and desk 3 has sts_pdv 1. A correct list therefore
        // holds two entries, CAIXA 01 at index 0 and CAIXA 02 at index 1, which shows both the
        // sorting by name and the filter on inactive desks.
        central.executa(QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 7, 'LOJA SETE');"
                                       "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv) values "
                                       "(1, 7, 2, 'CAIXA 02', 0), (1, 7, 1, 'CAIXA 01', 0), (1, 7, 3, 'ANTIGO', 1)"));
        configuraLoja(7, servidor.senha, loja.nome());
        janela = std::make_unique<JanelaPdvMov>();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so no
        // test clicks on a window that failed to load.
        ASSERT_TRUE(janela->carrega());
    }
    void TearDown() override {
        // The window goes first, while both connections still exist, then the store connection,
        // and the central one last. Changing this order would let the window outlive the
        // connections it works with.
        janela.reset();
        DesconectaBancoLoja();
        conexaoCentral().close();
    }

    // With comSenha false the password row is left out altogether, which is how the tests produce
    // a branch with missing parameters. The user key is in lower case here and in upper case in
    // the silent-store test, and both must be found.
    void configuraLoja(int filial, const QString& senha, const QString& banco, bool comSenha = true) {
        // The first arg() fills every %1 with the branch. The four-string arg() then fills %2 to
        // %5 in a single pass, so a percent sign inside one of those values is not taken for
        // another placeholder.
        central.executa(
            QStringLiteral("insert into prc_filial_config values (1, %1, 'IP_SERV_BD', '%2'), (1, %1, 'BASE_SERV_BD', "
                           "'%3'), (1, %1, 'user_serv_bd', '%4'), (1, %1, 'PORT_SERV_BD', '%5')")
                .arg(filial)
                .arg(servidor.host, banco, servidor.usuario, servidor.porta));
        if (comSenha)
            central.executa(QStringLiteral("insert into prc_filial_config values (1, %1, 'PASS_SERV_BD', '%2')")
                                .arg(filial)
                                .arg(senha));
    }

    // ASSERT macros need a void function, so a name that is not found is recorded as a failure
    // carrying that name, and null goes back to the caller.
    template <typename T> T* controle(const char* nome) {
        T* c = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QLineEdit* caixa(const char* nome) { return controle<QLineEdit>(nome); }
    QPushButton* botao(const char* nome) { return controle<QPushButton>(nome); }
    Grade* grade(const char* nome) { return controle<Grade>(nome); }
    QString rotulo(const char* nome) { return controle<QLabel>(nome)->text(); }

    // Types the branch, leaves the box (BuscaDadosFilial) and connects.
    void conecta(const QString& filial = QStringLiteral("7")) {
        caixa("TXT_FILIAL")->setText(filial);
        // Setting the text moves no focus, so the branch load that normally follows leaving the
        // box is called by hand. It has to run before the click so that the desk list is ready for
        // escolhe.
        janela->BuscaDadosFilial();
        botao("Cmd_Con")->click();
    }
    void escolhe(int cdCx, const QString& dia = QStringLiteral("15/03/2024")) {
        auto* cbo = controle<QComboBox>("CBO_CAIXA");
        // The desk is looked up by its code, not its position: code 2 sits at index 1. A code that
        // is not listed gives -1, which clears the choice.
        cbo->setCurrentIndex(cbo->findData(cdCx));
        caixa("Msk_DT_Ini")->setText(dia);
    }
    // Focus checks need a shown, active window, and the activation only takes effect once events
    // are processed. Tests call this for that side effect before they look at focusWidget().
    QWidget* focado() {
        janela->show();
        QApplication::setActiveWindow(janela.get());
        QApplication::processEvents();
        return QApplication::focusWidget();
    }
};

TEST_F(JanelaPdvMovBanco, ControlesDaJanelaEEstadoInicial) {
    EXPECT_EQ(janela->objectName(), "PDV_MOV");
    EXPECT_TRUE(janela->windowTitle().startsWith("Conferência de movimento de lojas x Matriz Versão "));
    EXPECT_EQ(botao("Cmd_Con")->text(), "&Conectar");
    EXPECT_FALSE(botao("CmdValoresOperador")->isEnabled());
    EXPECT_TRUE(botao("CMD_Executar")->isHidden());
    EXPECT_FALSE(botao("CMDCorrigirConsldVd")->isEnabled());
    EXPECT_EQ(caixa("TXT_CUPOM_INI")->text(), "000000");
    EXPECT_EQ(caixa("TXT_FILIAL")->maxLength(), 11);
    EXPECT_EQ(caixa("TXT_FILIAL")->toolTip(), "Codigo filial");
    auto* abas = controle<QTabWidget>("SSTab1");
    // count() includes hidden pages, so the six tabs include the Mfd one that the next check
    // expects to be invisible.
    ASSERT_EQ(abas->count(), 6);
    EXPECT_FALSE(abas->isTabVisible(AbaPdvMov::Mfd));
    EXPECT_EQ(abas->tabText(AbaPdvMov::Receitas), " Receitas médicas");
    EXPECT_EQ(rotulo("LBL_TOT_VD_LIQ"), "0,00");
    EXPECT_EQ(rotulo("LBL_TOT_ISSQN"), "");
    // legend colours drive the painting
    EXPECT_EQ(janela->corPendencia(), QColor(255, 0, 0));
    EXPECT_EQ(janela->corCancelado(), QColor(128, 128, 128));
    EXPECT_EQ(janela->corAtencao(), QColor(255, 255, 0));
    // the key filter of the numeric boxes: letters never get in
    focado();
    caixa("TXT_FILIAL")->setFocus();
    {
        QKeyEvent letra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(caixa("TXT_FILIAL"), &letra);
        QKeyEvent digito(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QApplication::sendEvent(caixa("TXT_FILIAL"), &digito);
    }
    EXPECT_EQ(caixa("TXT_FILIAL")->text(), "7");

    // Enter moves on (key preview) and leaving the box loads the branch.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Nothing here calls BuscaDadosFilial directly. The padded code, the trade name and the two
    // desks below can only come from the focus change that Enter causes.
    QApplication::sendEvent(caixa("TXT_FILIAL"), &enter);
    EXPECT_NE(QApplication::focusWidget(), caixa("TXT_FILIAL"));
    EXPECT_EQ(caixa("TXT_FILIAL")->text(), "007");
    EXPECT_EQ(rotulo("LBL_FILIAL"), "LOJA SETE");
    auto* cbo = controle<QComboBox>("CBO_CAIXA");
    ASSERT_EQ(cbo->count(), 2);
    // Switching to another window is not leaving the box: the choice stays.
    cbo->setCurrentIndex(1);
    // A reload would refill the desk list and leave nothing chosen, so index 1 surviving this
    // event shows that the focus reason is taken into account.
    QFocusEvent outraJanela(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(caixa("TXT_FILIAL"), &outraJanela);
    EXPECT_EQ(cbo->currentIndex(), 1);
    // A blank coupon box becomes 0 when left.
    caixa("TXT_CUPOM_FIM")->setText("");
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(caixa("TXT_CUPOM_FIM"), &saida);
    EXPECT_EQ(caixa("TXT_CUPOM_FIM")->text(), "0");
}

TEST_F(JanelaPdvMovBanco, FilialCaixasEValidacoesDaPesquisa) {
    // Not a number or 0: refused before any read.
    for (const char* texto : {"", "abc", "0"}) {
        // Shown messages accumulate across clicks, so the list is emptied on each round for the
        // count of one to hold.
        roteiro().mensagens.clear();
        caixa("TXT_FILIAL")->setText(QString::fromLatin1(texto));
        botao("Cmd_Con")->click();
        ASSERT_EQ(roteiro().mensagens.size(), 1) << texto;
        EXPECT_EQ(roteiro().mensagens[0].texto, "informe uma filial válida");
        EXPECT_EQ(roteiro().mensagens[0].titulo, "Inconsistência de Dados");
        // The refused text is replaced by 0, whatever was typed, including a blank box.
        EXPECT_EQ(caixa("TXT_FILIAL")->text(), "0");
    }

    // Disconnected: the search refuses.
    roteiro().mensagens.clear();
    botao("CMD_PESQ")->click();
    EXPECT_EQ(roteiro().textos(), QStringList{"Filial desconectada"});

    // Leaving the branch box: code padded, trade name, active cash desks by name, none chosen.
    caixa("TXT_FILIAL")->setText("7");
    janela->BuscaDadosFilial();
    EXPECT_EQ(caixa("TXT_FILIAL")->text(), "007");
    EXPECT_EQ(rotulo("LBL_FILIAL"), "LOJA SETE");
    auto* cbo = controle<QComboBox>("CBO_CAIXA");
    ASSERT_EQ(cbo->count(), 2);
    EXPECT_EQ(cbo->itemText(0), "CAIXA 01");
    EXPECT_EQ(cbo->itemData(1).toInt(), 2);
    EXPECT_EQ(cbo->currentIndex(), -1);

    roteiro().mensagens.clear();
    botao("Cmd_Con")->click();
    ASSERT_TRUE(janela->conectada()) << roteiro().textos().join('\n').toStdString();
    focado();

    struct Caso {
        int caixa;
        const char *ini, *fim, *dia;
        QString mensagem;
        const char* foco;
    };
    // Each row breaks one rule and keeps the other values acceptable. Code -1 matches no desk and
    // so leaves none chosen, 5 is below 10, the third date is an empty mask, and 31/02 is
    // completely filled in but does not exist in the calendar.
    const QList<Caso> casos = {
        {-1, "0", "0", "15/03/2024", "Escolha um caixa da loja!", "CBO_CAIXA"},
        {2, "10", "5", "15/03/2024", "Cupom final menor que o inicial!", "TXT_CUPOM_INI"},
        {2, "0", "5", "  /  /    ", "Data informada inválida!", "Msk_DT_Ini"},
        {2, "0", "5", "31/02/2024", "Data informada inválida!", "Msk_DT_Ini"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        roteiro().mensagens.clear();
        cbo->setCurrentIndex(cbo->findData(c.caixa));
        caixa("TXT_CUPOM_INI")->setText(QString::fromLatin1(c.ini));
        caixa("TXT_CUPOM_FIM")->setText(QString::fromLatin1(c.fim));
        caixa("Msk_DT_Ini")->setText(QString::fromLatin1(c.dia));
        // Focus starts on the button, so finding it on the offending control afterwards proves
        // that the validation moved it there.
        botao("CMD_PESQ")->setFocus();
        // The counter of check statements is taken just before the click; an equal value
        // afterwards means the refusal came before any query was issued.
        const qint64 antes = InstrucoesConferencia();
        botao("CMD_PESQ")->click();
        EXPECT_EQ(roteiro().textos(), QStringList{c.mensagem});
        EXPECT_EQ(InstrucoesConferencia(), antes); // nothing read
        EXPECT_EQ(QApplication::focusWidget(), controle<QWidget>(c.foco));
    }
}

TEST_F(JanelaPdvMovBanco, FalhaAoCarregarCaixasVaiParaAJanelaDeErro) {
    central.executa(QStringLiteral("drop table pdv_cx"));
    // The answer is queued first because the error window opens inside the load call. The trade
    // name still appears while the desk list stays empty, so a failure on the desks does not undo
    // the branch name.
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    caixa("TXT_FILIAL")->setText("7");
    janela->BuscaDadosFilial();
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_EQ(rotulo("LBL_FILIAL"), "LOJA SETE");
    EXPECT_EQ(controle<QComboBox>("CBO_CAIXA")->count(), 0);
}

TEST_F(JanelaPdvMovBanco, ConectaEDesconecta) {
    conecta();
    ASSERT_TRUE(LojaConectada()) << roteiro().textos().join('\n').toStdString();
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    EXPECT_EQ(botao("Cmd_Con")->text(), "&Desconectar");
    EXPECT_FALSE(caixa("TXT_FILIAL")->isEnabled());
    EXPECT_TRUE(botao("CmdValoresOperador")->isEnabled());
    EXPECT_TRUE(botao("Cmd_Con")->isEnabled());
    // The connection string is kept in the shared state, so the password must not be part of it.
    EXPECT_FALSE(estado().stringConexao.contains(servidor.senha));

    // A search fills the grid; disconnecting clears the whole window.
    loja.executa(QStringLiteral("insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd)"
                                " values (1, 7, 1, 2, 1, '2024-03-15', 5, 0)"));
    escolhe(2);
    botao("CMD_PESQ")->click();
    EXPECT_EQ(grade("MSHFCuponsFiscais")->linhas(), 2);
    EXPECT_EQ(grade("MSHFCuponsFiscais")->texto(1, 1), "0000001");

    botao("Cmd_Con")->click();
    EXPECT_FALSE(LojaConectada());
    EXPECT_EQ(botao("Cmd_Con")->text(), "&Conectar");
    EXPECT_TRUE(caixa("TXT_FILIAL")->isEnabled());
    EXPECT_EQ(caixa("TXT_FILIAL")->text(), "");
    EXPECT_FALSE(botao("CmdValoresOperador")->isEnabled());
    // A cleared grid keeps its header and one blank row, the same row count as a search that found
    // one coupon. Only the empty cell text tells the two apart.
    EXPECT_EQ(grade("MSHFCuponsFiscais")->linhas(), 2);
    EXPECT_EQ(grade("MSHFCuponsFiscais")->texto(1, 1), "");
    EXPECT_EQ(controle<QComboBox>("CBO_CAIXA")->count(), 0);
}

TEST_F(JanelaPdvMovBanco, FalhasAoConectar) {
    // Wrong password: the classified message, then the window's own.
    central.executa(QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 8, 'OITO'), "
                                   "(1, 9, 'NOVE')"));
    configuraLoja(8, servidor.senha + "x", loja.nome());
    configuraLoja(9, servidor.senha, loja.nome(), false);

    conecta(QStringLiteral("8"));
    ASSERT_EQ(roteiro().mensagens.size(), 2);
    EXPECT_EQ(roteiro().mensagens[0].titulo, "Erro de Login");
    EXPECT_EQ(roteiro().mensagens[1].texto, "Nao foi possivel conectar na filial!");
    EXPECT_EQ(botao("Cmd_Con")->text(), "&Conectar");
    EXPECT_TRUE(caixa("TXT_FILIAL")->isEnabled());
    EXPECT_TRUE(botao("Cmd_Con")->isEnabled());
    EXPECT_FALSE(botao("CmdValoresOperador")->isEnabled());

    // No password: the missing-parameters message, no attempt.
    roteiro().mensagens.clear();
    // Emptied so that finding it still empty below shows that no connection string was built for
    // branch 9, instead of one left over from branch 8.
    estado().stringConexao.clear();
    conecta(QStringLiteral("9"));
    EXPECT_EQ(roteiro().textos(), QStringList{MsgParametrosLojaNaoEncontrados});
    EXPECT_TRUE(estado().stringConexao.isEmpty());
    EXPECT_FALSE(janela->conectada());

    // A branch without settings: nothing happens.
    roteiro().mensagens.clear();
    conecta(QStringLiteral("55"));
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    EXPECT_FALSE(janela->conectada());
}

TEST_F(JanelaPdvMovBanco, PesquisaPintaTotalizaECopia) {
    // Four store coupons, one for each outcome. The consolidated row carries its own value of
    // 1054.10 and its own identifier, so the test can tell it apart from the totals summed over
    // coupons. The non-fiscal coupon exists only at the store.
    loja.executa(QStringLiteral(
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd, nr_ecf_uuid) values "
        "(1, 7, 101, 2, 1, '2024-03-15', 1000.10, 0, 'U1')," // found
        "(1, 7, 102, 2, 2, '2024-03-15', 20.00, 0, 'U2'),"   // missing at the head office
        "(1, 7, 103, 2, 3, '2024-03-15', 30.00, 1, 'U3'),"   // cancelled at the store only
        "(1, 7, 104, 2, 4, '2024-03-15', 4.00, 0, 'U4');"    // pending
        "insert into pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, vlr_vd_liq, nr_ecf_uuid) "
        "values (1, 7, 2, '2024-03-15', 1054.10, 'CONS-9');"
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, st_cupom, "
        "tp_cupom_nao_fiscal) values (1, 7, 1, 2, 10, '2024-03-15', 15.00, 0, 3)"));
    // The head office has coupons 1, 3 and 4 under the same UUIDs as the store, with 3 still
    // active and 4 also listed as pending. The codes 501 to 504 in pdv_vd differ from the store's
    // 101 to 104, which makes them recognisable in the copied text.
    central.executa(QStringLiteral(
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, nr_ecf_uuid) "
        "values (1, 7, 2, 1, '2024-03-15', 0, 1000.10, 0, 'U1'), (1, 7, 2, 3, '2024-03-15', 0, 30, 0, 'U3'),"
        "(1, 7, 2, 4, '2024-03-15', 0, 4, 0, 'U4');"
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, nr_ecf_uuid) values "
        "(1, 7, 501, 2, 1, '2024-03-15', 'U1'), (1, 7, 503, 2, 3, '2024-03-15', 'U3'),"
        "(1, 7, 504, 2, 4, '2024-03-15', 'U4');"
        "insert into pdv_consld_vd_cupom_pendencia (cd_emp, cd_filial, dt_vd, nr_ecf, cd_cx, tp_cupom) "
        "values (1, 7, '2024-03-15', 4, 2, 0)"));
    conecta();
    escolhe(2);
    // A legend colour changed at run time changes the painting.
    auto* label7 = controle<QLabel>("Label7");
    // The background of Label7 supplies the pending colour. Row 4, the pending coupon, must
    // therefore come out as (200, 10, 10) and not as the initial pure red, which a hard-coded
    // colour would give.
    QPalette p = label7->palette();
    p.setColor(QPalette::Window, QColor(200, 10, 10));
    label7->setPalette(p);
    botao("CMD_PESQ")->click();
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join('\n').toStdString();
    EXPECT_TRUE(janela->isEnabled());

    Grade* g = grade("MSHFCuponsFiscais");
    ASSERT_EQ(g->linhas(), 5); // header + 4, no empty row left
    EXPECT_TRUE(g->colunaOculta(0));
    EXPECT_TRUE(g->colunaOculta(ColunaFiscal::CdVdTarimo));
    // A default QColor is invalid, which here stands for a cell that was never painted, as
    // distinct from one painted white.
    const QColor semCor;
    EXPECT_EQ(g->texto(1, ColunaFiscal::ValorPdv), "1.000,10");
    EXPECT_EQ(g->corFundo(1, ColunaFiscal::Encontrado), semCor);
    EXPECT_FALSE(g->negritoLinha(1));
    EXPECT_EQ(g->texto(2, ColunaFiscal::StatusTarimo), "Nao encontrado");
    EXPECT_EQ(g->corFundo(2, ColunaFiscal::Encontrado), QColor(255, 255, 0));
    EXPECT_EQ(g->corFundo(2, ColunaFiscal::Cupom), semCor);
    // Two paints overlap on this row: grey over the cancelled coupon, then yellow on the status
    // cell because the head office still has it active. The yellow has to be applied after the row
    // colour or it would be lost.
    EXPECT_EQ(g->corFundo(3, ColunaFiscal::Cupom), QColor(128, 128, 128));
    EXPECT_EQ(g->corFundo(3, ColunaFiscal::StatusTarimo), QColor(255, 255, 0));
    EXPECT_TRUE(g->negritoLinha(3));
    EXPECT_EQ(g->corFundo(4, ColunaFiscal::Cupom), QColor(200, 10, 10));
    EXPECT_TRUE(g->negritoLinha(4));

    // Cancelled coupons do not count on the side that cancelled them. The store adds 1000.10 +
    // 20.00 + 4.00 = 1024.10, without coupon 3; the head office adds 1000.10 + 30.00 + 4.00 =
    // 1034.10, without the missing coupon 2.
    EXPECT_EQ(rotulo("LBL_TOT_VD_LIQ"), "1.024,10");
    EXPECT_EQ(rotulo("LBL_TOT_VD_TARIMO"), "1.034,10");
    EXPECT_EQ(rotulo("LBL_TOT_ISSQN"), "0,00");
    EXPECT_EQ(rotulo("LBL_VLR_VENDA_LIQUIDA"), "1.054,10");
    EXPECT_EQ(controle<QPlainTextEdit>("TXT_UUID")->toPlainText(), "CONS-9");
    EXPECT_FALSE(botao("CMDCorrigirConsldVd")->isEnabled());

    Grade* nf = grade("MSHFCuponsNaoFiscais");
    ASSERT_EQ(nf->linhas(), 2);
    EXPECT_EQ(nf->texto(1, 3), "RECARGA CELULAR");
    EXPECT_EQ(nf->texto(1, 8), "Não Importado Matriz");
    EXPECT_EQ(rotulo("LBL_TOT_VD_LIQ_NAO"), "15,00");
    EXPECT_EQ(rotulo("LBL_TOT_VD_TARIMO_NAO"), "0,00");
    EXPECT_EQ(grade("MSHFCuponsNaoFiscaisRec")->linhas(), 2); // nothing: the reset's row stays
    EXPECT_EQ(rotulo("lblTotRecPdv"), "0,00");

    // Copy: the grid's text on the clipboard, hidden columns left out.
    roteiro().mensagens.clear();
    botao("CmdCopiarFiscal")->click();
    EXPECT_EQ(roteiro().textos(), QStringList{"Os dados foram copiados para memória!"});
    // Comparing with TextoGrid alone would accept any layout that function produced, so the
    // literal pieces below also pin the header order, the two-digit year and the blank status of
    // an active coupon.
    EXPECT_EQ(roteiro().areaTransferencia, TextoGrid(*g));
    EXPECT_TRUE(roteiro().areaTransferencia.startsWith("Cupom\tData\tValor P.D.V\t"));
    EXPECT_TRUE(roteiro().areaTransferencia.contains("0000002\t15/03/24\t20,00\t\t0,00\tNao encontrado\t"));
    // 501 is the pdv_vd code behind coupon 1. It belongs to the hidden CdVdTarimo column, so its
    // absence shows that hidden columns are skipped.
    EXPECT_FALSE(roteiro().areaTransferencia.contains("\t501\t"));
    botao("CmdCopiarNaoFiscal")->click();
    EXPECT_TRUE(roteiro().areaTransferencia.contains("RECARGA CELULAR"));

    // Everything equalised at the head office: equal totals enable the correction.
    central.executa(QStringLiteral(
        "delete from pdv_consld_vd_cupom_pendencia; update pdv_vd_cupons set st_vd = 1 where nr_ecf = 3;"
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, "
        "nr_ecf_uuid) values (1, 7, 2, 2, '2024-03-15', 0, 20, 0, 'U2');"
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, nr_ecf_uuid) values "
        "(1, 7, 502, 2, 2, '2024-03-15', 'U2')"));
    botao("CMD_PESQ")->click();
    // Coupon 3 is now cancelled on both sides and coupon 2 exists on both, so each side adds up to
    // 1024.10.
    EXPECT_EQ(rotulo("LBL_TOT_VD_LIQ"), rotulo("LBL_TOT_VD_TARIMO"));
    EXPECT_TRUE(botao("CMDCorrigirConsldVd")->isEnabled());
    // The pending entry was deleted, so a repeated search must also remove the colour that the
    // previous one left on this row.
    EXPECT_EQ(g->corFundo(4, ColunaFiscal::Cupom), semCor);

    // A search of another day without coupons disables it again, totals empty.
    escolhe(2, QStringLiteral("16/03/2024"));
    botao("CMD_PESQ")->click();
    EXPECT_FALSE(botao("CMDCorrigirConsldVd")->isEnabled());
    // With no coupons the summed total is blank, whereas the consolidated value below reads 0,00.
    EXPECT_EQ(rotulo("LBL_TOT_VD_LIQ"), "");
    EXPECT_EQ(rotulo("LBL_VLR_VENDA_LIQUIDA"), "0,00");
    EXPECT_EQ(g->linhas(), 2);

    // A failing statement: error window, the search stops, the window is usable again.
    escolhe(2);
    // The earlier day is chosen again because it has coupons and a non-fiscal entry. That entry
    // would show up in the second grid if the search went on after the failure.
    central.executa(QStringLiteral("drop table pdv_consld_vd_cupom_pendencia cascade"));
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    botao("CMD_PESQ")->click();
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_TRUE(janela->isEnabled());
    // A leftover override cursor would keep the whole application showing it, so the failing path
    // has to restore it too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(botao("CMDCorrigirConsldVd")->isEnabled());
    EXPECT_EQ(nf->texto(1, 1), ""); // the lists after it were not read
}

TEST_F(JanelaPdvMovBanco, AbaDebitosCrediarioPerguntaAntesDeCarregar) {
    loja.executa(QStringLiteral("insert into rc_cli values (1, 1, 'BRUNA');"
                                "insert into rc_cli_crediario values (1, 1, '2024-03-15', 100.00)"));
    auto* abas = controle<QTabWidget>("SSTab1");
    // Disconnected: refused, nothing asked.
    abas->setCurrentIndex(AbaPdvMov::DebitosCrediario);
    EXPECT_EQ(roteiro().textos(), QStringList{"Filial desconectada"});
    EXPECT_TRUE(roteiro().perguntas.isEmpty());
    // The tab widget signals only a change of page, so the test has to leave the debts tab before
    // selecting it can trigger the load again.
    abas->setCurrentIndex(AbaPdvMov::Fiscal);

    conecta();
    escolhe(2);
    roteiro().mensagens.clear();
    roteiro().respostas.enqueue(false);
    abas->setCurrentIndex(AbaPdvMov::DebitosCrediario);
    ASSERT_EQ(roteiro().perguntas.size(), 1);
    EXPECT_EQ(roteiro().perguntas[0].texto, "Essa consulta pode demorar alguns minutos, deseja continuar?");
    // Answering no skips the query but does not send the user back: the page stays selected with
    // its blank row.
    EXPECT_EQ(abas->currentIndex(), AbaPdvMov::DebitosCrediario);
    EXPECT_EQ(grade("MSHDeb")->linhas(), 2);
    EXPECT_EQ(grade("MSHDeb")->texto(1, 1), "");

    abas->setCurrentIndex(AbaPdvMov::Recebimentos); // other tabs ask nothing
    EXPECT_EQ(roteiro().perguntas.size(), 1);
    roteiro().respostas.enqueue(true);
    abas->setCurrentIndex(AbaPdvMov::DebitosCrediario);
    Grade* d = grade("MSHDeb");
    ASSERT_EQ(d->linhas(), 2);
    // The debt exists only at the store, so it is listed as not exported, with 100,00 on the store
    // side and 0,00 at the head office.
    EXPECT_EQ(d->texto(1, 2), "BRUNA");
    EXPECT_EQ(d->texto(1, 6), "Não exportado PDV");
    EXPECT_EQ(rotulo("lblTotDebPDV"), "100,00");
    EXPECT_EQ(rotulo("lblTotDebTarimo"), "0,00");
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
}

TEST_F(JanelaPdvMovBanco, TesteDeTodasAsFiliais) {
    central.executa(QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 8, 'OITO'), "
                                   "(1, 9, 'NOVE')"));
    const QString senhaErrada = servidor.senha + QStringLiteral("-errada");
    configuraLoja(8, senhaErrada, loja.nome());
    configuraLoja(9, servidor.senha, loja.nome(), false); // no password: nothing carried from branch 8
    // The button is hidden in the initial state, but click() works on any enabled button, shown or
    // not.
    botao("CMD_Executar")->click();

    EXPECT_EQ(rotulo("lblCriarUma"), CaptionLblCriarUma);
    const QString relatorio = roteiro().areaTransferencia;
    const QStringList linhas = relatorio.split(QStringLiteral("\r\n"));
    // Three branches are configured and only two are reported: branch 7 connects, and the report
    // lists failures alone.
    ASSERT_EQ(linhas.size(), 2) << relatorio.toStdString();
    EXPECT_TRUE(linhas[0].startsWith("Filial: 008 - IP: " + servidor.host + " - Erro: Erro de Login"));
    EXPECT_TRUE(linhas[1].startsWith("Filial: 009 - IP: " + servidor.host + " - Erro: Parâmetros"));
    EXPECT_EQ(roteiro().mensagens.last().texto, relatorio);
    for (const MensagemMostrada& m : roteiro().mensagens) {
        // The wrong password is the right one plus a suffix, so searching for the right one
        // catches either of them in a message.
        EXPECT_FALSE(m.texto.contains(servidor.senha));
    }
    EXPECT_FALSE(relatorio.contains(servidor.senha));
    // branch 8's failure: classified message, then the window's own
    EXPECT_EQ(roteiro().textos().count("Nao foi possivel conectar na filial!"), 1);
    EXPECT_FALSE(janela->conectada()); // never "&Desconectar"
}

TEST(JanelaPdvMovPintura, PintaLinhaECelulasComoAGradeAntiga) {
    Grade g;
    g.defineFormato(QStringLiteral("<A   |>B   "));
    // One row means just the header, so the three rows added next are numbered 1 to 3.
    g.defineLinhas(1);
    g.adicionaLinha({"x", "1,50"});
    g.adicionaLinha({"y", "0,00"});
    g.adicionaLinha({"z", "abc"});
    JanelaPdvMov::Pinta_Row(g, QColor(1, 2, 3), 0); // 0 = last row
    EXPECT_EQ(g.corFundo(3, 0), QColor(1, 2, 3));
    EXPECT_TRUE(g.negritoLinha(3));
    EXPECT_FALSE(g.negritoLinha(1));
    // Row 0 here covers the data rows. In column 1, 1,50 is painted, 0,00 is not, and abc is not a
    // number, so row 3 keeps the colour that Pinta_Row gave it.
    JanelaPdvMov::Pintar_Celulas_Flex(g, 1, QColor(9, 9, 9), 0); // numbers > 0 only
    EXPECT_EQ(g.corFundo(1, 1), QColor(9, 9, 9));
    EXPECT_EQ(g.corFundo(2, 1), QColor());
    EXPECT_EQ(g.corFundo(3, 1), QColor(1, 2, 3));
    // With an explicit row the number test does not apply: the cell holding y is painted although
    // it is text.
    JanelaPdvMov::Pintar_Celulas_Flex(g, 0, QColor(9, 9, 9), 2);
    EXPECT_EQ(g.corFundo(2, 0), QColor(9, 9, 9));
}

} // namespace

// Columns holding UUIDs and statuses show their content whole by default.
TEST(JanelaPdvMovLarguras, ColunasDeUuidESituacaoCabemOConteudo) {
    JanelaPdvMov j;
    // Pixel widths depend on the font, so columns are compared with the measured width of a full
    // 36-character UUID and, for statuses, of TextoFaltaGravacao, not with fixed numbers.
    const QString uuid = QStringLiteral("6f1c2a9e-83b4-4d7a-9c51-2e0f8a7b3d64");
    const struct {
        const char* grade;
        QList<int> uuids, situacoes;
    } casos[] = {
        {"MSHFCuponsFiscais",
         {ColunaFiscal::UuidLoja, ColunaFiscal::UuidCupons, ColunaFiscal::UuidTarimo},
         {ColunaFiscal::StatusLoja, ColunaFiscal::StatusTarimo, ColunaFiscal::Encontrado}},
        {"MSHFCuponsNaoFiscais", {10, 11, 12}, {5, 7, 8}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.grade);
        Grade* g = j.findChild<Grade*>(QLatin1String(c.grade));
        ASSERT_NE(g, nullptr);
        for (int col : c.uuids)
            EXPECT_GE(g->largura(col), g->larguraDoTexto(uuid)) << col;
        for (int col : c.situacoes)
            EXPECT_GE(g->largura(col), g->larguraDoTexto(TextoFaltaGravacao)) << col;
    }
}

// Connecting to a store that never answers keeps the window alive: the
// progress shows, the user cancels, and the button comes back at once.
TEST_F(JanelaPdvMovBanco, ConexaoComLojaMudaPodeSerCancelada) {
    LojaMuda muda;
    central.executa(QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 8, 'MUDA');"
                                   "insert into prc_filial_config values (1, 8, 'IP_SERV_BD', '127.0.0.1'), "
                                   "(1, 8, 'BASE_SERV_BD', 'x'), (1, 8, 'USER_SERV_BD', 'u'), "
                                   "(1, 8, 'PASS_SERV_BD', 'p'), (1, 8, 'PORT_SERV_BD', '%1')")
                        .arg(muda.portaSilenciosa()));
    bool viuProgresso = false;
    // The timer can fire only if the connection wait keeps processing events. With a blocked event
    // loop it would run after conecta had returned, too late to cancel the attempt.
    QTimer::singleShot(500, [&] {
        auto* p = janela->findChild<QProgressDialog*>(QStringLiteral("PRG_CONEXAO_LOJA"));
        viuProgresso = p != nullptr;
        if (p)
            p->cancel();
    });
    QElapsedTimer t;
    t.start();
    conecta(QStringLiteral("8"));
    // The cancel comes at about 500 ms, so three seconds leaves room for a slow machine while
    // staying far below the time-out.
    EXPECT_LT(t.elapsed(), 3000); // the connect time-out is 10 s
    EXPECT_TRUE(viuProgresso);
    EXPECT_FALSE(janela->conectada());
    EXPECT_TRUE(botao("Cmd_Con")->isEnabled());
    EXPECT_TRUE(caixa("TXT_FILIAL")->isEnabled());
    // Cancelling is the user's own choice, so unlike a refused login it must end without a
    // message.
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join('\n').toStdString();
}
