/*
 * Drives a small window that prints replenishment lists unattended: while it is on line, a timer
 * runs verifica, which turns the check boxes into options, hands them to ExecutaVerificacao
 * together with the output in saida_, and shows the outcome in a coloured label. Construction only
 * builds and wires the controls; carrega then adds the tray icon, restores the stored choices,
 * opens the central connection and may start the timer. User clicks are written to
 * PreferenciasUsuario and read back at load and at every poll. Minimising hides the window behind
 * its tray icon, and closing it is refused.
 */
#include "core/interface/RotuloElidido.h"
#include "stock/JanelaImpressaoPedido.h"
#include "stock/ServicoSemJanela.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/servicos/PreferenciasUsuario.h"
#include "core/servicos/modTray.h"
#include "stock/OpcoesImpressaoUsuario.h"

namespace tarimo {

namespace {

// The icon's identifier (the window's icon handle in the system it replaces).
constexpr quint32 IdIconeImpressao = 512;

class BandejaModTray final : public BandejaJanela {
public:
    // Returns false without connecting anything when the icon cannot be added; carrega keeps that
    // result in bandejaAtiva_, which decides whether minimising may hide the window.
    bool adiciona(QWidget* janela, const QString& dica, std::function<void()> duploClique) override {
        if (!modTray::AdicionaIconeBandeja(janela, IdIconeImpressao, janela->windowIcon(), dica))
            return false;
        // The signal comes from an instance shared by the whole process, so the slot compares both
        // owner and identifier before acting. Passing janela as context drops the connection when
        // the window is destroyed.
        QObject::connect(&modTray::instancia(), &modTray::duploClique, janela,
                         [janela, duploClique](QWidget* dono, quint32 id) {
                             if (dono == janela && id == IdIconeImpressao)
                                 duploClique();
                         });
        return true;
    }
    void remove() override { modTray::RemoveIconeBandeja(IdIconeImpressao); }
};

// The box starts checked; carrega later replaces that with the stored values. The object name lets
// the control be found by name.
QCheckBox* caixa(QWidget* pai, const QString& nome, const QString& texto) {
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    c->setChecked(true);
    return c;
}

} // namespace

std::unique_ptr<BandejaJanela> bandejaModTray() {
    return std::make_unique<BandejaModTray>();
}

// The timer is configured but not started here, so no poll can run before mudaStatus(true). The
// default output is a SaidaImpressora built with an empty string, which defineSaida can replace.
JanelaImpressaoPedido::JanelaImpressaoPedido(std::unique_ptr<BandejaJanela> bandeja, QWidget* pai)
    : QWidget(pai), bandeja_(std::move(bandeja)), saida_(std::make_unique<SaidaImpressora>(QString())) {
    setObjectName(QStringLiteral("FRM_IMP_PEDIDO_ON_LINE"));
    setWindowTitle(TituloImpressaoPedido);
    // No maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto* l = new QVBoxLayout(this);
    chkOnLine_ = caixa(this, QStringLiteral("ChkImpressaoPedidoOnLine"), QStringLiteral("Somente pedido On Line"));
    chkMinimizado_ = caixa(this, QStringLiteral("ChkIniciarMinimizado"), QStringLiteral("Iniciar minimizado"));
    chkBloquear_ = caixa(this, QStringLiteral("ChkBloquearParametros"), QStringLiteral("Bloquear parâmetros"));
    chkOrdem_ = caixa(this, QStringLiteral("ChkOrdem"), QStringLiteral("Sempre ordenar por código de produto"));
    chkPerf_ = caixa(this, QStringLiteral("ChkPerf"), QStringLiteral("Impressão de ressuprimento perfumaria"));
    // Done before the stateChanged connection below exists, so clearing the box here writes no
    // preference.
    chkPerf_->setChecked(false);
    chkPerf_->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(chkOnLine_), static_cast<QWidget*>(chkMinimizado_), static_cast<QWidget*>(chkBloquear_),
          static_cast<QWidget*>(chkOrdem_), static_cast<QWidget*>(chkPerf_)})
        l->addWidget(w);
    cmdStatus_ = new QPushButton(QStringLiteral("Off Line"), this);
    cmdStatus_->setObjectName(QStringLiteral("cmd_status"));
    l->addWidget(cmdStatus_);
    lblInf_ = new RotuloElidido(this);
    lblInf_->setObjectName(QStringLiteral("LBL_INF"));
    lblInf_->setSizePolicy(QSizePolicy::Ignored, lblInf_->sizePolicy().verticalPolicy());
    lblLinhas_ = new QLabel(this);
    lblLinhas_->setObjectName(QStringLiteral("LBL_INF_LINHAS"));
    for (QLabel* r : {lblInf_, lblLinhas_}) {
        QFont f = r->font();
        f.setBold(true);
        r->setFont(f);
        l->addWidget(r);
    }
    lblLinhas_->setStyleSheet(QStringLiteral("color: blue"));
    auto* aviso = new QLabel(TextoSomenteTarefas, this);
    aviso->setObjectName(QStringLiteral("Label1"));
    aviso->setWordWrap(true);
    l->addWidget(aviso);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(6000);
    connect(timer_, &QTimer::timeout, this, &JanelaImpressaoPedido::verifica);

    // These boxes are wired to clicked, which setChecked does not emit. That is what lets
    // leOpcoesGravadas and aplicaPerfumaria change them without storing anything.
    const auto grava = [](const QString& secao, QCheckBox* c) {
        PreferenciasUsuario().grava(secao, ChaveUsuarioImpressao, c->isChecked() ? 1 : 0);
    };
    connect(chkOnLine_, &QCheckBox::clicked, this, [=, this] { grava(SecaoSomenteOnLine, chkOnLine_); });
    connect(chkMinimizado_, &QCheckBox::clicked, this, [=, this] { grava(SecaoIniciarMinimizado, chkMinimizado_); });
    connect(chkOrdem_, &QCheckBox::clicked, this, [=, this] { grava(SecaoOrdenarPorCodigo, chkOrdem_); });
    connect(chkBloquear_, &QCheckBox::clicked, this, [=, this] {
        grava(SecaoBloquearParametros, chkBloquear_);
        aplicaBloqueio();
    });
    // Unlike the other boxes this one reacts to stateChanged, so a change made by code also stores
    // the value and adjusts chkOnLine_. verifica relies on this when it clears the box after a
    // poll: the stored value goes back to 0. The key is the user's code, not the shared
    // ChaveUsuarioImpressao.
    connect(chkPerf_, &QCheckBox::stateChanged, this, [this] {
        PreferenciasUsuario().grava(SecaoPerfumariaUsuario, QString::number(estado().cdUsu),
                                    chkPerf_->isChecked() ? 1 : 0);
        aplicaPerfumaria();
    });
    connect(cmdStatus_, &QPushButton::clicked, this, [this] {
        // The button's caption decides the direction: "On Line" becomes "ONLINE" and switches off,
        // while "Off Line" becomes "OFFLINE" and switches on. Changing the captions in mudaStatus
        // means changing this test too.
        QString c = cmdStatus_->text().toUpper();
        c.remove(QLatin1Char(' '));
        mudaStatus(c != QLatin1String("ONLINE"));
        PreferenciasUsuario().grava(SecaoStatusImpressao, ChaveUsuarioImpressao, onLine() ? 1 : 0);
    });
}

