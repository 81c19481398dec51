#pragma once
// MOV_MOTOQ, "Movimentação motoqueiros - saídas em aberto": a rider's open
// departures at the branch, marked and closed together; opens the other
// riders' windows.
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarimo {

class Grade;

inline const QString MarcaVazia = QStringLiteral("☐");
inline const QString MarcaFeita = QStringLiteral("☑");

class JanelaMovMotoq : public QWidget {
    Q_OBJECT
public:
    explicit JanelaMovMotoq(QWidget* pai = nullptr);

    // The load: central connection, branch, Limpar and the version row. false
    // when the branch is missing from the configuration (the program ends).
    bool carrega();
    void Limpar();
    // Focus left the code box, or the search gave a code.
    void escolheMotoqueiro();
    // Double-click or Space on a data row.
    void alternaMarca(int linha);
    bool marcada(int linha) const { return marcas_.value(linha - 1, false); }
    void Gravar();
    qint32 filial() const { return filial_; }

private:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void pesquisa();

    QLineEdit* txtCod_;
    QLabel* lblMot_;
    QLabel* lblVersao_;
    Grade* grade_;
    QPushButton* cmdGravar_;
    QList<bool> marcas_;
    qint32 filial_ = 0;
};

} // namespace tarimo
