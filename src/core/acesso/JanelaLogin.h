#pragma once
// GLB_LOGIN: user code and password; OK runs ConfirmaLogin.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarimo {

class JanelaLogin : public QDialog {
    Q_OBJECT
public:
    explicit JanelaLogin(QWidget* pai = nullptr);

    // The load: centre, open the central connection, reset the release flag,
    // register the window, set company and branch, empty the boxes.
    void carrega();

public slots:
    void confirma();
    void cancela();
    void pesquisaUsuario();

private:
    QLineEdit* txtUsuario_;
    QLineEdit* txtSenha_;
    QPushButton* cmdPesqUsu_;
    QPushButton* cmdConf_;
    QPushButton* cmdCancel_;
    QLabel* lblVersion_;
};

} // namespace tarimo
