/*
 * Drives the check-out of a restock order: the operator loads an order, scans products against it
 * and saves once the quantities match. The working state lives in conf_; after a change the
 * methods here redraw the grids, totals and warnings from it, so the grids are a view of conf_ and
 * not a second copy to edit. The flag lendo_ separates browsing from scanning and decides which
 * controls are enabled. Keys arrive through eventFilter, which offers them to the window's
 * shortcuts before the individual boxes. The usual order is carrega, CarregaRessuprimento,
 * AlternaLeitura to start, LeProduto per code, AlternaLeitura to stop, then GravaChekOut.
 */
#include "stock/JanelaConferenciaRessuprimento.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "core/acesso/Login.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "core/servicos/Player.h"
#include "core/servicos/PreferenciasUsuario.h"
#include "stock/AlertaConferencia.h"
#include "stock/JanelaCodigosEncontrados.h"

namespace tarimo {

namespace {

using R = ConferenciaRessuprimento::Resultado;

// The label names what the next F12 will do, not the present state: while lendo_ is false it shows
// the first text in red, while true the second in black.
const QString TextoIniciar = QStringLiteral("Iniciar Leitura de produtos [F12]");
const QString TextoFinalizar = QStringLiteral("Finalizar Leitura de produtos [F12]");
const QString PedidoLiberado = QStringLiteral("PEDIDO LIBERADO");
const QString PedidoSemLiberacao = QStringLiteral("PEDIDO SEM LIBERAÇÃO");
const QString AvisoFaturado = QStringLiteral("Ressuprimento faturado ou com pré-fatura gerada");
const QString ErroConfirmacao = QStringLiteral("Erro na confirmação!");

// Column 5 of the item grid: the status picture, centred, instead of its text
// ("1" pending, "0" settled).
class DelegadoFigura : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Works on a copy of the option: the text is taken out and blanked, the style draws the
    // background and selection as for an ordinary cell, and the picture goes on top.
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, i);
        const QString t = o.text;
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p);
        // The blank filler row of an empty grid has no status, so it gets no picture.
        if (t.isEmpty())
            return;
        // Only "0" counts as settled; another state number, such as that of a product outside the
        // list, shows the pending picture.
        const QPixmap f = t == QLatin1String("0") ? FiguraValidado() : FiguraPendente();
        // Half the picture's size is taken off the cell's centre, so a 16 by 16 picture starts 8
        // pixels left of and above it.
        p->drawPixmap(o.rect.center() - QPoint(f.width() / 2, f.height() / 2), f);
    }
};

// Pads to six digits, 42 becoming "000042"; a longer number is kept whole, not cut.
QString seis(qint32 n) {
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

QLabel* rotulo(const QString& nome, QWidget* pai, const QString& texto = QString()) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

QLineEdit* caixa(const QString& nome, QWidget* pai, int maximo) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    c->setMaxLength(maximo);
    return c;
}

// Qt gives the main Return key and the keypad Enter different codes, and scanners or operators may
// send either.
bool ehEnter(const QKeyEvent* k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// Reads the leading digits only: "12a3" gives 12, while an empty text, "abc" or "-5" gives 0.
// Callers therefore treat 0 as "no number". At most 18 digits are converted, because a 19-digit
// number could exceed qint64 and the conversion would then fail.
qint64 valorNumerico(const QString& texto) {
    const QString t = texto.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isDigit())
        ++n;
    return t.left(qMin(n, 18)).toLongLong();
}

} // namespace

// A function-local static: one player shared by all windows of this class, built at the first
// call.
Player& JanelaConferenciaRessuprimento::player() {
    static Player unico;
    return unico;
}

// login_ holds the login step as a callable, with MostraLogin as its default; carrega runs it
// last, and skips it when empty.
JanelaConferenciaRessuprimento::JanelaConferenciaRessuprimento(QWidget* pai) : QWidget(pai), login_(MostraLogin) {
    player(); // the alert player exists from the first window on
    monta();
}

JanelaConferenciaRessuprimento::~JanelaConferenciaRessuprimento() = default;

