// Every window of every product, opened offscreen at its default size on the
// demo the tour leaves: a text wider (or taller) than its room, two visible
// sibling controls on top of each other, or a fixed-border window that grows
// while it works is a fault a user sees. Each window is also saved as a PNG in
// the folder named by TARIMO_PASTA_JANELAS (a temporary one by default), so the
// README's pictures come from here.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "accounting_export/JanelaGeraArquivo.h"
#include "auxiliary/JanelaEstornoOS.h"
#include "core/acesso/Acesso.h"
#include "core/acesso/JanelaLogin.h"
#include "core/acesso/JanelaSenha.h"
#include "core/acesso/JanelaSenhaDia.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/JanelaConfiguracao.h"
#include "core/interface/Grade.h"
#include "core/interface/RotuloElidido.h"
#include "core/interface/JanelaGeraScript.h"
#include "imports/JanelaImportaClientes.h"
#include "imports/JanelaImportaCurva.h"
#include "pos_check/JanelaConferirPeriodo.h"
#include "pos_check/JanelaConsolidacaoDigitada.h"
#include "pos_check/JanelaControleData.h"
#include "pos_check/JanelaCustoMedio.h"
#include "pos_check/JanelaImportar.h"
#include "pos_check/JanelaPdvMov.h"
#include "pos_check/JanelaPdvMovLavanda.h"
#include "pos_check/JanelaValoresOperador.h"
#include "riders/JanelaConsultaOrc.h"
#include "riders/JanelaConsultaSaida.h"
#include "riders/JanelaGlbMotoq.h"
#include "riders/JanelaMotoqEntreg.h"
#include "riders/JanelaMovMotoq.h"
#include "sped/JanelaSped.h"
#include "stock/JanelaCodigosEncontrados.h"
#include "stock/JanelaConferenciaRessuprimento.h"
#include "stock/JanelaImpressaoPedido.h"
#include "stock/JanelaPrincipioAtivo.h"
#include "stock/ResolucaoCodigo.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

void processa() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QString nome(const QWidget* w) {
    const QString n = w->objectName();
    return n.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : n;
}

// Visible as the user sees it: shown, inside a shown window, on the page of
// its tab that is on top.
bool visivel(const QWidget* w) { return w->isVisible() && !w->visibleRegion().isEmpty(); }

QString semAtalho(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The widest line of a text.
int largura(const QFontMetrics& fm, const QString& texto) {
    int r = 0;
    for (const QString& l : texto.split(QLatin1Char('\n')))
        r = std::max(r, fm.horizontalAdvance(l));
    return r;
}

void confereRotulo(const QLabel* l, QStringList& faltas) {
    if (qobject_cast<const RotuloElidido*>(l)) // cut on purpose, whole as its tip
        return;
    if (l->text().isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text()))
        return;
    const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QFontMetrics fm = l->fontMetrics();
    if (l->wordWrap()) {
        if (l->heightForWidth(l->width()) > l->height() + 1)
            faltas << QStringLiteral("rótulo %1: \"%2\" precisa de %3 px de altura, tem %4")
                          .arg(nome(l), l->text())
                          .arg(l->heightForWidth(l->width()))
                          .arg(l->height());
        return;
    }
    const int linhas = int(l->text().count(QLatin1Char('\n'))) + 1;
    const int w = largura(fm, l->text());
    if (w > area.width() || fm.height() * linhas > area.height() + 1)
        faltas << QStringLiteral("rótulo %1: \"%2\" precisa de %3x%4 px, tem %5x%6")
                      .arg(nome(l), l->text())
                      .arg(w)
                      .arg(fm.height() * linhas)
                      .arg(area.width())
                      .arg(area.height());
}

