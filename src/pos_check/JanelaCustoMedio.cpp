/*
 * Computes average entry costs for the marked branches and period and lets the user open the
 * invoices behind a result row. The button runs Valida() and then Gerar(), which fills the result
 * grid; a double-click passes the row to Detalha(), which fills a second grid on a panel laid over
 * the first. The rows carry their branch in a zero-width column, and that is how Detalha() knows
 * which branch to query. Both grids keep an empty first row after LimpaGrid(), which the filling
 * code removes once real rows exist.
 */
#include "pos_check/JanelaCustoMedio.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"

namespace tarimo {

namespace {

// An unfinished or impossible date gives an invalid QDate; ValidaCustoMedio() is what judges it,
// so no check is made here.
QDate leData(const QLineEdit* caixa) {
    return QDate::fromString(caixa->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Must match both the fifth caption given to defineFormato() and the fifth cell that Gerar() adds;
// Detalha() reads the branch from this position.
constexpr int ColunaFilial = 4; // hidden: the row's branch

} // namespace

JanelaCustoMedio::JanelaCustoMedio(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("FRM_RECALC_CUSTO_MD"));
    setWindowTitle(QStringLiteral("Recalculo do custo médio"));
    auto* g = new QGridLayout(this);
    lstFilial_ = new QListWidget(this);
    lstFilial_->setObjectName(QStringLiteral("LST_FILIAL"));
    TornaListaDeMarcar(lstFilial_);
    chkFiliais_ = new QCheckBox(QStringLiteral("Todas as filiais"), this);
    chkFiliais_->setObjectName(QStringLiteral("CHK_FILIAIS"));
    auto* tipo = new QGroupBox(QStringLiteral("Tipo de geração"), this);
    auto* tl = new QVBoxLayout(tipo);
    auto* optEntrada = new QRadioButton(QStringLiteral("Com a média do custo entrada"), tipo);
    auto* optCrono = new QRadioButton(QStringLiteral("Com ordem cronológica"), tipo);
    // These two stay visible but cannot be picked, and no member keeps them. The XML average is
    // the one option the user can select.
    optEntrada->setEnabled(false);
    optCrono->setEnabled(false);
    optMedia_ = new QRadioButton(QStringLiteral("Media de entrada pelo XML importado"), tipo);
    optMedia_->setObjectName(QStringLiteral("OptionMediaXML"));
    tl->addWidget(optEntrada);
    tl->addWidget(optCrono);
    tl->addWidget(optMedia_);
    auto* periodo = new QGroupBox(QStringLiteral("Informe a período para o recalculo"), this);
    auto* pl = new QGridLayout(periodo);
    mskIni_ = new QLineEdit(periodo);
    mskIni_->setObjectName(QStringLiteral("MSK_DT_INI"));
    mskIni_->setInputMask(QStringLiteral("99/99/9999"));
    mskFim_ = new QLineEdit(periodo);
    mskFim_->setObjectName(QStringLiteral("MSK_DT_FIM"));
    mskFim_->setInputMask(QStringLiteral("99/99/9999"));
    pl->addWidget(new QLabel(QStringLiteral("Data inicial"), periodo), 0, 0);
    pl->addWidget(mskIni_, 1, 0);
    pl->addWidget(new QLabel(QStringLiteral("Data final"), periodo), 0, 1);
    pl->addWidget(mskFim_, 1, 1);
    auto* gerar = new QPushButton(QStringLiteral("&Gerar"), this);
    gerar->setObjectName(QStringLiteral("CMD_GERAR"));
    auto* copia = new QPushButton(QStringLiteral("Copiar"), this);
    copia->setObjectName(QStringLiteral("Cmd_Copia"));
    pb_ = new QProgressBar(this);
    pb_->setObjectName(QStringLiteral("PB"));
    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("LBL_INFO_PROGRES"));
    resultado_ = new Grade(this);
    resultado_->setObjectName(QStringLiteral("MSHFlexGrid4"));
    // The order of the captions fixes the column numbers used elsewhere: 0 for the product code, 1
    // for its description and 4 for the branch.
    resultado_->defineFormato(QStringLiteral(">Código  |<Descrição do produto                     |>Vlr medio "
                                             "entrada|^Forma entrada|Filial"));
    resultado_->defineLargura(ColunaFilial, 0);
    LimpaGrid(*resultado_);
    painel_ = new QFrame(this);
    painel_->setObjectName(QStringLiteral("PForm1"));
    painel_->setFrameShape(QFrame::Panel);
    // The panel lies over the result grid: it paints its own background, or
    // the grid's header would show through its caption.
    painel_->setAutoFillBackground(true);
    auto* pv = new QVBoxLayout(painel_);
    tituloPainel_ = new QLabel(QStringLiteral("Detalhamento de produto"), painel_);
    detalhe_ = new Grade(painel_);
    detalhe_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    detalhe_->defineFormato(
        QStringLiteral(">Código  |<Fornecedor                         |>Nr nota fiscal|^Data emissao"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), painel_);
    fechar->setObjectName(QStringLiteral("CmdFechar"));
    pv->addWidget(tituloPainel_);
    pv->addWidget(detalhe_);
    pv->addWidget(fechar);
    g->addWidget(lstFilial_, 0, 0, 3, 1);
    g->addWidget(chkFiliais_, 3, 0);
    g->addWidget(tipo, 0, 1);
    g->addWidget(periodo, 1, 1);
    g->addWidget(gerar, 2, 1);
    g->addWidget(copia, 3, 1);
    g->addWidget(resultado_, 4, 0, 1, 2);
    g->addWidget(pb_, 5, 0);
    g->addWidget(lblInfo_, 5, 1);
    // Same cell and span as the result grid, so showing the panel covers the grid without moving
    // the rest of the layout.
    g->addWidget(painel_, 4, 0, 1, 2);
    painel_->hide();