// Called once, from the constructor. Widgets come first, then timers and connections, and the
// event filters last, since these can only be put on widgets that already exist.
void JanelaConferenciaRessuprimento::monta() {
    setObjectName(QStringLiteral("EST_PROD_TRANSF_CONF"));
    setWindowTitle(QStringLiteral("Estoque - Chek Out de mercadorias do ressuprimento"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* raiz = new QVBoxLayout(this);
    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    raiz->addWidget(frame1_);
    auto* g = new QGridLayout(frame1_);

    QFont negrito = font();
    negrito.setBold(true);
    txtCdTransf_ = caixa(QStringLiteral("TXT_CD_TRANSF"), frame1_, 10);
    txtCdTransf_->setFont(negrito);
    txtCdTransf_->setAlignment(Qt::AlignRight);
    InstalaFiltraTecla(txtCdTransf_, true);
    InstalaSelecionaTexto(txtCdTransf_);
    lblDtTransf_ = rotulo(QStringLiteral("LBL_DT_TRANSF"), frame1_);
    lblStatus_ = rotulo(QStringLiteral("LBL_STATUS"), frame1_);
    lblCdFilial_ = rotulo(QStringLiteral("LBL_CD_FILIAL"), frame1_);
    lblNmFant_ = rotulo(QStringLiteral("LBL_NM_FANT"), frame1_);
    cboOrdenacao_ = new QComboBox(frame1_);
    cboOrdenacao_->setObjectName(QStringLiteral("CboOrdenacao"));
    // Its choices ("1 - Endereço"…) are read whole, whatever the frame's layout leaves.
    cboOrdenacao_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txtCdProd_ = caixa(QStringLiteral("TXT_CD_PROD"), frame1_, 20);
    lblDsProd_ = rotulo(QStringLiteral("LBL_DS_PROD"), frame1_);
    txtQuant_ = caixa(QStringLiteral("TXT_QUANT"), frame1_, 6);
    // The operator does not type here. The quantity comes from the "*" key in teclaCodigoProduto
    // or from a closed box in LeProduto, and goes back to 1 after a product is handled.
    txtQuant_->setReadOnly(true);
    lblInfIni_ = rotulo(QStringLiteral("LBL_INF_INI"), frame1_);
    lblInfIni_->setFont(negrito);
    lblInf_ = rotulo(QStringLiteral("LBL_INF"), frame1_);
    lblInf_->setFont(negrito);
    lblForaLista_ = rotulo(QStringLiteral("LBL_INF_PROD_N_LISTA"), frame1_,
                           QStringLiteral("Checagem em andamento com produtos que não constam no ressuprimento."));
    lblForaLista_->setStyleSheet(QStringLiteral("color: red"));
    lblQtdeMaior_ =
        rotulo(QStringLiteral("LBL_INF_PROD_QTDE_MAIOR"), frame1_,
               QStringLiteral("Checagem em andamento com produtos com a qtde superior a informada no ressuprimento."));
    // the warnings blink: hidden, they keep their room, so the grids under
    // them do not jump up and down every second
    for (QLabel* aviso : {lblForaLista_, lblQtdeMaior_}) {
        QSizePolicy politica = aviso->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        aviso->setSizePolicy(politica);
    }

    grade1_ = new Grade(frame1_);
    grade1_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    // The column order is a contract with preencheItens, which writes by position. Column 5
    // carries the state number that DelegadoFigura turns into a picture, and column 6, the product
    // code, is given no width in Limpar.
    grade1_->defineFormato(QStringLiteral("> Código produto|^Endereço  |< Descrição do produto                      "
                                          "|> Quantidade|> Confirmada|^ Sts      |Cd_Prod|>Estoque     "));
    // The grid does not take ownership of a delegate, so the parent passed here is what deletes
    // it.
    grade1_->setItemDelegateForColumn(5, new DelegadoFigura(grade1_));
    grade1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade4_ = new Grade(frame1_);
    grade4_->setObjectName(QStringLiteral("MSHFlexGrid4"));
    grade4_->defineFormato(QStringLiteral("> Código   |< Descrição do produto                         |> QtdePed|"
                                          "> QtdeConf|>CdProd"));
    grade2_ = new Grade(frame1_);
    grade2_->setObjectName(QStringLiteral("MSHFlexGrid2"));
    // Columns 0 and 5 hold the phase and control codes that ReaplicaFase reads back from the grid.
    // Limpar gives them zero width, so they must stay in place although the operator does not see
    // them.
    grade2_->defineFormato(
        QStringLiteral("|^ Ord|< Usuário                                       |^ Conf. |>Tempo      |Controle"));
    grade2_->setSelectionBehavior(QAbstractItemView::SelectRows);

    lblNrProd_ = rotulo(QStringLiteral("LBL_NR_PROD"), frame1_);
    lblQtProd_ = rotulo(QStringLiteral("LBL_QT_PROD"), frame1_);
    lblQtProdVal_ = rotulo(QStringLiteral("LBL_QT_PROD_VAL"), frame1_);
    lblTempo_ = rotulo(QStringLiteral("LBL_TEMPO"), frame1_);
    progresso_ = new QProgressBar(frame1_);
    progresso_->setObjectName(QStringLiteral("ProgressBar1"));

    int l = 0;
    g->addWidget(new QLabel(QStringLiteral("Ressuprimento"), frame1_), l, 0);
    g->addWidget(txtCdTransf_, l, 1);
    g->addWidget(lblDtTransf_, l, 2);
    g->addWidget(lblStatus_, l, 3);
    g->addWidget(lblCdFilial_, l, 4);
    g->addWidget(lblNmFant_, l, 5);
    g->addWidget(cboOrdenacao_, l, 6);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Produto"), frame1_), l, 0);
    g->addWidget(txtCdProd_, l, 1);
    g->addWidget(lblDsProd_, l, 2, 1, 3);
    g->addWidget(txtQuant_, l, 5);
    g->addWidget(lblTempo_, l, 6);
    ++l;
    g->addWidget(lblInfIni_, l, 0, 1, 3);
    g->addWidget(lblInf_, l, 3, 1, 4);
    ++l;
    g->addWidget(grade1_, l, 0, 1, 5);
    g->addWidget(grade2_, l, 5, 1, 2);
    ++l;
    g->addWidget(grade4_, l, 0, 1, 5);
    ++l;
    g->addWidget(lblForaLista_, l, 0, 1, 7);
    ++l;
    g->addWidget(lblQtdeMaior_, l, 0, 1, 7);
    ++l;
    g->addWidget(lblNrProd_, l, 0);
    g->addWidget(lblQtProd_, l, 1);
    g->addWidget(lblQtProdVal_, l, 2);
    g->addWidget(progresso_, l, 3, 1, 4);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("F2 - Gravar"), frame1_), l, 0);
    g->addWidget(new QLabel(QStringLiteral("F3 - Limpa a tela"), frame1_), l, 1);
    g->addWidget(new QLabel(QStringLiteral("Tecle \"A\" para alterar a quantidade de produtos"), frame1_), l, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Tecle \"L\" para informar número de lacre e volumes"), frame1_), l, 4, 1,
                 3);

    // floating panels, outside Frame1 so that they stay usable while it is frozen
    pfAlteracao_ = new QFrame(this);
    pfAlteracao_->setObjectName(QStringLiteral("PFAlteracaoRessuprimento"));
    pfAlteracao_->setFrameShape(QFrame::Panel);
    pfAlteracao_->setAutoFillBackground(true);
    {
        auto* v = new QVBoxLayout(pfAlteracao_);
        v->addWidget(new QLabel(QStringLiteral("Alteração da quantidade do produto no ressuprimento"), pfAlteracao_));
        txtCdProdAlt_ = caixa(QStringLiteral("TXT_CD_PROD_ALT"), pfAlteracao_, 20);
        lblDsProdAlt_ = rotulo(QStringLiteral("LBL_DS_PROD_ALT"), pfAlteracao_);
        txtQuantAlt_ = caixa(QStringLiteral("TXT_QUANT_ALT"), pfAlteracao_, 6);
        v->addWidget(txtCdProdAlt_);
        v->addWidget(lblDsProdAlt_);
        v->addWidget(txtQuantAlt_);
        v->addWidget(new QLabel(QStringLiteral("ESC para sair da tela de alteração do ressuprimento"), pfAlteracao_));
    }
    pfLacre_ = new QFrame(this);
    pfLacre_->setObjectName(QStringLiteral("PFInfLacre"));
    pfLacre_->setFrameShape(QFrame::Panel);
    pfLacre_->setAutoFillBackground(true);
    {
        auto* v = new QVBoxLayout(pfLacre_);
        v->addWidget(new QLabel(QStringLiteral("Informações diversas"), pfLacre_));
        txtLacre_ = caixa(QStringLiteral("TXT_LACRE"), pfLacre_, 30);
        txtQtdeVolume_ = caixa(QStringLiteral("TXT_QTDE_VOLUME"), pfLacre_, 30);
        InstalaFiltraTecla(txtQtdeVolume_, false);
        grade3_ = new Grade(pfLacre_);
        grade3_->setObjectName(QStringLiteral("MSHFlexGrid3"));
        grade3_->defineFormato(QStringLiteral("<Lacres Informados                "));
        lblQtLacre_ = rotulo(QStringLiteral("LBL_QT_LACRE"), pfLacre_);
        cmdGravar_ = new QPushButton(QStringLiteral("Gra&var"), pfLacre_);
        cmdGravar_->setObjectName(QStringLiteral("CmdGravar"));
        cmdInfFechar_ = new QPushButton(QStringLiteral("Fec&har"), pfLacre_);
        cmdInfFechar_->setObjectName(QStringLiteral("CmdInfFechar"));
        auto* legendaLacre = new QLabel(QStringLiteral("Lacre"), pfLacre_);
        legendaLacre->setBuddy(txtLacre_);
        auto* legendaVolume = new QLabel(QStringLiteral("Quantidade de volumes"), pfLacre_);
        legendaVolume->setBuddy(txtQtdeVolume_);
        v->addWidget(legendaLacre);
        v->addWidget(txtLacre_);
        v->addWidget(legendaVolume);
        v->addWidget(txtQtdeVolume_);
        v->addWidget(grade3_);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Total de lacres:"), pfLacre_));
        h->addWidget(lblQtLacre_);
        h->addWidget(cmdGravar_);
        h->addWidget(cmdInfFechar_);
        v->addLayout(h);
        v->addWidget(new QLabel(QStringLiteral("ALT + V para gravar o lacre"), pfLacre_));
        connect(cmdGravar_, &QPushButton::clicked, this, &JanelaConferenciaRessuprimento::GravaLacre);
        connect(cmdInfFechar_, &QPushButton::clicked, this, &JanelaConferenciaRessuprimento::fechaPainelLacre);
        // textEdited fires for typing only, so the setText below does not call this again. setText
        // moves the cursor to the end, hence the saved position: a letter typed in the middle of a
        // seal leaves the cursor there.
        connect(txtLacre_, &QLineEdit::textEdited, this, [this](const QString& t) {
            const int pos = txtLacre_->cursorPosition();
            txtLacre_->setText(t.toUpper());
            txtLacre_->setCursorPosition(pos);
        });
    }
    pfAlteracao_->hide();
    pfLacre_->hide();

    // The loop runs over the addresses of the members because it assigns them. The timers are
    // created stopped, with a one-second period.
    for (auto* t : {&timer1_, &timer2_, &timer3_}) {
        *t = new QTimer(this);
        (*t)->setInterval(1000);
    }
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer3_->setObjectName(QStringLiteral("Timer3"));
    // The two warnings blink by toggling their visibility. Stopping a timer may leave its label on
    // or off, so the code that stops it also hides the label.
    connect(timer1_, &QTimer::timeout, this, [this] { lblForaLista_->setVisible(!lblForaLista_->isVisible()); });
    connect(timer2_, &QTimer::timeout, this, [this] { lblQtdeMaior_->setVisible(!lblQtdeMaior_->isVisible()); });
    connect(timer3_, &QTimer::timeout, this, &JanelaConferenciaRessuprimento::tickRelogio);

    // A text without a number becomes "0", and the order is loaded only when the number differs
    // from the one in conf_. With order 123 loaded, leaving the box with "0123" reads as 123 and
    // does not load again, so the count on screen is kept.
    ValidaAoSair(txtCdTransf_, this, [this] {
        if (valorNumerico(txtCdTransf_->text()) == 0 || !SoNumeros(txtCdTransf_->text()).size())
            txtCdTransf_->setText(QStringLiteral("0"));
        if (valorNumerico(txtCdTransf_->text()) != conf_.codigo())
            CarregaRessuprimento();
    });
    // A zero or unreadable quantity becomes 1, and the value is written back in the Brazilian
    // format, "3" becoming "3,00".
    AoTerminarEdicao(txtQuant_, this, [this] {
        Dinheiro q = quantidadeDigitada();
        if (q.zero())
            q = Dinheiro::deInteiro(1);
        txtQuant_->setText(q.ptBr());
    });
    // Stores the choice under the user's number and nothing more: the rows keep their order until
    // the next load or phase, which reads the combo box.
    connect(cboOrdenacao_, &QComboBox::currentIndexChanged, this, [this](int i) {
        PreferenciasUsuario().grava(QStringLiteral("EST_PROD_TRANSF\\CBOORDENACAO"), QString::number(estado().cdUsu),
                                    i);
    });
    // The model's rows start at 0 and the grid's at 1, below the header. An empty list still shows
    // one blank row, so the row is checked against the items before it is used as an index.
    connect(grade1_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.row() + 1 <= conf_.pendentes().size())
            abrePainelAlteracao(conf_.pendentes()[i.row()].cdProd);
    });
    connect(grade2_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { ReaplicaFase(i.row() + 1); });

    // the window sees every key first
    installEventFilter(this);
    // findChildren takes in nested widgets, but only those created so far. A control added after
    // this loop would miss the shortcuts and the queue used during a read.
    for (auto* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Mouse events on the cells reach the grid's viewport, not the grid itself; eventFilter looks
    // for the right click there.
    grade1_->viewport()->installEventFilter(this);
    resize(1000, 640);
}

