/*
 * Imports the curve parameters of one sales band from an Access file, in steps that the buttons
 * enforce. A path enables Conecta, which opens the file into arquivo_; success enables Importa,
 * which reads the band from that same open file. Importa runs ImportacaoCurva inside a Transacao
 * on the central connection and confirms it only if the import succeeded. Messages are shown once
 * the transaction object is gone.
 */
#include "imports/JanelaImportaCurva.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Transacao.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "imports/ImportacaoCurva.h"

namespace tarimo {

JanelaImportaCurva::JanelaImportaCurva(QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("formImportaCurva"));
    setWindowTitle(QStringLiteral("Importar"));
    auto* g = new QGridLayout(this);
    txtOrigem_ = new QLineEdit(this);
    txtOrigem_->setObjectName(QStringLiteral("txtOrigem"));
    cmdPesq_ = new QPushButton(QStringLiteral(". . ."), this);
    cmdPesq_->setObjectName(QStringLiteral("CMD_PESQ"));
    txtVendas_ = new QLineEdit(this);
    txtVendas_->setObjectName(QStringLiteral("TxtVendas"));
    cmdConectar_ = new QPushButton(QStringLiteral("Cone&xão"), this);
    cmdConectar_->setObjectName(QStringLiteral("cmdConectar"));
    cmdImportar_ = new QPushButton(QStringLiteral("&Importar"), this);
    cmdImportar_->setObjectName(QStringLiteral("cmdImportar"));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    progresso_ = new QProgressBar(this);
    progresso_->setObjectName(QStringLiteral("ProgBar"));
    g->addWidget(new QLabel(QStringLiteral("Origem do Arquivo - .mdb"), this), 0, 0, 1, 3);
    g->addWidget(txtOrigem_, 1, 0, 1, 2);
    g->addWidget(cmdPesq_, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Vendas"), this), 2, 0);
    g->addWidget(txtVendas_, 2, 1, 1, 2);
    g->addWidget(progresso_, 3, 0, 1, 3);
    g->addWidget(cmdConectar_, 4, 0);
    g->addWidget(cmdImportar_, 4, 1);
    g->addWidget(cmdCancelar_, 4, 2);
    // Nothing can be connected or imported yet: there is no path and no open file. caminhoMudou
    // and Conecta turn these on.
    cmdConectar_->setEnabled(false);
    cmdImportar_->setEnabled(false);
    connect(cmdPesq_, &QPushButton::clicked, this, &JanelaImportaCurva::Pesquisa);
    connect(cmdConectar_, &QPushButton::clicked, this, &JanelaImportaCurva::Conecta);
    connect(cmdImportar_, &QPushButton::clicked, this, &JanelaImportaCurva::Importa);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QWidget::close);
    // textChanged fires for typed text and for setText or clear, so Pesquisa, carrega and a failed
    // Conecta all update the buttons through caminhoMudou without calling it.
    connect(txtOrigem_, &QLineEdit::textChanged, this, &JanelaImportaCurva::caminhoMudou);
}

// Clearing a filled path also disables both buttons through caminhoMudou. The central connection
// is opened only if it is closed.
bool JanelaImportaCurva::carrega() {
    txtOrigem_->clear();
    txtVendas_->clear();
    if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        cmdImportar_->setEnabled(false);
        return false;
    }
    return true;
}

// A new path only offers the connection; it never enables the import by itself, since that needs a
// file opened by Conecta.
void JanelaImportaCurva::caminhoMudou() {
    const bool vazio = txtOrigem_->text().isEmpty();
    cmdConectar_->setEnabled(!vazio);
    if (vazio)
        cmdImportar_->setEnabled(false);
}

void JanelaImportaCurva::Pesquisa() {
    const QString escolhido =
        dialogos().escolheArquivo(QStringLiteral("Selecione o arquivo de dados"),
                                  QCoreApplication::applicationDirPath(), QStringLiteral("Banco de Dados (*.mdb)"));
    // A cancelled choice keeps the current path, and with it the state of the buttons.
    if (!escolhido.isEmpty())
        txtOrigem_->setText(escolhido);
}

void JanelaImportaCurva::Conecta() {
    if (txtOrigem_->text().isEmpty()) {
        cmdImportar_->setEnabled(false);
        return;
    }
    Falha f;
    // The file stays open in arquivo_ after this method, because Importa reads from it later.
    if (!arquivo_.abre(txtOrigem_->text(), &f)) {
        dialogos().mensagem(QStringLiteral("Erro"), QStringLiteral("Falha na conexão.\n") + f.texto, Icone::Erro);
        cmdImportar_->setEnabled(false);
        // Clearing the path disables the connect button through textChanged, so a path must be
        // given again before another attempt. The message comes first, while the path is still
        // visible.
        txtOrigem_->clear();
        txtOrigem_->setFocus();
        return;
    }
    cmdImportar_->setEnabled(true);
    // The same file needs no second connection; a change of path enables the button again.
    cmdConectar_->setEnabled(false);
    cmdImportar_->setFocus();
}

void JanelaImportaCurva::Importa() {
    if (txtVendas_->text().trimmed().isEmpty()) {
        MsgInformacao(QStringLiteral("Informe a faixa de vendas"));
        return;
    }
    // All three buttons are off during the import, so it can't be started twice or closed with
    // Cancelar halfway through.
    cmdConectar_->setEnabled(false);
    cmdImportar_->setEnabled(false);
    cmdCancelar_->setEnabled(false);
    estado().cdEmp = 1;
    bool ok = false;
    // Kept outside the block because the Transacao and the importer, which own the failure
    // details, are destroyed at its end. The block also makes sure no message box waits for the
    // user while the transaction object still exists.
    Falha falha;
    {
        Transacao t(conexaoCentral());
        ResultadoCurva r;
        ImportacaoCurva importacao(conexaoCentral());
        // If the transaction didn't start, the short circuit skips the import, so nothing is
        // written outside a transaction.
        ok = t.iniciada() && importacao.importa(arquivo_, txtVendas_->text(), r, [this](int feitas, int total) {
            progresso_->setRange(0, total);
            progresso_->setValue(feitas);
            CedeInterface();
        });
        // The importer has no failure to tell when the transaction never began, so the text then
        // comes from the transaction.
        falha = t.iniciada() ? importacao.falha() : t.falha();
        // A failed confirmation turns a successful import into a failure and replaces the
        // importer's empty error with the transaction's.
        if (ok && !t.confirma()) {
            ok = false;
            falha = t.falha();
        }
    }
    progresso_->setValue(0);
    // The connect button stays disabled: the file is still open, so another band can be typed and
    // imported straight away.
    cmdImportar_->setEnabled(true);
    cmdCancelar_->setEnabled(true);
    // Success means the statements ran and were confirmed; rows refused for an unknown line, an
    // unknown group or a missing value don't make ok false.
    if (ok) {
        MsgInformacao(QStringLiteral("Importação concluida."));
        return;
    }
    // The specific reason comes first when there is one; the general transaction message follows
    // every failure.
    if (!falha.texto.isEmpty())
        MsgInconsistencia(falha.texto.trimmed());
    MsgTransacao();
}

} // namespace tarimo
