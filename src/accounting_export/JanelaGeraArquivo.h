#pragma once
// GLB_GERA_ARQ, "Geração de arquivos para troca de informação Domínio - Gera
// somente Saídas": branch, period and options of the export; the run itself
// is ExportacaoDominio, and success is told only after the file was
// published.
#include <QWidget>

#include "accounting_export/ExportacaoDominio.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tarimo {
class Grade;
}

namespace tarimo::dominio {

inline const QString TituloGeraArquivo =
    QStringLiteral("Geração de arquivos para troca de informação Domínio - Gera somente Saídas");
inline const QString MsgConfirmaExportacao = QStringLiteral("Confirma a exportação do Layout ?");
inline const QString MsgArquivoGerado = QStringLiteral("Arquivo gerado com sucesso!");
inline const QString MsgVerificacaoLimpa = QStringLiteral("Nenhum bloqueio nem aviso no período: o arquivo pode ser gerado.");

class JanelaGeraArquivo : public QWidget {
    Q_OBJECT
public:
    explicit JanelaGeraArquivo(QWidget* pai = nullptr);

    // The opening steps: codes, connection, catalogue, branches, folder.
    void carrega();

    bool Valida();
    void Limpar();
    // The run; true when the file was published.
    bool GeraArquivo();
    void CmdGeraClick();
    // The whole run without a file: every blocker of the period at once.
    void CmdVerificarClick();
    // A folder chooser starting at the folder shown.
    void CmdPastaClick();

    const ResultadoDominio& ultimoResultado() const { return resultado_; }

private:
    OpcoesDominio opcoes() const;
    // One run of the engine into `pasta`; the window is disabled meanwhile.
    ResultadoDominio roda(const OpcoesDominio& o, const QString& pasta);
    void mostraConciliacao(const QList<LinhaConciliacao>& linhas);

    QListWidget* lstFilial_ = nullptr;
    QGroupBox* fraPeriodo_ = nullptr;
    QLineEdit* mskDtIni_ = nullptr;
    QLineEdit* mskDtFim_ = nullptr;
    QCheckBox* chkCentroCusto_ = nullptr;
    QCheckBox* chkCntCtb_ = nullptr;
    QCheckBox* chkUnidade_ = nullptr;
    QCheckBox* chkConsFinal_ = nullptr;
    QCheckBox* chkUn_ = nullptr;
    QCheckBox* chkProd_ = nullptr;
    QLabel* txtCam_ = nullptr;
    QToolButton* cmdPasta_ = nullptr;
    QPushButton* cmdGera_ = nullptr;
    QPushButton* cmdVerificar_ = nullptr;
    Grade* grdConciliacao_ = nullptr;
    QPushButton* cmdCopiaConciliacao_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* lblInf_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    ResultadoDominio resultado_;
};

} // namespace tarimo::dominio
