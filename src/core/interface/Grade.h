#pragma once
// The one grid of the system's windows, with the habits of the old flex grids:
// a layout given by a format string, row 0 as the header row, hidden key
// columns, row and cell colours, bold rows, copy to the clipboard, reset to a
// header plus one empty row, column sums and sorting by a click on a header.
//
// Row numbers follow the flex grid: row 0 is the header (texto(0, c) is the
// caption of column c, shown as the fixed header of the view) and data rows are
// 1 to linhas() - 1. Column widths are pixels; width 0 hides a column.
#include <QColor>
#include <QStringList>
#include <QTableView>

#include "core/dados/Dinheiro.h"

namespace tarimo {

class ModeloGrade;

// What a painted row or cell means. The windows paint with these, never with
// a colour of their own, so that every highlight is chosen here and shows on
// the grid: its background differs from the grid's base and its text keeps a
// contrast of at least 4.5:1 (WCAG AA).
enum class Destaque {
    Pendencia,          // red: coupon sent again, pending at the head office
    Cancelado,          // grey: cancelled on one side only
    Atencao,            // yellow: missing at the head office, to be saved
    Claro,              // the light side of 3-D elements: LAVANDA value differences
    SelecaoAtiva,       // an active window border (selection): MFD differences
    DicaFundo,          // tooltip background: a product outside the list
    LegendaInativa,     // inactive caption text: more counted than sent
    Confirmado,         // RGB 128,255,128: a confirmed phase
    Total,              // RGB 255,255,192: total rows
    DocumentoInvalido,  // RGB 255,192,192: CPF/CNPJ that failed its check
    ColunasCentral,     // RGB 192,255,192: the head office's columns
};

// Every intent, for the windows' legends and for the check of their colours.
QList<Destaque> TodosDestaques();
// WCAG contrast ratio of two colours (1 to 21).
double ContrasteCores(const QColor& a, const QColor& b);

enum class Alinhamento {
    Geral,    // no sign in the format: numbers to the right, text to the left
    Esquerda, // "<"
    Centro,   // "^"
    Direita,  // ">"
};

class Grade : public QTableView {
    Q_OBJECT
public:
    explicit Grade(QWidget* pai = nullptr);
    ~Grade() override;

    // "<Cupom      |>Data   |^Status|" : one column per field; a leading "<",
    // "^" or ">" aligns the column; the caption with its blanks sets the width
    // (measured with the header's font) and is shown without them; an empty
    // field is an empty caption of the default width. Text after a ";" (the
    // row-header part of the old format) is ignored. Every column is shown
    // again: hide key columns afterwards with defineLargura(c, 0).
    void defineFormato(const QString& formato);

    int colunas() const;
    void defineColunas(int quantas);
    int largura(int coluna) const; // 0 when hidden
    void defineLargura(int coluna, int pixels);
    bool colunaOculta(int coluna) const;
    Alinhamento alinhamento(int coluna) const;
    void defineAlinhamento(int coluna, Alinhamento alinhamento);
    // The width a padded caption gives its column.
    int larguraDoTexto(const QString& texto) const;
    // Widens every shown column whose caption or cell text is wider than it
    // (never narrows one): after a fill, so nothing the user reads is cut.
    void ajustaColunasAoConteudo(int linhasMaximas = 0); // 0: every row

    // Header included: an empty grid with its header has 1 row.
    int linhas() const;
    // Fewer rows drop the last ones; more add empty ones. At least the header.
    void defineLinhas(int quantas);
    // Adds a data row at the end (the old AddItem); returns its row number.
    int adicionaLinha(const QStringList& campos);
    // The same from one text with the fields separated by Tab.
    int adicionaItem(const QString& camposSeparadosPorTab);
    void removeLinha(int linha); // data rows only

    // Out-of-range cells read as "" and ignore writes.
    QString texto(int linha, int coluna) const;
    void defineTexto(int linha, int coluna, const QString& texto);

