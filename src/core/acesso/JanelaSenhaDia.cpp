/*
 * Shows the password of the day on request and wipes it after IntervaloMs. A click goes through
 * mostraSenha, which clears the old text, checks connection, user and right, and then derives the
 * password from the server's date and the stored secret. The timer starts once a password is on
 * display, and its timeout calls limpa.
 */
#include "core/acesso/JanelaSenhaDia.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/acesso/Acesso.h"
#include "core/dados/Catalogo.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Mensagens.h"
#include "core/acesso/SenhaDia.h"

namespace tarimo {

namespace {
QLabel* rotuloGrande(const QString& nome, QWidget* pai) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setStyleSheet(QStringLiteral("color: blue; font-size: 18pt; font-weight: bold;"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}
} // namespace

JanelaSenhaDia::JanelaSenhaDia(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FRM_SENHA_DIA"));
    setWindowTitle(QStringLiteral("TARIMO - Senha do dia"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    cmdSenha_ = new QPushButton(QStringLiteral("Senha do dia"), this);
    cmdSenha_->setObjectName(QStringLiteral("cmd_senha"));
    cmdSenha_->setAutoDefault(false);
    lblDia_ = rotuloGrande(QStringLiteral("LBL_DIA"), this);
    lblSenhaDia_ = rotuloGrande(QStringLiteral("LBL_SENHA_DIA"), this);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(IntervaloMs);
    // The timer repeats: after the first timeout it goes on clearing labels that are already
    // empty, until mostraSenha stops it.
    timer1_->setSingleShot(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmdSenha_);
    layout->addWidget(lblDia_);
    layout->addWidget(lblSenhaDia_);
    setMinimumWidth(420);

    connect(cmdSenha_, &QPushButton::clicked, this, &JanelaSenhaDia::mostraSenha);
    connect(timer1_, &QTimer::timeout, this, &JanelaSenhaDia::limpa);
}

void JanelaSenhaDia::limpa() {
    lblDia_->clear();
    lblSenhaDia_->clear();
}

void JanelaSenhaDia::mostraSenha() {
    // Stopping first keeps an earlier countdown from wiping the new password too soon, and
    // clearing first means the early returns below leave no old password on view.
    timer1_->stop();
    limpa();
    if (!AbreConexao(conexaoCentral()))
        return;
    // The password opens the administrator's account: only a logged-in user
    // with the right to open this window may see it.
    if (estado().cdUsu == 0) {
        MsgAdvertencia(QStringLiteral("Entre no sistema antes de consultar a senha do dia."));
        return;
    }
    RegistraTela(this);
    // The right is looked up by the window's object name, so renaming FRM_SENHA_DIA changes which
    // right is asked for.
    if (!VerificaAcesso(estado().cdUsu, TipoAcesso::Abrir, objectName()))
        return;
    const QString segredo = SegredoSenhaDia();
    if (segredo.isEmpty()) {
        // The timer is stopped at this point, so this notice stays until the next click.
        lblSenhaDia_->setText(QStringLiteral("Senha do dia não configurada"));
        MsgAdvertencia(MensagemSemSenhaDia);
        return;
    }
    bool ok = false;
    const QString lida = DataServidor(std::nullopt, true, &ok);
    // The first ten characters are tried as day/month/year, then as ISO: 31/12/2030 10:15 matches
    // the first form, 2030-12-31T10:15 the second.
    const QDate dia = QDate::fromString(lida.left(10), QStringLiteral("dd/MM/yyyy")).isValid()
                          ? QDate::fromString(lida.left(10), QStringLiteral("dd/MM/yyyy"))
                          : QDate::fromString(lida.left(10), Qt::ISODate);
    if (!ok || !dia.isValid())
        return;
    lblDia_->setText(QStringLiteral("Dia: ") + dia.toString(QStringLiteral("dd/MM/yyyy")));
    lblSenhaDia_->setText(QStringLiteral("Senha: ") + SenhaDoDia(dia, segredo));
    timer1_->start();
}

} // namespace tarimo
