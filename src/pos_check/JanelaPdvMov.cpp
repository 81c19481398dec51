/*
 * Checks a cash desk's day in the store against the head office and shows the differences by
 * colour. conectaOuDesconecta() opens the store; Pesquisar() then validates the boxes and fills
 * the fiscal, non-fiscal, receipt and prescription grids in that order, stopping at the first list
 * that fails. The store-credit list is read apart, when its tab is selected and the user agrees.
 * pesquisado_ keeps the filter of the last search, so that an edit which changes it disables the
 * correction and resend buttons, while ocupada_ keeps the tab handler quiet during a read. The
 * caption of cmdCon_ is the record of being connected.
 */
#include "pos_check/JanelaPdvMov.h"
#include "pos_check/JanelaConferirPeriodo.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/dados/Dinheiro.h"
#include "core/erros/Encerramento.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "core/erros/TrataErro.h"
#include "core/configuracao/Versao.h"
#include "pos_check/JanelaPdvMovAcoes.h"
#include "pos_check/ModoMfdPdvMov.h"
#include "pos_check/JanelaValoresOperador.h"
#include "pos_check/LigacaoLoja.h"

namespace tarimo {

namespace {

const QString TextoTotalizadores = QStringLiteral("Totalizadores========>");
const QString ZeroReais = QStringLiteral("0,00");
const QString CupomZerado = QStringLiteral("000000");

// Title of the plain message and question boxes: the program's own.
QString tituloSimples() {
    // The fixed title covers the case of a product name not filled in, so a box does not open
    // untitled.
    return estado().produto.isEmpty() ? QStringLiteral("Tarimo Retaguarda") : estado().produto;
}

// A whole number typed in one of the numeric boxes (the key filter lets
// digits, "," and "." through): "12", "012", "1.234" and "12,0" are numbers;
// anything else, fractions included, is not.
std::optional<qint64> inteiroDaCaixa(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Decimal reading, so "012" is 12 and not an octal number. A minus sign is accepted as well:
    // "-5" gives -5, and it is the callers that check the range they need.
    const qint64 direto = t.toLongLong(&ok);
    if (ok)
        return direto;
    const std::optional<long double> n = numeroPtBr(t);
    // "12,5" floors to 12, differs from itself and is refused, while "1.234" equals its floor and
    // passes as 1234. The bound keeps the cast well inside the range of qint64.
    if (!n || *n != std::floor(*n) || std::fabs(*n) > 9.0e15L)
        return std::nullopt;
    return static_cast<qint64>(*n);
}

// A failure no procedure below expected: to the error window, Cancel only.
void falhaInesperada(const std::exception& e, const QString& tela) {
    Falha f;
    // The same code is given to whatever exception arrives; the exception's own text, decoded in
    // the system's local encoding, is what tells one failure from another.
    f.codigo = CodigoFalha::OutraFalhaBanco;
    f.texto = QString::fromLocal8Bit(e.what());
    f.origem = tela;
    TrataErro(f, true, false, false, nullptr, false, tela);
}

QLabel* rotulo(const QString& texto, QWidget* pai) {
    return new QLabel(texto, pai);
}

// The object name is more than a label for the stylesheet or tests: limpaResultados() and
// mostraLista() find these totals by it. Renaming one here means renaming it in the list of
// limpaResultados() and in the results that carry it.
QLabel* total(const QString& nome, const QString& dica, QWidget* pai) {
    auto* l = new QLabel(ZeroReais, pai);
    l->setObjectName(nome);
    l->setToolTip(dica);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(110);
    return l;
}

QLabel* cabecalho(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Builds a grid from the layout FormatoAba() gives for its tab, and leaves it in the reset state,
// with the header and one empty row.
Grade* grade(const QString& nome, Aba aba, QWidget* pai) {
    auto* g = new Grade(pai);
    g->setObjectName(nome);
    const FormatoConferencia f = FormatoAba(aba);
    g->defineFormato(f.formato);
    // Widths come from padded captions, and blanks are narrow: a UUID or a
    // status would be cut. Those columns get at least their content's width.
    const QString uuid = QStringLiteral("0123456789abcdef-0123-4567-89ab-cdef01234567");
    // The two extra wide letters leave a margin beyond the longest status text expected.
    const QString situacao = TextoFaltaGravacao + QStringLiteral("MM");
    for (int c = 0; c < f.cabecalhos.size(); ++c) {
        const QString cabecalho = f.cabecalhos[c];
        // The caption decides which sample text sets the minimum width. Columns matching none of
        // these captions get an empty sample and keep the width from the format.
        const QString conteudo = cabecalho.startsWith(QLatin1String("UUID")) ? uuid
                                 : cabecalho.startsWith(QLatin1String("Status")) ||
                                         cabecalho == QLatin1String("Encontrado")
                                     ? situacao
                                     : QString();
        // A zero width means a hidden column and is left alone. For the others qMax can widen but
        // not shrink what the format gave.
        if (!conteudo.isEmpty() && g->largura(c) > 0)
            g->defineLargura(c, qMax(g->largura(c), g->larguraDoTexto(conteudo)));
    }
    // Runs after the widening, so a hidden column whose caption matched one of the samples still
    // ends at zero.
    for (int c : f.ocultas)
        g->defineLargura(c, 0);
    LimpaGrid(*g);
    return g;
}

// The swatch is also the source of the row colour: corPendencia(), corCancelado() and corAtencao()
// read the window colour back from these palettes, so legend and grid cannot drift apart.
QLabel* legenda(const QString& nome, const QColor& cor, QWidget* pai) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, cor);
    l->setPalette(p);
    l->setFixedSize(28, 16);
    l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

// Limpar() writes to the labels, grids and tabs without checking them, so montaControles() must
// have created them first.
JanelaPdvMov::JanelaPdvMov(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("PDV_MOV"));
    montaControles();
    // Key preview: Enter moves on, typed letters become upper case.
    InstalaEnterComoTab(this);
    Limpar();
    // Context menus of the grids and the consolidation buttons.
    new AcoesPdvMov(this);
    // The fiscal memory file check (third tab).
    InstalaModoMfd(this);
}

JanelaPdvMov::~JanelaPdvMov() = default;

void JanelaPdvMov::montaControles() {
    setWindowTitle(TituloPdvMov);
    resize(1180, 720);

    auto* raiz = new QVBoxLayout(this);

    // Branch, connection and search fields.
    auto* topo = new QGridLayout;
    raiz->addLayout(topo);

    topo->addWidget(rotulo(QStringLiteral("Código"), this), 0, 0);
    txtFilial_ = new QLineEdit(this);
    txtFilial_->setObjectName(QStringLiteral("TXT_FILIAL"));
    txtFilial_->setToolTip(QStringLiteral("Codigo filial"));
    txtFilial_->setAlignment(Qt::AlignRight);
    txtFilial_->setMaxLength(11);
    QFont negrito = txtFilial_->font();
    negrito.setBold(true);
    txtFilial_->setFont(negrito);
    txtFilial_->setMaximumWidth(70);
    topo->addWidget(txtFilial_, 1, 0);

    topo->addWidget(rotulo(QStringLiteral("Filial"), this), 0, 1);
    lblFilial_ = new QLabel(this);
    lblFilial_->setObjectName(QStringLiteral("LBL_FILIAL"));
    lblFilial_->setFrameShape(QFrame::Panel);
    lblFilial_->setFrameShadow(QFrame::Sunken);
    lblFilial_->setMinimumWidth(260);
    topo->addWidget(lblFilial_, 1, 1);

    cmdCon_ = new QPushButton(CaptionConectar, this);
    cmdCon_->setObjectName(QStringLiteral("Cmd_Con"));
    topo->addWidget(cmdCon_, 1, 2);

    topo->addWidget(rotulo(QStringLiteral("Caixa"), this), 0, 3);
    cboCaixa_ = new QComboBox(this);
    cboCaixa_->setObjectName(QStringLiteral("CBO_CAIXA"));
    // the cash desk's name is read whole ("CAIXA 01 - ..."), never cut
    cboCaixa_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboCaixa_->setToolTip(QStringLiteral("Caixa Loja"));
    cboCaixa_->setMinimumWidth(160);
    topo->addWidget(cboCaixa_, 1, 3);

    topo->addWidget(rotulo(QStringLiteral("Cupom Inicial"), this), 0, 4);
    txtCupomIni_ = new QLineEdit(this);
    txtCupomIni_->setObjectName(QStringLiteral("TXT_CUPOM_INI"));
    txtCupomIni_->setAlignment(Qt::AlignRight);
    txtCupomIni_->setMaximumWidth(90);
    topo->addWidget(txtCupomIni_, 1, 4);

    topo->addWidget(rotulo(QStringLiteral("Cupom Final"), this), 0, 5);
    txtCupomFim_ = new QLineEdit(this);
    txtCupomFim_->setObjectName(QStringLiteral("TXT_CUPOM_FIM"));
    txtCupomFim_->setAlignment(Qt::AlignRight);
    txtCupomFim_->setMaximumWidth(90);
    topo->addWidget(txtCupomFim_, 1, 5);

    topo->addWidget(rotulo(QStringLiteral("Data Referencia"), this), 0, 6);
    mskDtIni_ = new QLineEdit(this);
    mskDtIni_->setObjectName(QStringLiteral("Msk_DT_Ini"));
    mskDtIni_->setToolTip(QStringLiteral("Data de referencia pesquisa"));
    mskDtIni_->setInputMask(QStringLiteral("99/99/9999"));
    mskDtIni_->setMaximumWidth(100);
    topo->addWidget(mskDtIni_, 1, 6);

    cmdPesq_ = new QPushButton(QStringLiteral("..."), this);
    cmdPesq_->setObjectName(QStringLiteral("CMD_PESQ"));
    cmdPesq_->setToolTip(QStringLiteral("Pesquisar"));
    cmdPesq_->setMaximumWidth(40);
    topo->addWidget(cmdPesq_, 1, 7);
    topo->setColumnStretch(8, 1);
    // The batch of the chosen branches over a period, as the month's page.
    auto* conferirPeriodo = new QPushButton(QStringLiteral("Conferir período…"), this);
    conferirPeriodo->setObjectName(QStringLiteral("CmdConferirPeriodo"));
    conferirPeriodo->setToolTip(QStringLiteral("Confere todos os caixas das filiais escolhidas no período e abre a "
                                               "página da conferência no navegador"));
    topo->addWidget(conferirPeriodo, 1, 8, Qt::AlignRight);
    // The date box is read at the click, and an unfinished date goes along as an invalid QDate.
    connect(conferirPeriodo, &QPushButton::clicked, this,
            [this] { ConferePeriodoNaJanela(this, QDate::fromString(mskDtIni_->text(), QStringLiteral("dd/MM/yyyy"))); });

    lblCriarUma_ = new QLabel(CaptionLblCriarUma, this);
    lblCriarUma_->setObjectName(QStringLiteral("lblCriarUma"));
    topo->addWidget(lblCriarUma_, 2, 0, 1, 9);

    auto* lblSeHouver = new QLabel(
        QStringLiteral("Se houver cancelamento de cupom fiscal por esta tela, não esquecer de rodar o F9 - Acerto de "
                       "estoque pela movimentação"),
        this);
    lblSeHouver->setObjectName(QStringLiteral("lblSeHouver"));
    lblSeHouver->setFont(negrito);
    QPalette vermelho = lblSeHouver->palette();
    vermelho.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblSeHouver->setPalette(vermelho);
    topo->addWidget(lblSeHouver, 3, 0, 1, 9);

    // Maintenance buttons, created hidden.
    cmdExecutar_ = new QPushButton(QStringLiteral("Executar"), this);
    cmdExecutar_->setObjectName(QStringLiteral("CMD_Executar"));
    cmdExecutar_->setVisible(false);
    cmdValoresOperador_ = new QPushButton(QStringLiteral("&Visualizar valor por operador (Postgres)"), this);
    cmdValoresOperador_->setObjectName(QStringLiteral("CmdValoresOperador"));
    cmdValoresOperador_->setVisible(false);

    // The store's day consolidation.
    frame2_ = new QGroupBox(QStringLiteral("Dados do F8 (PDV)"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QGridLayout(frame2_);
    f2->addWidget(rotulo(QStringLiteral("Valor venda consolidacao"), frame2_), 0, 0);
    lblVlrVendaLiquida_ = new QLabel(frame2_);
    lblVlrVendaLiquida_->setObjectName(QStringLiteral("LBL_VLR_VENDA_LIQUIDA"));
    lblVlrVendaLiquida_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVlrVendaLiquida_->setFrameShape(QFrame::Panel);
    lblVlrVendaLiquida_->setFrameShadow(QFrame::Sunken);
    lblVlrVendaLiquida_->setMinimumWidth(110);
    f2->addWidget(lblVlrVendaLiquida_, 1, 0);
    f2->addWidget(rotulo(QStringLiteral("UUID"), frame2_), 0, 1);
    txtUuid_ = new QPlainTextEdit(frame2_);
    txtUuid_->setObjectName(QStringLiteral("TXT_UUID"));
    txtUuid_->setMaximumHeight(48);
    f2->addWidget(txtUuid_, 1, 1);
    cmdReenviar_ = new QPushButton(QStringLiteral("Reenviar registro"), frame2_);
    cmdReenviar_->setObjectName(QStringLiteral("CmdReenviar"));
    f2->addWidget(cmdReenviar_, 1, 2);
    f2->addWidget(rotulo(QStringLiteral("Dados da consolidação do banco de dados da loja"), frame2_), 2, 0, 1, 3);
    f2->setColumnStretch(1, 1);
    raiz->addWidget(frame2_);

    // The tabs.
    ssTab1_ = new QTabWidget(this);
    ssTab1_->setObjectName(QStringLiteral("SSTab1"));
    raiz->addWidget(ssTab1_, 1);

    { // 0: fiscal coupons
        auto* aba = new QWidget(ssTab1_);
        auto* v = new QVBoxLayout(aba);
        v->addWidget(cabecalho(QStringLiteral("Cupons fiscais encontrados"), aba));
        gradeFiscal_ = grade(QStringLiteral("MSHFCuponsFiscais"), Aba::Fiscal, aba);
        gradeFiscal_->setToolTip(QStringLiteral("Relação de vendas (Para alterar a numeração ou cancelar, click com o "
                                                "botão direito do mouse sobre o cupom desejado)"));
        v->addWidget(gradeFiscal_, 1);
        auto* totais = new QHBoxLayout;
        totais->addStretch(1);
        totais->addWidget(rotulo(TextoTotalizadores, aba));
        lblTotVdLiq_ = total(QStringLiteral("LBL_TOT_VD_LIQ"), QStringLiteral("Valor total das vendas filial"), aba);
        lblTotVdTarimo_ =
            total(QStringLiteral("LBL_TOT_VD_TARIMO"), QStringLiteral("Valor total das vendas Matriz"), aba);
        lblTotIssqn_ = total(QStringLiteral("LBL_TOT_ISSQN"), QStringLiteral("Valor total ISSQN"), aba);
        totais->addWidget(lblTotVdLiq_);
        totais->addWidget(lblTotVdTarimo_);
        totais->addWidget(lblTotIssqn_);
        v->addLayout(totais);
        auto* rodape = new QHBoxLayout;
        // Red, grey and yellow in this order serve pending, cancelled and attention, the three
        // colours the lists paint with.
        label7_ = legenda(QStringLiteral("Label7"), QColor(255, 0, 0), aba);
        label8_ = legenda(QStringLiteral("Label8"), QColor(128, 128, 128), aba);
        label12_ = legenda(QStringLiteral("Label12"), QColor(255, 255, 0), aba);
        rodape->addWidget(label7_);
        rodape->addWidget(rotulo(QStringLiteral("Cupom fiscal com pendência de consolidação"), aba));
        rodape->addSpacing(12);
        rodape->addWidget(label8_);
        rodape->addWidget(rotulo(QStringLiteral("Cupom fiscal cancelado"), aba));
        rodape->addSpacing(12);
        rodape->addWidget(label12_);
        rodape->addWidget(rotulo(QStringLiteral("Cupom fiscal com pendência de consolidação"), aba));
        rodape->addStretch(1);
        auto* copiar = new QPushButton(QStringLiteral("Copiar"), aba);
        copiar->setObjectName(QStringLiteral("CmdCopiarFiscal"));
        connect(copiar, &QPushButton::clicked, this, [this] { CopiaGrid(*gradeFiscal_); });
        rodape->addWidget(copiar);
        cmdCorrigirConsldVd_ = new QPushButton(QStringLiteral("Corrigir Consolidacao (PDV_CONSOLID)"), aba);
        cmdCorrigirConsldVd_->setObjectName(QStringLiteral("CMDCorrigirConsldVd"));
        rodape->addWidget(cmdCorrigirConsldVd_);
        v->addLayout(rodape);
        ssTab1_->addTab(aba, QStringLiteral("Cupons fiscais"));
    }
    { // 1: non-fiscal coupons
        auto* aba = new QWidget(ssTab1_);
        auto* v = new QVBoxLayout(aba);
        v->addWidget(cabecalho(QStringLiteral("Cupons não fiscais encontrados"), aba));
        gradeNaoFiscal_ = grade(QStringLiteral("MSHFCuponsNaoFiscais"), Aba::NaoFiscal, aba);
        v->addWidget(gradeNaoFiscal_, 1);
        auto* totais = new QHBoxLayout;
        totais->addWidget(
            rotulo(QStringLiteral("Cupom não fiscal com recebimento em cartão sem vínculo no banco central"), aba));
        totais->addStretch(1);
        totais->addWidget(rotulo(TextoTotalizadores, aba));
        // No member keeps the totals of this tab. They are reached by object name, through
        // findChild(), when results are reset or shown.
        totais->addWidget(total(QStringLiteral("LBL_TOT_VD_LIQ_NAO"), QString(), aba));
        totais->addWidget(total(QStringLiteral("LBL_TOT_VD_TARIMO_NAO"), QString(), aba));
        auto* copiar = new QPushButton(QStringLiteral("Copiar"), aba);
        copiar->setObjectName(QStringLiteral("CmdCopiarNaoFiscal"));
        connect(copiar, &QPushButton::clicked, this, [this] { CopiaGrid(*gradeNaoFiscal_); });
        totais->addWidget(copiar);
        v->addLayout(totais);
        ssTab1_->addTab(aba, QStringLiteral("Cupons não fiscais"));
    }
    { // 2: fiscal memory file (shown only in the MFD mode)
        auto* aba = new QWidget(ssTab1_);
        auto* v = new QVBoxLayout(aba);
        lblArquivoMfd_ = new QLabel(aba);
        lblArquivoMfd_->setObjectName(QStringLiteral("LBL_ARQUIVO_MFD"));
        v->addWidget(lblArquivoMfd_);
        // Created without a format, unlike the other grids, so it may have no columns yet when
        // Limpar() runs; that is why Limpar() asks for the column count before setting a width.
        gradeMfd_ = new Grade(aba);
        gradeMfd_->setObjectName(QStringLiteral("MSHFlexGridMFD"));
        v->addWidget(gradeMfd_, 1);
        ssTab1_->addTab(aba, QStringLiteral("Comparação MFD com cupons fiscais Tarimo"));
    }
    { // 3: prescriptions
        auto* aba = new QWidget(ssTab1_);
        auto* v = new QVBoxLayout(aba);
        v->addWidget(cabecalho(QStringLiteral("Orçamentos como receitas médicas"), aba));
        gradeReceitas_ = grade(QStringLiteral("MSHFlexGridReceitas"), Aba::Receitas, aba);
        v->addWidget(gradeReceitas_, 1);
        ssTab1_->addTab(aba, QStringLiteral(" Receitas médicas"));
    }
    { // 4: invoice receipts
        auto* aba = new QWidget(ssTab1_);
        auto* v = new QVBoxLayout(aba);
        v->addWidget(cabecalho(QStringLiteral("Recebimentos encontrados"), aba));
        gradeRecebimentos_ = grade(QStringLiteral("MSHFCuponsNaoFiscaisRec"), Aba::Recebimentos, aba);
        v->addWidget(gradeRecebimentos_, 1);
        auto* totais = new QHBoxLayout;
        totais->addStretch(1);
        totais->addWidget(rotulo(TextoTotalizadores, aba));
        totais->addWidget(total(QStringLiteral("lblTotRecPdv"), QString(), aba));
        totais->addWidget(total(QStringLiteral("LblTotRecTarimo"), QString(), aba));
        v->addLayout(totais);
        ssTab1_->addTab(aba, QStringLiteral("Recebimentos"));
    }
    { // 5: store-credit closings, loaded on demand
        auto* aba = new QWidget(ssTab1_);
        auto* v = new QVBoxLayout(aba);
        v->addWidget(cabecalho(QStringLiteral("Fechamento crediário"), aba));
        gradeDebitos_ = grade(QStringLiteral("MSHDeb"), Aba::DebitosCrediario, aba);
        v->addWidget(gradeDebitos_, 1);
        auto* totais = new QHBoxLayout;
        totais->addStretch(1);
        totais->addWidget(rotulo(TextoTotalizadores, aba));
        totais->addWidget(total(QStringLiteral("lblTotDebTarimo"), QString(), aba));
        totais->addWidget(total(QStringLiteral("lblTotDebPDV"), QString(), aba));
        v->addLayout(totais);
        ssTab1_->addTab(aba, QStringLiteral("Débitos Crediário"));
    }

    // Key filters and whole-text selection.
    for (QLineEdit* caixa : {txtFilial_, txtCupomIni_, txtCupomFim_}) {
        InstalaFiltraTecla(caixa, false);
        InstalaSelecionaTexto(caixa);
        caixa->installEventFilter(this); // leaving the box
    }
    InstalaSelecionaTexto(mskDtIni_);

    // Connected after the tabs exist: the first addTab() makes its page current and emits
    // currentChanged, which would otherwise reach abaSelecionada() in a half-built window.
    connect(cmdCon_, &QPushButton::clicked, this, &JanelaPdvMov::conectaOuDesconecta);
    connect(cmdExecutar_, &QPushButton::clicked, this, &JanelaPdvMov::testaTodasFiliais);
    connect(cmdPesq_, &QPushButton::clicked, this, &JanelaPdvMov::Pesquisar);
    connect(cmdValoresOperador_, &QPushButton::clicked, this, [this] { AbreValoresOperador(this, filtro().filial); });
    connect(ssTab1_, &QTabWidget::currentChanged, this, &JanelaPdvMov::abaSelecionada);
    // textChanged also fires when the program rewrites a box, as when a branch is padded to three
    // digits. filtroAlterado() copes with that by comparing values instead of trusting the signal.
    for (QLineEdit* caixa : {txtFilial_, txtCupomIni_, txtCupomFim_, mskDtIni_})
        connect(caixa, &QLineEdit::textChanged, this, &JanelaPdvMov::filtroAlterado);
    connect(cboCaixa_, &QComboBox::currentIndexChanged, this, &JanelaPdvMov::filtroAlterado);
}

void JanelaPdvMov::filtroAlterado() {
    // A box rewritten with the same value ("7" shown as "007") keeps the
    // search; any other edit leaves rows that no longer match the boxes, so
    // nothing may act on them until the next search.
    if (!pesquisado_ || *pesquisado_ == filtro())
        return;
    // An empty value means that no search matches the boxes. Both buttons act on searched data, so
    // they go off together with it and come back through a new search.
    pesquisado_.reset();
    cmdCorrigirConsldVd_->setEnabled(false);
    cmdReenviar_->setEnabled(false);
}

// Returns false, with the window untouched, when the central connection cannot be opened. The date
// is emptied here because Limpar() does not touch it.
bool JanelaPdvMov::carrega() {
    if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")))
        return false;
    move(0, 0);
    mskDtIni_->clear();
    Limpar();
    return true;
}

// There is no separate flag: whoever sets the caption of cmdCon_ also changes this answer, and
// with it what the search and the store-credit tab allow.
bool JanelaPdvMov::conectada() const {
    return cmdCon_->text() != CaptionConectar;
}

// The legends' colours paint the rows, as long as they show on the grid.
QColor JanelaPdvMov::corPendencia() const {
    return gradeFiscal_->corVisivel(label7_->palette().color(QPalette::Window), Destaque::Pendencia);
}
QColor JanelaPdvMov::corCancelado() const {
    return gradeFiscal_->corVisivel(label8_->palette().color(QPalette::Window), Destaque::Cancelado);
}
QColor JanelaPdvMov::corAtencao() const {
    return gradeFiscal_->corVisivel(label12_->palette().color(QPalette::Window), Destaque::Atencao);
}

bool JanelaPdvMov::eventFilter(QObject* alvo, QEvent* evento) {
    // Leaving a box for another control of the window; switching to another
    // window or opening a pop-up is not leaving it (the cash desk chosen
    // would otherwise be reloaded and lost).
    const auto motivo =
        evento->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(evento)->reason() : Qt::OtherFocusReason;
    if (evento->type() == QEvent::FocusOut && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
        if (alvo == txtFilial_) {
            // Leaving the branch box reloads the name and the cash desks even if the code did not
            // change, and the desk chosen before is dropped.
            BuscaDadosFilial();
        } else if (alvo == txtCupomIni_ || alvo == txtCupomFim_) {
            auto* caixa = static_cast<QLineEdit*>(alvo);
            // filtro() reads a blank coupon box as 0 too, so writing "0" makes the value visible
            // without invalidating the last search.
            if (caixa->text().trimmed().isEmpty())
                caixa->setText(QStringLiteral("0"));
        }
    }
    // The event goes on to the base class instead of being consumed; the box still needs its own
    // focus-out handling, such as hiding the cursor.
    return QWidget::eventFilter(alvo, evento);
}

// ---------------------------------------------------------------------------

void JanelaPdvMov::Limpar() {
    setWindowTitle(TituloPdvMov + QStringLiteral(" Versão ") + versaoTexto());
    lblArquivoMfd_->clear();
    ssTab1_->setTabVisible(AbaPdvMov::Mfd, false);
    // From this line on conectada() answers false.
    cmdCon_->setText(CaptionConectar);
    {
        // Blocks currentChanged during the reset, so that going back to the first tab is not taken
        // for the user's choice by whoever listens to the tabs.
        const QSignalBlocker semClique(ssTab1_);
        ssTab1_->setCurrentIndex(AbaPdvMov::Fiscal);
    }
    // Every grid: after a disconnect nothing of the last store may remain.
    limpaResultados();
    // Emptied before the boxes below are rewritten; their change signals then find no search to
    // invalidate and filtroAlterado() returns at once.
    pesquisado_.reset();
    cmdCorrigirConsldVd_->setEnabled(false);
    cmdReenviar_->setEnabled(false);
    cmdValoresOperador_->setEnabled(false);
    lblTotIssqn_->clear();
    txtFilial_->clear();
    lblFilial_->clear();
    txtUuid_->clear();
    lblVlrVendaLiquida_->clear();
    cboCaixa_->clear();
    txtCupomIni_->setText(CupomZerado);
    txtCupomFim_->setText(CupomZerado);
    // The zero widths are set again at each reset, so these columns end up hidden whatever width
    // they had gained meanwhile.
    gradeFiscal_->defineLargura(ColunaFiscal::CdVdTarimo, 0);
    gradeNaoFiscal_->defineLargura(0, 0);
    gradeNaoFiscal_->defineLargura(9, 0);
    if (gradeMfd_->colunas() > 0)
        gradeMfd_->defineLargura(0, 0);
}

void JanelaPdvMov::limpaResultados() {
    for (Grade* g : {gradeFiscal_, gradeNaoFiscal_, gradeReceitas_, gradeRecebimentos_, gradeDebitos_})
        LimpaGrid(*g);
    // The labels found by name are used without a null check, so each name here must exist as an
    // object name given in montaControles(); a mismatch would crash the first Limpar(), in the
    // constructor.
    for (const char* nome : {"LBL_TOT_VD_LIQ", "LBL_TOT_VD_TARIMO", "LBL_TOT_VD_LIQ_NAO", "LBL_TOT_VD_TARIMO_NAO",
                             "lblTotRecPdv", "LblTotRecTarimo", "lblTotDebTarimo", "lblTotDebPDV"})
        findChild<QLabel*>(QLatin1String(nome))->setText(ZeroReais);
    lblTotIssqn_->clear();
}

// Turns the typed branch code into its name and its list of cash desks. The code is shown with
// three digits, 7 as "007", while 1234 keeps its four.
void JanelaPdvMov::BuscaDadosFilial() {
    if (txtFilial_->text().trimmed().isEmpty())
        txtFilial_->setText(QStringLiteral("0"));
    const std::optional<qint64> filial = inteiroDaCaixa(txtFilial_->text());
    // 32767 is the largest 16-bit signed number. A code outside 1 to 32767, or text that is not a
    // whole number, leaves the name and cash desks already on show.
    if (!filial || *filial <= 0 || *filial > 32767)
        return;
    lblFilial_->clear();
    txtFilial_->setText(QStringLiteral("%1").arg(*filial, 3, 10, QLatin1Char('0')));
    // Both reads report their own failures through the error window; the
    // cash desks are loaded even when the name could not be read.
    lblFilial_->setText(DescricaoFilial(1, qint32(*filial)));
    CarregaDataCombo(cboCaixa_, QStringLiteral("PDV_CX"), QStringLiteral("NM_TERM, CD_CX"),
                     QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ? AND STS_PDV = 0"), QStringLiteral("NM_TERM"),
                     {qint32(*filial)});
    // Nothing chosen until the operator picks a cash desk.
    cboCaixa_->setCurrentIndex(-1);
}

// Reads the boxes as they stand and reports nothing: what cannot be read becomes 0 for branch and
// coupons, -1 for the cash desk and an invalid date. Judging those values is left to
// ValidaFiltro().
FiltroConferencia JanelaPdvMov::filtro() const {
    FiltroConferencia f;
    f.filial = qint32(inteiroDaCaixa(txtFilial_->text()).value_or(0));
    bool ok = false;
    const QVariant caixa = cboCaixa_->currentIndex() >= 0 ? cboCaixa_->currentData() : QVariant();
    const int cx = caixa.toInt(&ok);
    // -1 rather than 0 keeps "no desk chosen" apart from a desk whose code would be 0.
    f.caixa = caixa.isValid() && ok ? cx : -1;
    f.data = QDate::fromString(mskDtIni_->text(), QStringLiteral("dd/MM/yyyy"));
    f.cupomIni = qint32(inteiroDaCaixa(txtCupomIni_->text()).value_or(0));
    f.cupomFim = qint32(inteiroDaCaixa(txtCupomFim_->text()).value_or(0));
    return f;
}

// The connection is checked before the filter, because without a store no choice in the boxes
// could be searched. Each refusal shows one message and the filter refusals also move the focus to
// the box concerned.
bool JanelaPdvMov::ValidaPesquisa() {
    if (!conectada()) {
        dialogos().mensagem(tituloSimples(), MsgFilialDesconectada, Icone::Nenhum);
        return false;
    }
    switch (ValidaFiltro(filtro())) {
    case ValidacaoFiltro::Ok:
        return true;
    case ValidacaoFiltro::CaixaInvalido:
        MsgInconsistencia(MsgEscolhaCaixa);
        DaFoco(cboCaixa_);
        return false;
    case ValidacaoFiltro::CupomFinalMenor:
        MsgInconsistencia(MsgCupomFinalMenor);
        DaFoco(txtCupomIni_);
        return false;
    case ValidacaoFiltro::DataInvalida:
        // Without a day every list would read the whole cash desk and the
        // consolidation look-up has nothing to compare: refused, nothing read.
        MsgDataInvalida();
        DaFoco(mskDtIni_);
        return false;
    }
    // Reached by a ValidacaoFiltro value that has no case above, so a value added later refuses
    // the search until it is handled here.
    return false;
}

void JanelaPdvMov::habilitaJanela(bool habilita) {
    // The whole window: the controls keep their own enabled state underneath.
    setEnabled(habilita);
}

void JanelaPdvMov::Pesquisar() {
    if (!ValidaPesquisa())
        return;
    // Taken once the filter is valid. From here filtroAlterado() has something to compare with,
    // and the resend button may act on this search.
    pesquisado_ = filtro();
    cmdReenviar_->setEnabled(true);
    CursorEspera();
    habilitaJanela(false);
    // Events can be handled at the CedeInterface() calls between lists. The disabled window holds
    // back the user's input and this flag holds back abaSelecionada(), so no second read starts
    // inside this one.
    ocupada_ = true;
    // Nothing of the previous search stays beside this one's rows, whichever
    // list is empty or fails.
    limpaResultados();
    try {
        // Each list stops the search when it fails (already reported).
        if (Busca_Pdv_Vd()) {
            CedeInterface();
            if (Busca_Pdv_Vd_Nao_Fiscal()) {
                CedeInterface();
                if (Busca_Pdv_Vd_Nao_Fiscal_Rec()) {
                    CedeInterface();
                    Busca_Pdv_Vd_Receita();
                }
            }
        }
    } catch (const ProgramaEncerrado&) {
        // Caught ahead of std::exception so that the end of the program is passed on to the caller
        // and not shown as a failed search.
        ocupada_ = false;
        throw;
    } catch (const std::exception& e) {
        CursorPadrao();
        falhaInesperada(e, objectName());
    }
    // Must be cleared before the call to abaSelecionada() below, which returns at once while the
    // flag is set.
    ocupada_ = false;
    habilitaJanela(true);
    CursorPadrao();
    // The store-credit tab on show follows the new search.
    if (ssTab1_->currentIndex() == AbaPdvMov::DebitosCrediario)
        abaSelecionada(AbaPdvMov::DebitosCrediario);
}

void JanelaPdvMov::Pinta_Row(Grade& grade, const QColor& cor, int linha) {
    // Row 0 means the last row: in a grid of 5 rows, header included, it is row 4. With just the
    // header the result is 0, and the check below keeps the header from being painted.
    const int l = linha == 0 ? grade.linhas() - 1 : linha;
    if (l < 1)
        return;
    grade.defineCorFundoLinha(l, cor);
    grade.defineNegritoLinha(l, true);
}

// Here row 0 means the whole column, unlike in Pinta_Row(): every data cell with a number above
// zero is painted. Another row number paints that one cell without looking at its value.
void JanelaPdvMov::Pintar_Celulas_Flex(Grade& grade, int coluna, const QColor& cor, int linha) {
    if (linha != 0) {
        grade.defineCorFundo(linha, coluna, cor);
        return;
    }
    for (int l = 1; l < grade.linhas(); ++l) {
        // Cells are read as displayed text, so "0,00", blanks and words are passed over, while
        // "1.234,56" is painted.
        const std::optional<long double> n = numeroPtBr(grade.texto(l, coluna).trimmed());
        if (n && *n > 0)
            grade.defineCorFundo(l, coluna, cor);
    }
}

// Returns whether the search may go on. A day without fiscal coupons still counts as success, so
// the other lists are read; a failed check stops them.
bool JanelaPdvMov::Busca_Pdv_Vd() {
    cmdCorrigirConsldVd_->setEnabled(false);
    LimpaGrid(*gradeFiscal_);
    lblTotVdLiq_->clear();
    lblTotVdTarimo_->clear();
    lblTotIssqn_->clear();
    // The consolidation frame: 0,00 and no UUID unless the store has one.
    lblVlrVendaLiquida_->setText(ZeroReais);
    txtUuid_->clear();

    const ResultadoFiscal r = ConfereFiscal(filtroBusca());
    // Shown before the rows are looked at: a store may have its consolidation for a day whose
    // coupon list is empty.
    if (r.consolidacaoEncontrada) {
        lblVlrVendaLiquida_->setText(r.consolidacaoValor.ptBr());
        txtUuid_->setPlainText(r.consolidacaoUuid);
    }
    if (r.linhas.isEmpty())
        return r.situacao == Situacao::Ok;

    const QColor vermelho = corPendencia(), cinza = corCancelado(), amarelo = corAtencao();
    {
        PreenchimentoGrade preenchendo(*gradeFiscal_);
        // With just the header left, the first row added gets number 1, and the number returned by
        // adicionaLinha() is the one to paint.
        gradeFiscal_->defineLinhas(1); // the reset's empty row goes
        for (const LinhaFiscal& l : r.linhas) {
            const int linha = gradeFiscal_->adicionaLinha(l.celulas);
            if (l.pintura == Pintura::Vermelho)
                Pinta_Row(*gradeFiscal_, vermelho, linha);
            else if (l.pintura == Pintura::Cinza)
                Pinta_Row(*gradeFiscal_, cinza, linha);
            // Yellow cells come after the row colour, which covers the whole row: in the opposite
            // order a red or grey row would erase them.
            for (int c : l.celulasAmarelas)
                Pintar_Celulas_Flex(*gradeFiscal_, c, amarelo, linha);
        }
    }
    lblTotVdLiq_->setText(r.totalLoja.ptBr());
    lblTotVdTarimo_->setText(r.totalMatriz.ptBr());
    lblTotIssqn_->setText(r.totalIssqn.ptBr());
    // Rows read before a failure are still shown with their totals, but the correction button
    // stays disabled as set at the start: it needs a complete check.
    if (r.situacao == Situacao::Ok)
        cmdCorrigirConsldVd_->setEnabled(r.corrigirHabilitado);
    return r.situacao == Situacao::Ok;
}

// Common display for the lists other than the fiscal one. It does not look at r.situacao, so
// partial rows are shown too; the calling method turns the situation into its result.
void JanelaPdvMov::mostraLista(Grade& grade, const ResultadoLista& r) {
    LimpaGrid(grade);
    for (const TotalConferencia& t : r.totais)
        if (auto* rotuloTotal = findChild<QLabel*>(t.nome))
            rotuloTotal->setText(t.valor.ptBr());
    if (r.linhas.isEmpty())
        return;
    const QColor vermelho = corPendencia(), cinza = corCancelado(), amarelo = corAtencao();
    {
        PreenchimentoGrade preenchendo(grade);
        grade.defineLinhas(1);
        for (const LinhaConferencia& l : r.linhas) {
            const int linha = grade.adicionaLinha(l.celulas);
            if (l.pintura == Pintura::Vermelho)
                Pinta_Row(grade, vermelho, linha);
            else if (l.pintura == Pintura::Cinza)
                Pinta_Row(grade, cinza, linha);
            for (int c : l.celulasAmarelas)
                Pintar_Celulas_Flex(grade, c, amarelo, linha);
        }
    }
}

bool JanelaPdvMov::Busca_Pdv_Vd_Nao_Fiscal() {
    // Emptied before the read as well as inside mostraLista(): if the check throws, mostraLista()
    // is not reached and old rows would remain.
    LimpaGrid(*gradeNaoFiscal_);
    const ResultadoLista r = ConfereNaoFiscal(filtroBusca());
    mostraLista(*gradeNaoFiscal_, r);
    return r.situacao == Situacao::Ok;
}

bool JanelaPdvMov::Busca_Pdv_Vd_Nao_Fiscal_Rec() {
    LimpaGrid(*gradeRecebimentos_);
    const ResultadoLista r = ConfereRecebimentos(filtroBusca());
    mostraLista(*gradeRecebimentos_, r);
    return r.situacao == Situacao::Ok;
}

bool JanelaPdvMov::Busca_Pdv_Vd_Receita() {
    LimpaGrid(*gradeReceitas_);
    const ResultadoLista r = ConfereReceitas(filtroBusca());
    mostraLista(*gradeReceitas_, r);
    return r.situacao == Situacao::Ok;
}

// Catches its own failures because it runs outside the try block of Pesquisar(): it is called from
// the tab handler, and an exception must not escape into Qt's event loop.
bool JanelaPdvMov::BuscaDebCrediario() {
    LimpaGrid(*gradeDebitos_);
    CursorEspera();
    bool ok = false;
    try {
        const ResultadoLista r = ConfereDebitosCrediario(filtroBusca());
        mostraLista(*gradeDebitos_, r);
        ok = r.situacao == Situacao::Ok;
    } catch (const ProgramaEncerrado&) {
        CursorPadrao();
        throw;
    } catch (const std::exception& e) {
        CursorPadrao();
        falhaInesperada(e, objectName());
    }
    CursorPadrao();
    return ok;
}

// Acts on the store-credit tab alone. Besides the user's click it is called by Pesquisar() after a
// search; a refusal or a "no" leaves the tab selected with nothing read, and selecting it again
// asks again.
void JanelaPdvMov::abaSelecionada(int indice) {
    if (indice != AbaPdvMov::DebitosCrediario || ocupada_)
        return;
    // The closings are listed from the store and checked at the head office:
    // both a store and a day are needed before the (long) question.
    if (!conectada()) {
        dialogos().mensagem(tituloSimples(), MsgFilialDesconectada, Icone::Nenhum);
        return;
    }
    if (!filtro().data.isValid()) {
        MsgDataInvalida();
        DaFoco(mskDtIni_);
        return;
    }
    if (!dialogos().pergunta(tituloSimples(), PerguntaDebitosCrediario, false))
        return;
    // Keeps a tab change handled during this read from asking the question and starting the same
    // read a second time.
    ocupada_ = true;
    BuscaDebCrediario();
    ocupada_ = false;
}

// ---------------------------------------------------------------------------

void JanelaPdvMov::conectaOuDesconecta() {
    CursorEspera();
    try {
        std::optional<qint64> filial = inteiroDaCaixa(txtFilial_->text());
        // The same upper limit as in BuscaDadosFilial(). Unusable text is replaced by "0", which
        // joins the case of no branch given just below.
        if (!filial || *filial < 0 || *filial > 32767) {
            txtFilial_->setText(QStringLiteral("0"));
            filial = 0;
        }
        if (*filial == 0) {
            CursorPadrao();
            MsgInconsistencia(MsgFilialInvalida);
            return;
        }
        if (conectada()) {
            // The store is closed before Limpar(), which resets the caption that tells the window
            // it was connected.
            DesconectaBancoLoja();
            txtFilial_->setEnabled(true);
            Limpar();
            CursorPadrao();
            return;
        }
        const ParametrosLoja p = LeParametrosLoja(qint32(*filial));
        if (!p.encontrada) {
            CursorPadrao();
            return;
        }
        if (!p.completos()) {
            CursorPadrao();
            MsgInconsistencia(MsgParametrosLojaNaoEncontrados);
            return;
        }
        // The probe handles events while it waits, so the button is disabled to keep a second
        // click from entering this method again.
        cmdCon_->setEnabled(false);
        cmdValoresOperador_->setEnabled(false);
        // A store that does not answer must not freeze the window: its
        // settings are tried off the interface thread first, with a progress
        // the user may cancel.
        MensagemFalhaLoja falha;
        const ProvaLoja prova = provaLoja(p, &falha);
        if (prova != ProvaLoja::Respondeu) {
            // A store that did not answer gets the driver's failure and the general message. Any
            // other outcome that is not an answer, such as the user cancelling, goes back to the
            // disconnected state without a message.
            if (prova == ProvaLoja::NaoRespondeu) {
                CursorPadrao();
                dialogos().mensagem(falha.titulo, falha.texto, Icone::Erro);
                MsgInconsistencia(MsgNaoConectouFilial);
            }
            cmdCon_->setText(CaptionConectar);
            txtFilial_->setEnabled(true);
            cmdCon_->setEnabled(true);
            CursorPadrao();
            return;
        }
        if (ConectaBancoLoja(p.servidor, p.usuario, p.senha, p.banco, p.porta())) {
            cmdCon_->setText(CaptionDesconectar);
            cmdValoresOperador_->setEnabled(true);
            // Locked while connected, so the branch in the filter stays the one whose store is
            // open. The disconnect path unlocks it.
            txtFilial_->setEnabled(false);
        } else {
            MsgInconsistencia(MsgNaoConectouFilial);
            cmdCon_->setText(CaptionConectar);
            txtFilial_->setEnabled(true);
        }
        cmdCon_->setEnabled(true);
        CursorPadrao();
    } catch (const ProgramaEncerrado&) {
        // The exits by exception give the button back as well; left disabled, it would allow no
        // further attempt.
        cmdCon_->setEnabled(true);
        CursorPadrao();
        throw;
    } catch (const std::exception& e) {
        cmdCon_->setEnabled(true);
        CursorPadrao();
        falhaInesperada(e, objectName());
    }
}

// Runs on the interface thread while the probe works elsewhere: ProvaConexaoLoja() calls the
// function below as it waits, and stops waiting when it returns false.
ProvaLoja JanelaPdvMov::provaLoja(const ParametrosLoja& p, MensagemFalhaLoja* falha) {
    QProgressDialog progresso(QStringLiteral("Conectando na filial %1 (%2)...")
                                  .arg(p.cdFilial, 3, 10, QLatin1Char('0'))
                                  .arg(p.servidor),
                              QStringLiteral("Cancelar"), 0, 0, this);
    progresso.setObjectName(QStringLiteral("PRG_CONEXAO_LOJA"));
    progresso.setWindowTitle(tituloSimples());
    progresso.setWindowModality(Qt::WindowModal);
    // Removes Qt's default wait of four seconds before a progress dialog shows. The 0 to 0 range
    // given above makes it a busy indicator, since the duration is unknown.
    progresso.setMinimumDuration(0);
    progresso.setValue(0);
    return ProvaConexaoLoja(
        p,
        [&progresso] {
            // Handles events for up to 20 ms, so the dialog repaints and the Cancel click arrives,
            // then sleeps 10 ms to avoid a busy loop. The answer is true as long as the user has
            // not cancelled.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
            return !progresso.wasCanceled();
        },
        falha);
}

// Tries the stores one after another and reports just those that fail: a branch that connects
// leaves no line.
void JanelaPdvMov::testaTodasFiliais() {
    bool leu = false;
    const QList<ParametrosLoja> filiais = LeParametrosTodasLojas(&leu);
    QStringList relatorio;
    // The flag separates a failed read from a head office with no configured branch; both give an
    // empty list, but this message fits the second alone.
    if (leu && filiais.isEmpty())
        MsgInconsistencia(MsgFiliaisSemConfiguracao);
    for (const ParametrosLoja& p : filiais) {
        const QString codigo = QStringLiteral("%1").arg(p.cdFilial, 3, 10, QLatin1Char('0'));
        // The store password never reaches the report (nor the clipboard):
        // a driver that quotes it in its text gets it masked.
        auto semSenha = [&p](QString texto) {
            // QString::replace() with an empty search text inserts the replacement between all the
            // characters, so a blank password must skip it.
            if (!p.senha.isEmpty())
                texto.replace(p.senha, QStringLiteral("****"));
            return texto;
        };
        auto linha = [&](const QString& erro) {
            relatorio << semSenha(QStringLiteral("Filial: ") + codigo + QStringLiteral(" - IP: ") + p.servidor +
                                  QStringLiteral(" - Erro: ") + erro);
        };
        lblCriarUma_->setText(semSenha(QStringLiteral("Filial: ") + codigo + QStringLiteral(" - ") + p.servidor));
        // Gives the label a chance to repaint before the connection attempt blocks this thread.
        CedeInterface();
        try {
            // Each branch stands on its own settings: one lacking a key is
            // reported, never tried with the branch before's values.
            if (!p.completos()) {
                linha(MsgParametrosLojaNaoEncontrados);
                continue;
            }
            if (!ConectaBancoLoja(p.servidor, p.usuario, p.senha, p.banco, p.porta())) {
                MsgInconsistencia(MsgNaoConectouFilial);
                cmdCon_->setText(CaptionConectar);
                txtFilial_->setEnabled(true);
                // Read before the next branch is tried, while the last failure still belongs to
                // this one.
                const MensagemFalhaLoja falha = UltimaFalhaLoja();
                // Line breaks in the failure text become spaces because the report uses the same
                // break between branches: one branch, one line.
                linha(falha.titulo + QStringLiteral(": ") +
                      QString(falha.texto).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            }
        } catch (const ProgramaEncerrado&) {
            throw;
        } catch (const std::exception& e) {
            // An ordinary failure becomes a line of the report and the loop goes on to the next
            // branch; the end of the program, caught above, leaves the loop.
            linha(QString::fromLocal8Bit(e.what()));
        }
    }
    lblCriarUma_->setText(CaptionLblCriarUma);
    CedeInterface();
    // With no failure there is neither a message nor a copy, so the clipboard keeps what the user
    // had in it.
    if (!relatorio.isEmpty()) {
        const QString texto = relatorio.join(QStringLiteral("\r\n"));
        dialogos().mensagem(tituloSimples(), texto, Icone::Nenhum);
        dialogos().copiaTexto(texto);
    }
}

} // namespace tarimo
