// FRM_PIS_COFINS offscreen on a real central database: the filters and their
// refusals, the date fallback, the group list, the group 3 limit, the row
// selection model and the missing maps searched and saved through the window.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "sped/JanelaSped.h"
#include "sped/SelecaoGrade.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Drives the window as a user would, over a seeded central database, and checks the controls, the
// recorded dialogs and the tables afterwards. SetUp fixes the session, fills the database and then
// loads the window, because the group and branch lists come from those rows. Questions go through
// roteiro(): a test queues the answer before the click that asks, and reads the recorded texts
// after it. Group 1 holds branches 7 and 8, group 3 holds branch 20, and group 4 belongs to user
// 11, so a change of group or user shows in the lists.
class JanelaSpedBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("jsp")};
    // Declared after central, so it is destroyed first and the window never outlives its database
    // object.
    std::unique_ptr<JanelaSped> janela;

    // A failed ASSERT here makes googletest skip the test body, so no test goes on with a window
    // that did not load.
    void SetUp() override {
        // The session is set before the window exists: cdUsu 10 and cdEmp 1 are the keys the rows
        // below are linked to.
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        estado().cdUsu = 10;
        central.abre(NomeConexaoCentral);
        // Users, branches and groups go in before the rows that link them. Branch 7 sells 0.50 on
        // 4 March and 1234.56 with an item discount of 0.10 on the 5th, while branch 8 has one
        // sale of zero, so a search of group 1 meets a small, a large and an empty day.
        central.executa(QStringLiteral(
            "insert into glb_usu (cd_usu, nm_usu) values (10, 'ANA'), (11, 'BIA');"
            "insert into prc_filial (cd_emp, cd_filial, nm_fant, sts_filial) values (1, 7, 'SETE', 0),"
            " (1, 8, 'OITO', 0), (1, 20, 'VINTE', 0);"
            "insert into glb_usu_filial values (1, 7, 10), (1, 8, 10), (1, 20, 10), (1, 7, 11);"
            "insert into prc_grp_econ values (1, 1, 'A REDE', 0), (1, 3, 'B ANTIGA', 0), (1, 4, 'C SEM ANA', 0);"
            "insert into prc_grp_econ_prc_filial values (1, 7, 1), (1, 8, 1), (1, 20, 3), (1, 7, 4);"
            "insert into glb_usu_prc_grp_econ (cd_emp, cd_usu, cd_grp_econ) values (1, 10, 1), (1, 10, 3),"
            " (1, 11, 4);"
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_vd, vlr_desc_itens) values"
            " (1, 7, 1, 1, 10, '2024-03-04', 0.50, 0), (1, 7, 2, 1, 11, '2024-03-05', 1234.56, 0.10),"
            " (1, 8, 3, 2, 5, '2024-03-04', 0, 0);"
            "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, cd_trib_fc, tx_icms_it) values"
            " (1, 7, 1, 1, 0.50, '000', 18), (1, 7, 2, 1, 1234.56, '000', 18)"));
        janela = std::make_unique<JanelaSped>();
        ASSERT_TRUE(janela->carrega());
    }

    // Finds a child by object name and type. EXPECT does not end the test, so a wrong name is
    // recorded as a failure and null is returned to the caller.
    template <typename T> T* controle(const char* nome) {
        T* c = janela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }
    QListWidget* lista(const char* nome) { return controle<QListWidget>(nome); }
    // Takes the dates as plain text, which lets a test enter a day that does not exist, such as
    // 31/02/2024.
    void periodo(const QString& de, const QString& ate) {
        controle<QLineEdit>("MSK_DT_INICIAL")->setText(de);
        controle<QLineEdit>("MSK_DT_FINAL")->setText(ate);
    }
    // Lists the item texts in display order, so comparisons with the result also check the order.
    // With soMarcados, items that are not fully checked are left out.
    QStringList textos(QListWidget* l, bool soMarcados = false) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            if (!soMarcados || l->item(i)->checkState() == Qt::Checked)
                r << l->item(i)->text();
        return r;
    }
    // Searches March 2024 with the occurrence type the window opens with. The one answer queued is
    // used up by the search question; it must be queued first because click() runs the whole
    // search before returning.
    void pesquisaMapas() {
        periodo(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        roteiro().respostas.enqueue(true);
        controle<QPushButton>("CMD_PESQ")->click();
    }
};

} // namespace