// The icon is removed only if carrega managed to add it.
JanelaImpressaoPedido::~JanelaImpressaoPedido() {
    if (bandejaAtiva_)
        bandeja_->remove();
}

// There is no separate flag: the running timer is the on-line state, and this is also the value
// stored after a click on the status button.
bool JanelaImpressaoPedido::onLine() const {
    return timer_->isActive();
}

// verifica dereferences saida_ without a test, so the new output must not be null. It must not be
// swapped during a poll either, because ExecutaVerificacao is then working with a reference to the
// old one.
void JanelaImpressaoPedido::defineSaida(std::unique_ptr<SaidaLista> saida) {
    saida_ = std::move(saida);
}

void JanelaImpressaoPedido::mostraInformacao(const QString& texto, const QString& cor) {
    // a long reason is cut to the label's room (its size policy ignores the
    // text's width, so the window never grows for it); the whole text stays
    // as the tip
    lblInf_->setText(texto);
    lblInf_->setToolTip(texto);
    // An empty colour clears the style sheet, returning the label to its default text colour.
    lblInf_->setStyleSheet(cor.isEmpty() ? QString() : QStringLiteral("color: ") + cor);
}

// Runs at load and at the start of each poll, so the boxes follow what is stored. chkOrdem_ is not
// refreshed here; carrega reads it once and afterwards the box itself holds the choice.
void JanelaImpressaoPedido::leOpcoesGravadas() {
    const PreferenciasUsuario p;
    // Programmatic changes: nothing is written back.
    chkOnLine_->setChecked(p.leInteiro(SecaoSomenteOnLine, ChaveUsuarioImpressao) != 0);
    chkMinimizado_->setChecked(p.leInteiro(SecaoIniciarMinimizado, ChaveUsuarioImpressao) != 0);
    chkBloquear_->setChecked(p.leInteiro(SecaoBloquearParametros, ChaveUsuarioImpressao) != 0);
    aplicaBloqueio();
}

