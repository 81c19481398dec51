/*
 * Dialog that imports a customer text file into the central database and shows how it went. The
 * constructor builds the controls, carrega makes sure the connection is open, and Importar does
 * the run: it reads the file, hands it to ImportaArquivoClientes, moves the bar from the progress
 * callback, and then shows the totals and the refused lines. The window stays disabled during the
 * run and is enabled again before a closing message appears.
 */
#include "imports/JanelaImportaClientes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "imports/ExecucaoClientes.h"

namespace tarimo {

namespace {
// Keeps the closing message short: with 25 refused lines, 20 are listed and the text ends with
// "... e mais 5."
constexpr int MostradasNaMensagem = 20;
}

// The controls are children of the window, so Qt deletes them with it. Only those used after
// construction are kept as members; the Layout and "..." buttons are reached through their signals
// alone.
JanelaImportaClientes::JanelaImportaClientes(QWidget* pai)
    : QWidget(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    // Importar also passes this name to TrataErro, so changing it changes what is reported there.
    setObjectName(QStringLiteral("IMPORTAR_ARQTXT"));
    setWindowTitle(QStringLiteral("Importacao de arquivos txt"));
    auto* g = new QGridLayout(this);
    cboTpArq_ = new QComboBox(this);
    cboTpArq_->setObjectName(QStringLiteral("CBO_TP_ARQ"));
    QFont negrito = cboTpArq_->font();
    negrito.setBold(true);
    cboTpArq_->setFont(negrito);
    auto* cmdLayout = new QPushButton(QStringLiteral("&Layout"), this);
    cmdLayout->setObjectName(QStringLiteral("CmdLayout"));
    txtCaminho_ = new QLineEdit(this);
    MantemCaixaDasLetras(txtCaminho_); // a path typed keeps its case
    txtCaminho_->setObjectName(QStringLiteral("txt_caminho"));
    // Room for a usual path (a folder or two and the file's name) without scrolling.
    txtCaminho_->setMinimumWidth(txtCaminho_->fontMetrics().averageCharWidth() * 60);
    auto* cmdArq = new QPushButton(QStringLiteral("..."), this);
    cmdArq->setObjectName(QStringLiteral("CmdArq"));
    cmdImportar_ = new QPushButton(QStringLiteral("&Importar"), this);
    cmdImportar_->setObjectName(QStringLiteral("CmdImportar"));
    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("LBL_INFO"));
    lblInfo_->setFont(negrito);
    lblTotReg_ = new QLabel(this);
    lblTotReg_->setObjectName(QStringLiteral("LBL_TOT_REG"));
    lblLog_ = new QLabel(this);
    lblLog_->setObjectName(QStringLiteral("LBL_LOG"));
    progresso_ = new QProgressBar(this);
    progresso_->setObjectName(QStringLiteral("ProgressBar1"));
    g->addWidget(cboTpArq_, 0, 0, 1, 2);
    g->addWidget(cmdLayout, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Caminho do arquivo a ser importado"), this), 1, 0, 1, 3);
    g->addWidget(txtCaminho_, 2, 0, 1, 2);
    g->addWidget(cmdArq, 2, 2);
    g->addWidget(lblInfo_, 3, 0, 1, 3);
    g->addWidget(lblTotReg_, 4, 0, 1, 3);
    g->addWidget(lblLog_, 5, 0, 1, 3);
    g->addWidget(progresso_, 6, 0, 1, 2);
    g->addWidget(cmdImportar_, 6, 2);
    connect(cmdLayout, &QPushButton::clicked, this, &JanelaImportaClientes::Layout);
    connect(cmdArq, &QPushButton::clicked, this, &JanelaImportaClientes::EscolheArquivo);
    connect(cmdImportar_, &QPushButton::clicked, this, &JanelaImportaClientes::Importar);
    InstalaEnterComoTab(this);
    // Comes after the controls are created, since it fills the type list and clears the labels.
    Limpar();
}

// An open connection is reused. false means it was closed and could not be opened, and the window
// is then left as it was.
bool JanelaImportaClientes::carrega() {
    if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")))
        return false;
    Limpar();
    return true;
}

// Runs from the constructor and again from carrega, so the list is emptied first or the type would
// appear twice. The typed path is kept.
void JanelaImportaClientes::Limpar() {
    cboTpArq_->clear();
    cboTpArq_->addItem(QStringLiteral("Clientes VidaPlena"));
    cboTpArq_->setCurrentIndex(0);
    lblInfo_->clear();
    lblTotReg_->clear();
    lblLog_->clear();
}

void JanelaImportaClientes::Layout() {
    MsgInformacao(QStringLiteral("O layout do arquivo deverá ter a extensão .csv(separadas por ' ; ') , com 13 "
                                 "colunas.\r\n  Exemplo: Numero Cartao;Pessoa;Numero_Endereco;Logradouro;Complemento; "
                                 "\r\n Bairro;cidade;UF;CEP;CPF;Telefone1;Telefone2;Telefone3"));
}

void JanelaImportaClientes::EscolheArquivo() {
    const QString escolhido =
        dialogos().escolheArquivo(QStringLiteral("Caminho para Criação do Arquivo"), QString(), QString());
    // An empty answer leaves the path already in the box.
    if (!escolhido.isEmpty())
        txtCaminho_->setText(escolhido);
}

// An empty path returns before anything is disabled, so that exit has nothing to restore. Past
// that point every way out of the loop goes through the lines that enable the window and reset the
// cursor.
void JanelaImportaClientes::Importar() {
    if (txtCaminho_->text().trimmed().isEmpty()) {
        MsgInformacao(QStringLiteral("Escolha o arquivo."));
        return;
    }
    // CedeInterface is called while the import runs; a disabled window ignores clicks and keys, so
    // a second import cannot start inside the first.
    setEnabled(false);
    cmdImportar_->setEnabled(false);
    lblInfo_->clear();
    lblTotReg_->clear();
    lblLog_->clear();
    CursorEspera();
    // Declared outside the loop because the totals and messages below use the last attempt's
    // result.
    ExecucaoClientes x;
    // Each attempt reads the path and the file again from the start, so a file changed between
    // attempts is taken as it then is.
    for (;;) {
        lblInfo_->setText(QStringLiteral("Buscando arquivo..."));
        CedeInterface();
        const ArquivoClientes arquivo =
            LeArquivoClientes(txtCaminho_->text().trimmed(), CodificacaoArquivo::Automatica);
        // one step per customer line: the bar is full when the last is done
        progresso_->setRange(0, qMax(1, arquivo.linhasDeCliente));
        // A new attempt starts the bar over. The maximum set above is at least 1 because Qt shows
        // a range of 0 to 0 as a busy indicator.
        progresso_->setValue(0);
        x = ImportaArquivoClientes(conexaoCentral(), arquivo, false, [this](int feitas) {
            // Padded to four digits: 7 shows as "0007", while 12345 shows whole.
            lblInfo_->setText(QStringLiteral("Importando registro.: %1").arg(feitas, 4, 10, QLatin1Char('0')));
            // QProgressBar ignores a value outside its range, so a count above the maximum is
            // capped and the bar still ends full.
            progresso_->setValue(std::min(feitas, progresso_->maximum()));
            CedeInterface();
        });
        // TrataErro is asked only when the run was not saved; true from it means another attempt,
        // false leaves the loop with x.gravou() false.
        if (x.gravou() || !TrataErro(x.falha, true, true, false, nullptr, false, objectName()))
            break;
    }
    progresso_->setValue(0);
    if (x.gravou()) {
        // The file's figures come from x, since the local arquivo ended with the loop.
        lblTotReg_->setText(QStringLiteral("%1 Registros no arquivo.").arg(x.arquivo.linhas));
        lblLog_->setText(
            QStringLiteral("%1 Alterados, %2 novos e 0 Gerados Log").arg(x.resultado.alterados).arg(x.resultado.novos));
        // A saved run may still have imported no line, and then gets its own text in place of the
        // success one.
        lblInfo_->setText(x.nenhumaImportada() ? TextoNenhumaImportada(x.arquivo, x.resultado)
                                               : QStringLiteral("Importação realizada com sucesso."));
    } else {
        lblInfo_->setText(QStringLiteral("Importação abortada."));
    }
    cmdImportar_->setEnabled(true);
    setEnabled(true);
    CursorPadrao();
    // Refused lines are listed only for a saved run; otherwise the message about the transaction
    // is the last one.
    if (!x.gravou()) {
        MsgTransacao();
        return;
    }
    QStringList recusadas;
    // The list can hold occurrences other than refusals, so the situation is tested. Refusals past
    // the limit are not added.
    for (const OcorrenciaCliente& o : x.resultado.ocorrencias)
        if (o.situacao == QLatin1String("RECUSADA") && recusadas.size() < MostradasNaMensagem)
            recusadas << QStringLiteral("Linha %1: %2").arg(o.linha).arg(o.motivo);
    if (x.resultado.recusados > 0) {
        QString texto = QStringLiteral("%1 linha(s) recusada(s):\r\n").arg(x.resultado.recusados) +
                        recusadas.join(QStringLiteral("\r\n"));
        // The remainder comes from the full count, not from the shortened list.
        if (x.resultado.recusados > MostradasNaMensagem)
            texto += QStringLiteral("\r\n... e mais %1.").arg(x.resultado.recusados - MostradasNaMensagem);
        MsgAdvertencia(texto);
    }
}

} // namespace tarimo