// User 10 is linked to groups 1 and 3, so group 4 must not be listed. Just the first group starts
// ticked, which gives two ticked branches, 7 and 8.
TEST_F(JanelaSpedBanco, AbreComOsGruposDoUsuarioLogado) {
    EXPECT_TRUE(janela->windowTitle().startsWith(QStringLiteral("Sped Pis Cofins - Ajustes  -  Versão ")));
    EXPECT_EQ(textos(lista("LST_GRP_ECON")), (QStringList{"A REDE", "B ANTIGA"}));
    EXPECT_EQ(textos(lista("LST_GRP_ECON"), true), QStringList{"A REDE"});
    EXPECT_EQ(textos(lista("LST_FILIAL"), true).size(), 2);
    EXPECT_FALSE(controle<QPushButton>("CMD_CORRIGE")->isEnabled());
    EXPECT_TRUE(controle<QRadioButton>("OPT_Z_N_GRAVADA")->isChecked());
    // clearing keeps the logged-in user
    janela->Limpar();
    EXPECT_EQ(estado().cdUsu, 10);
}

// Each case breaks one filter, except the one without branch and group, which shows that the
// branch is checked before the group. A refusal must give its message and also put the focus on
// the control to correct.
TEST_F(JanelaSpedBanco, ValidaRecusaNaOrdem) {
    struct Caso {
        const char* de;
        const char* ate;
        bool semFilial;
        bool semGrupo;
        const char* mensagem;
        const char* foco;
    };
    const Caso casos[] = {
        {"", "31/03/2024", false, false, "Data inicial inválida!", "MSK_DT_INICIAL"},
        {"31/02/2024", "31/03/2024", false, false, "Data inicial inválida!", "MSK_DT_INICIAL"},
        {"01/03/2024", "32/03/2024", false, false, "Data final inválida!", "MSK_DT_FINAL"},
        {"10/03/2024", "01/03/2024", false, false, "Data final menor que a data inicial!", "MSK_DT_FINAL"},
        {"01/03/2024", "31/03/2024", true, false, "Escolha uma filial!", "LST_FILIAL"},
        {"01/03/2024", "31/03/2024", true, true, "Escolha uma filial!", "LST_FILIAL"},
        {"01/03/2024", "31/03/2024", false, true, "Escolha um Grupo Econômico!", "LST_GRP_ECON"},
    };
    // QApplication::focusWidget() reports a widget only within the active window, so the focus
    // checks below need the window shown and activated.
    janela->show();
    QApplication::setActiveWindow(janela.get());
    for (const Caso& c : casos) {
        // Every case starts from a cleared form. The last case depends on this: the two before it
        // untick the branches, and it expects them ticked again so that the group is what gets
        // refused.
        janela->Limpar();
        periodo(QString::fromLatin1(c.de), QString::fromLatin1(c.ate));
        // check-style lists: unticking every entry
        if (c.semFilial)
            for (int i = 0; i < lista("LST_FILIAL")->count(); ++i)
                lista("LST_FILIAL")->item(i)->setCheckState(Qt::Unchecked);
        if (c.semGrupo)
            for (int i = 0; i < lista("LST_GRP_ECON")->count(); ++i)
                lista("LST_GRP_ECON")->item(i)->setCheckState(Qt::Unchecked);
        roteiro().mensagens.clear();
        EXPECT_FALSE(janela->Valida()) << c.mensagem;
        EXPECT_EQ(roteiro().ultimoTexto(), QString::fromUtf8(c.mensagem));
        // With no focus at all focusWidget() is null; the empty name then fails the comparison
        // instead of crashing the test.
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  QString::fromLatin1(c.foco))
            << c.mensagem;
    }
    // Equal dates are a valid period of one day; the final date is refused just when it comes
    // before the initial one.
    janela->Limpar();
    periodo(QStringLiteral("01/03/2024"), QStringLiteral("01/03/2024"));
    EXPECT_TRUE(janela->Valida());
}