    // The clicked signal comes from the user's action, not from setChecked(). That is why
    // carrega() clears the marks itself after resetting the box and the option.
    connect(chkFiliais_, &QCheckBox::clicked, this, [this](bool marcado) { MarcaLista(lstFilial_, marcado); });
    connect(optMedia_, &QRadioButton::clicked, this, [this] { MarcaLista(lstFilial_, false); });
    // Rows on show belong to the branches marked before the click, so they are emptied as soon as
    // the choice changes.
    connect(lstFilial_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        SelecaoUnica(lstFilial_, lstFilial_->row(item));
        LimpaGrid(*resultado_);
    });
    connect(gerar, &QPushButton::clicked, this, [this] {
        if (Valida())
            Gerar();
    });
    connect(copia, &QPushButton::clicked, this, [this] { CopiaGrid(*resultado_); });
    // The view counts data rows from 0, while the grid's own numbering gives 0 to the header: view
    // row 0 becomes Detalha(1).
    connect(resultado_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { Detalha(i.row() + 1); });
    connect(fechar, &QPushButton::clicked, painel_, &QWidget::hide);
}

// The connection is tried just when it is closed. If it cannot be opened the result is false and
// no control has been touched.
bool JanelaCustoMedio::carrega() {
    if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")))
        return false;
    painel_->hide();
    LimpaGrid(*detalhe_);
    chkFiliais_->setChecked(false);
    lblInfo_->clear();
    // A range of 0 to 1 draws an idle, empty bar; 0 to 0 would make Qt show a moving busy
    // indicator.
    pb_->setRange(0, 1);
    pb_->setValue(0);
    // Written to the program's shared state, in step with the CD_EMP = 1 used to list the
    // branches.
    estado().cdEmp = 1;
    CarregaLista(lstFilial_, QStringLiteral("PRC_FILIAL"), QStringLiteral("NM_FANT"), QStringLiteral("CD_FILIAL"),
                 QStringLiteral("CD_EMP = 1"), QStringLiteral("NM_FANT"));
    MarcaLista(lstFilial_, false);
    optMedia_->setChecked(true);
    return true;
}