void confereBotao(const QAbstractButton* b, QStringList& faltas) {
    const QString t = semAtalho(b->text());
    if (t.isEmpty())
        return;
    const QFontMetrics fm = b->fontMetrics();
    int preciso = largura(fm, t);
    if (!b->icon().isNull())
        preciso += b->iconSize().width() + 4;
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        // The indicator and its spacing come before the text.
        const bool caixa = qobject_cast<const QCheckBox*>(b) != nullptr;
        preciso += b->style()->pixelMetric(caixa ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                           nullptr, b) +
                   b->style()->pixelMetric(caixa ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                           nullptr, b);
    } else if (const auto* p = qobject_cast<const QPushButton*>(b)) {
        // The room the style leaves the label inside the button's bevel.
        QStyleOptionButton op;
        op.initFrom(p);
        op.text = t;
        op.features = p->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        const QRect dentro = p->style()->subElementRect(QStyle::SE_PushButtonContents, &op, p);
        preciso += b->width() - dentro.width();
    }
    if (preciso > b->width() || fm.height() > b->height())
        faltas << QStringLiteral("botão %1: \"%2\" precisa de %3 px, tem %4x%5")
                      .arg(nome(b), t)
                      .arg(preciso)
                      .arg(b->width())
                      .arg(b->height());
}

void confereCombo(const QComboBox* c, QStringList& faltas) {
    QStyleOptionComboBox op;
    op.initFrom(c);
    op.editable = c->isEditable();
    const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, c);
    const QFontMetrics fm = c->fontMetrics();
    for (int i = 0; i < std::min(c->count(), 200); ++i) {
        const int w = fm.horizontalAdvance(c->itemText(i));
        if (w > campo.width()) {
            faltas << QStringLiteral("caixa %1: \"%2\" precisa de %3 px, tem %4")
                          .arg(nome(c), c->itemText(i))
                          .arg(w)
                          .arg(campo.width());
            return;
        }
    }
}

// A header caption or a cell wider than its column (first rows only: the
// default size is judged on what the user sees first).
void confereVista(const QAbstractItemView* v, QStringList& faltas) {
    const QAbstractItemModel* m = v->model();
    if (!m)
        return;
    const auto* tabela = qobject_cast<const QTableView*>(v);
    const auto* arvore = qobject_cast<const QTreeView*>(v);
    const QHeaderView* cabecalho = tabela ? tabela->horizontalHeader() : arvore ? arvore->header() : nullptr;
    auto larguraColuna = [&](int c) {
        return tabela ? tabela->columnWidth(c) : arvore ? arvore->columnWidth(c) : v->viewport()->width();
    };
    auto oculta = [&](int c) {
        return tabela ? tabela->isColumnHidden(c) : arvore ? arvore->isColumnHidden(c) : false;
    };
    const int colunas = m->columnCount();
    if (cabecalho && !cabecalho->isHidden()) {
        const QFontMetrics fm = cabecalho->fontMetrics();
        const int margem = 2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
        for (int c = 0; c < colunas; ++c) {
            const QString t = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
            if (oculta(c) || larguraColuna(c) == 0 || t.isEmpty())
                continue;
            const int w = largura(fm, t) + margem;
            if (w > larguraColuna(c))
                faltas << QStringLiteral("%1: cabeçalho \"%2\" precisa de %3 px, coluna de %4")
                              .arg(nome(v), t)
                              .arg(w)
                              .arg(larguraColuna(c));
        }
    }
    QStyleOptionViewItem op;
    op.initFrom(v);
    op.font = v->font();
    op.showDecorationSelected = true;
    const int linhas = std::min(m->rowCount(), 30);
    // A table paints each cell in its column less the grid line.
    const int linhaDaGrade = tabela && tabela->showGrid() ? 1 : 0;
    for (int c = 0; c < colunas; ++c) {
        if (oculta(c) || larguraColuna(c) == 0 || (arvore && c == 0))
            continue;
        for (int r = 0; r < linhas; ++r) {
            const QModelIndex i = m->index(r, c);
            if (m->data(i, Qt::DisplayRole).toString().isEmpty() && !m->data(i, Qt::CheckStateRole).isValid())
                continue;
            const int w = v->itemDelegateForIndex(i)->sizeHint(op, i).width() + linhaDaGrade;
            if (w > larguraColuna(c)) {
                faltas << QStringLiteral("%1: linha %2 coluna %3 \"%4\" precisa de %5 px, coluna de %6")
                              .arg(nome(v))
                              .arg(r + 1)
                              .arg(c)
                              .arg(m->data(i, Qt::DisplayRole).toString())
                              .arg(w)
                              .arg(larguraColuna(c));
                break; // one per column
            }
        }
    }
}

