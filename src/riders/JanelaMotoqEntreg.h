#pragma once
// MOTOQ_ENTREG, "Cadastro de entrega": a departure for one store sale.
#include <QDialog>

class QLabel;
class QLineEdit;

namespace tarimo {

class JanelaMotoqEntreg : public QDialog {
    Q_OBJECT
public:
    explicit JanelaMotoqEntreg(QWidget* pai = nullptr);

    void carrega();
    void Limpar();
    void saiCodigo();
    // CMD_GRAVAR: Valida, then the whole save.
    void grava();

private:
    void pesquisa();

    QLineEdit* txtCod_;
    QLabel* lblMot_;
    QLineEdit* mskDtSai_;
    QLineEdit* txtCx_;
    QLineEdit* txtEcf_;
    QLabel* lblVlrVd_;
    QLabel* lblNrOrc_;
    QLabel* lblInfo_;
    qint32 filial_ = 0;
};

} // namespace tarimo
