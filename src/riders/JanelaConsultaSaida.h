#pragma once
// MOTOQ_CONSULTA_SAIDA, "Consulta saída de motoqueiros": the departures of
// chosen riders at chosen branches over a period, with commissions and
// totals; copies the grid and deletes a departure.
#include <QDate>
#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tarimo {

class Grade;

inline const QColor CorTotalSaidas(255, 255, 192);

class JanelaConsultaSaida : public QWidget {
    Q_OBJECT
public:
    explicit JanelaConsultaSaida(QWidget* pai = nullptr);

    void carrega();
    void Limpar();
    bool Valida();
    void ConsultaSaidas();
    // A click on a row: its details in LBL_INFO.
    void clicaLinha(int linha);
    // The right-button menu on a row.
    void menuLinha(int linha);
    bool linhaTotal(int linha) const { return totais_.value(linha - 1, false); }

private:
    QListWidget* lstFilial_;
    QListWidget* lstMotoq_;
    QCheckBox* chkTodasFiliais_;
    QCheckBox* chkMotoq_;
    QCheckBox* chkComRet_;
    QLineEdit* mskDtInicial_;
    QLineEdit* mskDtFinal_;
    QPushButton* cmdCopiar_;
    QLabel* lblQtd_;
    QLabel* lblInfo_;
    QLabel* lblTmp_;
    QProgressBar* pb_;
    Grade* grade_;
    QList<bool> totais_;
    QDate referencia_;
};

} // namespace tarimo