// The controls a sibling must not cover; the parts of a composite control
// (a grid's header, a spin box's line edit) are the control's own business.
bool controle(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabWidget*>(w);
}
bool composto(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QProgressBar*>(w);
}

void confereSobreposicao(const QWidget* pai, QStringList& faltas) {
    if (composto(pai))
        return;
    QList<const QWidget*> filhos;
    for (const QObject* o : pai->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && !w->isWindow() && w->isVisible() && controle(w))
            filhos << w;
    }
    for (int i = 0; i < filhos.size(); ++i)
        for (int j = i + 1; j < filhos.size(); ++j) {
            const QRect a = filhos[i]->geometry().adjusted(1, 1, -1, -1);
            const QRect b = filhos[j]->geometry().adjusted(1, 1, -1, -1);
            if (a.intersects(b))
                faltas << QStringLiteral("%1 e %2 se sobrepõem em %3")
                              .arg(nome(filhos[i]), nome(filhos[j]))
                              .arg(QStringLiteral("%1x%2").arg(a.intersected(b).width()).arg(a.intersected(b).height()));
        }
}

// Every fault of a shown window, one line each.
QStringList faltasDeLeiaute(QWidget& janela) {
    QStringList faltas;
    QList<QWidget*> todos = janela.findChildren<QWidget*>();
    todos.prepend(&janela);
    for (QWidget* w : todos) {
        if (w != &janela && (w->isWindow() || !visivel(w)))
            continue;
        if (const auto* l = qobject_cast<QLabel*>(w))
            confereRotulo(l, faltas);
        else if (const auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QHeaderView*>(w->parent()))
            confereBotao(b, faltas);
        else if (const auto* c = qobject_cast<QComboBox*>(w))
            confereCombo(c, faltas);
        else if (const auto* v = qobject_cast<QAbstractItemView*>(w); v && !qobject_cast<QComboBox*>(v->parent()))
            confereVista(v, faltas);
        confereSobreposicao(w, faltas);
    }
    return faltas;
}

QString pastaImagens() {
    static QTemporaryDir temporaria;
    const QString pedida = qEnvironmentVariable("TARIMO_PASTA_JANELAS");
    const QString pasta = pedida.isEmpty() ? temporaria.path() : pedida;
    QDir().mkpath(pasta);
    return pasta;
}

// Shows the window at its default size, saves its picture, and fails the test
// with every fault found.
void confere(QWidget& janela) {
    if (!janela.isVisible())
        janela.show();
    processa();
    const QString arquivo = pastaImagens() + QLatin1Char('/') + nome(&janela) + QStringLiteral(".png");
    EXPECT_TRUE(janela.grab().save(arquivo)) << arquivo.toStdString();
    const QStringList faltas = faltasDeLeiaute(janela);
    EXPECT_TRUE(faltas.isEmpty()) << nome(&janela).toStdString() << " (" << janela.width() << "x"
                                  << janela.height() << "):\n  " << faltas.join(QStringLiteral("\n  ")).toStdString();
}

// A window keeps its size whatever its status lines say while it works: the
// longest of them, a reason with a path, is set on each.
void confereTamanhoFixo(QWidget& janela, const QStringList& rotulos) {
    const QSize antes = janela.size();
    const QString longo = QStringLiteral("Não foi possível gravar /home/usuario/Documentos/Exportações/Domínio/"
                                         "2026/11/arquivo de troca de informação da filial 002.txt: disco cheio");
    for (const QString& r : rotulos) {
        auto* l = janela.findChild<QLabel*>(r);
        ASSERT_NE(l, nullptr) << r.toStdString();
        l->show();
        l->setText(longo);
        processa();
        EXPECT_EQ(l->text(), longo) << r.toStdString();
    }
    EXPECT_EQ(janela.size(), antes) << nome(&janela).toStdString() << " mudou de tamanho ao trabalhar";
}