// chkBloquear_ stays enabled, otherwise the lock could not be undone from the window.
void JanelaImpressaoPedido::aplicaBloqueio() {
    const bool livre = !chkBloquear_->isChecked();
    chkOnLine_->setEnabled(livre);
    chkMinimizado_->setEnabled(livre);
    chkOrdem_->setEnabled(livre);
}

// Perfumery printing and the on-line filter exclude each other: ticking one clears and disables
// the other. The change to chkOnLine_ is not stored, since it does not come from a click.
void JanelaImpressaoPedido::aplicaPerfumaria() {
    chkOnLine_->setChecked(!chkPerf_->isChecked());
    chkOnLine_->setEnabled(!chkPerf_->isChecked());
}

// Starting the timer does not poll at once; the first check comes one full interval later. The
// interval is left as verifica last set it.
void JanelaImpressaoPedido::mudaStatus(bool ligado) {
    if (ligado) {
        cmdStatus_->setText(QStringLiteral("On Line"));
        timer_->start();
        mostraInformacao(TextoAguardando, QStringLiteral("blue"));
    } else {
        cmdStatus_->setText(QStringLiteral("Off Line"));
        timer_->stop();
        mostraInformacao(TextoOffLine, QStringLiteral("red"));
    }
}

// Returns whether the central connection is open, but a failure does not stop the loading:
// options, status and timer are set up anyway, and later polls report the missing connection.
bool JanelaImpressaoPedido::carrega() {
    bandejaAtiva_ = bandeja_->adiciona(this, DicaBandejaImpressao, [this] { restaura(); });
    leOpcoesGravadas();
    // Read here too, so that a start with nothing stored has every box clear.
    chkOrdem_->setChecked(PreferenciasUsuario().leInteiro(SecaoOrdenarPorCodigo, ChaveUsuarioImpressao) != 0);
    mudaStatus(PreferenciasUsuario().leInteiro(SecaoStatusImpressao, ChaveUsuarioImpressao) != 0);
    chkPerf_->hide();
    lblLinhas_->clear();
    // An already open connection is reused; AbreConexao runs only when it is closed.
    bool ok = conexaoCentral().isOpen() || AbreConexao(conexaoCentral(), QStringLiteral("vela2.ini"));
    if (ok)
        AjustaSessaoServico();
    const QString ini = CaminhoArquivoIni(QStringLiteral("VELA2.ini"));
    if (LeIni(SecaoImpressaoOnLine, ChaveImpressaoPerfumaria, ini).trimmed() == QLatin1String("1")) {
        chkPerf_->show();
        {
            // Without the blocker, restoring the box would fire the stateChanged handler and write
            // back the value just read. The handler's other effect, aplicaPerfumaria, is therefore
            // called by hand below.
            const QSignalBlocker b(chkPerf_);
            chkPerf_->setChecked(
                PreferenciasUsuario().leInteiro(SecaoPerfumariaUsuario, QString::number(estado().cdUsu)) != 0);
        }
        if (chkPerf_->isChecked())
            aplicaPerfumaria();
        // A missing or blank line count falls back to "6"; the text is turned into a number only
        // in verifica.
        linhasPerfumaria_ = LeIni(SecaoImpressaoOnLine, ChaveLinhasPerfumaria, ini).trimmed();
        if (linhasPerfumaria_.isEmpty())
            linhasPerfumaria_ = QStringLiteral("6");
        lblLinhas_->setText(TextoLinhasImpressao + linhasPerfumaria_);
    }
    estado().cdEmp = 1;
    return ok;
}

