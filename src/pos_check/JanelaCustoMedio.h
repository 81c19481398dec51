#pragma once
// FRM_RECALC_CUSTO_MD, "Recalculo do custo médio": branches and period, the
// average entry cost per product and branch, and the invoices behind a row.
#include <QList>
#include <QWidget>

#include "pos_check/CustoMedio.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;

namespace tarimo {

class Grade;

class JanelaCustoMedio : public QWidget {
    Q_OBJECT
public:
    explicit JanelaCustoMedio(QWidget* pai = nullptr);

    bool carrega();
    bool Valida();
    void Gerar();
    // Double-click on a result row (grid numbering, 1 = first data row).
    void Detalha(int linha);

private:
    QList<qint32> filiaisSelecionadas() const;

    QListWidget* lstFilial_;
    QCheckBox* chkFiliais_;
    QRadioButton* optMedia_;
    QLineEdit* mskIni_;
    QLineEdit* mskFim_;
    QProgressBar* pb_;
    QLabel* lblInfo_;
    Grade* resultado_;
    QFrame* painel_;
    QLabel* tituloPainel_;
    Grade* detalhe_;
};

} // namespace tarimo
