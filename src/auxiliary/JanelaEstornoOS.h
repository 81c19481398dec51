#pragma once
// FRM_EX_OS, "Estorno OS": an order's year and number, its client and value,
// and the reversal of the order.
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tarimo {

class JanelaEstornoOS : public QWidget {
    Q_OBJECT
public:
    explicit JanelaEstornoOS(QWidget* pai = nullptr);

    bool carrega();
    void Limpar();
    // Leaving MSKCD.
    void BuscaOrdem();
    void Excluir();

private:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

    QLineEdit* mskAno_;
    QLineEdit* mskCd_;
    QLineEdit* txtNmCli_;
    QLineEdit* txtValor_;
};

} // namespace tarimo
