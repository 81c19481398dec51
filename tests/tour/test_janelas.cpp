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
#include <QLineEdit>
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
    for (int c = 0; c < colunas; ++c) {
        if (oculta(c) || larguraColuna(c) == 0 || (arvore && c == 0))
            continue;
        for (int r = 0; r < linhas; ++r) {
            const QModelIndex i = m->index(r, c);
            if (m->data(i, Qt::DisplayRole).toString().isEmpty() && !m->data(i, Qt::CheckStateRole).isValid())
                continue;
            const int w = v->itemDelegateForIndex(i)->sizeHint(op, i).width();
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

} // namespace

TEST(Janelas, ConferenciaDeMovimento) {
    roteiroErro().permiteSemRoteiro = true;
    {
        JanelaPdvMov j;
        ASSERT_TRUE(j.carrega());
        confere(j);
    }
    {
        estado().cdEmp = 1;
        JanelaPdvMovLavanda j;
        ASSERT_TRUE(j.carrega());
        confere(j);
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
        confere(j);
    }
    {
        JanelaCustoMedio j;
        j.show();
        ASSERT_TRUE(j.carrega());
        confere(j);
    }
    {
        JanelaConsolidacaoDigitada j;
        j.defineLogin([] { estado().cdUsu = 10; });
        j.carrega();
        confere(j);
    }
    {
        ParametrosLoja loja;
        loja.cdFilial = 2;
        loja.nmFant = QStringLiteral("LOJA CENTRO");
        JanelaConferirPeriodo j({loja}, QDate(2026, 11, 1), QDate(2026, 11, 30));
        confere(j);
    }
    {
        JanelaValoresOperador j(2);
        j.carrega();
        confere(j);
    }
}

TEST(Janelas, OutrasFerramentas) {
    roteiroErro().permiteSemRoteiro = true;
    {
        dominio::JanelaGeraArquivo j;
        j.carrega();
        confere(j);
        confereTamanhoFixo(j, {QStringLiteral("LBL_INF"), QStringLiteral("TXT_CAM")});
    }
    {
        JanelaSped j;
        ASSERT_TRUE(j.carrega());
        confere(j);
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
        JanelaEstornoOS j;
        j.show();
        ASSERT_TRUE(j.carrega());
        confere(j);
    }
    {
        JanelaGeraScript j;
        j.show();
        ASSERT_TRUE(j.carrega());
        confere(j);
    }
}

TEST(Janelas, RessuprimentoEImpressao) {
    roteiroErro().permiteSemRoteiro = true;
    {
        JanelaConferenciaRessuprimento j;
        j.defineLogin([] { estado().cdUsu = 10; });
        j.show();
        j.carrega();
        confere(j);
    }
    {
        JanelaCodigosEncontrados j;
        confere(j);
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
}

TEST(Janelas, Entregadores) {
    roteiroErro().permiteSemRoteiro = true;
    {
        JanelaMovMotoq j;
        ASSERT_TRUE(j.carrega());
        confere(j);
    }
    {
        JanelaConsultaSaida j;
        j.carrega();
        confere(j);
    }
    {
        JanelaConsultaOrc j;
        j.carrega();
        confere(j);
    }
    {
        JanelaGlbMotoq j;
        j.carrega();
        confere(j);
    }
    {
        JanelaMotoqEntreg j;
        j.carrega();
        confere(j);
    }
}

TEST(Janelas, AcessoEConfiguracao) {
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