// Setting the minimised state leads to changeEvent, which also hides the window when the tray icon
// exists.
void JanelaImpressaoPedido::aoAtivar() {
    if (PreferenciasUsuario().leInteiro(SecaoIniciarMinimizado, ChaveUsuarioImpressao) == 1)
        setWindowState(windowState() | Qt::WindowMinimized);
}

// The window may be hidden as well as minimised, so it is shown first and then only the minimised
// bit is cleared, keeping any other state.
void JanelaImpressaoPedido::restaura() {
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void JanelaImpressaoPedido::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    // Minimised with an icon in the tray: only the icon stays. Without a tray
    // the window just stays minimised on the task bar.
    if (evento->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && bandejaAtiva_)
        QTimer::singleShot(0, this, [this] {
            // The hide is postponed to the next turn of the event loop, so the state is tested
            // again: the window may have been restored in between.
            if (windowState() & Qt::WindowMinimized)
                hide();
        });
}

void JanelaImpressaoPedido::closeEvent(QCloseEvent* evento) {
    // Ended only from outside; the tray icon stays with the window.
    evento->ignore();
}

void JanelaImpressaoPedido::verifica() {
    // The callback below calls processEvents, so the timer can fire again while a poll is still
    // running; this guard makes that nested call return at once.
    if (verificando_)
        return;
    verificando_ = true;
    mostraInformacao(TextoConsultando, QString());
    leOpcoesGravadas();
    OpcoesServicoImpressao o;
    o.somenteOnLine = chkOnLine_->isChecked();
    // isHidden tells whether the box itself was hidden. isVisible would also be false while the
    // whole window sits in the tray, and perfumery printing would then be skipped.
    o.perfumaria = !chkPerf_->isHidden() && chkPerf_->isChecked();
    o.linhasPerfumaria = LeLinhasPerfumaria(linhasPerfumaria_);
    o.ordenarPorCodigo = chkOrdem_->isChecked();
    QString aviso;
    // Of several failures the first reason is kept, unless a later one may have printed twice.
    // With A plain, B possibly duplicated and C plain, the window ends up showing B.
    const ResultadoVerificacao v = ExecutaVerificacao(o, *saida_, {}, [&aviso](const ResultadoRessuprimento& r) {
        if (r.situacao == SituacaoRessuprimento::Falhou) {
            QTextStream(stderr) << r.motivo << Qt::endl;
            // the window says why a list was not printed (no printer, a
            // failed statement): a possible duplicate matters most
            if (r.talvezDuplicado || aviso.isEmpty())
                aviso = r.motivo;
        }
        // Lets the window repaint and answer clicks between results.
        QCoreApplication::processEvents();
    });
    // Standard error gets one line per outage, guarded by semConexao_, while the window repeats
    // the message at every failed poll.
    if (v.semConexao) {
        if (!semConexao_)
            QTextStream(stderr) << MsgSemConexaoCentral << v.erroBusca << Qt::endl;
        semConexao_ = true;
        // The wait doubles at each failed poll up to a minute: 6000, 12000, 24000, 48000, then
        // 60000 ms. The first poll with a connection sets it back to 6000.
        timer_->setInterval(qMin(timer_->interval() * 2, 60000));
        // the window says it too, not only standard error
        if (aviso.isEmpty())
            aviso = MsgSemConexaoCentral + v.erroBusca;
    } else {
        // reconectou covers a connection that was lost and regained within one poll, when
        // semConexao_ was never set.
        if (semConexao_ || v.reconectou)
            QTextStream(stderr) << MsgConexaoCentralRestabelecida << Qt::endl;
        semConexao_ = false;
        timer_->setInterval(6000);
        if (!v.buscaOk && !v.erroBusca.isEmpty()) {
            QTextStream(stderr) << v.erroBusca << Qt::endl;
            if (aviso.isEmpty())
                aviso = v.erroBusca;
        }
    }
    // Perfumery printing is one poll only.
    chkPerf_->setChecked(false);
    if (aviso.isEmpty())
        mostraInformacao(TextoAguardando, QStringLiteral("blue"));
    else
        mostraInformacao(aviso, QStringLiteral("red"));
    verificando_ = false;
}

} // namespace tarimo
