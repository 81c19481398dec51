/*
 * Registers a rider's departure for one store sale, looked up by branch, till, coupon and date.
 * The rider's code, typed or picked in the search, goes through saiCodigo, which fills in the
 * name; grava then reads the boxes, hands them to RegistraSaida and turns its answer into a
 * cleared form, a note or a move of the focus. carrega comes first, since it sets the branch used
 * in the request and opens the connection when needed.
 */
#include "riders/JanelaMotoqEntreg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Entrada.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Pesquisas.h"
#include "riders/Comum.h"
#include "riders/Entregas.h"
#include "riders/Motoqueiros.h"

namespace tarimo {

namespace {
// The box is returned without a parent; the dialog takes ownership when it is added to the layout.
QLineEdit* caixaNumero(const QString& nome) {
    auto* c = new QLineEdit;
    c->setObjectName(nome);
    c->setMaximumWidth(90);
    InstalaFiltraTecla(c, true);
    InstalaSelecionaTexto(c);
    return c;
}
} // namespace

JanelaMotoqEntreg::JanelaMotoqEntreg(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("MOTOQ_ENTREG"));
    setWindowTitle(QStringLiteral("Cadastro de entrega"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* g = new QGridLayout(this);
    txtCod_ = caixaNumero(QStringLiteral("TXT_COD"));
    auto* pesq = new QPushButton(QStringLiteral("..."));
    pesq->setObjectName(QStringLiteral("CMD_PESQ_MOT"));
    pesq->setMaximumWidth(30);
    lblMot_ = new QLabel;
    lblMot_->setObjectName(QStringLiteral("LBL_MOT"));
    mskDtSai_ = CriaCaixaData(QStringLiteral("MSK_DT_SAI"));
    txtCx_ = caixaNumero(QStringLiteral("TXT_CX"));
    txtEcf_ = caixaNumero(QStringLiteral("TXT_ECF"));
    lblVlrVd_ = new QLabel;
    lblVlrVd_->setObjectName(QStringLiteral("LBL_VLR_VD"));
    lblNrOrc_ = new QLabel;
    lblNrOrc_->setObjectName(QStringLiteral("LBL_NR_ORC"));
    lblInfo_ = new QLabel;
    lblInfo_->setObjectName(QStringLiteral("LBL_INFO"));
    lblInfo_->setStyleSheet(QStringLiteral("color:blue"));
    auto* gravar = new QPushButton(QStringLiteral("&Gravar"));
    gravar->setObjectName(QStringLiteral("CMD_GRAVAR"));
    g->addWidget(new QLabel(QStringLiteral("Motoqueiro")), 0, 0);
    g->addWidget(txtCod_, 0, 1);
    g->addWidget(pesq, 0, 2);
    g->addWidget(lblMot_, 0, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Data Venda")), 1, 0);
    g->addWidget(mskDtSai_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Caixa")), 2, 0);
    g->addWidget(txtCx_, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Nr. Cupom")), 3, 0);
    g->addWidget(txtEcf_, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor cupom")), 1, 3);
    g->addWidget(lblVlrVd_, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Orçamento")), 2, 3);
    g->addWidget(lblNrOrc_, 2, 4);
    g->addWidget(lblInfo_, 4, 0, 1, 5);
    g->addWidget(gravar, 5, 4);
    InstalaEnterComoTab(this);

    ValidaAoSair(txtCod_, this, [this] { saiCodigo(); });
    connect(pesq, &QPushButton::clicked, this, &JanelaMotoqEntreg::pesquisa);
    AoTerminarEdicao(mskDtSai_, this, [this] {
        const QDate d = DataDaCaixa(mskDtSai_);
        // Text that is not a valid date stays as typed, and grava refuses it later.
        if (d.isValid())
            mskDtSai_->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    });
    connect(gravar, &QPushButton::clicked, this, &JanelaMotoqEntreg::grava);
}

void JanelaMotoqEntreg::carrega() {
    filial_ = FilialDefault();
    CentralizaForm(this);
    Limpar();
}

void JanelaMotoqEntreg::Limpar() {
    txtCod_->clear();
    lblMot_->clear();
    lblInfo_->clear();
    lblNrOrc_->clear();
    lblVlrVd_->clear();
    txtCx_->clear();
    txtEcf_->clear();
    // The connection is opened before the server is asked for the date, so the form starts from
    // the server's day rather than this computer's.
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"));
    mskDtSai_->setText(MomentoServidor().date().toString(QStringLiteral("dd/MM/yyyy")));
}

void JanelaMotoqEntreg::pesquisa() {
    if (!PesquisaMotoqueiro())
        return;
    txtCod_->setText(estado().retornos[0].toString());
    // Setting the text moves no focus, so the check that normally runs on leaving the box is
    // called directly.
    saiCodigo();
}

void JanelaMotoqEntreg::saiCodigo() {
    const std::optional<qint32> codigo = CodigoMotoqueiro(txtCod_->text());
    // An unreadable or zero code passes in silence, so the user can leave the box without a
    // message.
    if (!codigo || *codigo == 0)
        return;
    if (const std::optional<QString> nome = NomeMotoqueiro(*codigo)) {
        txtCod_->setText(QStringLiteral("%1").arg(*codigo, 5, 10, QLatin1Char('0')));
        lblMot_->setText(*nome);
        DaFoco(txtCx_);
    } else {
        MsgInformacao(QStringLiteral("Motoqueiro não encontrado."));
        DaFoco(txtCod_);
    }
}

void JanelaMotoqEntreg::grava() {
    const auto falha = [](const QString& texto, QWidget* foco) {
        MsgInconsistencia(texto);
        DaFoco(foco);
    };
    // CodigoMotoqueiro serves as the number reader for the till and the coupon too. The four
    // values are read first and then tested one by one, so only the first bad one is reported and
    // gets the focus.
    const std::optional<qint32> motoqueiro = CodigoMotoqueiro(txtCod_->text());
    const std::optional<qint32> caixa = CodigoMotoqueiro(txtCx_->text());
    const std::optional<qint32> cupom = CodigoMotoqueiro(txtEcf_->text());
    const QDate data = DataDaCaixa(mskDtSai_);
    if (!motoqueiro)
        return falha(QStringLiteral("Código do motoqueiro inválido."), txtCod_);
    if (!caixa)
        return falha(QStringLiteral("Caixa inválido."), txtCx_);
    if (!cupom)
        return falha(QStringLiteral("Cupom inválido."), txtEcf_);
    if (!data.isValid())
        return falha(QStringLiteral("Data da venda invalida."), mskDtSai_);
    // the previous coupon's value never stands beside this one's questions
    lblNrOrc_->clear();
    lblVlrVd_->clear();
    // RegistraSaida receives this inside the request and can show the sale while it is still
    // working. It replaces the typed date with the sale's own and leaves lblNrOrc_ blank when
    // nrOrc is 0.
    const auto mostraVenda = [this](const VendaLoja& v) {
        mskDtSai_->setText(v.dtVd.toString(QStringLiteral("dd/MM/yyyy")));
        lblNrOrc_->setText(v.nrOrc == 0 ? QString() : QString::number(v.nrOrc));
        lblVlrVd_->setText(v.vlrLiqVd.ptBr());
    };
    CursorEspera();
    PedidoSaida pedido{filial_, *motoqueiro, *caixa, *cupom, data, mostraVenda};
    const RespostaSaida r = RegistraSaida(pedido, VersaoMotoqueiros());
    CursorPadrao();
    // This covers an answer whose sale was not shown yet; if the callback already ran for it, the
    // same texts are just set again.
    if (r.venda)
        mostraVenda(*r.venda);
    switch (r.resultado) {
    // Only a saved departure clears the form, rider included; the other outcomes keep the boxes
    // filled so that they can be corrected.
    case ResultadoSaida::Gravada:
        Limpar();
        break;
    // When the sale or the till is the problem, the user starts again from the till box; the next
    // group goes back to the coupon.
    case ResultadoSaida::VendaNaoEncontrada:
    case ResultadoSaida::CaixaInvalido:
        DaFoco(txtCx_);
        break;
    case ResultadoSaida::NaoAutorizada:
    case ResultadoSaida::CupomInvalido:
    case ResultadoSaida::SemOrcamento:
        DaFoco(txtEcf_);
        break;
    case ResultadoSaida::JaCadastrada:
        lblInfo_->setText(r.informacao);
        break;
    default:
        break;
    }
}

} // namespace tarimo
