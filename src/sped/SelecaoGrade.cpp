/*
 * Keeps the selection of a grid as text in its last column and paints it as check boxes in column
 * 0. A cell of that column holds "1", "0" or nothing, and a row with nothing there has no box and
 * cannot be flipped. aposBusca writes the first zeros once a search has filled the grid, the other
 * methods change them, and the delegate reads them back through figura at each repaint. After the
 * grid's columns are redefined, preparaColunas must run before anything else here, because
 * colunaValor simply takes whichever column is last.
 */
#include "sped/SelecaoGrade.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

namespace {

// Paints the box of column 0 centred over the cell, from the row's value.
class DelegadoSelecao final : public QStyledItemDelegate {
public:
    DelegadoSelecao(const SelecaoGrade& selecao, QObject* pai) : QStyledItemDelegate(pai), selecao_(selecao) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::paint(p, opcao, indice);
        const int linha = indice.row() + 1; // the view shows data rows; row 0 is its header
        const int figura = selecao_.figura(linha);
        if (figura == 0)
            return;
        QStyleOptionButton caixa;
        // A row 20 high gives a box of 14, a row 12 high one of 10, so the box stays inside low
        // rows.
        const int lado = qMin(opcao.rect.height() - 2, 14);
        caixa.rect = QRect(opcao.rect.center().x() - lado / 2, opcao.rect.center().y() - lado / 2, lado, lado);
        caixa.state = QStyle::State_Enabled | (figura == FiguraSelecionada ? QStyle::State_On : QStyle::State_Off);
        const QWidget* w = opcao.widget;
        (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, p, w);
    }

private:
    const SelecaoGrade& selecao_;
};

} // namespace

SelecaoGrade::SelecaoGrade(Grade& grade, std::function<bool(int)> aceita)
    : QObject(&grade), grade_(grade), aceita_(std::move(aceita)) {
    // The view does not take ownership of a delegate, so this object is its parent and deletes it.
    grade_.setItemDelegateForColumn(0, new DelegadoSelecao(*this, this));
    preparaColunas();
}

void SelecaoGrade::preparaColunas() {
    const int c = grade_.colunas();
    // The header text marks the column as already added, so a second call adds none. With 5
    // columns and no mark, the new one gets index 5.
    if (c == 0 || grade_.texto(0, c - 1) != QLatin1String("RowData")) {
        grade_.defineColunas(c + 1);
        grade_.defineTexto(0, c, QStringLiteral("RowData"));
    }
    grade_.defineLargura(grade_.colunas() - 1, 0);
}

int SelecaoGrade::colunaValor() const {
    return grade_.colunas() - 1;
}

void SelecaoGrade::aposBusca() {
    // the reset leaves one empty data row; drop it once real rows follow
    if (grade_.linhas() > 2) {
        bool vazia = true;
        for (int c = 0; c < colunaValor() && vazia; ++c)
            vazia = grade_.texto(1, c).isEmpty();
        if (vazia)
            grade_.removeLinha(1);
    }
    for (int l = 1; l < grade_.linhas(); ++l) {
        bool preenchida = false;
        for (int c = 0; c < colunaValor() && !preenchida; ++c)
            preenchida = !grade_.texto(l, c).isEmpty();
        grade_.defineTexto(l, colunaValor(), preenchida ? QStringLiteral("0") : QString());
    }
    grade_.viewport()->update();
}

bool SelecaoGrade::selecionada(int linha) const {
    return linha >= 1 && linha < grade_.linhas() && grade_.texto(linha, colunaValor()) == QLatin1String("1");
}

int SelecaoGrade::figura(int linha) const {
    if (linha < 1 || linha >= grade_.linhas() || grade_.texto(linha, colunaValor()).isEmpty())
        return 0;
    return selecionada(linha) ? FiguraSelecionada : FiguraNaoSelecionada;
}

void SelecaoGrade::define(int linha, bool selecionar) {
    if (linha < 1 || linha >= grade_.linhas())
        return;
    // A refused row is written as "0", even if it was selected before.
    if (selecionar && aceita_ && !aceita_(linha))
        selecionar = false;
    grade_.defineTexto(linha, colunaValor(), selecionar ? QStringLiteral("1") : QStringLiteral("0"));
    grade_.viewport()->update();
}

bool SelecaoGrade::alterna(int linha) {
    if (linha < 1 || linha >= grade_.linhas() || grade_.texto(linha, colunaValor()).isEmpty())
        return false;
    const bool novo = !selecionada(linha);
    // Asked here so the refusal can be returned; define asks again, so aceita_ runs twice per tick
    // and never when unticking.
    if (novo && aceita_ && !aceita_(linha))
        return false;
    define(linha, novo);
    return true;
}

// Everything is cleared before the rule is first asked, so a rule that looks at other rows sees
// only those ticked earlier in this pass.
void SelecaoGrade::selecionaTodos(bool marcar) {
    for (int l = 1; l < grade_.linhas(); ++l)
        if (!grade_.texto(l, colunaValor()).isEmpty())
            grade_.defineTexto(l, colunaValor(), QStringLiteral("0"));
    if (marcar)
        for (int l = 1; l < grade_.linhas(); ++l)
            if (!grade_.texto(l, colunaValor()).isEmpty() && (!aceita_ || aceita_(l)))
                grade_.defineTexto(l, colunaValor(), QStringLiteral("1"));
    grade_.viewport()->update();
}

QList<int> SelecaoGrade::selecionadas() const {
    QList<int> r;
    for (int l = 1; l < grade_.linhas(); ++l)
        if (selecionada(l))
            r << l;
    return r;
}

bool SelecaoGrade::confirmaGravacao() const {
    if (selecionadas().isEmpty()) {
        MsgInconsistencia(MsgMarquePeloMenosUm);
        return false;
    }
    return Pergunta(MsgDesejaGravarSelecionados, true);
}

} // namespace tarimo