// The connection is opened before Limpar and the login comes last, over a window that is already
// in its initial state.
void JanelaConferenciaRessuprimento::carrega() {
    move(0, 0);
    CursorEspera();
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral());
    Limpar();
    CursorPadrao();
    if (login_)
        login_();
}

// isHidden tells whether the panel itself was hidden, whatever the state of the window around it;
// isVisible would also be false while the window is not shown.
bool JanelaConferenciaRessuprimento::painelVisivel() const {
    return !pfAlteracao_->isHidden() || !pfLacre_->isHidden();
}

// An unreadable text counts as zero, which the callers replace with 1.
Dinheiro JanelaConferenciaRessuprimento::quantidadeDigitada() const {
    return Dinheiro::dePtBr(txtQuant_->text().trimmed()).value_or(Dinheiro());
}

// Brings the window back to its start: used on opening, after a successful save and by F3. Without
// a default branch in the ini file it warns, leaves the frame disabled and stops before the rest
// of the reset.
void JanelaConferenciaRessuprimento::Limpar() {
    LimpaGrid(*grade4_);
    grade4_->setEnabled(true);
    // Zero width keeps the two quantities and the plain product code in the grid but out of sight.
    for (int c : {2, 3, 4})
        grade4_->defineLargura(c, 0);
    frame1_->setEnabled(true);

    estado().cdEmp = 1;
    // A path set in the shared state wins over the default ini file.
    const QString ini = estado().caminhoIni.isEmpty() ? CaminhoArquivoIni() : estado().caminhoIni;
    // A missing or non-numeric entry reads as 0, which the test below takes as "no branch
    // configured".
    estado().cdFilial =
        qint16(valorNumerico(LeIni(QStringLiteral("Outros Parametros"), QStringLiteral("Filial Default"), ini)));
    if (estado().cdFilial == 0) {
        MsgAdvertencia(QStringLiteral("Informe a filial default no arquivo ini."));
        frame1_->setEnabled(false);
        return;
    }
    resolucao_.leModo();

    pfAlteracao_->hide();
    pfLacre_->hide();
    txtCdTransf_->setText(QStringLiteral("0000"));
    txtCdProd_->clear();
    txtCdProdAlt_->clear();
    txtQuantAlt_->clear();
    txtQuant_->setText(QStringLiteral("1,00"));
    for (auto* l : {lblNrProd_, lblQtProd_, lblQtProdVal_})
        l->setText(QStringLiteral("000000"));
    for (auto* l : {lblDtTransf_, lblCdFilial_, lblNmFant_, lblInf_, lblDsProd_, lblDsProdAlt_, lblStatus_})
        l->clear();
    lblInfIni_->setText(TextoIniciar);
    lblInfIni_->setStyleSheet(QStringLiteral("color: red"));
    lblInfIni_->show();
    lblForaLista_->hide();
    lblQtdeMaior_->hide();
    timer1_->stop();
    timer2_->stop();
    timer3_->stop();
    lblTempo_->setText(QStringLiteral("00:00:00"));

    // The state must be emptied and lendo_ dropped before aplicaEstadoLeitura below, which reads
    // both to decide what is enabled.
    conf_.limpa();
    lendo_ = false;

    LimpaGrid(*grade1_);
    LimpaGrid(*grade2_);
    grade1_->defineLargura(6, 0);
    grade2_->defineLargura(0, 0);
    grade2_->defineLargura(5, 0);
    aplicaEstadoLeitura();

    {
        // Refilling the list changes the current index, and the connected handler would store each
        // change as the user's preference. The blocker keeps this reset out of the preferences.
        const QSignalBlocker b(cboOrdenacao_);
        cboOrdenacao_->clear();
        cboOrdenacao_->addItems({QStringLiteral("0 - Descrição"), QStringLiteral("1 - Endereçamento")});
        // Index 1 is the order by address; CarregaRessuprimento and ReaplicaFase compare the index
        // with 1, so the entries must keep their positions.
        cboOrdenacao_->setCurrentIndex(1);
    }
    progresso_->setValue(0);
}