// An impossible date is replaced when the field loses the focus, both in the field and in the
// value dataFallback() returns.
TEST_F(JanelaSpedBanco, DataImpossivelViraADataDoServidor) {
    RelogioDeslocado adiante(3); // the server's date, not the workstation's
    janela->show();
    QApplication::setActiveWindow(janela.get());
    QLineEdit* de = controle<QLineEdit>("MSK_DT_INICIAL");
    de->setFocus();
    de->setText(QStringLiteral("31/02/2024"));
    // Moving the focus to the other field is what triggers the check; setText() alone leaves
    // 31/02/2024 in place.
    controle<QLineEdit>("MSK_DT_FINAL")->setFocus();
    EXPECT_EQ(de->text(), hojeDoServidor().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(janela->dataFallback(), hojeDoServidor());
}

// Groups are exclusive although the list has tick boxes: choosing the second unticks the first and
// replaces branches 7 and 8 with branch 20, which arrives ticked.
TEST_F(JanelaSpedBanco, SegundoGrupoTrocaAsFiliais) {
    QListWidget* grupos = lista("LST_GRP_ECON");
    // check-style lists
    EXPECT_TRUE(grupos->item(0)->data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(lista("LST_FILIAL")->item(0)->data(Qt::CheckStateRole).isValid());
    grupos->item(1)->setCheckState(Qt::Checked); // the click ticks it, then the handler keeps only it
    // setCheckState() does not emit itemClicked, so the signal is emitted by hand to run the
    // handler a real click would reach.
    emit grupos->itemClicked(grupos->item(1));
    EXPECT_EQ(textos(grupos, true), QStringList{"B ANTIGA"});
    EXPECT_EQ(textos(lista("LST_FILIAL")), QStringList{"VINTE"});
    EXPECT_EQ(textos(lista("LST_FILIAL"), true), QStringList{"VINTE"});
    EXPECT_TRUE(controle<QCheckBox>("CHK_TODAS_FILIAIS")->isChecked());
    // unticking every branch with "Todas as filiais"
    controle<QCheckBox>("CHK_TODAS_FILIAIS")->click();
    EXPECT_TRUE(textos(lista("LST_FILIAL"), true).isEmpty());
}

// The period ends on 16/03/2013, one day past the limit, with group 3 chosen. The refusal comes
// before the search question and empties the final date, whose text is then just the two
// separators.
TEST_F(JanelaSpedBanco, Grupo3SoAte15De03De2013) {
    QListWidget* grupos = lista("LST_GRP_ECON");
    grupos->item(1)->setCheckState(Qt::Checked);
    emit grupos->itemClicked(grupos->item(1));
    for (const char* opcao : {"OPT_Z_N_GRAVADA", "OPT_CHAVE", "OPT_NF_CANC", "OPT_PARTICIP"}) {
        controle<QRadioButton>(opcao)->click();
        // The final date is typed again for each option because the previous refusal has emptied
        // it.
        periodo(QStringLiteral("01/03/2013"), QStringLiteral("16/03/2013"));
        roteiro().mensagens.clear();
        controle<QPushButton>("CMD_PESQ")->click();
        EXPECT_EQ(roteiro().ultimoTexto(), MsgLimiteGrupo3) << opcao;
        EXPECT_EQ(controle<QLineEdit>("MSK_DT_FINAL")->text(), QStringLiteral("//")) << opcao;
        EXPECT_TRUE(roteiro().perguntas.isEmpty());
    }
    // the series change is not limited: its question comes
    controle<QRadioButton>("OPT_NF_SERIE")->click();
    periodo(QStringLiteral("01/03/2013"), QStringLiteral("16/03/2013"));
    // Answering No is enough here: the question being asked at all proves that the limit did not
    // stop this option.
    roteiro().respostas.enqueue(false);
    controle<QPushButton>("CMD_PESQ")->click();
    ASSERT_EQ(roteiro().perguntas.size(), 1);
    EXPECT_EQ(roteiro().perguntas[0].texto, QStringLiteral("Deseja pesquisar Notas fiscais para alteração de Série?"));
}

// Row numbers count the header as row 0, so the data rows of the selection model are 1 to 3.
TEST_F(JanelaSpedBanco, SelecionarTodosEAlternar) {
    pesquisaMapas();
    Grade* g = janela->grade(TipoOcorrencia::Mapas);
    SelecaoGrade* s = janela->selecao(TipoOcorrencia::Mapas);
    ASSERT_EQ(g->linhas(), 4); // header + three rows, the empty one removed
    for (int l = 1; l < 4; ++l)
        EXPECT_EQ(s->figura(l), FiguraNaoSelecionada);
    QCheckBox* todos = janela->findChild<QCheckBox*>(QStringLiteral("CHK_SEL_TODOS_FLEX_MAPAS_N"));
    ASSERT_TRUE(todos);
    todos->click();
    EXPECT_EQ(s->selecionadas(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(s->figura(2), FiguraSelecionada);
    // The second click unticks the box and must clear the whole selection, which leaves row 2 as
    // the sole one selected by alterna() below.
    todos->click();
    EXPECT_TRUE(s->selecionadas().isEmpty());
    EXPECT_TRUE(s->alterna(2));
    EXPECT_EQ(s->selecionadas(), QList<int>{2});
    // the selection follows its row when the grid is sorted
    const QString dia = g->texto(2, 1);
    g->ordena(4, Qt::DescendingOrder);
    ASSERT_EQ(s->selecionadas().size(), 1);
    EXPECT_EQ(g->texto(s->selecionadas().first(), 1), dia);
    // copy leaves the selection column out
    EXPECT_FALSE(TextoGrid(*g).contains(QStringLiteral("RowData")));
}

// Follows one search through the three outcomes of saving: refused with nothing ticked, answered
// No, and answered Yes, with the table read after the last two.
TEST_F(JanelaSpedBanco, PesquisaEGravaOsMapasMarcados) {
    pesquisaMapas();
    ASSERT_EQ(roteiro().perguntas.size(), 1);
    EXPECT_EQ(roteiro().perguntas[0].texto, QStringLiteral("Deseja pesquisar registros de mapas não gravados?"));
    EXPECT_TRUE(roteiro().perguntasNaoPadrao[0]);
    Grade* g = janela->grade(TipoOcorrencia::Mapas);
    ASSERT_EQ(g->linhas(), 4);
    // Branch 007, date 04/03/2024 and 001 are joined into one string to check three cells at once;
    // the amount in column 4 follows the bar.
    EXPECT_EQ(g->texto(1, 0) + g->texto(1, 1) + g->texto(1, 2) + "|" + g->texto(1, 4),
              QStringLiteral("00704/03/2024001|0,50"));
    EXPECT_EQ(g->texto(2, 4), QStringLiteral("1.234,56"));
    EXPECT_EQ(controle<QLabel>("LBL_QTD")->text(), QStringLiteral("0003"));
    EXPECT_EQ(controle<QLabel>("LBL_INFO")->text(), QStringLiteral("0003 Registros localizados"));
    QPushButton* gravar = controle<QPushButton>("CMD_CORRIGE");
    ASSERT_TRUE(gravar->isEnabled());

    // nothing ticked
    roteiro().mensagens.clear();
    gravar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), MsgMarquePeloMenosUm);
    // answered No: nothing written
    janela->findChild<QCheckBox*>(QStringLiteral("CHK_SEL_TODOS_FLEX_MAPAS_N"))->click();
    // This answer must be consumed by the first save, or it would still head the queue and turn
    // the Yes below into a second No.
    roteiro().respostas.enqueue(false);
    gravar->click();
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from pdv_mapa_resumo")), QStringLiteral("0"));
    // Yes: the day of 0,50 and the next one written, the 0,00 day skipped
    roteiro().respostas.enqueue(true);
    gravar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Mapa(s) resumo gerado(s) com sucesso."));
    // The final total accumulates from day to day and includes the item discount: 0.50 on the 4th,
    // then 0.50 + 1234.56 + 0.10 = 1235.16 on the 5th. The last part of each entry is the
    // logged-in user, 10.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(dt_ecf || ':' || vlr_gt_fin || ':' || cd_usu, ' ' "
                                           "order by dt_ecf) from pdv_mapa_resumo")),
              QStringLiteral("2024-03-04:0.50:10 2024-03-05:1235.16:10"));
    // cleared afterwards
    EXPECT_FALSE(gravar->isEnabled());
    // A cleared grid counts the header and one row, hence 2 and not 0 or 1.
    EXPECT_EQ(g->linhas(), 2);
}

