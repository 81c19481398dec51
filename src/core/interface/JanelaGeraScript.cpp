/*
 * Asks for a table name and writes that table's creation script to a file. The button runs
 * GeraScript, which takes the name from the text field, builds the script over the central
 * connection and saves it, with a message box for each outcome. The connection is opened in
 * carrega, not in the button's path, so carrega comes first.
 */
#include "core/interface/JanelaGeraScript.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/ScriptTabela.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

JanelaGeraScript::JanelaGeraScript(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("FRM_GERASCRIPT"));
    setWindowTitle(QStringLiteral("Gerar Script"));
    auto* l = new QHBoxLayout(this);
    auto* rotulo = new QLabel(QStringLiteral("Tabela"), this);
    rotulo->setObjectName(QStringLiteral("Label1"));
    txtTbl_ = new QLineEdit(this);
    txtTbl_->setObjectName(QStringLiteral("TXT_TBL"));
    auto* cmd = new QPushButton(QStringLiteral("Gera Script"), this);
    cmd->setObjectName(QStringLiteral("CMD"));
    l->addWidget(rotulo);
    l->addWidget(txtTbl_, 1);
    l->addWidget(cmd);
    connect(cmd, &QPushButton::clicked, this, [this] { GeraScript(); });
}

// A central connection that is already open is kept; otherwise one is opened from VELA2.INI, and
// false means that this failed.
bool JanelaGeraScript::carrega() {
    return conexaoCentral().isOpen() || AbreConexao(conexaoCentral(), QStringLiteral("VELA2.INI"));
}

QString JanelaGeraScript::GeraScript() {
    const QString tabela = txtTbl_->text().trimmed();
    const ScriptTabela s = GeraScriptTabela(conexaoCentral(), tabela);
    if (!s.ok) {
        MsgInconsistencia(s.falha);
        return {};
    }
    // The trimmed name is used as typed: " GLB_CID " gives GLB_CID.sql.
    const QString caminho = QDir(PastaScripts()).filePath(tabela + QStringLiteral(".sql"));
    QString erro;
    if (!GravaArquivoInteiro(caminho, s.texto + QLatin1Char('\n'), &erro)) {
        MsgInconsistencia(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, erro));
        return {};
    }
    dialogos().mensagem(QString(), QStringLiteral("ok"), Icone::Nenhum);
    return caminho;
}

} // namespace tarimo
