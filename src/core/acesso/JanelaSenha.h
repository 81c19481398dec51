#pragma once
// GLB_SENHA: a supervisor types a code and password to release one procedure
// for the logged-in user. The answer is the release flag of the shared state
// (and the supervisor's code in estado().usuarioLiberacao).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarimo {

class JanelaSenha : public QDialog {
    Q_OBJECT
public:
    // Twips of the window's fixed place on the screen.
    static constexpr int Topo = 4425 / 15;
    static constexpr int Esquerda = 5730 / 15;

    // The load: places the window, empties both boxes, release flag false.
    explicit JanelaSenha(QWidget* pai = nullptr);

    // The procedure to release. Kind 6: the description is read from
    // GLB_PROCD_OUTR, else taken from the fixed table.
    void InicializaVariaveis(qint32 tipo, qint32 codigo);
    QString descricao() const { return descricao_; }

public slots:
    void confirma();
    void cancela();
    void formataUsuario();

private:
    QLineEdit* txtUsuario_;
    QLineEdit* txtSenha_;
    QPushButton* cmdConf_;
    QPushButton* cmdCancel_;
    QLabel* lblDsProcedimento_;
    qint32 tipo_ = 0;
    qint32 codigo_ = 0;
    QString descricao_;
};

// Asks for a release of a procedure: opens GLB_SENHA modally and answers the
// release flag.
bool SolicitaLiberacao(qint32 tipo, qint32 codigo);

} // namespace tarimo
