/*
 * Modal dialog that edits the central database settings kept in one configuration file. The
 * constructor builds the fields and fills them from LeConfiguracaoBanco; saving gathers them into
 * a ConfiguracaoBanco and hands it to GravaConfiguracaoBanco. The dialog is accepted only after
 * that write succeeds, so an accepted result means the file holds the new settings. No connection
 * is opened or tested here.
 */
#include "core/configuracao/JanelaConfiguracao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

namespace {
QLineEdit* caixa(const QString& nome, QWidget* pai) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    c->setMaxLength(127); // what the configuration file gives back
    return c;
}
} // namespace

// Both the items of the combo box and the list searched for the stored kind, so an index found
// here is valid there.
QStringList JanelaConfiguracao::tiposSuportados() {
    // Access files cannot be the central database on this platform.
    return {QStringLiteral("SQL SERVER"), QStringLiteral("MSDE"), QStringLiteral("ORACLE"),
            QStringLiteral("POSTGRESQL"), QStringLiteral("DB2")};
}

JanelaConfiguracao::JanelaConfiguracao(const QString& arquivoIni, QWidget* pai)
    : QDialog(pai), arquivoIni_(arquivoIni) {
    setObjectName(QStringLiteral("JanelaConfiguracao"));
    setWindowTitle(QStringLiteral("Configuração da conexão com o banco de dados"));
    setModal(true);

    tipo_ = new QComboBox(this);
    tipo_->setObjectName(QStringLiteral("CBO_TipoBanco"));
    tipo_->addItems(tiposSuportados());
    servidor_ = caixa(QStringLiteral("TXT_Servidor"), this);
    servidor_->setToolTip(QStringLiteral("Nome ou endereço do servidor de banco de dados"));
    arquivoDados_ = caixa(QStringLiteral("TXT_ArquivoDados"), this);
    arquivoDados_->setToolTip(
        QStringLiteral("Nome do banco de dados, ou da fonte de dados (ODBC) quando a conexão é por ODBC"));
    usuario_ = caixa(QStringLiteral("TXT_Usuario"), this);
    senha_ = caixa(QStringLiteral("TXT_Senha"), this);
    senha_->setEchoMode(QLineEdit::Password);
    senha_->setToolTip(QStringLiteral("Deixe em branco para manter a senha gravada"));
    odbc_ = new QCheckBox(QStringLiteral("Conectar por fonte de dados (ODBC)"), this);
    odbc_->setObjectName(QStringLiteral("CHK_Odbc"));

    auto* gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    gravar->setObjectName(QStringLiteral("CMD_Gravar"));
    gravar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("CMD_Cancelar"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo de banco de dados:"), tipo_);
    form->addRow(QStringLiteral("Servidor:"), servidor_);
    form->addRow(QStringLiteral("Banco de dados / fonte de dados:"), arquivoDados_);
    form->addRow(QStringLiteral("Usuário:"), usuario_);
    form->addRow(QStringLiteral("Senha:"), senha_);
    form->addRow(QString(), odbc_);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(form);
    geral->addLayout(botoes);

    // What is stored, except the password, which is never shown.
    const ConfiguracaoBanco atual = LeConfiguracaoBanco(arquivoIni_);
    // The stored kind may be in any case: "oracle" becomes "ORACLE" and selects index 2. A blank
    // or unlisted kind gives -1, which leaves the box without a selection, and gravar then asks
    // for one.
    tipo_->setCurrentIndex(tiposSuportados().indexOf(atual.tipo.trimmed().toUpper()));
    servidor_->setText(atual.servidor);
    arquivoDados_->setText(atual.arquivoDados);
    usuario_->setText(atual.usuario);
    // Any value other than zero ticks the box; saving turns it into 1.
    odbc_->setChecked(atual.flagOdbc != 0);

    connect(gravar, &QPushButton::clicked, this, &JanelaConfiguracao::gravar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void JanelaConfiguracao::gravar() {
    // Without this check a kind that was not recognised on loading would be saved as an empty
    // text.
    if (tipo_->currentIndex() < 0) {
        MsgInconsistencia(QStringLiteral("Informe o tipo de banco de dados."));
        tipo_->setFocus();
        return;
    }
    ConfiguracaoBanco c;
    c.tipo = tipo_->currentText();
    c.servidor = servidor_->text().trimmed();
    c.arquivoDados = arquivoDados_->text().trimmed();
    c.usuario = usuario_->text().trimmed();
    // Not trimmed, unlike the other fields, since blanks may be part of a password. Left empty, it
    // tells GravaConfiguracaoBanco to keep the stored one.
    c.senha = senha_->text();
    c.flagOdbc = odbc_->isChecked() ? 1 : 0;
    QString erro;
    // On failure the dialog stays open with everything typed still in place, so the user can
    // correct it and save again.
    if (!GravaConfiguracaoBanco(c, arquivoIni_, &erro)) {
        MsgInconsistencia(erro);
        return;
    }
    // accept() hides the dialog without necessarily destroying it, so the typed password is
    // removed from the field first.
    senha_->clear();
    accept();
}

} // namespace tarimo
