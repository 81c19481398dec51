#pragma once
// GLB_MOTOQ, "Cadastro de motoqueiro": a rider's name and commission table
// (5 lines), and the list of every rider.
#include <QDialog>

class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace tarimo {

class Grade;

class JanelaGlbMotoq : public QDialog {
    Q_OBJECT
public:
    explicit JanelaGlbMotoq(QWidget* pai = nullptr);

    void carrega();
    void Limpar();
    void CarregaMotoqueiros();
    // Focus left the code box.
    void saiCodigo();
    // Double-click or Space on a rider of the list.
    void carregaLinha(int linha);
    void Gravar();

private:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void celulaMudou(QTableWidgetItem* item);

    QLineEdit* txtCod_;
    QLineEdit* txtDsMot_;
    QTableWidget* comissoes_;
    Grade* grade_;
    QString anterior_[5][2];
    bool preenchendo_ = false;
};

} // namespace tarimo