// While browsing, the order number and the grids are usable and the product box is not; while
// scanning it is the reverse. Call it after each change of lendo_ or of the loaded order.
void JanelaConferenciaRessuprimento::aplicaEstadoLeitura() {
    txtCdTransf_->setEnabled(!lendo_);
    txtQuant_->setEnabled(!lendo_);
    grade1_->setEnabled(!lendo_);
    grade2_->setEnabled(!lendo_);
    grade4_->setEnabled(!lendo_);
    txtCdProd_->setEnabled(lendo_);
    // For a released order the six controls follow lendo_ together, overriding the lines above:
    // before F12 even the order number is locked, and during a read the grids stay usable beside
    // the product box.
    if (conf_.liberado()) {
        for (QWidget* w :
             {static_cast<QWidget*>(txtCdTransf_), static_cast<QWidget*>(txtQuant_), static_cast<QWidget*>(grade1_),
              static_cast<QWidget*>(grade2_), static_cast<QWidget*>(grade4_), static_cast<QWidget*>(txtCdProd_)})
            w->setEnabled(lendo_);
    }
}

// Loads the typed order and redraws the whole window from it. When the load does not succeed, the
// grids are emptied, the number goes back to "0" and the focus returns to the box.
void JanelaConferenciaRessuprimento::CarregaRessuprimento() {
    CursorEspera();
    lblInf_->clear();
    progresso_->setValue(0);
    // The box takes ten digits, more than a qint32 can hold: 9999999999 is brought down to
    // 2147483647 instead of wrapping to another order's number.
    const qint32 codigo = qint32(qMin<qint64>(valorNumerico(txtCdTransf_->text()), 2147483647));
    // Goes round again only when the load failed and TrataErro returned true; any other result
    // leaves the loop or the method.
    for (;;) {
        const R r = conf_.carrega(codigo, cboOrdenacao_->currentIndex() == 1);
        if (r == R::Falhou && TrataErro(conf_.falha(), true, true))
            continue;
        if (r != R::Ok) {
            LimpaGrid(*grade1_);
            LimpaGrid(*grade2_);
            LimpaGrid(*grade4_);
            // Only an order that was not found gets this message; a failure has already gone
            // through TrataErro.
            if (r == R::NaoEncontrado)
                MsgNaoLocalizado();
            txtCdTransf_->setText(QStringLiteral("0"));
            DaFoco(txtCdTransf_);
            CursorPadrao();
            return;
        }
        break;
    }
    // a load leaves no phase open: the next read starts a new one
    timer3_->stop();
    lblTempo_->setText(QStringLiteral("00:00:00"));
    const auto& c = conf_.cabecalho();
    lblCdFilial_->setText(QStringLiteral("%1").arg(c.cdFilDest, 5, 10, QLatin1Char('0')));
    lblNmFant_->setText(c.nmFant);
    lblDtTransf_->setText(c.dtTransf.toString(QStringLiteral("dd/MM/yyyy")));
    lblStatus_->setText(ConferenciaRessuprimento::DescricaoStatus(c.status));
    mostraItens();
    mostraValidados();
    // AtualizaTotais writes lblInf_, so the texts for an invoiced or released order must come
    // after it or they would be overwritten.
    AtualizaTotais();
    SinalizaQtdeMaior();
    lblInfIni_->show();
    frame1_->setEnabled(true);
    // An invoiced order is shown but frozen: disabling the frame disables its children too, and
    // the setEnabled calls made later by aplicaEstadoLeitura do not lift that.
    if (conf_.faturado()) {
        lblInfIni_->hide();
        lblInf_->setText(c.status == 1 ? QStringLiteral("Geração de pré-faturas")
                                       : QStringLiteral("Faturamento já efetuado"));
        frame1_->setEnabled(false);
    }
    mostraFases();
    if (conf_.liberado())
        lblInf_->setText(PedidoLiberado);
    aplicaEstadoLeitura();
    progresso_->setValue(0);
    CursorPadrao();
}

void JanelaConferenciaRessuprimento::mostraItens() {
    // The refill drops the rows, so the position is saved first. It is kept by row number, not by
    // product: when the product in row 5 is settled and leaves the list, row 5 stays current with
    // whatever follows it.
    const int corrente = grade1_->linhaCorrente();
    const int rolagem = grade1_->verticalScrollBar()->value(), lateral = grade1_->horizontalScrollBar()->value();
    {
        // Rows rebuilt from nothing stay unannounced until the end of the
        // filling: the view learns of them in one step, instead of one change
        // per cell of rows it already showed (thousands on a large load).
        PreenchimentoGrade p(*grade1_);
        preencheItens();
    }
    // the operator's row stays current and the list where it was scrolled
    if (corrente >= 1 && corrente < grade1_->linhas())
        grade1_->defineLinhaCorrente(corrente);
    // Scrolled after the current row is set, so that a scroll caused by that selection does not
    // win over the saved position.
    grade1_->verticalScrollBar()->setValue(rolagem);
    grade1_->horizontalScrollBar()->setValue(lateral);
}

