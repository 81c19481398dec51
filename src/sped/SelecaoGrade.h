#pragma once
// Row selection shared by every grid of the SPED window: column 0 of a data
// row shows an empty box (picture 101) or a ticked box (picture 102), centred,
// and the row's data value is its selection (1 selected, 0 not). The value is
// kept in a hidden last column, so it follows its row when the grid is sorted
// by a header click, and copies of the grid leave it out.
#include <QList>
#include <QObject>
#include <functional>

namespace tarimo {

class Grade;

inline constexpr int FiguraNaoSelecionada = 101;
inline constexpr int FiguraSelecionada = 102;

inline const QString MsgMarquePeloMenosUm = QStringLiteral("Marque pelo menos um registro para gravação.");
inline const QString MsgDesejaGravarSelecionados = QStringLiteral("Deseja gravar os registros selecionados?");

class SelecaoGrade : public QObject {
    Q_OBJECT
public:
    // `aceita` is the grid's rule for rows that may be saved (all by default).
    explicit SelecaoGrade(Grade& grade, std::function<bool(int linha)> aceita = {});

    // The grid was given its format again: the hidden column is added back.
    void preparaColunas();

    // After a search: every data row unselected (picture 101, value 0), and
    // the empty row left by the reset removed when rows were added after it.
    void aposBusca();

    bool selecionada(int linha) const;
    int figura(int linha) const; // 101 or 102; 0 outside the data rows
    // Sets value and picture; a refused row is never selected.
    void define(int linha, bool selecionar);
    // Flips a row; false when the grid refuses it.
    bool alterna(int linha);
    // "Selecionar todos os registros": unselect all, then set every accepted row.
    void selecionaTodos(bool marcar);
    QList<int> selecionadas() const;
    int colunaValor() const;

    // A save's opening: at least one row selected, then the question (No as the
    // default). true to go on.
    bool confirmaGravacao() const;

private:
    Grade& grade_;
    std::function<bool(int)> aceita_;
};

} // namespace tarimo
