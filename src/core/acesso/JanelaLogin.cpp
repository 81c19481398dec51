/*
 * Runs the dialog where a user types a code and password, leaving the verdict to ConfirmaLogin and
 * turning it into a focus move or a close. MostraLogin builds the window, calls carrega and then
 * shows it modally; carrega has to come first because it opens the central connection and sets the
 * company and branch in the shared state. The outcome is read from estado().liberado, not from the
 * dialog's result, so a close that bypasses cancela, such as Esc, still counts as no login.
 */
#include "core/acesso/JanelaLogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/acesso/Acesso.h"
#include "core/dados/Catalogo.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/acesso/Login.h"
#include "core/interface/Pesquisas.h"
#include "core/interface/Relogio.h"
#include "core/configuracao/Versao.h"

namespace tarimo {

JanelaLogin::JanelaLogin(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GLB_LOGIN"));
    setWindowTitle(QStringLiteral("Formulário de login simples"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* label1 = new QLabel(QStringLiteral("Código Usuário"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Senha:"), this);
    label2->setObjectName(QStringLiteral("Label2"));

    txtUsuario_ = new QLineEdit(this);
    txtUsuario_->setObjectName(QStringLiteral("txt_Usuario"));
    txtUsuario_->setToolTip(QStringLiteral("Usuario"));
    txtUsuario_->setAlignment(Qt::AlignRight);
    InstalaFiltraTecla(txtUsuario_, true);
    InstalaSelecionaTexto(txtUsuario_);

    cmdPesqUsu_ = new QPushButton(QStringLiteral("..."), this);
    cmdPesqUsu_->setObjectName(QStringLiteral("CMD_PESQ_USU"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // then click one. With it off on the three buttons, Enter is left to InstalaEnterComoTab.
    cmdPesqUsu_->setAutoDefault(false);
    cmdPesqUsu_->setFixedWidth(28);

    txtSenha_ = new QLineEdit(this);
    txtSenha_->setObjectName(QStringLiteral("Txt_Senha"));
    txtSenha_->setToolTip(QStringLiteral("Senha"));
    txtSenha_->setEchoMode(QLineEdit::Password);
    InstalaSelecionaTexto(txtSenha_);

    cmdConf_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdConf_->setObjectName(QStringLiteral("CMD_CONF"));
    cmdConf_->setAutoDefault(false);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);

    lblVersion_ = new QLabel(QStringLiteral("Versão ") + versaoTexto(), this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));

    auto* campos = new QGridLayout;
    campos->addWidget(label1, 0, 0);
    auto* linhaUsuario = new QHBoxLayout;
    linhaUsuario->addWidget(txtUsuario_);
    linhaUsuario->addWidget(cmdPesqUsu_);
    campos->addLayout(linhaUsuario, 0, 1);
    campos->addWidget(label2, 1, 0);
    campos->addWidget(txtSenha_, 1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(lblVersion_);
    botoes->addStretch();
    botoes->addWidget(cmdConf_);
    botoes->addWidget(cmdCancel_);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addLayout(botoes);

    setTabOrder(txtUsuario_, txtSenha_);
    setTabOrder(txtSenha_, cmdConf_);
    setTabOrder(cmdConf_, cmdCancel_);
    // The search button goes last, so Tab from the user code leads straight to the password.
    setTabOrder(cmdCancel_, cmdPesqUsu_);

    InstalaEnterComoTab(this);
    // Measured once the layouts are filled, since the hint depends on them: a hint of 290 x 120
    // gives 320 x 120, one of 350 x 120 is kept.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    connect(cmdConf_, &QPushButton::clicked, this, &JanelaLogin::confirma);
    connect(cmdCancel_, &QPushButton::clicked, this, &JanelaLogin::cancela);
    connect(cmdPesqUsu_, &QPushButton::clicked, this, &JanelaLogin::pesquisaUsuario);
}

void JanelaLogin::carrega() {
    CentralizaForm(this);
    AbreConexao(conexaoCentral());
    Estado& e = estado();
    // Cleared before the window shows, so closing without a login leaves it false and MostraLogin
    // ends the program, even if an earlier user had been let in.
    e.liberado = false;
    RegistraTela(this, QString(), true);
    e.cdEmp = 1;
    if (!e.produto.isEmpty()) {
        e.cdFilial = 1;
    } else {
        // A build without a product name used to log user 1 in by itself with
        // the password of the day; it now waits for a user like every product,
        // working in the head office (or the company's first branch).
        QVariant filial = BuscaValorCampo(QStringLiteral("PRC_FILIAL"), QStringLiteral("CD_FILIAL"),
                                          QStringLiteral("CD_EMP = 1 AND FILIAL_MTZ = 1"));
        // No head-office row for company 1: take its lowest branch code.
        if (!filial.isValid())
            filial = BuscaValorCampo(QStringLiteral("PRC_FILIAL"), QStringLiteral("Min(CD_FILIAL)"),
                                     QStringLiteral("CD_EMP = 1"));
        // When neither query gives a value, branch 1 is used, as for a named product.
        e.cdFilial = qint16(filial.isValid() ? filial.toInt() : 1);
    }
    txtUsuario_->clear();
    txtSenha_->clear();
    txtUsuario_->setFocus();
}

// Entrou closes after ConfirmaLogin has filled the shared state. Permanece leaves text and focus
// alone. Recusado closes with the flag still false from carrega, which makes MostraLogin end the
// program.
void JanelaLogin::confirma() {
    switch (ConfirmaLogin(txtUsuario_->text(), txtSenha_->text())) {
    case ResultadoLogin::Entrou:
        accept();
        break;
    case ResultadoLogin::FocoUsuario:
        DaFoco(txtUsuario_);
        SelecionaTexto(txtUsuario_);
        break;
    case ResultadoLogin::FocoSenha:
        DaFoco(txtSenha_);
        SelecionaTexto(txtSenha_);
        break;
    case ResultadoLogin::Permanece:
        break;
    case ResultadoLogin::Recusado:
        reject();
        break;
    }
}

void JanelaLogin::cancela() {
    estado().liberado = false;
    CedeInterface();
    reject();
}

void JanelaLogin::pesquisaUsuario() {
    if (PesquisaOperador()) {
        const std::optional<qint32> codigo = CodigoDigitado(estado().retornos[0].toString());
        // Pads to three digits: 7 becomes 007, 1234 stays 1234. A result that is negative or not a
        // number leaves the box as it was.
        if (codigo && *codigo >= 0)
            txtUsuario_->setText(QStringLiteral("%1").arg(*codigo, 3, 10, QLatin1Char('0')));
    }
    DaFoco(txtUsuario_);
}

} // namespace tarimo
