#pragma once
// FRM_CONTROL_DATA, "Controle de Data dos PDVS": the tree of companies,
// branches, reported versions and cash desks (ControleData), F6 to reload and
// the copy as tab-separated lines.
#include <QList>
#include <QWidget>

#include "pos_check/ControleData.h"

class QPushButton;
class QTreeWidget;

namespace tarimo {

inline const QString MsgDadosCopiados = QStringLiteral("Os dados já foram copiados para a memória.");

class JanelaControleData : public QWidget {
    Q_OBJECT
public:
    explicit JanelaControleData(QWidget* pai = nullptr);

    // The load: Carrega_Emp_Filial.
    void carrega();
    // false when the central connection could not be opened or a read failed.
    bool Carrega_Emp_Filial();
    void Copia();

    const QList<NoControleData>& nos() const { return nos_; }

private:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

    QTreeWidget* lstEmpFilial_ = nullptr;
    QPushButton* cmdCopia_ = nullptr;
    QList<NoControleData> nos_;
};

// The window title: the caption and the program's version.
QString TituloControleData();

} // namespace tarimo
