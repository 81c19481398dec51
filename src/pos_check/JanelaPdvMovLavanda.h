#pragma once
// PDV_MOV_LAVANDA, "Conferência de movimento de lojas x Matriz": the reduced
// twin of PDV_MOV for a store whose POS writes its coupons as printed text
// into LAVANDA_CUPOM. Central connection only; the check is ConferenciaLavanda.
#include <QWidget>

#include "pos_check/ConferenciaLavanda.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarimo {

class Grade;

QString TituloPdvMovLavanda();

class JanelaPdvMovLavanda : public QWidget {
    Q_OBJECT
public:
    explicit JanelaPdvMovLavanda(QWidget* pai = nullptr);

    // Load: central connection, top left, reset.
    bool carrega();
    void Limpar();
    // Leaving the branch box: name and every cash desk of the branch.
    void BuscaDadosFilial();
    void Pesquisa(); // CMD_PESQ
    // The grid's pop-up menu on a row ("Reprocessar cupom").
    void menuNaLinha(int linha);

private:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

    QLineEdit* txtFilial_ = nullptr;
    QLabel* lblFilial_ = nullptr;
    QComboBox* cboCaixa_ = nullptr;
    QLineEdit* txtCupomIni_ = nullptr;
    QLineEdit* txtCupomFim_ = nullptr;
    QLineEdit* mskDtIni_ = nullptr;
    QPushButton* cmdPesq_ = nullptr;
    QTabWidget* ssTab2_ = nullptr;
    Grade* grade_ = nullptr;
    QLabel* lblTotPdv_ = nullptr;
    QLabel* lblTotTarimo_ = nullptr;
};

} // namespace tarimo