// Drives the windows by their controls' names, as the tour and each window's
// own tests do: the actions below read (searches, lists, dry runs), save for
// one count on a replenishment the tour that follows never opens.
template <typename T> T* controle(const QWidget& janela, const char* nome) {
    T* c = janela.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}
void texto(const QWidget& janela, const char* nome, const QString& valor) {
    if (auto* c = controle<QLineEdit>(janela, nome))
        c->setText(valor);
}
void clica(const QWidget& janela, const char* nome) {
    if (auto* b = controle<QAbstractButton>(janela, nome))
        b->click();
    processa();
}
void escolhe(const QWidget& janela, const char* nome, const QString& item) {
    auto* c = controle<QComboBox>(janela, nome);
    ASSERT_NE(c, nullptr);
    c->setCurrentIndex(c->findText(item));
    ASSERT_GE(c->currentIndex(), 0) << nome << " " << item.toStdString();
}
void marcaTodas(const QWidget& janela, const char* lista) {
    auto* l = controle<QListWidget>(janela, lista);
    for (int i = 0; l && i < l->count(); ++i)
        l->item(i)->setCheckState(Qt::Checked);
}

// The entry of a list of codes (a branch's) that holds the code; -1 when none.
int linhaDoCodigo(const QListWidget* lista, int codigo) {
    for (int i = 0; lista && i < lista->count(); ++i)
        if (lista->item(i)->data(Qt::UserRole).toInt() == codigo)
            return i;
    return -1;
}

