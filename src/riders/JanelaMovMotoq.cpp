/*
 * Lists one rider's open departures at this branch, lets the user tick those whose return is to be
 * recorded, and saves them together. escolheMotoqueiro fills the grid and marcas_ side by side,
 * alternaMarca flips one entry and Gravar collects the ticked ones. The two must change together:
 * grid row n belongs to marcas_[n - 1], because data starts at row 1. carrega has to run first, as
 * it sets the branch that the reads and the save use. The remaining buttons open the other riders'
 * windows or the login.
 */
#include "riders/JanelaMovMotoq.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/acesso/Login.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/erros/Encerramento.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Pesquisas.h"
#include "riders/Comum.h"
#include "riders/Entregas.h"
#include "riders/JanelaConsultaOrc.h"
#include "riders/JanelaConsultaSaida.h"
#include "riders/JanelaGlbMotoq.h"
#include "riders/JanelaMotoqEntreg.h"
#include "riders/Motoqueiros.h"

namespace tarimo {

namespace {
// Each call creates a new window that deletes itself on closing. The window flag makes a plain
// QWidget stand on its own instead of being drawn inside pai, and it is set before show() because
// changing flags hides a widget. carrega runs before show(), so the window appears with its data.
template <typename J> void abreJanela(QWidget* pai) {
    auto* j = new J(pai);
    j->setWindowFlag(Qt::Window);
    j->setAttribute(Qt::WA_DeleteOnClose);
    j->carrega();
    j->show();
}
} // namespace

JanelaMovMotoq::JanelaMovMotoq(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("MOV_MOTOQ"));
    setWindowTitle(QStringLiteral("Movimentação motoqueiros - saídas em aberto"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* g = new QGridLayout(this);
    txtCod_ = new QLineEdit;
    txtCod_->setObjectName(QStringLiteral("TXT_COD"));
    txtCod_->setAlignment(Qt::AlignRight);
    txtCod_->setMaximumWidth(80);
    InstalaFiltraTecla(txtCod_, true);
    InstalaSelecionaTexto(txtCod_);
    auto* pesq = new QPushButton(QStringLiteral("..."));
    pesq->setObjectName(QStringLiteral("CMD_PESQ_MOTOQ"));
    pesq->setMaximumWidth(30);
    lblMot_ = new QLabel;
    lblMot_->setObjectName(QStringLiteral("LBL_MOT"));
    g->addWidget(new QLabel(QStringLiteral("Motoqueiro")), 0, 0);
    g->addWidget(txtCod_, 0, 1);
    g->addWidget(pesq, 0, 2);
    g->addWidget(lblMot_, 0, 3, 1, 3);
    auto* titulo = new QLabel(QStringLiteral("Relação de saídas em aberto"));
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:2px"));
    g->addWidget(titulo, 1, 0, 1, 6);
    grade_ = new Grade;
    grade_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    grade_->defineFormato(QStringLiteral("Caixa                      |<Cupom                               |^Saída   "
                                         "                               |^S/N                            |Mov      "));
    grade_->setMinimumSize(560, 260);
    grade_->installEventFilter(this);
    g->addWidget(grade_, 2, 0, 1, 6);
    cmdGravar_ = new QPushButton(QStringLiteral("&Gravar"));
    cmdGravar_->setObjectName(QStringLiteral("CMD_GRAVAR"));
    cmdGravar_->setToolTip(QStringLiteral("Opção para gravar retorno das entregas!"));
    auto* cmdMotoq = new QPushButton(QStringLiteral("&Cadastrar motoqueiro"));
    cmdMotoq->setObjectName(QStringLiteral("CMD_MOTOQ"));
    auto* cmdEntreg = new QPushButton(QStringLiteral("Cadastrar Saída"));
    cmdEntreg->setObjectName(QStringLiteral("CMD_ENTREG"));
    auto* cmdConsulta = new QPushButton(QStringLiteral("Consultar Saídas"));
    cmdConsulta->setObjectName(QStringLiteral("CMD_CONSULTA"));
    auto* cmdConsOrc = new QPushButton(QStringLiteral("Consultar Orçamentos"));
    cmdConsOrc->setObjectName(QStringLiteral("CMD_CONS_ORC"));
    auto* btnLogar = new QPushButton(QStringLiteral("Mudar usuário"));
    btnLogar->setObjectName(QStringLiteral("BTN_LOGAR"));
    g->addWidget(cmdGravar_, 3, 0, 1, 2);
    g->addWidget(cmdMotoq, 3, 2, 1, 2);
    g->addWidget(cmdEntreg, 3, 4, 1, 2);
    g->addWidget(cmdConsulta, 4, 0, 1, 2);
    g->addWidget(cmdConsOrc, 4, 2, 1, 2);
    g->addWidget(btnLogar, 4, 4, 1, 2);
    lblVersao_ = new QLabel;
    lblVersao_->setObjectName(QStringLiteral("LBL_VERSAO"));
    lblVersao_->setStyleSheet(QStringLiteral("color:blue;font-weight:bold"));
    g->addWidget(lblVersao_, 5, 0, 1, 6);
    InstalaEnterComoTab(this);

    ValidaAoSair(txtCod_, this, [this] { escolheMotoqueiro(); });
    connect(pesq, &QPushButton::clicked, this, &JanelaMovMotoq::pesquisa);
    connect(grade_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { alternaMarca(grade_->linhaCorrente()); });
    connect(cmdGravar_, &QPushButton::clicked, this, &JanelaMovMotoq::Gravar);
    connect(cmdMotoq, &QPushButton::clicked, this, [this] { abreJanela<JanelaGlbMotoq>(this); });
    connect(cmdEntreg, &QPushButton::clicked, this, [this] { abreJanela<JanelaMotoqEntreg>(this); });
    connect(cmdConsulta, &QPushButton::clicked, this, [this] { abreJanela<JanelaConsultaSaida>(this); });
    connect(cmdConsOrc, &QPushButton::clicked, this, [this] { abreJanela<JanelaConsultaOrc>(this); });
    connect(btnLogar, &QPushButton::clicked, this, [] { MostraLogin(); });
}

bool JanelaMovMotoq::carrega() {
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"));
    estado().cdEmp = 1;
    filial_ = FilialDefault();
    estado().cdFilial = qint16(filial_);
    Limpar();
    // Branch 0 is taken as not configured: the message names the section and key to fill in, and
    // the program is then ended.
    if (filial_ == 0) {
        MsgInformacao(QStringLiteral("Código da filial não informada no arquivo de configuração \"VELA2.INI\".\n"
                                     "Coloque no caminho: \n[Outros Parametros]\n"
                                     "Filial Default=\"Código da filial\""));
        EncerraPrograma();
    }
    GravaVersao(filial_, VersaoMotoqueiros());
    return true;
}

void JanelaMovMotoq::Limpar() {
    LimpaGrid(*grade_);
    // Column 4 holds cdMov; zero width hides it from the user while Gravar can still read it.
    grade_->defineLargura(4, 0);
    marcas_.clear();
    txtCod_->setText(QStringLiteral("00000"));
    lblMot_->clear();
    lblVersao_->setText(VersaoMotoqueiros());
    // Saving stays disabled until escolheMotoqueiro has listed at least one departure.
    cmdGravar_->setEnabled(false);
}

void JanelaMovMotoq::pesquisa() {
    if (!PesquisaMotoqueiro())
        return;
    // The search answers through estado().retornos; the code then takes the same path as a typed
    // one.
    txtCod_->setText(estado().retornos[0].toString());
    escolheMotoqueiro();
}

void JanelaMovMotoq::escolheMotoqueiro() {
    const std::optional<qint32> codigo = CodigoMotoqueiro(txtCod_->text());
    if (!codigo || *codigo == 0) {
        txtCod_->setText(QStringLiteral("0000"));
        return;
    }
    const std::optional<QString> nome = NomeMotoqueiro(*codigo);
    if (!nome) {
        MsgInformacao(QStringLiteral("Motoqueiro não encontrado."));
        txtCod_->clear();
        DaFoco(txtCod_);
        return;
    }
    txtCod_->setText(QStringLiteral("%1").arg(*codigo, 5, 10, QLatin1Char('0')));
    lblMot_->setText(*nome);
    DaFoco(grade_);
    // The old rows and marks go together, before the read, so no mark of the previous rider can be
    // applied to the new list.
    LimpaGrid(*grade_);
    marcas_.clear();
    CursorEspera();
    // ok tells an empty result from a failed read: the no-records message appears only when the
    // read worked, and both cases reset the window.
    bool ok = false;
    const QList<SaidaAberta> saidas = SaidasAbertas(filial_, *codigo, &ok);
    CursorPadrao();
    if (saidas.isEmpty()) {
        if (ok)
            MsgInformacao(QStringLiteral("Não há registros para estes critérios. "));
        DaFoco(txtCod_);
        Limpar();
        return;
    }
    {
        PreenchimentoGrade p(*grade_);
        for (const SaidaAberta& s : saidas) {
            grade_->adicionaLinha({QStringLiteral("%1").arg(s.cdCx, 4, 10, QLatin1Char('0')), QString::number(s.nrEcf),
                                   s.dtSaida.toString(QStringLiteral("dd/MM/yyyy")), MarcaVazia,
                                   QString::number(s.cdMov)});
            marcas_ << false;
        }
        // Row 1 was there before the loop. Removing it moves the first departure up to row 1,
        // where it matches marcas_[0]; left in place, the marks would apply to the wrong rows.
        grade_->removeLinha(1);
    }
    cmdGravar_->setEnabled(true);
}

void JanelaMovMotoq::alternaMarca(int linha) {
    bool numero = false;
    grade_->texto(linha, 0).toInt(&numero);
    // The number test on the first cell and the row limits together shut out the header and any
    // row that has no departure behind it.
    if (linha < 1 || linha > marcas_.size() || !numero)
        return;
    // Taking a mark off needs no deadline check; only setting one does.
    if (marcas_[linha - 1]) {
        marcas_[linha - 1] = false;
        grade_->defineTexto(linha, 3, MarcaVazia);
        return;
    }
    // The pattern has to match the one used to fill the column, or the date comes back invalid.
    // The deadline is judged on dates without a time of day, with today taken from the server and
    // not from this computer.
    const QDate saida = QDate::fromString(grade_->texto(linha, 2), QStringLiteral("dd/MM/yyyy"));
    if (!DentroPrazoFechamento(saida, MomentoServidor().date())) {
        MsgInformacao(QStringLiteral("Prazo para fechamento maior que 72 horas. Saída não poderá ser fechada."));
        return;
    }
    marcas_[linha - 1] = true;
    grade_->defineTexto(linha, 3, MarcaFeita);
}

void JanelaMovMotoq::Gravar() {
    if (!CodigoMotoqueiro(txtCod_->text())) {
        MsgInconsistencia(QStringLiteral("Código do motoqueiro inválido!"));
        DaFoco(txtCod_);
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja salvar o registro atual?")))
        return;
    QList<qint32> codigos;
    // Row i + 1 goes with marcas_[i]: with marks false, true, true the codes come from rows 2 and
    // 3.
    for (int i = 0; i < marcas_.size(); ++i)
        if (marcas_[i])
            codigos << grade_->texto(i + 1, 4).toInt();
    if (codigos.isEmpty()) {
        MsgInformacao(QStringLiteral("Marque pelo menos uma entrega para efetivar a chegada do motoqueiro."));
        return;
    }
    // A negative answer means failure; the marks stay as they are, so the user can try again.
    if (GravaRetornos(filial_, codigos, VersaoMotoqueiros()) < 0)
        return;
    MsgInformacao(QStringLiteral("Registro gravado com sucesso."));
    DaFoco(txtCod_);
    // Limpar empties the list and disables the button, so the departures just closed can't be sent
    // a second time from here.
    Limpar();
}

// Space flips the mark like a double-click. The key is consumed here, so the grid doesn't react to
// it as well.
bool JanelaMovMotoq::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == grade_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space) {
        alternaMarca(grade_->linhaCorrente());
        return true;
    }
    return QWidget::eventFilter(alvo, evento);
}

} // namespace tarimo
