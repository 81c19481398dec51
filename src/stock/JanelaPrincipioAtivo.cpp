/*
 * Asks for two active-principle codes, one to keep and one to remove, and has UnePrincipios merge
 * them. carrega must have opened the central connection before Inicia is used. Inicia confirms,
 * validates both codes and only then starts the merge.
 */
#include "stock/JanelaPrincipioAtivo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Entrada.h"
#include "core/interface/Mensagens.h"
#include "stock/PrincipioAtivo.h"

namespace tarimo {

namespace {

// The pattern also accepts an empty box, so Inicia still has to check the code. The validator is a
// child of the edit and is freed with it.
QLineEdit* caixaCodigo(QWidget* pai, const QString& nome) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    c->setAlignment(Qt::AlignRight);
    c->setMaxLength(50);
    // Digits only: a code typed with anything else could never name a principle.
    c->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), c));
    InstalaSelecionaTexto(c);
    return c;
}

} // namespace

JanelaPrincipioAtivo::JanelaPrincipioAtivo(const QString& nomeObjeto, QWidget* pai) : QDialog(pai) {
    setObjectName(nomeObjeto);
    setWindowTitle(QStringLiteral("Substituição de principio ativo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* form = new QFormLayout(frame);
    txtManter_ = caixaCodigo(frame, QStringLiteral("TxtManter"));
    txtRetirar_ = caixaCodigo(frame, QStringLiteral("TxtRetirar"));
    form->addRow(QStringLiteral("Manter"), txtManter_);
    form->addRow(QStringLiteral("Retirar"), txtRetirar_);
    cmdExcluir_ = new QPushButton(QStringLiteral("&Iniciar"), frame);
    cmdExcluir_->setObjectName(QStringLiteral("CMD_EXCLUIR"));
    // Push buttons in a dialog are auto-default, so Enter in a box would press this one; here
    // Enter is meant to move on like Tab.
    cmdExcluir_->setAutoDefault(false);
    form->addRow(cmdExcluir_);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(frame);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    InstalaEnterComoTab(this);
    connect(cmdExcluir_, &QPushButton::clicked, this, &JanelaPrincipioAtivo::Inicia);
}

// The boxes are emptied before the connection is tried, so they are clear even when this returns
// false.
bool JanelaPrincipioAtivo::carrega() {
    txtManter_->clear();
    txtRetirar_->clear();
    if (conexaoCentral().isOpen())
        return true;
    return AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"));
}

// Each refusal puts the focus on the box to correct and returns before anything has been changed.
void JanelaPrincipioAtivo::Inicia() {
    if (!Pergunta(PerguntaIniciarTransacao))
        return;
    const qint32 manter = LeCodigoPrincipio(txtManter_->text());
    if (!PrincipioExiste(manter)) {
        MsgAdvertencia(MsgPrincipioInvalido);
        txtManter_->setFocus();
        return;
    }
    const qint32 retirar = LeCodigoPrincipio(txtRetirar_->text());
    if (!PrincipioExiste(retirar)) {
        MsgAdvertencia(MsgPrincipioInvalido);
        txtRetirar_->setFocus();
        return;
    }
    // Merging a principle into itself would delete the one to keep.
    if (manter == retirar) {
        MsgAdvertencia(MsgPrincipiosIguais);
        txtRetirar_->setFocus();
        return;
    }
    estado().cdEmp = 1;
    // The button stays disabled until the result message is closed, so a second click cannot start
    // another merge.
    cmdExcluir_->setEnabled(false);
    CursorEspera();
    const ResultadoUniaoPrincipio r = UnePrincipios(manter, retirar);
    CursorPadrao();
    // The codes are cleared only on success; after a failure they remain for another try.
    if (r == ResultadoUniaoPrincipio::Unido) {
        txtManter_->clear();
        txtRetirar_->clear();
        MsgInformacao(MsgPrincipioAlterado);
    } else {
        MsgInconsistencia(MsgOperacaoNaoConcluida);
    }
    cmdExcluir_->setEnabled(true);
}

} // namespace tarimo