// Rows whose text the user reads (an empty grid keeps one blank row).
int linhasComTexto(const QAbstractItemView* v) {
    const QAbstractItemModel* m = v->model();
    int n = 0;
    for (int r = 0; m && r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (!m->data(m->index(r, c), Qt::DisplayRole).toString().trimmed().isEmpty()) {
                ++n;
                break;
            }
    return n;
}

// The check with the data of the window's action in it: each named grid or
// list holds rows, or the cell check would pass on an empty grid.
void confereComDados(QWidget& janela, std::initializer_list<const char*> vistas) {
    for (const char* v : vistas) {
        const auto* vista = controle<QAbstractItemView>(janela, v);
        if (vista) {
            EXPECT_GT(linhasComTexto(vista), 0) << nome(&janela).toStdString() << ": " << v << " sem linhas; "
                                                << roteiro().textos().join('|').toStdString();
        }
    }
    confere(janela);
}

// Pages of a tab widget put on top in the order given (a page below is not
// visible, so not checked), each with the grids it must show filled.
using Pagina = std::pair<int, std::initializer_list<const char*>>;
void conferePaginas(QWidget& janela, const char* abas, std::initializer_list<Pagina> paginas) {
    auto* t = controle<QTabWidget>(janela, abas);
    ASSERT_NE(t, nullptr);
    for (const auto& [indice, vistas] : paginas) {
        t->setCurrentIndex(indice);
        processa();
        SCOPED_TRACE(t->tabText(indice).toStdString());
        confereComDados(janela, vistas);
    }
}

// The store 2 workstation ("Filial Default=2") of the riders' programs that
// the demo sets up beside the head office's, while alive.
class EstacaoLoja02 {
public:
    EstacaoLoja02() : anterior_(qgetenv("TARIMO_WINDIR")) {
        qputenv("TARIMO_WINDIR", anterior_ + QByteArrayLiteral("-loja02"));
    }
    ~EstacaoLoja02() { qputenv("TARIMO_WINDIR", anterior_); }

private:
    QByteArray anterior_;
};

// A search that ends in an error window is no search to judge.
void semJanelaDeErro() {
    QStringList erros;
    for (const DadosJanelaErro& e : roteiroErro().mostradas)
        erros << e.detalhes;
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// Each case opens the central connection as its windows' load does, so that
// the state the load sets (the database kind among it) is the case's own.
class Janelas : public ::testing::Test {
protected:
    void SetUp() override { conexaoCentral().close(); }
    void TearDown() override { conexaoCentral().close(); }
};

} // namespace

TEST_F(Janelas, ConferenciaDeMovimento) {
    roteiroErro().permiteSemRoteiro = true;
    estado().cdEmp = 1;
    estado().cdUsu = 10; // the demo's user, as the login leaves it
    {
        // Branch 2, CAIXA 01 on the planted day: every tab filled.
        JanelaPdvMov j;
        ASSERT_TRUE(j.carrega());
        texto(j, "TXT_FILIAL", QStringLiteral("2"));
        j.BuscaDadosFilial();
        clica(j, "Cmd_Con");
        ASSERT_TRUE(j.conectada()) << roteiro().textos().join('|').toStdString();
        escolhe(j, "CBO_CAIXA", QStringLiteral("CAIXA 01"));
        // The store-credit closings of a day that has some, asked for on
        // their tab ("pode demorar alguns minutos").
        texto(j, "Msk_DT_Ini", QStringLiteral("09/11/2026"));
        roteiro().respostas.enqueue(true);
        conferePaginas(j, "SSTab1", {{AbaPdvMov::DebitosCrediario, {"MSHDeb"}}});
        controle<QTabWidget>(j, "SSTab1")->setCurrentIndex(AbaPdvMov::Fiscal);
        texto(j, "Msk_DT_Ini", QStringLiteral("10/11/2026"));
        clica(j, "CMD_PESQ");
        conferePaginas(j, "SSTab1",
                       {{AbaPdvMov::NaoFiscal, {"MSHFCuponsNaoFiscais"}},
                        {AbaPdvMov::Receitas, {"MSHFlexGridReceitas"}},
                        {AbaPdvMov::Recebimentos, {"MSHFCuponsNaoFiscaisRec"}},
                        {AbaPdvMov::Fiscal, {"MSHFCuponsFiscais"}}});
        // The values by operator of the same store and day.
        roteiro().modais.enqueue([](QDialog& d) {
            auto* filiais = controle<QListWidget>(d, "LST_FILIAL");
            auto* dia = controle<QLineEdit>(d, "Msk_DT_MOV");
            auto* caixas = controle<QListWidget>(d, "LST_CX");
            auto* operadores = controle<QListWidget>(d, "LST_OPERADORES");
            auto& v = static_cast<JanelaValoresOperador&>(d);
            const int loja = linhaDoCodigo(filiais, 2);
            EXPECT_GE(loja, 0);
            if (loja < 0)
                return 0;
            filiais->item(loja)->setSelected(true);
            v.FilialClick(loja);
            dia->setText(QStringLiteral("10/11/2026"));
            for (int i = 0; i < caixas->count(); ++i)
                caixas->item(i)->setSelected(true);
            v.CaixaClick(0);
            if (operadores->count() > 0) {
                operadores->item(0)->setSelected(true);
                v.OperadorClick(0);
            }
            confereComDados(d, {"LST_FILIAL", "LST_CX", "LST_OPERADORES"});
            return 0;
        });
        clica(j, "CmdValoresOperador");
        EXPECT_EQ(roteiro().modaisMostrados, QStringList{QStringLiteral("PDV_VD_CONS_OPER")});
        clica(j, "Cmd_Con");
    }
    {
        // Branch 3, CAIXA 02, 10/11/2026.
        estado().cdEmp = 1;
        JanelaPdvMovLavanda j;
        ASSERT_TRUE(j.carrega());
        texto(j, "TXT_FILIAL", QStringLiteral("3"));
        j.BuscaDadosFilial();
        escolhe(j, "CBO_CAIXA", QStringLiteral("CAIXA 02"));
        texto(j, "Msk_DT_Ini", QStringLiteral("10/11/2026"));
        clica(j, "CMD_PESQ");
        confereComDados(j, {"MSHFCuponsFiscais"});
    }
    {
        estado().cdEmp = 1;
        JanelaImportar j;
        j.carrega();
        confere(j);
    }
    {
        JanelaControleData j;
        j.carrega();
        confereComDados(j, {"LST_EMP_FILIAL"});
    }
    {
        // November of every branch, then the notes of the first line.
        JanelaCustoMedio j;
        j.show();
        ASSERT_TRUE(j.carrega());
        marcaTodas(j, "LST_FILIAL");
        texto(j, "MSK_DT_INI", QStringLiteral("01/11/2026"));
        texto(j, "MSK_DT_FIM", QStringLiteral("30/11/2026"));
        roteiro().respostas.enqueue(true); // every branch: "pode demorar alguns minutos"
        clica(j, "CMD_GERAR");
        confereComDados(j, {"LST_FILIAL", "MSHFlexGrid4"});
        j.Detalha(1);
        confereComDados(j, {"MSHFlexGrid1"});
    }
    {
        // Store 2's cash desks after Conectar, and its day.
        JanelaConsolidacaoDigitada j;
        j.defineLogin([] { estado().cdUsu = 10; });
        j.carrega();
        auto* filiais = controle<QComboBox>(j, "CBO_FILIAIS");
        filiais->setCurrentIndex(filiais->findData(2));
        ASSERT_GE(filiais->currentIndex(), 0);
        clica(j, "Cmd_Con");
        auto* caixas = controle<QComboBox>(j, "CBO_CAIXA");
        ASSERT_GT(caixas->count(), 0) << roteiro().textos().join('|').toStdString();
        caixas->setCurrentIndex(caixas->findData(2));
        texto(j, "Msk_DT_MOV", QStringLiteral("10/11/2026"));
        clica(j, "Cmd_Pesq");
        confere(j);
        clica(j, "Cmd_Con");
    }
    {
        ParametrosLoja loja;
        loja.cdFilial = 2;
        loja.nmFant = QStringLiteral("LOJA CENTRO");
        JanelaConferirPeriodo j({loja}, QDate(2026, 11, 1), QDate(2026, 11, 30));
        confereComDados(j, {"LST_FILIAIS"});
    }
    semJanelaDeErro();
}

TEST_F(Janelas, OutrasFerramentas) {
    roteiroErro().permiteSemRoteiro = true;
    {
        // The dry run of branch 2's November: the reconciliation grid.
        dominio::JanelaGeraArquivo j;
        j.carrega();
        auto* filiais = controle<QListWidget>(j, "LST_FILIAL");
        ASSERT_GE(linhaDoCodigo(filiais, 2), 0);
        filiais->item(linhaDoCodigo(filiais, 2))->setSelected(true);
        texto(j, "MSK_DT_INI", QStringLiteral("01112026"));
        texto(j, "MSK_DT_FIM", QStringLiteral("30112026"));
        clica(j, "CMD_VERIFICAR");
        confereComDados(j, {"LST_FILIAL", "GRD_CONCILIACAO"});
        confereTamanhoFixo(j, {QStringLiteral("LBL_INF"), QStringLiteral("TXT_CAM")});
    }
    {
        // Group REDE TARIMO, November: each kind's search on its own tab.
        estado().cdUsu = 10;
        estado().cdEmp = 1;
        JanelaSped j;
        ASSERT_TRUE(j.carrega());
        texto(j, "MSK_DT_INICIAL", QStringLiteral("01/11/2026"));
        texto(j, "MSK_DT_FINAL", QStringLiteral("30/11/2026"));
        // The kind, the sub-option its search needs, the grid it fills.
        struct Caso {
            const char* opcao;
            const char* marca;
            const char* grade;
        };
        const Caso casos[] = {{"OPT_PARTICIP", "CHK_PART_N_LOCALIZ", "FLEX_PART"},
                              {"OPT_PARTICIP", "CHK_PART_CD_CID", "FLEX_PART_CID"},
                              {"OPT_PARTICIP", "CHK_INSC_EST", "FLEX_PART_INSC_EST"},
                              {"OPT_CHAVE", nullptr, "FLEX_CHAVE"},
                              {"OPT_NF_CANC", nullptr, "FLEX_NOTA_CANC"},
                              {"OPT_NF_SERIE", "CHK_BUSCA_SERIE", "FLEX_NOTA_SERIE"},
                              {"OPT_Z_N_GRAVADA", nullptr, "FLEX_MAPAS_N"}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.grade);
            clica(j, c.opcao);
            if (c.marca)
                clica(j, c.marca);
            if (auto* serie = j.findChild<QComboBox*>(QStringLiteral("CBO_SERIE")); serie && serie->isVisible()) {
                ASSERT_GT(serie->count(), 0);
                emit serie->activated(0);
            }
            roteiro().mensagens.clear();
            for (int i = 0; i < 3; ++i)
                roteiro().respostas.enqueue(true);
            clica(j, "CMD_PESQ");
            roteiro().respostas.clear();
            confereComDados(j, {"LST_GRP_ECON", "LST_FILIAL", c.grade});
            if (c.marca)
                clica(j, c.marca);
        }
        confereTamanhoFixo(j, {QStringLiteral("LBL_INFO")});
    }
    {
        JanelaImportaClientes j;
        j.show();
        ASSERT_TRUE(j.carrega());
        confere(j);
        // A usual path fits in the box without scrolling.
        auto* caminho = j.findChild<QLineEdit*>(QStringLiteral("txt_caminho"));
        EXPECT_GE(caminho->width(), caminho->fontMetrics().horizontalAdvance(
                                        QStringLiteral("/home/usuario/Documentos/clientes_novembro.csv")));
    }
    {
        JanelaImportaCurva j;
        j.show();
        ASSERT_TRUE(j.carrega());
        confere(j);
    }
    {
        // Order 1 of 2026 found: its customer and value in the boxes.
        JanelaEstornoOS j;
        j.show();
        ASSERT_TRUE(j.carrega());
        texto(j, "MSK_ANO", QStringLiteral("2026"));
        texto(j, "MSKCD", QStringLiteral("1"));
        j.BuscaOrdem();
        EXPECT_FALSE(controle<QLineEdit>(j, "TxtNm_Cli")->text().isEmpty()) << roteiro().textos().join('|').toStdString();
        confere(j);
    }
    {
        JanelaGeraScript j;
        j.show();
        ASSERT_TRUE(j.carrega());
        confere(j);
    }
    semJanelaDeErro();
}