    // Colours of data rows. Painting a row paints every cell of it, replacing
    // colours given to single cells before, as the flex grid did; a cell
    // painted afterwards keeps its own colour. An invalid QColor is the
    // grid's default.
    void defineCorFundoLinha(int linha, const QColor& cor);
    void defineCorFrenteLinha(int linha, const QColor& cor);
    void defineCorFundo(int linha, int coluna, const QColor& cor);
    void defineCorFrente(int linha, int coluna, const QColor& cor);
    void defineNegritoLinha(int linha, bool negrito);
    QColor corFundoLinha(int linha) const;
    QColor corFrenteLinha(int linha) const;
    // The colour the cell shows: its own, else its row's.
    QColor corFundo(int linha, int coluna) const;
    QColor corFrente(int linha, int coluna) const;
    bool negritoLinha(int linha) const;

    // The colour an intent paints on this grid: the colour the window's rule
    // names when it shows here, else a visible colour of the same intent (a
    // system colour that is the grid's base, such as a white "light" side on
    // a white grid, would paint nothing).
    QColor corDestaque(Destaque destaque) const;
    // A colour a window takes from elsewhere (a legend the user may change)
    // when it shows on this grid, else the intent's visible colour.
    QColor corVisivel(const QColor& pedida, Destaque destaque) const;
    void defineDestaqueLinha(int linha, Destaque destaque);
    void defineDestaque(int linha, int coluna, Destaque destaque);
    // The text colour a cell shows: its own, else its row's, else the grid's
    // text when it reads on the cell's background, else black or white.
    QColor corTextoMostrada(int linha, int coluna) const;

    // Grid numbering (1 = first data row); -1 when no data row is current.
    int linhaCorrente() const;
    int colunaCorrente() const;
    void defineLinhaCorrente(int linha);
    // The data row under a point of the viewport (for pop-up menus); -1 when none.
    int linhaEm(const QPoint& pontoNaArea) const;

    // Sorts the data rows by one column, the header staying on top: a column
    // whose filled cells are all Brazilian numbers sorts as numbers, all dates
    // (dd/mm/yyyy or dd/mm/yy, optionally with a time) as dates, otherwise as
    // text (pt_BR collation, case ignored). Empty cells come first. A click on a
    // header sorts by it, a second click reverses the order.
    void ordena(int coluna, Qt::SortOrder ordem = Qt::AscendingOrder);

    // Filling many rows: no redraw, no sorting by a header click, rows shown
    // in one step at the end. Nests; prefer PreenchimentoGrade.
    void comecaPreenchimento();
    void terminaPreenchimento();
    bool preenchendo() const;

    // While set (> 0), header clicks do not sort: rows keep their numbers
    // during a loop that yields to the user interface.
    void bloqueiaOrdenacao(bool bloqueia);

protected:
    void changeEvent(QEvent* evento) override;

private:
    void cliqueNoCabecalho(int coluna);
    bool destaqueVisivel(const QColor& cor) const;
    ModeloGrade* modelo_;
    int bloqueiosOrdenacao_ = 0;
    int colunaOrdenada_ = -1;
    Qt::SortOrder ordemAtual_ = Qt::AscendingOrder;
};

// Fills a grid between comecaPreenchimento and terminaPreenchimento, even when
// the filling ends by an exception.
class PreenchimentoGrade {
public:
    explicit PreenchimentoGrade(Grade& grade) : grade_(grade) { grade_.comecaPreenchimento(); }
    ~PreenchimentoGrade() { grade_.terminaPreenchimento(); }
    PreenchimentoGrade(const PreenchimentoGrade&) = delete;
    PreenchimentoGrade& operator=(const PreenchimentoGrade&) = delete;

private:
    Grade& grade_;
};

// The grid as spreadsheet text: rows 0 to last, hidden columns left out, each
// cell followed by a Tab, each row ended by CR LF. Tabs and line breaks inside
// a cell become blanks so that they cannot shift the spreadsheet's cells.
QString TextoGrid(Grade& grade);
// TextoGrid on the clipboard, then "Os dados foram copiados para memória!".
void CopiaGrid(Grade& grade);
// Header plus one empty data row; captions, widths and hidden columns stay.
void LimpaGrid(Grade& grade);
// Exact sum of the Brazilian numbers ("1.234,56") of a column over the data
// rows; empty cells are skipped. A cell that is not such a number is left out
// and *ok becomes false (so a total is never silently wrong).
Dinheiro SomaColunaGrid(const Grade& grade, int coluna, bool* ok = nullptr);
// The same as a double, for callers that only show it.
double SomaColunaGridDouble(const Grade& grade, int coluna);

} // namespace tarimo
