#pragma once
// "Substituição de principio ativo": the one window built under both names it
// is opened by, FRM_EST_PROD_PRINC_ATIVO and FRM_TROCA_EMITENTE_NOTA_SAIDA.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tarimo {

inline const QString NomeJanelaPrincipioAtivo = QStringLiteral("FRM_EST_PROD_PRINC_ATIVO");
inline const QString NomeJanelaTrocaEmitente = QStringLiteral("FRM_TROCA_EMITENTE_NOTA_SAIDA");

class JanelaPrincipioAtivo : public QDialog {
    Q_OBJECT
public:
    explicit JanelaPrincipioAtivo(const QString& nomeObjeto = NomeJanelaPrincipioAtivo, QWidget* pai = nullptr);
    // The load: opens the central connection when it is not open yet and
    // empties both boxes. false when the connection could not be opened.
    bool carrega();
    // CMD_EXCLUIR.
    void Inicia();

private:
    QLineEdit* txtManter_ = nullptr;
    QLineEdit* txtRetirar_ = nullptr;
    QPushButton* cmdExcluir_ = nullptr;
};

} // namespace tarimo