// After a search every visible cell's text fits its column, the tick box of
// the maps' first column included (it was drawn over the branch code).
TEST_F(JanelaSpedBanco, CelulasDosMapasCabemNasColunas) {
    janela->show();
    pesquisaMapas();
    Grade* g = janela->grade(TipoOcorrencia::Mapas);
    ASSERT_GT(g->linhas(), 1);
    for (int c = 0; c < g->colunas(); ++c) {
        // Width 0 means a hidden column, where no text could fit.
        if (g->largura(c) == 0)
            continue;
        // The model has no header row, so its row 0 is row 1 of the grid.
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            const QModelIndex i = g->model()->index(r, c);
            if (g->model()->data(i, Qt::DisplayRole).toString().isEmpty())
                continue;
            // The size hint comes from the item delegate and so counts the tick box and margins as
            // well as the text.
            EXPECT_LE(g->sizeHintForIndex(i).width(), g->largura(c)) << "coluna " << c << " linha " << r;
        }
    }
}

// Another occurrence type starts without the count of the last search.
TEST_F(JanelaSpedBanco, OutroTipoNaoHerdaAContagem) {
    pesquisaMapas();
    ASSERT_EQ(controle<QLabel>("LBL_QTD")->text(), QStringLiteral("0003"));
    // Choosing the type alone, with no new search, must empty the count and disable saving, since
    // the rows found belong to the maps.
    controle<QRadioButton>("OPT_PARTICIP")->click();
    EXPECT_TRUE(controle<QLabel>("LBL_QTD")->text().isEmpty());
    EXPECT_FALSE(controle<QPushButton>("CMD_CORRIGE")->isEnabled());
}

