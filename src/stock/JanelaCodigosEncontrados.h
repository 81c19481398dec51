#pragma once
// CONS_REF_PROD, "Códigos encontrados": the operator picks one product when a
// typed code matches several. The choice goes into the shared search result
// (estado().retornos[0], empty when nothing was chosen) and escolhido().
// Registered in the window catalogue when built, centred when shown; Esc from
// any of its controls closes it without a choice.
#include <QDialog>

#include "stock/ResolucaoCodigo.h"

class QLabel;
class QProgressBar;

namespace tarimo {

class Grade;

class JanelaCodigosEncontrados : public QDialog {
    Q_OBJECT
public:
    explicit JanelaCodigosEncontrados(QWidget* pai = nullptr);

    // IniciaReferencia: fills the list from the candidates.
    void IniciaReferencia(const QList<CandidatoProduto>& candidatos);
    // The chosen candidate (with its own closed-box flag); nullptr when none.
    const CandidatoProduto* escolhido() const { return escolha_ < 0 ? nullptr : &candidatos_[escolha_]; }
    bool cancelado() const { return cancelado_; }

public slots:
    // Closed without a choice (Esc, the title bar's close): the shared search
    // result is emptied.
    void reject() override;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* evento) override; // centred on its screen

private:
    void escolhe(int linha);
    Grade* grade_;
    QProgressBar* pb_;
    QLabel* lblInfo_;
    QList<CandidatoProduto> candidatos_;
    int escolha_ = -1;
    bool cancelado_ = false;
};

// The stock of a product at a branch (0 = current) less what is pending to
// leave it; 0 on failure (which goes to the error window).
double BuscaQtdeEstoque(qint32 filial, qint32 cdProd);

} // namespace tarimo