TEST_F(Janelas, RessuprimentoEImpressao) {
    roteiroErro().permiteSemRoteiro = true;
    {
        JanelaConferenciaRessuprimento j;
        j.defineLogin([] { estado().cdUsu = 10; });
        j.show();
        j.carrega();
        confere(j);
        // The released 5006 (its confirmed phase and counted items), then
        // the forty items of 5002.
        struct Caso {
            const char* transferencia;
            std::initializer_list<const char*> grades;
        };
        for (const Caso& c : {Caso{"5006", {"MSHFlexGrid1", "MSHFlexGrid2"}}, Caso{"5002", {"MSHFlexGrid1"}}}) {
            SCOPED_TRACE(c.transferencia);
            auto* campo = controle<QLineEdit>(j, "TXT_CD_TRANSF");
            campo->setText(QString::fromLatin1(c.transferencia));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(campo, &enter);
            processa();
            confereComDados(j, c.grades);
        }
        // The one unit of product 3 read into 5002 (the one count the demo
        // keeps from here, on a replenishment the tour leaves alone): the
        // checked items' grid.
        QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QCoreApplication::sendEvent(&j, &f12);
        processa();
        ASSERT_TRUE(j.lendo());
        auto* produto = controle<QLineEdit>(j, "TXT_CD_PROD");
        produto->setText(QStringLiteral("7890000000031"));
        j.LeProduto();
        processa();
        confereComDados(j, {"MSHFlexGrid1", "MSHFlexGrid4"});
    }
    {
        // The bar code the demo gives two products.
        estado().cdEmp = 1;
        estado().cdFilial = 1;
        ResolucaoCodigo resolucao;
        resolucao.defineModo(ResolucaoCodigo::ModoCodigo);
        const QList<CandidatoProduto> candidatos = resolucao.BuscaCodigoProduto(QStringLiteral("7899990000014"));
        ASSERT_EQ(candidatos.size(), 2);
        JanelaCodigosEncontrados j;
        j.IniciaReferencia(candidatos);
        confereComDados(j, {"FLEX_REF_FORN"});
    }
    {
        JanelaPrincipioAtivo j;
        ASSERT_TRUE(j.carrega());
        confere(j);
    }
    {
        JanelaImpressaoPedido j;
        ASSERT_TRUE(j.carrega());
        confere(j);
        // No tick here: it would print the demo's pending lists the tour
        // prints later; the long reason stands for what a tick shows.
        confereTamanhoFixo(j, {QStringLiteral("LBL_INF")});
    }
    semJanelaDeErro();
}

