/*
 * Window that gathers a branch, a period and the export options, runs the Domínio export on them
 * and shows the reconciliation it returns. carrega prepares the session and the branch list after
 * construction. Both the generate and the check button validate the fields, turn them into options
 * and pass them to roda, which runs the export on a reading connection of its own. The last
 * outcome stays in resultado_, from which the click handlers build their messages. Generating
 * repeats for as long as the error window asks for it, while a check runs once and lists blockers
 * and remarks.
 */
#include "core/interface/RotuloElidido.h"
#include "accounting_export/JanelaGeraArquivo.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounting_export/PastaDominio.h"
#include "core/acesso/Filiais.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Versao.h"
#include "core/dados/Catalogo.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/LeitorSequencial.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"

namespace tarimo::dominio {

namespace {

// Name under which roda obtains the export's reading connection, apart from the central one, and
// closes it after each run.
const QString ConexaoLeitura = QStringLiteral("tarimo_dominio_leitura");

// The mask accepts digits only and supplies the slashes itself, so a field left blank still has
// text; it has to be tested by parsing it with dataDa, not by asking whether it is empty.
QLineEdit* caixaData(QWidget* pai, const char* nome) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(QLatin1String(nome));
    c->setInputMask(QStringLiteral("99/99/9999"));
    InstalaSelecionaTexto(c);
    return c;
}

// Gives an invalid QDate when the text is incomplete or no such day exists: 31/02/2024 fits the
// mask but fails here. Valida relies on that.
QDate dataDa(const QLineEdit* c) {
    return QDate::fromString(c->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Only builds and wires the widgets. No database is touched here; the branch list, the version
// text and the folder are filled in by carrega.
JanelaGeraArquivo::JanelaGeraArquivo(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("GLB_GERA_ARQ"));
    setWindowTitle(TituloGeraArquivo);
    // With CustomizeWindowHint the default title bar buttons are dropped, so only the title and
    // the close button asked for here remain, without minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* raiz = new QVBoxLayout(this);

    auto* tituloFilial = new QLabel(QStringLiteral("Selecione uma Filial/Entidade"), this);
    raiz->addWidget(tituloFilial);
    lstFilial_ = new QListWidget(this);
    lstFilial_->setObjectName(QStringLiteral("LST_FILIAL"));
    lstFilial_->setSelectionMode(QAbstractItemView::SingleSelection);
    raiz->addWidget(lstFilial_);

    fraPeriodo_ = new QGroupBox(QStringLiteral("Período de Movimentação"), this);
    fraPeriodo_->setObjectName(QStringLiteral("fraPeriodo"));
    auto* periodo = new QGridLayout(fraPeriodo_);
    mskDtIni_ = caixaData(fraPeriodo_, "MSK_DT_INI");
    mskDtFim_ = caixaData(fraPeriodo_, "MSK_DT_FIM");
    periodo->addWidget(new QLabel(QStringLiteral("Data Inicial"), fraPeriodo_), 0, 0);
    periodo->addWidget(mskDtIni_, 1, 0);
    periodo->addWidget(new QLabel(QStringLiteral("Data Final"), fraPeriodo_), 0, 1);
    periodo->addWidget(mskDtFim_, 1, 1);
    raiz->addWidget(fraPeriodo_);

    const QString dica = QStringLiteral("Pesquisar por natureza de operação");
    // Each call also appends the box to the layout, so the order of the calls below is the order
    // on the screen.
    auto caixa = [&](const char* nome, const QString& texto, const QString& tip) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        c->setToolTip(tip);
        raiz->addWidget(c);
        return c;
    };
    chkCentroCusto_ = caixa("CHK_CENTRO_CUSTO", QStringLiteral("Gerar centro de custo"), dica);
    chkCntCtb_ = caixa("CHK_CNT_CTB", QStringLiteral("Gerar contas contábeis"), dica);
    chkUnidade_ = caixa("CHK_UNIDADE", QStringLiteral("Gerar Unidades comercializadas (registro 0120)"), dica);
    chkConsFinal_ = caixa("CHK_CONS_FINAL", QStringLiteral("Enviar Código Consumidor Final para Cupom Fiscal"), dica);
    chkUn_ = caixa("CHK_UN", QStringLiteral("Fixar unidade = UN"), dica);
    chkProd_ = caixa("CHK_PROD", QStringLiteral("Gerar produtos"), QStringLiteral("Incluir os produtos no arquivo"));
    // A fixed unit and the units sold exclude each other.
    connect(chkUn_, &QCheckBox::toggled, this, [this](bool marcado) { chkUnidade_->setEnabled(!marcado); });
    // The mirror of the connection above. Ticking one box only disables the other, so the user has
    // to untick the first before the second can be chosen.
    connect(chkUnidade_, &QCheckBox::toggled, this, [this](bool marcado) { chkUn_->setEnabled(!marcado); });

    auto* label4 = new QLabel(QStringLiteral("Caminho onde será criado o arquivo"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    raiz->addWidget(label4);
    txtCam_ = new RotuloElidido(this);
    txtCam_->setObjectName(QStringLiteral("TXT_CAM"));
    txtCam_->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont negrito = txtCam_->font();
    negrito.setBold(true);
    txtCam_->setFont(negrito);
    txtCam_->setEnabled(false);
    // The folder is chosen, never typed: the label stays a label.
    cmdPasta_ = new QToolButton(this);
    cmdPasta_->setObjectName(QStringLiteral("CMD_PASTA"));
    cmdPasta_->setText(QStringLiteral("..."));
    cmdPasta_->setToolTip(QStringLiteral("Escolher a pasta onde será criado o arquivo"));
    connect(cmdPasta_, &QToolButton::clicked, this, &JanelaGeraArquivo::CmdPastaClick);
    auto* linhaPasta = new QHBoxLayout;
    linhaPasta->addWidget(txtCam_, 1);
    linhaPasta->addWidget(cmdPasta_);
    raiz->addLayout(linhaPasta);

    cmdGera_ = new QPushButton(QStringLiteral("&Gerar Arquivo"), this);
    cmdGera_->setObjectName(QStringLiteral("CMD_GERA"));
    connect(cmdGera_, &QPushButton::clicked, this, &JanelaGeraArquivo::CmdGeraClick);
    cmdVerificar_ = new QPushButton(QStringLiteral("&Verificar"), this);
    cmdVerificar_->setObjectName(QStringLiteral("CMD_VERIFICAR"));
    cmdVerificar_->setToolTip(QStringLiteral("Executa a exportação sem gerar o arquivo e lista todos os bloqueios"));
    connect(cmdVerificar_, &QPushButton::clicked, this, &JanelaGeraArquivo::CmdVerificarClick);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdGera_);
    botoes->addWidget(cmdVerificar_);
    raiz->addLayout(botoes);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    raiz->addWidget(progressBar_);
    lblInf_ = new RotuloElidido(this);
    lblInf_->setObjectName(QStringLiteral("LBL_INF"));
    lblInf_->setFont(negrito);
    {
        // Its line is kept while it is hidden: the status of a run never
        // makes the window taller.
        QSizePolicy p = lblInf_->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        lblInf_->setSizePolicy(p);
    }
    lblInf_->hide();
    raiz->addWidget(lblInf_);
    // The last run's reconciliation of every closing, kept in view with a copy.
    grdConciliacao_ = new Grade(this);
    grdConciliacao_->setObjectName(QStringLiteral("GRD_CONCILIACAO"));
    // The captions must keep the column order of the rows from LinhasConciliacao, with the
    // difference last, because mostraConciliacao adds those rows as they come and colours them by
    // their last text.
    grdConciliacao_->defineFormato(QStringLiteral("^Dia|>Caixa|^Situação|>Alíquota|>Redução Z (4010)|>4015 no estado|"
                                                  ">4015 fora do estado|>Itens (4710)|<Diferença"));
    grdConciliacao_->setMinimumHeight(120);
    raiz->addWidget(grdConciliacao_);
    cmdCopiaConciliacao_ = new QPushButton(QStringLiteral("&Copiar conciliação"), this);
    cmdCopiaConciliacao_->setObjectName(QStringLiteral("CMD_COPIA_CONCILIACAO"));
    // Enabled by mostraConciliacao once there are lines to copy.
    cmdCopiaConciliacao_->setEnabled(false);
    connect(cmdCopiaConciliacao_, &QPushButton::clicked, this, [this] { CopiaGrid(*grdConciliacao_); });
    raiz->addWidget(cmdCopiaConciliacao_);
    lblVersion_ = new QLabel(this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setAlignment(Qt::AlignRight);
    lblVersion_->setStyleSheet(QStringLiteral("color: blue"));
    raiz->addWidget(lblVersion_);

    InstalaEnterComoTab(this);
    move(0, 0);
}

// Fixes company, branch and user at 1 in the shared state before the branches are loaded. If the
// central connection can't be opened the list stays empty, and Valida then refuses to go on for
// want of a branch.
void JanelaGeraArquivo::carrega() {
    CursorEspera();
    lblVersion_->setText(QStringLiteral("Version ") + versaoTexto());
    estado().cdEmp = 1;
    estado().cdFilial = 1;
    estado().cdUsu = 1;
    if (conexaoCentral().isOpen() || AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        RegistraTela(this);
        CarregaFiliais(lstFilial_, OpcoesFiliais{});
        // In single selection mode making a row current also selects it, so opcoes finds a branch
        // even if the user never clicks the list.
        if (lstFilial_->count() > 0)
            lstFilial_->setCurrentRow(0);
    }
    Limpar();
    CursorPadrao();
}

// Puts back the default folder and empties the bar; the dates, the boxes and the chosen branch are
// left as they are.
void JanelaGeraArquivo::Limpar() {
    txtCam_->setText(QDir::toNativeSeparators(PastaDominio()));
    progressBar_->setValue(progressBar_->minimum());
}

// Stops at the first problem, warns and returns false; for the branch and the dates it also moves
// the focus to the field at fault.
bool JanelaGeraArquivo::Valida() {
    if (txtCam_->text().trimmed().isEmpty()) {
        MsgAdvertencia(QStringLiteral("Informe a caminho do arquivo!"));
        return false;
    }
    // An empty selection leaves no digits, which convert to 0, so a missing branch and a branch
    // numbered 0 are refused alike.
    if (SoNumeros(ListaSelecionados(lstFilial_)).toLongLong() == 0) {
        MsgAdvertencia(QStringLiteral("Informe a filial!"));
        DaFoco(lstFilial_);
        return false;
    }
    if (!dataDa(mskDtIni_).isValid()) {
        MsgAdvertencia(QStringLiteral("Data inválida!"));
        DaFoco(mskDtIni_);
        return false;
    }
    if (!dataDa(mskDtFim_).isValid()) {
        MsgAdvertencia(QStringLiteral("Data inválida!"));
        DaFoco(mskDtFim_);
        return false;
    }
    return true;
}

// Must be read before roda: that disables the whole window, and the two boxes tested with
// isEnabled below would then count as unticked. verificar stays false; the check sets it on its
// copy.
OpcoesDominio JanelaGeraArquivo::opcoes() const {
    OpcoesDominio o;
    const QList<QListWidgetItem*> sel = lstFilial_->selectedItems();
    o.filial = sel.isEmpty() ? 0 : sel.first()->data(Qt::UserRole).toInt();
    o.inicio = dataDa(mskDtIni_);
    o.fim = dataDa(mskDtFim_);
    o.produtos = chkProd_->isChecked();
    o.unidades = chkUnidade_->isChecked() && chkUnidade_->isEnabled();
    o.fixarUn = chkUn_->isChecked() && chkUn_->isEnabled();
    o.contas = chkCntCtb_->isChecked();
    o.centroCusto = chkCentroCusto_->isChecked();
    o.consumidorFinal = chkConsFinal_->isChecked();
    return o;
}

// The window is disabled for the whole run because progress reports let the interface work, and a
// second click could otherwise start another run inside this one. Every outcome passes through the
// clean-up at the end, with failures carried in erro.
ResultadoDominio JanelaGeraArquivo::roda(const OpcoesDominio& o, const QString& pasta) {
    setEnabled(false);
    cmdGera_->setEnabled(false);
    CursorEspera();
    lblInf_->show();
    QString motivo;
    ResultadoDominio r;
    Falha falhaConexao;
    // Each step is tried only if the ones before it succeeded, and the first failure leaves its
    // text in erro. A check publishes nothing, so it doesn't create the folder.
    if (!o.verificar && !CriaPastaDominio(pasta, &motivo)) {
        r.erro = motivo;
    } else if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        r.erro = QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.");
    } else if (!ConexaoSequencial(conexaoCentral(), ConexaoLeitura, &falhaConexao)) {
        r.erro = falhaConexao.texto;
    } else {
        // The false keeps Qt from opening the connection by itself; ConexaoSequencial has just
        // prepared it.
        ExportacaoDominio e(QSqlDatabase::database(ConexaoLeitura, false), dialetoCentral());
        e.progresso = [this](const PassoDominio& p) {
            lblInf_->setText(p.etapa);
            // A maximum of 0 would turn the bar into a busy indicator, and a value above the
            // maximum would be ignored. With valor 5 and maximo 0 the bar gets maximum 1 and value
            // 1.
            progressBar_->setMaximum(std::max(1, p.maximo));
            progressBar_->setValue(std::min(p.valor, std::max(1, p.maximo)));
            CedeInterface();
        };
        // The name is built from the time of this run, so a repeated run takes a new one.
        ArquivoDominio arquivo(QDir(pasta).filePath(NomeArquivoDominio(agora())));
        r = e.executa(o, arquivo);
    }
    // The name may not be registered if an earlier step failed, hence the test before asking for
    // the connection.
    if (QSqlDatabase::contains(ConexaoLeitura))
        QSqlDatabase::database(ConexaoLeitura, false).close();
    lblInf_->hide();
    setEnabled(true);
    // The button was also disabled on its own, so enabling the window alone would not bring it
    // back.
    cmdGera_->setEnabled(true);
    progressBar_->setValue(progressBar_->minimum());
    CursorPadrao();
    return r;
}

// Replaces the previous table. An empty list leaves just the header and disables the copy.
void JanelaGeraArquivo::mostraConciliacao(const QList<LinhaConciliacao>& linhas) {
    grdConciliacao_->defineLinhas(1); // the header only: no empty row to copy
    {
        PreenchimentoGrade preenchimento(*grdConciliacao_);
        for (const QStringList& l : LinhasConciliacao(linhas)) {
            const int n = grdConciliacao_->adicionaLinha(l);
            // A last column with text marks a line that doesn't reconcile. For instance, 100.00 in
            // 4010 against 90.00 + 10.00 in 4015 agrees, but items of 99.00 in 4710 still make
            // confere false.
            if (!l.last().isEmpty())
                grdConciliacao_->defineCorFrenteLinha(n, Qt::red);
        }
    }
    cmdCopiaConciliacao_->setEnabled(!linhas.isEmpty());
}

// Returns true only when a file was published; false means the fields were refused or the user
// gave up after a failure.
bool JanelaGeraArquivo::GeraArquivo() {
    lblInf_->setText(QStringLiteral("Exportando registros..."));
    CedeInterface();
    if (!Valida())
        return false;
    const OpcoesDominio o = opcoes();
    const QString pasta = QDir::fromNativeSeparators(txtCam_->text().trimmed());
    // Options and folder are read once, so every repetition runs with the same choices, while
    // resultado_ is replaced each time.
    for (;;) {
        resultado_ = roda(o, pasta);
        if (resultado_.publicado) {
            mostraConciliacao(resultado_.conciliacao);
            return true;
        }
        // Nothing was published: the error window offers to run it again.
        const Falha f{CodigoFalha::OutraFalhaBanco,
                      resultado_.erro + QStringLiteral("\r\n") + TextoNenhumArquivo,
                      QStringLiteral("GeraArquivo"),
                      {}};
        // A true answer runs the export again; false ends the loop with the failed result still in
        // resultado_.
        if (!TrataErro(f, true, true, false, nullptr, false, objectName()))
            return false;
    }
}

// Runs the export with verificar set. An error ends it before the table is touched, so the
// previous reconciliation stays in view; otherwise the table is refreshed even when there are
// blockers.
void JanelaGeraArquivo::CmdVerificarClick() {
    if (!Valida())
        return;
    OpcoesDominio o = opcoes();
    o.verificar = true;
    resultado_ = roda(o, QDir::fromNativeSeparators(txtCam_->text().trimmed()));
    if (!resultado_.erro.isEmpty()) {
        MsgAdvertencia(resultado_.erro);
        return;
    }
    mostraConciliacao(resultado_.conciliacao);
    QStringList texto;
    // Heading with the count, then one entry per line: two blockers give "Bloqueios (2):" and two
    // lines below it.
    if (!resultado_.bloqueios.isEmpty())
        texto << QStringLiteral("Bloqueios (%1):").arg(resultado_.bloqueios.size()) << resultado_.bloqueios;
    if (!resultado_.avisos.isEmpty())
        texto << QStringLiteral("Avisos (%1):").arg(resultado_.avisos.size()) << resultado_.avisos;
    if (texto.isEmpty())
        MsgInformacao(MsgVerificacaoLimpa);
    else
        MsgAdvertencia(texto.join(QStringLiteral("\r\n")));
}

// Opens at the folder now shown, or at the default one if the label is empty. An empty answer
// leaves the label unchanged.
void JanelaGeraArquivo::CmdPastaClick() {
    const QString atual = QDir::fromNativeSeparators(txtCam_->text().trimmed());
    const QString escolhida =
        dialogos().escolhePasta(QStringLiteral("Pasta onde será criado o arquivo"), atual.isEmpty() ? PastaDominio() : atual);
    if (!escolhida.trimmed().isEmpty())
        txtCam_->setText(QDir::toNativeSeparators(QDir::cleanPath(escolhida)));
}

// Asks for confirmation before checking the fields. Remarks don't prevent publication, so they are
// shown first and the message with the file's path follows.
void JanelaGeraArquivo::CmdGeraClick() {
    if (!Pergunta(MsgConfirmaExportacao))
        return;
    if (!Valida())
        return;
    CursorEspera();
    if (GeraArquivo()) {
        if (!resultado_.avisos.isEmpty())
            MsgAdvertencia(QStringLiteral("Arquivo gerado com avisos:\r\n") +
                           resultado_.avisos.join(QStringLiteral("\r\n")));
        MsgInformacao(MsgArquivoGerado + QStringLiteral("\r\n") + QDir::toNativeSeparators(resultado_.caminho));
    }
    CursorPadrao();
}

} // namespace tarimo::dominio
