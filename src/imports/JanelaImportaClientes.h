#pragma once
// IMPORTAR_ARQTXT, "Importacao de arquivos txt": the customer file chosen,
// imported in one transaction by ImportaArquivoClientes, with progress,
// counters and one message listing the refused lines.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tarimo {

class JanelaImportaClientes : public QWidget {
    Q_OBJECT
public:
    explicit JanelaImportaClientes(QWidget* pai = nullptr);

    // Load: the central connection, then Limpar.
    bool carrega();
    void Limpar();
    void Layout();
    void EscolheArquivo();
    // The import button.
    void Importar();

private:
    QComboBox* cboTpArq_;
    QLineEdit* txtCaminho_;
    QPushButton* cmdImportar_;
    QLabel* lblInfo_;
    QLabel* lblTotReg_;
    QLabel* lblLog_;
    QProgressBar* progresso_;
};

} // namespace tarimo