// Writes the pending items under the header. mostraItens wraps it, holding back the view's updates
// and restoring the position.
void JanelaConferenciaRessuprimento::preencheItens() {
    const auto& itens = conf_.pendentes();
    // Shrinking to the header first discards the old rows with their texts and colours. The grid
    // then gets one row per item plus the header, but at least two: 3 items give 4 rows, none
    // gives the header and a blank row.
    grade1_->defineLinhas(1);
    grade1_->defineLinhas(qMax(2, int(itens.size()) + 1));
    for (int i = 0; i < itens.size(); ++i) {
        const auto& it = itens[i];
        const int l = i + 1;
        // a product outside the list has no bar code of the list: its first
        // column shows its product code, zero-padded like every other code
        const bool fora = it.estado == EstadoItem::ForaDaLista;
        // One text per column, in the order of the format set in monta. A product outside the list
        // has no stock figure to show, so its last column stays empty.
        const QStringList campos{fora ? seis(it.cdProd) : it.cdBarra, it.endereco,
                                 it.dsProd,        it.qtAt.ptBr(),
                                 it.qtConf.ptBr(), QString::number(int(it.estado)),
                                 seis(it.cdProd),  it.estado == EstadoItem::ForaDaLista ? QString() : it.qtEst.ptBr()};
        for (int c = 0; c < campos.size(); ++c)
            grade1_->defineTexto(l, c, campos[c]);
        // Being outside the list takes precedence over an excess. Next comes a line with more
        // confirmed than ordered, such as 12 against 10. Other rows get an invalid colour, which
        // leaves them without a background of their own.
        if (it.estado == EstadoItem::ForaDaLista)
            grade1_->defineDestaqueLinha(l, Destaque::DicaFundo);
        else if (it.qtAt < it.qtConf)
            grade1_->defineDestaqueLinha(l, Destaque::LegendaInativa);
        else
            grade1_->defineCorFundoLinha(l, QColor());
    }
}

// Shows the products whose count is settled. Like the item grid, it keeps a blank row when there
// are none.
void JanelaConferenciaRessuprimento::mostraValidados() {
    PreenchimentoGrade p(*grade4_);
    LimpaGrid(*grade4_);
    const auto& v = conf_.validados();
    grade4_->defineLinhas(qMax(2, int(v.size()) + 1));
    for (int i = 0; i < v.size(); ++i) {
        const QStringList campos{seis(v[i].cdProd), v[i].dsProd, v[i].qtAt.ptBr(), v[i].qtConf.ptBr(),
                                 QString::number(v[i].cdProd)};
        for (int c = 0; c < campos.size(); ++c)
            grade4_->defineTexto(i + 1, c, campos[c]);
    }
}

void JanelaConferenciaRessuprimento::mostraFases() {
    PreenchimentoGrade p(*grade2_);
    LimpaGrid(*grade2_);
    const auto& f = conf_.fases();
    grade2_->defineLinhas(qMax(2, int(f.size()) + 1));
    for (int i = 0; i < f.size(); ++i) {
        const int l = i + 1;
        // The codes in columns 0 and 5 are read back by ReaplicaFase; the padding does no harm, as
        // "000123" converts to 123.
        const QStringList campos{seis(f[i].cdCtrFases),
                                 QStringLiteral("%1").arg(f[i].ordem, 2, 10, QLatin1Char('0')),
                                 f[i].usuario,
                                 f[i].confirmada ? QStringLiteral("Sim") : QStringLiteral("Não"),
                                 f[i].tempo,
                                 QString::number(f[i].cdControle)};
        for (int c = 0; c < campos.size(); ++c)
            grade2_->defineTexto(l, c, campos[c]);
        // Confirmed phases stand out by highlight and bold; the others keep the look left by the
        // clearing above.
        if (f[i].confirmada) {
            grade2_->defineDestaqueLinha(l, Destaque::Confirmado);
            grade2_->defineNegritoLinha(l, true);
        }
    }
}

// Recomputes the counters and the release text from conf_. It also renews the outside-the-list
// warning, so the alert restarts at each refresh for as long as such a product remains.
void JanelaConferenciaRessuprimento::AtualizaTotais() {
    lblNrProd_->setText(seis(int(conf_.pendentes().size())));
    lblQtProd_->setText(conf_.somaPedida().ptBr());
    lblQtProdVal_->setText(conf_.somaConferida().ptBr());
    // Asked without a message, because this runs after each scan and a dialog here would interrupt
    // the operator.
    lblInf_->setText(Valida(false) ? PedidoLiberado : PedidoSemLiberacao);
    SinalizaForaLista();
}

// Two conditions in turn: the lists must allow the release, then the quantities must agree. Only
// the second can show a message; a refusal by the lists is silent even when comMensagem is true.
bool JanelaConferenciaRessuprimento::Valida(bool comMensagem) {
    if (!conf_.listasLiberam())
        return false;
    if (conf_.confereQuantidades())
        return true;
    if (comMensagem)
        MsgAdvertencia(QStringLiteral("Quantidade do ressuprimento difere da quantidade do Chek Out."));
    return false;
}

// Starts from the quiet state and turns the warning on only if it still applies, so it goes away
// once the cause is gone. The label appears at the timer's first tick, one second later.
void JanelaConferenciaRessuprimento::SinalizaForaLista() {
    lblForaLista_->hide();
    timer1_->stop();
    if (conf_.temForaDaLista()) {
        timer1_->start();
        ReiniciaAlerta(player());
    }
}

// Same scheme as SinalizaForaLista, with its own label and timer, so both warnings can blink at
// once.
void JanelaConferenciaRessuprimento::SinalizaQtdeMaior() {
    lblQtdeMaior_->hide();
    timer2_->stop();
    if (conf_.temQtdeMaior()) {
        timer2_->start();
        ReiniciaAlerta(player());
    }
}

