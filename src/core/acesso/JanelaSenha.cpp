/*
 * Asks a second user, usually someone with more rights, to release an operation with code and
 * password. SolicitaLiberacao drives it: it builds the window, passes the kind and code through
 * InicializaVariaveis, runs it modally and reads the answer from the shared state. The constructor
 * clears the released flag, confirma sets it after the user, the password and the right have all
 * passed, and cancela clears it again. A failed step shows a message and keeps the window open for
 * another try.
 */
#include "core/acesso/JanelaSenha.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/acesso/Acesso.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Mensagens.h"
#include "core/acesso/SenhaDia.h"

namespace tarimo {

JanelaSenha::JanelaSenha(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GLB_SENHA"));
    setWindowTitle(QStringLiteral("Usuário e Senha"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* label3 = new QLabel(QStringLiteral("Procedimento:"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    lblDsProcedimento_ = new QLabel(this);
    lblDsProcedimento_->setObjectName(QStringLiteral("LBL_DS_PROCEDIMENTO"));
    lblDsProcedimento_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    lblDsProcedimento_->setWordWrap(true);
    auto* label2 = new QLabel(QStringLiteral("Usuário"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label1 = new QLabel(QStringLiteral("Senha"), this);
    label1->setObjectName(QStringLiteral("Label1"));

    txtUsuario_ = new QLineEdit(this);
    txtUsuario_->setObjectName(QStringLiteral("txt_Usuario"));
    txtUsuario_->setToolTip(QStringLiteral("Código do usuário"));
    txtUsuario_->setAlignment(Qt::AlignRight);
    InstalaFiltraTecla(txtUsuario_, false);
    InstalaSelecionaTexto(txtUsuario_);

    txtSenha_ = new QLineEdit(this);
    txtSenha_->setObjectName(QStringLiteral("Txt_Senha"));
    txtSenha_->setToolTip(QStringLiteral("Digite senha do usuário"));
    txtSenha_->setEchoMode(QLineEdit::Password);
    InstalaSelecionaTexto(txtSenha_);

    cmdConf_ = new QPushButton(QStringLiteral("&Confirma"), this);
    cmdConf_->setObjectName(QStringLiteral("CMD_CONF"));
    cmdConf_->setToolTip(QStringLiteral("Confirmação dos dados para liberação"));
    // Buttons in a QDialog are auto-default, so Enter in a text box would press one of them.
    // Turning that off leaves Enter free for InstalaEnterComoTab to move through the fields.
    cmdConf_->setAutoDefault(false);
    cmdCancel_ = new QPushButton(QStringLiteral("Canc&ela"), this);
    cmdCancel_->setObjectName(QStringLiteral("CMD_CANCEL"));
    cmdCancel_->setToolTip(QStringLiteral("cancela operação"));
    cmdCancel_->setAutoDefault(false);

    auto* grade = new QGridLayout;
    grade->addWidget(label3, 0, 0);
    grade->addWidget(lblDsProcedimento_, 0, 1);
    grade->addWidget(label2, 1, 0);
    grade->addWidget(txtUsuario_, 1, 1);
    grade->addWidget(label1, 2, 0);
    grade->addWidget(txtSenha_, 2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdConf_);
    botoes->addWidget(cmdCancel_);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grade);
    principal->addLayout(botoes);

    setTabOrder(txtUsuario_, txtSenha_);
    setTabOrder(txtSenha_, cmdConf_);
    setTabOrder(cmdConf_, cmdCancel_);
    InstalaEnterComoTab(this);
    // Fixes the width at 380 or more. InicializaVariaveis later works out the height of the
    // wrapped description from this width.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    connect(cmdConf_, &QPushButton::clicked, this, &JanelaSenha::confirma);
    connect(cmdCancel_, &QPushButton::clicked, this, &JanelaSenha::cancela);
    AoTerminarEdicao(txtUsuario_, this, [this] { formataUsuario(); });

    move(Esquerda, Topo);
    txtUsuario_->clear();
    txtSenha_->clear();
    // Closing the window with Escape or the title bar goes to reject() without passing through
    // cancela. Clearing the flag here keeps an earlier release from being taken as the answer in
    // that case.
    estado().liberado = false;
}

// Must run before the window is shown, because confirma checks the kind and code stored here. For
// kinds other than a named procedure the description stays empty and so does the label.
void JanelaSenha::InicializaVariaveis(qint32 tipo, qint32 codigo) {
    tipo_ = tipo;
    codigo_ = codigo;
    descricao_.clear();
    if (tipo == TipoAcesso::Procedimento) {
        const QVariant lida = BuscaValorCampo(QStringLiteral("GLB_PROCD_OUTR"), QStringLiteral("DS_OUTR_PROCD"),
                                              QStringLiteral("CD_OUTR_PROCD = ?"), {codigo});
        descricao_ = lida.isValid() ? lida.toString().trimmed() : QString();
        if (descricao_.isEmpty())
            descricao_ = DescricaoProcedimentoPadrao(codigo);
    }
    lblDsProcedimento_->setText(descricao_);
    // The border is fixed, but a long description wraps to more lines than
    // the empty label had: the window grows to show them all before it opens.
    if (layout()) {
        layout()->activate();
        // The layout is activated first so that the new text counts in the calculation. The window
        // grows but does not shrink, and a layout without height-for-width answers -1, which
        // leaves the height alone.
        const int altura = layout()->totalHeightForWidth(width());
        if (altura > height())
            setFixedHeight(altura);
    }
}

// Pads to three digits: "7" becomes "007" and "1234" stays as it is. Letters or a code too large
// become "0", which confirma then reports as not registered. A blank box stays blank, so confirma
// can ask for the code instead.
void JanelaSenha::formataUsuario() {
    const std::optional<qint32> codigo = CodigoDigitado(txtUsuario_->text());
    if (txtUsuario_->text().trimmed().isEmpty())
        return;
    txtUsuario_->setText(codigo && *codigo >= 0 ? QStringLiteral("%1").arg(*codigo, 3, 10, QLatin1Char('0'))
                                                : QStringLiteral("0"));
}

void JanelaSenha::confirma() {
    auto focaUsuario = [this] {
        DaFoco(txtUsuario_);
        SelecionaTexto(txtUsuario_);
    };
    if (txtUsuario_->text().trimmed().isEmpty()) {
        MsgAdvertencia(QStringLiteral("Informe o código do Usuário"));
        focaUsuario();
        return;
    }
    // Runs again so that the text read below, and stored as the releasing user on success, is in
    // its padded form however confirma was reached. Repeating it does no harm: "007" gives "007".
    formataUsuario();
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral());

    const std::optional<qint32> codigo = CodigoDigitado(txtUsuario_->text());
    // Zero and -1 are turned away without a query. A failed read also leaves lido empty and ends
    // in the same message as an unknown user.
    const std::optional<UsuarioLido> lido = codigo && *codigo > 0 ? LeUsuario(*codigo) : std::nullopt;
    if (!lido) {
        MsgInconsistencia(QStringLiteral("Usuário não Cadastrado!"));
        focaUsuario();
        return;
    }
    if (lido->sit != 0) {
        MsgInconsistencia(QStringLiteral("Usuário Inativo!"));
        focaUsuario();
        return;
    }
    // Tested before the password because without the secret the expected password is empty, and
    // SenhaConfere would refuse whatever was typed as an invalid password, hiding the real cause.
    if (lido->cdUsu == UsuarioAdministrador && SegredoSenhaDia().isEmpty()) {
        MsgAdvertencia(MensagemSemSenhaDia);
        focaUsuario();
        return;
    }
    // Left empty so that SenhaEsperada uses the server's date for user 1; the value it writes back
    // is not needed here.
    QString data;
    if (!SenhaConfere(txtSenha_->text(), SenhaEsperada(lido->cdUsu, lido->senha, data))) {
        MsgAdvertencia(QStringLiteral("Senha inválida!"));
        DaFoco(txtSenha_);
        SelecionaTexto(txtSenha_);
        return;
    }

    // The fixed table's wording wins, except for the procedures whose
    // description the caller's catalogue row must keep; a code the table does
    // not know keeps the description read at start (an empty one would make
    // the check refuse every supervisor).
    if (codigo_ != 109 && codigo_ != 117) {
        const QString fixa = DescricaoProcedimentoPadrao(codigo_);
        if (!fixa.isEmpty())
            descricao_ = fixa;
    }
    lblDsProcedimento_->setText(descricao_);

    // The last argument silences VerificaAcesso for screen kinds, so a refusal there shows just
    // the message below. A user in a full-rights group is accepted too, as that shortcut is not
    // turned off.
    if (VerificaAcesso(lido->cdUsu, tipo_, QStringLiteral("GLB_SENHA"), codigo_, descricao_, true)) {
        estado().liberado = true;
        estado().usuarioLiberacao = txtUsuario_->text();
        accept();
        return;
    }
    MsgAdvertencia(QStringLiteral("Usuário sem permissão!"));
    focaUsuario();
}

void JanelaSenha::cancela() {
    estado().liberado = false;
    reject();
}

bool SolicitaLiberacao(qint32 tipo, qint32 codigo) {
    JanelaSenha janela;
    janela.InicializaVariaveis(tipo, codigo);
    dialogos().executaModal(janela);
    // The answer is the shared flag, not the dialog's result code, so it must be read before
    // another release window is built and clears it.
    return estado().liberado;
}

} // namespace tarimo
