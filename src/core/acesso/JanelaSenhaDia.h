#pragma once
// FRM_SENHA_DIA: shows the administrator's password of the day for a few
// seconds, only to a logged-in user whose rights open this window.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace tarimo {

class JanelaSenhaDia : public QDialog {
    Q_OBJECT
public:
    static constexpr int IntervaloMs = 8000;

    explicit JanelaSenhaDia(QWidget* pai = nullptr);

public slots:
    // cmd_senha: check the user's right, read the server's date, show both
    // labels and restart the timer.
    void mostraSenha();
    void limpa();

private:
    QPushButton* cmdSenha_;
    QLabel* lblDia_;
    QLabel* lblSenhaDia_;
    QTimer* timer1_;
};

} // namespace tarimo