// Computes the time from the start of the phase at each tick instead of counting ticks, so a late
// or restarted timer loses nothing. Without a valid start the label is left alone.
void JanelaConferenciaRessuprimento::tickRelogio() {
    const QDateTime& ini = conf_.inicioFase();
    if (!ini.isValid())
        return;
    // A clock set back behind the start would give a negative time, so it is held at 0. As an
    // example, 3725 seconds show as 01:02:05: 3725/3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5.
    const qint64 s = qMax<qint64>(0, ini.secsTo(agora()));
    lblTempo_->setText(QStringLiteral("%1:%2:%3")
                           .arg(s / 3600, 2, 10, QLatin1Char('0'))
                           .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0')));
}

// Switches between browsing and scanning. Starting needs an order number; stopping has no such
// condition.
void JanelaConferenciaRessuprimento::AlternaLeitura() {
    if (conf_.faturado()) {
        MsgAdvertencia(AvisoFaturado);
        return;
    }
    if (lendo_) {
        lblInfIni_->setText(TextoIniciar);
        lblInfIni_->setStyleSheet(QStringLiteral("color: red"));
    } else {
        if (valorNumerico(txtCdTransf_->text()) == 0) {
            MsgAdvertencia(QStringLiteral("Informe um ressuprimento para iniciar Chek Out"));
            return;
        }
        lblInfIni_->setText(TextoFinalizar);
        lblInfIni_->setStyleSheet(QStringLiteral("color: black"));
    }
    // The clock stops in both directions. It starts again with the first product confirmed in
    // LeProduto, not with F12.
    timer3_->stop();
    lblTempo_->setText(QStringLiteral("00:00:00"));
    // Flipped before aplicaEstadoLeitura, which reads the new value; the focus comes last because
    // a disabled box cannot take it.
    lendo_ = !lendo_;
    aplicaEstadoLeitura();
    if (lendo_)
        DaFoco(txtCdProd_);
}

// Handles one code from the product box: search, choice among several matches, confirmation in
// conf_, redraw. Keys that arrive in the meantime are queued by eventFilter and replayed at the
// end.
void JanelaConferenciaRessuprimento::LeProduto() {
    const QString texto = txtCdProd_->text().trimmed();
    // The number of the loaded order is not taken for a product, and a text without leading digits
    // is ignored. This return comes before emLeitura_ is set, so nothing is left to undo.
    if (texto.compare(QString::number(conf_.codigo()), Qt::CaseInsensitive) == 0 || valorNumerico(texto) == 0)
        return;
    // Dialogs opened below run their own event loop, so keys for this window can arrive in the
    // middle of the read; from here on eventFilter stores them.
    emLeitura_ = true;
    CandidatoProduto escolhido;
    bool segue = true;
    for (;;) {
        Falha f;
        // An empty list means the search failed, with the reason in f; a code that matches no
        // product comes back as a candidate with existe unset. Only the first case is offered for
        // a new attempt.
        const auto candidatos = resolucao_.BuscaCodigoProduto(texto, &f);
        if (candidatos.isEmpty()) {
            if (TrataErro(f, true, true))
                continue;
            segue = false;
            break;
        }
        if (candidatos.size() < 2) {
            escolhido = candidatos.first();
        } else {
            // The shared result is emptied first, so that a choice left from an earlier search
            // cannot be read as this one.
            estado().retornos[0] = QVariant();
            JanelaCodigosEncontrados lista(this);
            lista.IniciaReferencia(candidatos);
            dialogos().executaModal(lista);
            if (lista.escolhido())
                escolhido = *lista.escolhido(); // keeps its own closed-box flag
            else
                segue = false;
        }
        break;
    }
    if (segue) {
        txtCdProd_->setText(escolhido.cdProd);
        // The box is left with "0000" selected, so the next scan replaces it. The quantity is not
        // reset, and a multiplier typed before stays valid for the new attempt.
        if (!escolhido.existe) {
            MsgAdvertencia(QStringLiteral("Produto não encontrado!"));
            txtCdProd_->setText(QStringLiteral("0000"));
            DaFoco(txtCdProd_);
            txtCdProd_->selectAll();
        } else {
            // Going through a number drops leading zeros: "000123" becomes "123".
            const qint32 cd = escolhido.cdProd.toInt();
            txtCdProd_->setText(QString::number(cd));
            lblDsProd_->setText(escolhido.dsProd);
            if (quantidadeDigitada().zero())
                txtQuant_->setText(QStringLiteral("1,00"));
            // A closed box counts as its units, replacing a quantity typed with "*": 12 units give
            // 12,00, and a missing or zero figure gives 1,00.
            if (escolhido.caixaFechada == 1)
                txtQuant_->setText(Dinheiro::deInteiro(qMax(1, escolhido.qtUniRessuprimento)).ptBr());
            if (conf_.confirmaProduto(cd, escolhido.dsProd, quantidadeDigitada()) == R::Ok) {
                // Starting a running timer only restarts its one-second interval; the time shown
                // comes from the start of the phase.
                timer3_->start();
                mostraItens();
                mostraValidados();
                SinalizaQtdeMaior();
                AtualizaTotais();
            } else {
                MsgInformacao(ErroConfirmacao);
            }
            // Runs after success and failure alike: a typed quantity serves one product, and the
            // next scan counts 1 again.
            txtCdProd_->clear();
            txtQuant_->setText(QStringLiteral("1,00"));
            DaFoco(txtCdProd_);
        }
    } else {
        // the refused text stays for the operator to see, selected, so that
        // the next scan replaces it instead of being appended to it
        DaFoco(txtCdProd_);
        txtCdProd_->selectAll();
    }
    progresso_->setValue(0);
    // Must be cleared before the queue is emptied: the events pass through eventFilter again,
    // which would put them back in the queue and the loop would not end.
    emLeitura_ = false;
    // keys that came while reading are handled now, in the order typed
    while (!teclasEmEspera_.empty()) {
        // The event leaves the queue before it is delivered, because an Enter calls LeProduto
        // again and that inner call empties the rest of the same queue. The order of typing is
        // kept.
        auto k = std::move(teclasEmEspera_.front());
        teclasEmEspera_.pop_front();
        QCoreApplication::sendEvent(txtCdProd_, k.get());
    }
}

// Saves the whole check-out. The tests run in order: confirmation, open seal panel, quantities,
// and lastly whether the read was finished with F12.
void JanelaConferenciaRessuprimento::GravaChekOut() {
    if (!Pergunta(QStringLiteral("Deseja salvar o registro atual?")))
        return;
    // With the seal panel open, F2 saves the seal instead of the check-out, and GravaLacre asks
    // its own question.
    if (!pfLacre_->isHidden()) {
        GravaLacre();
        return;
    }
    if (!Valida(true)) {
        lblInf_->setText(PedidoSemLiberacao);
        return;
    }
    if (lendo_) {
        MsgAdvertencia(QStringLiteral("Finaliza Chek Out antes de iniciar gravação."));
        return;
    }
    CursorEspera();
    // Success resets the window for the next order. A failure shows the messages and tries again
    // only if TrataErro returns true; otherwise the order and its counts stay on screen.
    for (;;) {
        if (conf_.gravaChekOut() == R::Ok) {
            CursorPadrao();
            Limpar();
            return;
        }
        MsgTransacao();
        if (!TrataErro(conf_.falha(), true, true))
            break;
    }
    CursorPadrao();
}

// Applies a stored phase again, chosen by double click. It does nothing once a phase is confirmed.
void JanelaConferenciaRessuprimento::ReaplicaFase(int linha) {
    bool ok = false;
    // Row 1 is the blank filler when there are no phases; its empty text does not convert, and ok
    // turns false.
    grade2_->texto(1, 0).toInt(&ok);
    if (conf_.faseConfirmada() || !ok)
        return;
    const qint32 fase = grade2_->texto(linha, 0).toInt(&ok);
    const qint32 controle = grade2_->texto(linha, 5).toInt();
    if (!ok || fase == 0)
        return;
    // The window takes no input while the phase is applied. There is no return between here and
    // the setEnabled(true) below, and an exit added in between would leave the window locked.
    setEnabled(false);
    CursorEspera();
    const R r = conf_.reaplicaFase(fase, controle, cboOrdenacao_->currentIndex() == 1);
    // A failure does not stop the redraw: the grids then show whatever conf_ holds at that point.
    if (r == R::Falhou)
        MsgInformacao(ErroConfirmacao);
    mostraItens();
    mostraValidados();
    mostraFases();
    SinalizaQtdeMaior();
    AtualizaTotais();
    // The clock runs only if a phase is open after the operation.
    if (conf_.fase() != 0)
        timer3_->start();
    txtQuant_->setText(QStringLiteral("1,00"));
    setEnabled(true);
    CursorPadrao();
}

// Takes one unit off the current item, from the Delete key. Grid row 1 is item 0, and the range
// test also rejects the header and the blank filler row. Without an open phase it does nothing and
// says nothing.
void JanelaConferenciaRessuprimento::retiraUm() {
    const int l = grade1_->linhaCorrente();
    if (l < 1 || l > conf_.pendentes().size())
        return;
    const R r = conf_.retiraUm(conf_.pendentes()[l - 1].cdProd);
    if (r == R::SemFase)
        return;
    if (r == R::Falhou)
        MsgInformacao(ErroConfirmacao);
    mostraItens();
    mostraValidados();
    SinalizaQtdeMaior();
    AtualizaTotais();
}

// Clears the count of the clicked item after a one-entry menu and a question. A click outside the
// items fails the range test.
void JanelaConferenciaRessuprimento::ZeraContagem(int linha) {
    if (linha < 1 || linha > conf_.pendentes().size())
        return;
    // The menu returns the position of the chosen entry; with a single entry, anything but 0 means
    // it was dismissed.
    if (dialogos().menu({ItemMenu{QStringLiteral("Zerar contagem")}}) != 0)
        return;
    if (!Pergunta(QStringLiteral("Deseja zerar a contagem do produto? ")))
        return;
    const R r = conf_.zeraContagem(conf_.pendentes()[linha - 1].cdProd);
    if (r == R::SemFase) {
        MsgAdvertencia(QStringLiteral("Confirmação não iniciada"));
        return;
    }
    // After a failure the redraw goes on only if TrataErro returns true; the operation itself is
    // not repeated.
    if (r == R::Falhou && !TrataErro(conf_.falha(), true, false))
        return;
    mostraItens();
    SinalizaQtdeMaior();
    AtualizaTotais();
}

// Opens the quantity panel over the frozen frame. With cdProd 0, as from the "A" key, it starts
// blank; with a product code it fills the box and searches at once, as if the operator had typed
// it.
void JanelaConferenciaRessuprimento::abrePainelAlteracao(qint32 cdProd) {
    if (conf_.faturado()) {
        MsgAdvertencia(AvisoFaturado);
        return;
    }
    frame1_->setEnabled(false);
    pfAlteracao_->move(120, 120);
    // The panel belongs to no layout, so its position and size are set by hand.
    pfAlteracao_->adjustSize();
    pfAlteracao_->show();
    pfAlteracao_->raise();
    lblDsProdAlt_->clear();
    txtCdProdAlt_->clear();
    txtQuantAlt_->clear();
    txtQuantAlt_->setEnabled(true);
    DaFoco(txtCdProdAlt_);
    if (cdProd > 0) {
        txtCdProdAlt_->setText(QString::number(cdProd));
        BuscaProdutoAlteracao();
        txtQuantAlt_->setEnabled(true);
        DaFoco(txtQuantAlt_);
    }
}

void JanelaConferenciaRessuprimento::fechaPainelAlteracao() {
    pfAlteracao_->hide();
    // Closing the panel must not unlock an invoiced order.
    frame1_->setEnabled(!conf_.faturado());
}

// Finds the product typed in the panel and, if its quantity may change, opens the quantity box.
// The description label it fills is also the sign AlteraQuantidade uses that a product was found.
void JanelaConferenciaRessuprimento::BuscaProdutoAlteracao() {
    const QString texto = txtCdProdAlt_->text().trimmed();
    if (SoNumeros(texto) != texto || texto.isEmpty())
        return;
    // Locked until the search succeeds: the early returns below leave no way to type a quantity
    // for a product that was not resolved.
    txtQuantAlt_->setEnabled(false);
    if (texto.compare(QString::number(conf_.codigo()), Qt::CaseInsensitive) == 0 || valorNumerico(texto) == 0)
        return;
    auto candidatos = resolucao_.BuscaCodigoProduto(texto);
    // value(0) gives a default candidate when the list is empty, where first() would not be
    // allowed; the search below then decides.
    CandidatoProduto c = candidatos.value(0);
    if (candidatos.size() > 1) {
        JanelaCodigosEncontrados lista(this);
        lista.IniciaReferencia(candidatos);
        dialogos().executaModal(lista);
        if (!lista.escolhido())
            return;
        c = *lista.escolhido();
    }
    txtCdProdAlt_->setText(c.cdProd);
    QString ds;
    const R r = conf_.buscaProdutoAlteracao(ResolucaoCodigo::codigoNumerico(c.cdProd), &ds);
    // A product already settled is refused with its own message. Any result other than this and Ok
    // empties the panel and reports that nothing was found.
    if (r == R::Validado) {
        MsgAdvertencia(QStringLiteral("Produto com validação de quantidade, alteração não permitida"));
        DaFoco(txtCdProdAlt_);
    } else if (r == R::Ok) {
        lblDsProdAlt_->setText(ds);
        txtQuantAlt_->setEnabled(true);
        DaFoco(txtQuantAlt_);
    } else {
        lblDsProdAlt_->clear();
        txtCdProdAlt_->clear();
        txtQuantAlt_->clear();
        MsgNaoLocalizado();
        DaFoco(txtCdProdAlt_);
    }
}

void JanelaConferenciaRessuprimento::AlteraQuantidade() {
    const auto q = Dinheiro::dePtBr(txtQuantAlt_->text().trimmed());
    const qint32 cd = ResolucaoCodigo::codigoNumerico(txtCdProdAlt_->text());
    // Zero is accepted as a new quantity; only an unreadable or negative one is refused.
    if (!q || *q < Dinheiro()) {
        MsgAdvertencia(QStringLiteral("Quantidade inválida."));
        return;
    }
    // An empty description means no product was found for this code, so Enter does nothing.
    if (cd == 0 || lblDsProdAlt_->text().isEmpty())
        return;
    const R r = conf_.alteraQuantidade(cd, *q);
    // The order can turn out to be invoiced only at this point. The panel closes and the order is
    // loaded again, which shows its new status and freezes the frame.
    if (r == R::Faturado) {
        MsgAdvertencia(AvisoFaturado);
        fechaPainelAlteracao();
        CarregaRessuprimento();
        return;
    }
    if (r == R::Falhou) {
        TrataErro(conf_.falha(), true, false);
        return;
    }
    mostraItens();
    SinalizaQtdeMaior();
    AtualizaTotais();
    // The panel stays open, emptied for another product; the quantity box is locked again until
    // the next search.
    lblDsProdAlt_->clear();
    txtCdProdAlt_->clear();
    txtQuantAlt_->clear();
    txtQuantAlt_->setEnabled(false);
    DaFoco(txtCdProdAlt_);
}

// Opens the seal panel with the volumes and seals already stored. If they cannot be read, it shows
// 0 volumes and an empty list.
void JanelaConferenciaRessuprimento::abrePainelLacre() {
    frame1_->setEnabled(false);
    pfLacre_->move(160, 80);
    pfLacre_->adjustSize();
    pfLacre_->show();
    pfLacre_->raise();
    txtLacre_->clear();
    txtQtdeVolume_->setText(QStringLiteral("0"));
    lblQtLacre_->clear();
    LimpaGrid(*grade3_);
    int volumes = 0;
    QStringList lacres;
    if (conf_.leLacres(&volumes, &lacres)) {
        txtQtdeVolume_->setText(QString::number(volumes));
        for (const auto& l : lacres)
            grade3_->adicionaLinha({l});
        // The cleared grid keeps a blank row under the header and the seals are added after it.
        // With 2 seals there are 4 rows and the blank one is removed; with none there are 2 and it
        // stays.
        if (grade3_->linhas() > 2)
            grade3_->removeLinha(1);
        lblQtLacre_->setText(QString::number(lacres.size()));
    }
    DaFoco(txtLacre_);
}

void JanelaConferenciaRessuprimento::fechaPainelLacre() {
    pfLacre_->hide();
    // No test for an invoiced order is needed here: the panel opens only during a read, and
    // AlternaLeitura does not start one on such an order.
    frame1_->setEnabled(true);
    DaFoco(txtCdProd_);
}

// The number of volumes is required and the seal text is not checked. The panel closes after the
// attempt, also when the saving failed and the error was shown.
void JanelaConferenciaRessuprimento::GravaLacre() {
    if (!Pergunta(QStringLiteral("Deseja salvar o registro atual?")))
        return;
    const int volumes = int(valorNumerico(txtQtdeVolume_->text()));
    if (volumes == 0) {
        MsgAdvertencia(QStringLiteral("Informe a quantidade de volumes."));
        DaFoco(txtQtdeVolume_);
        return;
    }
    if (!conf_.gravaLacre(volumes, txtLacre_->text()))
        TrataErro(conf_.falha(), true, false);
    fechaPainelLacre();
}

// Shortcuts valid wherever the focus is. True means the key was used and goes no further; false
// lets eventFilter try the rules of the individual control.
bool JanelaConferenciaRessuprimento::teclaDaJanela(QKeyEvent* k) {
    // Shift is left out on purpose of the test, so "l" and "L" both work, while Ctrl and Alt
    // combinations pass through.
    const bool semModificador = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (k->key()) {
    case Qt::Key_F12:
        // With a panel open F12 is swallowed without switching, since the read state must not
        // change beneath it.
        if (!painelVisivel())
            AlternaLeitura();
        return true;
    case Qt::Key_F3:
        if (Pergunta(QStringLiteral("Deseja cancelar a conferência deste ressuprimento?")))
            Limpar();
        return true;
    case Qt::Key_F2:
        GravaChekOut();
        return true;
    case Qt::Key_Escape:
        // Escape closes only the quantity panel; in other cases the key goes on to the usual
        // handling.
        if (!pfAlteracao_->isHidden()) {
            fechaPainelAlteracao();
            return true;
        }
        return false;
    case Qt::Key_V:
        if ((k->modifiers() & Qt::AltModifier) && !pfLacre_->isHidden()) {
            GravaLacre();
            return true;
        }
        return false;
    case Qt::Key_L: // only while no panel is shown, so a seal may contain the letter
        if (semModificador && lendo_ && !painelVisivel()) {
            abrePainelLacre();
            return true;
        }
        return false;
    case Qt::Key_A:
        // The counterpart of "L": quantities are changed only outside a read, seals entered only
        // during one.
        if (semModificador && !lendo_ && !painelVisivel()) {
            abrePainelAlteracao(0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Rules of the product box. True consumes the key; false lets the box treat it as normal typing.
bool JanelaConferenciaRessuprimento::teclaCodigoProduto(QKeyEvent* k) {
    if (ehEnter(k)) {
        LeProduto(); // the focus stays here: the reader's next code lands in this box
        return true;
    }
    if (k->key() == Qt::Key_Tab && lendo_)
        return true; // the Tab some readers send after Enter keeps the box too
    const QString t = k->text();
    // Turns the typed text into the quantity of the next product: "5*" sets 5,00 and empties the
    // box for the code. An unreadable text gives zero, which LeProduto replaces with 1.
    if (t == QLatin1String("*")) {
        const auto q = Dinheiro::dePtBr(txtCdProd_->text().trimmed());
        txtQuant_->setText((q ? *q : Dinheiro()).ptBr());
        txtCdProd_->clear();
        return true;
    }
    // Printable characters other than "-" go through FiltraTecla, which sets the code to 0 to
    // refuse one. Backspace and other control keys are not printable and pass untouched.
    if (t.size() == 1 && t[0].isPrint() && t != QLatin1String("-")) {
        int codigo = t[0].unicode();
        FiltraTecla(codigo, false);
        return codigo == 0;
    }
    return false;
}

// Receives the events of the window and its controls before they do. A key that a control ignores
// travels up to its parent, where this filter sees it again with another target, so a handled key
// must return true or it could act twice.
bool JanelaConferenciaRessuprimento::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (emLeitura_) { // a read is running: the key waits its turn
            // Qt destroys the original event after delivery, so the queue keeps its own copy.
            teclasEmEspera_.push_back(std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->text(),
                                                                  k->isAutoRepeat(), k->count()));
            return true;
        }
        if (teclaDaJanela(k))
            return true;
        // While the box is disabled its keys are dropped instead of reaching the generic Enter
        // rule below.
        if (alvo == txtCdProd_)
            return txtCdProd_->isEnabled() ? teclaCodigoProduto(k) : true;
        if (alvo == txtCdProdAlt_ && ehEnter(k)) {
            BuscaProdutoAlteracao();
            return true;
        }
        if (alvo == txtQuantAlt_ && ehEnter(k)) {
            AlteraQuantidade();
            return true;
        }
        if (alvo == grade1_) {
            // Space does what a double click does: it opens the quantity panel for the current
            // item, if the row holds one.
            if (k->key() == Qt::Key_Space) {
                const int l = grade1_->linhaCorrente();
                if (l >= 1 && l <= conf_.pendentes().size())
                    abrePainelAlteracao(conf_.pendentes()[l - 1].cdProd);
                return true;
            }
            // Has to come before the general Enter rule, which would move to the next control
            // instead of the product box.
            if (ehEnter(k)) {
                DaFoco(txtCdProd_);
                return true;
            }
            if (k->key() == Qt::Key_Delete) {
                retiraUm();
                return true;
            }
        }
        // Enter works as Tab in the remaining controls. For the order number the validation runs
        // first, so the order is loaded and the controls enabled or locked before the focus looks
        // for its next place.
        if (ehEnter(k) && alvo != txtCdProd_ && qobject_cast<QWidget*>(alvo)) {
            if (alvo == txtCdTransf_)
                ValidaAgora(txtCdTransf_);
            focusNextChild();
            return true;
        }
    } else if (evento->type() == QEvent::MouseButtonRelease && alvo == grade1_->viewport()) {
        auto* m = static_cast<QMouseEvent*>(evento);
        if (m->button() == Qt::RightButton) {
            // The position is relative to the viewport, the same origin the grid's rows are
            // measured from.
            ZeraContagem(grade1_->linhaEm(m->position().toPoint()));
            return true;
        }
    }
    return QWidget::eventFilter(alvo, evento);
}

} // namespace tarimo