// The code comes from the item's user data, not its text. With no branch marked the list is empty,
// and validation handles that case.
QList<qint32> JanelaCustoMedio::filiaisSelecionadas() const {
    QList<qint32> f;
    for (int i = 0; i < lstFilial_->count(); ++i)
        if (ItemMarcado(lstFilial_->item(i)))
            f << lstFilial_->item(i)->data(Qt::UserRole).toInt();
    return f;
}

bool JanelaCustoMedio::Valida() {
    const ValidacaoCustoMedio v = ValidaCustoMedio(filiaisSelecionadas(), leData(mskIni_), leData(mskFim_));
    if (v == ValidacaoCustoMedio::Ok)
        return true;
    MsgInconsistencia(MensagemValidacao(v));
    switch (v) {
    case ValidacaoCustoMedio::SemFilial:
        lstFilial_->setFocus();
        break;
    case ValidacaoCustoMedio::DataFinalInvalida:
        mskFim_->setFocus();
        break;
    // The initial date box takes the focus for whatever result is neither a lacking branch nor a
    // bad final date.
    default:
        mskIni_->setFocus();
    }
    return false;
}

// Expects Valida() to have passed, as the button ensures. The window is disabled while the query
// and the filling run, and is enabled again whether or not the generation succeeded.
void JanelaCustoMedio::Gerar() {
    CursorEspera();
    setEnabled(false);
    LimpaGrid(*resultado_);
    pb_->setValue(0);
    QList<LinhaCustoMedio> linhas;
    if (GeraCustoMedio(filiaisSelecionadas(), leData(mskIni_), leData(mskFim_), linhas)) {
        // The lower bound of 1 matters when nothing is found: a maximum of 0 would turn the bar
        // into a busy indicator.
        pb_->setRange(0, std::max<int>(1, int(linhas.size())));
        PreenchimentoGrade p(*resultado_);
        for (const LinhaCustoMedio& l : linhas) {
            resultado_->adicionaLinha({QStringLiteral("%1").arg(l.produto, 6, 10, QLatin1Char('0')), l.descricao,
                                       l.porUnidade.ptBr(), l.embalagem, QString::number(l.filial)});
            pb_->setValue(pb_->value() + 1);
        }
        // Three results over the header and the empty row make 5 rows, and removing row 1 leaves
        // 4. With no results there are 2 rows and the empty one stays.
        if (resultado_->linhas() > 2)
            resultado_->removeLinha(1); // the empty row LimpaGrid left
    }
    pb_->setValue(0);
    setEnabled(true);
    CursorPadrao();
}

// The product number is read back from its padded text, "000042" giving 42. The empty row has no
// text, converts to 0 and is ignored.
void JanelaCustoMedio::Detalha(int linha) {
    const qint32 produto = resultado_->texto(linha, 0).toInt();
    if (produto == 0)
        return;
    LimpaGrid(*detalhe_);
    QList<NotaCustoMedio> notas;
    const qint32 filial = resultado_->texto(linha, ColunaFilial).toInt();
    // With a failed read or no invoices the panel is not brought up. The period is read again from
    // the date boxes.
    if (!DetalheCustoMedio(filial, produto, leData(mskIni_), leData(mskFim_), notas) || notas.isEmpty())
        return;
    tituloPainel_->setText(
        QStringLiteral("Detalhamento produto.: %1 - %2").arg(resultado_->texto(linha, 0), resultado_->texto(linha, 1)));
    {
        // Filled as one step, so the columns widen to the suppliers' names.
        PreenchimentoGrade preenchimento(*detalhe_);
        for (const NotaCustoMedio& n : notas)
            detalhe_->adicionaLinha({QStringLiteral("%1").arg(n.fornecedor, 6, 10, QLatin1Char('0')), n.razao,
                                     QStringLiteral("%1").arg(n.nota, 6, 10, QLatin1Char('0')),
                                     n.emissao.toString(QStringLiteral("dd/MM/yyyy"))});
        if (detalhe_->linhas() > 2)
            detalhe_->removeLinha(1);
    }
    // Panel and result grid share a layout cell, so being visible is not enough: raise() puts the
    // panel on top.
    painel_->show();
    painel_->raise();
}

} // namespace tarimo
