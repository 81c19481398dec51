#pragma once
// formImportaCurva, "Importar": an Access file of curve parameters, its sales
// band, and the import into the merchandise tree in one transaction.
#include <QWidget>

#include "core/dados/LeitorAccess.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tarimo {

class JanelaImportaCurva : public QWidget {
    Q_OBJECT
public:
    explicit JanelaImportaCurva(QWidget* pai = nullptr);

    bool carrega();
    void Pesquisa();
    void Conecta();
    void Importa();

private:
    void caminhoMudou();

    QLineEdit* txtOrigem_;
    QLineEdit* txtVendas_;
    QPushButton* cmdPesq_;
    QPushButton* cmdConectar_;
    QPushButton* cmdImportar_;
    QPushButton* cmdCancelar_;
    QProgressBar* progresso_;
    LeitorAccess arquivo_;
};

} // namespace tarimo