// An empty result leaves a message and a blank count, not 0000, and nothing to save.
TEST_F(JanelaSpedBanco, NadaEncontradoEAjuda) {
    periodo(QStringLiteral("01/01/2020"), QStringLiteral("31/01/2020"));
    roteiro().respostas.enqueue(true);
    controle<QPushButton>("CMD_PESQ")->click();
    EXPECT_EQ(controle<QLabel>("LBL_INFO")->text(), MsgSemRegistros);
    EXPECT_TRUE(controle<QLabel>("LBL_QTD")->text().isEmpty());
    EXPECT_FALSE(controle<QPushButton>("CMD_CORRIGE")->isEnabled());

    QString aberto;
    // The page opener is replaced by a lambda that keeps the address, so the test can compare its
    // ending.
    abridorPaginaAjuda() = [&](const QString& e) { aberto = e; };
    // QLabel has no clicked signal, so the help label is given a mouse release directly.
    QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(controle<QLabel>("Label14"), &clique);
    EXPECT_TRUE(aberto.endsWith(QStringLiteral("sped-mapas-resumo.html"))) << aberto.toStdString();
}

// User 11 is linked to group 4 and branch 7 alone, so after the login both lists must show other
// entries than those of user 10.
TEST_F(JanelaSpedBanco, MudarUsuarioRecarregaComONovoUsuario) {
    PastaWindowsTeste pasta;
    QFile ini(pasta.ini());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Banco de Dados]\nNome=postgresql\nServidor=127.0.0.1\nArquivo Dados=X\nConexao=\n");
    // Closing flushes the text to disk, which has to happen before the click makes the window read
    // its configuration.
    ini.close();
    // Stands in for the login dialog: it is queued before the click, changes the user as a login
    // would and returns Accepted so the window reloads.
    roteiro().modais.enqueue([](QDialog& login) {
        EXPECT_EQ(login.objectName(), QStringLiteral("GLB_LOGIN"));
        estado().cdUsu = 11;
        return int(QDialog::Accepted);
    });
    controle<QPushButton>("BTN_LOGAR")->click();
    EXPECT_EQ(textos(lista("LST_GRP_ECON")), QStringList{"C SEM ANA"});
    EXPECT_EQ(textos(lista("LST_FILIAL"), true), QStringList{"SETE"});
}

// The configuration holds just the central database section. The search is confirmed, then stops
// with a message about the ERP, and the search button must be usable again afterwards.
TEST_F(JanelaSpedBanco, CanceladasSemErpConfiguradoParaNaBusca) {
    PastaWindowsTeste pasta;
    QFile ini(pasta.ini());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Banco de Dados]\nNome=postgresql\nServidor=127.0.0.1\nArquivo Dados=X\nConexao=\n");
    ini.close();
    controle<QRadioButton>("OPT_NF_CANC")->click();
    periodo(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    roteiro().respostas.enqueue(true);
    controle<QPushButton>("CMD_PESQ")->click();
    EXPECT_TRUE(roteiro().textos().contains(QStringLiteral("Banco do ERP externo não configurado.")))
        << roteiro().textos().join('|').toStdString();
    EXPECT_TRUE(controle<QPushButton>("CMD_PESQ")->isEnabled());
}
