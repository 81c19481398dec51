#pragma once
// FRM_IMP_PEDIDO_ON_LINE, "Impressão do ressuprimento": the always-running
// service window. It polls every 6 seconds while on line (ServicoImpressao),
// keeps its options in the per-user settings, lives in the notification area
// and refuses to be closed from its own window.
#include <QWidget>
#include <functional>
#include <memory>

#include "stock/ServicoImpressao.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace tarimo {

inline const QString TituloImpressaoPedido = QStringLiteral("Impressão do ressuprimento");
inline const QString DicaBandejaImpressao = QStringLiteral("Impressão automática de pedido On Line.");
inline const QString TextoAguardando = QStringLiteral("Aguardando nova verificação...");
inline const QString TextoOffLine = QStringLiteral("Gerenciador está Off line.");
inline const QString TextoConsultando = QStringLiteral("Consultando se existe pedido sem impressão");
inline const QString TextoLinhasImpressao = QStringLiteral("Linhas para impressao.: ");
inline const QString TextoSomenteTarefas =
    QStringLiteral("Atenção: Sistema só poderá ser fechado pelo Gerenciador de Tarefas do windows");

// The notification-area icon of the window, as the window sees it. The
// production one is modTray; tests put a double in its place.
class BandejaJanela {
public:
    virtual ~BandejaJanela() = default;
    // true when the icon is shown; the callback runs on a double-click.
    virtual bool adiciona(QWidget* janela, const QString& dica, std::function<void()> duploClique) = 0;
    virtual void remove() = 0;
};
std::unique_ptr<BandejaJanela> bandejaModTray();

class JanelaImpressaoPedido : public QWidget {
    Q_OBJECT
public:
    explicit JanelaImpressaoPedido(std::unique_ptr<BandejaJanela> bandeja = bandejaModTray(), QWidget* pai = nullptr);
    ~JanelaImpressaoPedido() override;

    // The load: tray icon, stored options, status, central connection and
    // perfumery option. false when the connection could not be opened.
    bool carrega();
    // On activation: minimised when "INICIAR MINIMIZADO" is 1.
    void aoAtivar();
    // Where the lists go (the default printer unless a test says otherwise).
    void defineSaida(std::unique_ptr<SaidaLista> saida);
    // One Timer1 tick.
    void verifica();
    // A double-click on the tray icon.
    void restaura();

    bool bandejaAtiva() const { return bandejaAtiva_; }
    bool onLine() const;

protected:
    void closeEvent(QCloseEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void aplicaBloqueio();
    void aplicaPerfumaria();
    void mudaStatus(bool onLine);
    void leOpcoesGravadas();
    void mostraInformacao(const QString& texto, const QString& cor);

    std::unique_ptr<BandejaJanela> bandeja_;
    std::unique_ptr<SaidaLista> saida_;
    bool bandejaAtiva_ = false;
    bool verificando_ = false;
    // The central database was unreachable at the last poll: the loss and the
    // return are said once, and the polls space out while it lasts.
    bool semConexao_ = false;
    QString linhasPerfumaria_;
    QCheckBox* chkOnLine_ = nullptr;
    QCheckBox* chkMinimizado_ = nullptr;
    QCheckBox* chkBloquear_ = nullptr;
    QCheckBox* chkOrdem_ = nullptr;
    QCheckBox* chkPerf_ = nullptr;
    QPushButton* cmdStatus_ = nullptr;
    QTimer* timer_ = nullptr;
    QLabel* lblInf_ = nullptr;
    QLabel* lblLinhas_ = nullptr;
};

} // namespace tarimo