TEST_F(Janelas, Entregadores) {
    roteiroErro().permiteSemRoteiro = true;
    EstacaoLoja02 estacao;
    const QDate hoje = hojeDoServidor();
    ASSERT_TRUE(hoje.isValid());
    {
        // Rider 1's open departures, and the riders' search window.
        JanelaMovMotoq j;
        ASSERT_TRUE(j.carrega());
        roteiro().modais.enqueue([](QDialog& d) {
            texto(d, "txt_Procura", QStringLiteral("%A%A%A")); // the longest names
            clica(d, "CMD_PESQ");
            confereComDados(d, {"Grid1"});
            return int(QDialog::Rejected);
        });
        clica(j, "CMD_PESQ_MOTOQ");
        EXPECT_EQ(roteiro().modaisMostrados, QStringList{QStringLiteral("GLB_CONSULTA")});
        texto(j, "TXT_COD", QStringLiteral("1"));
        j.escolheMotoqueiro();
        confereComDados(j, {"MSHFlexGrid1"});
    }
    {
        // 10/11/2026, every branch and rider: the planted cases.
        JanelaConsultaSaida j;
        j.carrega();
        texto(j, "MSK_DT_INICIAL", QStringLiteral("10/11/2026"));
        texto(j, "MSK_DT_FINAL", QStringLiteral("10/11/2026"));
        controle<QCheckBox>(j, "CHK_TODAS_FILIAIS")->setChecked(true);
        controle<QCheckBox>(j, "CHK_MOTOQ")->setChecked(true);
        clica(j, "CMD_CONSULTAR");
        confereComDados(j, {"LST_FILIAL", "LST_MOTOQ", "MSHFlexGrid1"});
    }
    {
        // Yesterday to today, with and without delivery.
        JanelaConsultaOrc j;
        j.carrega();
        texto(j, "MSK_DT_INICIAL", hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        texto(j, "MSK_DT_FINAL", hoje.toString(QStringLiteral("dd/MM/yyyy")));
        controle<QCheckBox>(j, "CHK_ENTG")->setChecked(false);
        clica(j, "CMD_CONSULTAR");
        confereComDados(j, {"MSHFlexGrid1"});
    }
    {
        // The riders, and rider 1's commission lines.
        JanelaGlbMotoq j;
        j.carrega();
        j.carregaLinha(1);
        confereComDados(j, {"MSHFlexGrid1", "TDBGrid1"});
    }
    {
        JanelaMotoqEntreg j;
        j.carrega();
        texto(j, "TXT_COD", QStringLiteral("1"));
        j.saiCodigo();
        EXPECT_FALSE(controle<QLabel>(j, "LBL_MOT")->text().isEmpty());
        confere(j);
    }
    semJanelaDeErro();
}

TEST_F(Janelas, AcessoEConfiguracao) {
    roteiroErro().permiteSemRoteiro = true;
    {
        JanelaLogin j;
        j.carrega();
        confere(j);
    }
    {
        // The longest descriptions of the fixed table, as the release asks them.
        for (qint32 codigo : {24, 26, 81}) {
            JanelaSenha j;
            j.InicializaVariaveis(TipoAcesso::Procedimento, codigo);
            confere(j);
        }
    }
    {
        JanelaSenhaDia j;
        confere(j);
    }
    {
        JanelaConfiguracao j(qEnvironmentVariable("TARIMO_WINDIR") + QStringLiteral("/VELA2.ini"));
        confere(j);
    }
}
