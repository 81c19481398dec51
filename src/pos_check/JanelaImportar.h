#pragma once
// formImportar, "Importar": the fiscal memory file of one branch and cash desk
// into the head office's sales. The window only wires its controls to the
// import engine (ImportacaoMemoriaFiscal), which the command line shares.
#include <QWidget>

#include "pos_check/ImportacaoMemoriaFiscal.h"

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tarimo {

class JanelaImportar : public QWidget {
    Q_OBJECT
public:
    explicit JanelaImportar(QWidget* pai = nullptr);

    // Load: empties the branch and cash desk and opens the central connection.
    void carrega();

    void pesquisaArquivo(); // CMD_PESQ
    void conecta();         // cmdConectar
    void importa();         // cmdImportar

    const ResultadoImportacao& ultimoResultado() const { return resultado_; }

private:
    void origemMudou();

    QLineEdit* txtOrigem_ = nullptr;
    QLineEdit* txtFilial_ = nullptr;
    QLineEdit* txtCaixa_ = nullptr;
    QPushButton* cmdPesq_ = nullptr;
    QPushButton* cmdConectar_ = nullptr;
    QPushButton* cmdImportar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QProgressBar* progBar_ = nullptr;
    QPlainTextEdit* relatorio_ = nullptr;
    ResultadoImportacao resultado_;
};

} // namespace tarimo
