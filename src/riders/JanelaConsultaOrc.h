#pragma once
// MOTOQ_CONSULTA_ORC, "Consulta orçamentos não faturados": the store's open
// quotes over a period, read from the store's own database.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tarimo {

class Grade;

class JanelaConsultaOrc : public QWidget {
    Q_OBJECT
public:
    explicit JanelaConsultaOrc(QWidget* pai = nullptr);

    void carrega();
    void Limpar();
    void ConsultaOrcamentos();

private:
    QLineEdit* mskDtInicial_;
    QLineEdit* mskDtFinal_;
    QCheckBox* chkEntg_;
    QPushButton* cmdCopiar_;
    QLabel* lblQtd_;
    QLabel* lblTmp_;
    QProgressBar* pb_;
    Grade* grade_;
    qint32 filial_ = 0;
};

} // namespace tarimo
