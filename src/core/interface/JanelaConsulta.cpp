/*
 * Runs a modal search window: the user picks a field, types a text, a date range or a value range,
 * and chooses rows from the grid of results. InicializaVariaveis_Pesq() must run before the window
 * is shown, because it sets the fields, the captions and the layout from a DefinicaoConsulta. A
 * search goes from entrada() through MontaPesquisa() to executa(), and the rows land in the grid
 * through mostraResultado(). What the user chooses leaves through the shared estado(): single
 * choices in retornos, confirmed lists in itensMarcados. However the window closes, fechamento()
 * decides once whether the marked items survive. Keys pass through teclaPrevia() before the
 * controls get them.
 */
#include "core/interface/JanelaConsulta.h"

#include <QApplication>
#include <optional>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/configuracao/Conexao.h"
#include "core/dados/Dialeto.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// Sizes of the original layout are in twips (15 to a pixel).
constexpr int twips(int t) {
    // Integer division drops the remainder: 5625 gives 375 pixels, 3500 gives 233.
    return t / 15;
}

// Used both to write dates and to parse them back from grid text. The input mask of the two date
// boxes has the same shape, so a change here must be made there too.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Enter belongs to the key preview, never to a default button
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

QCheckBox* caixa(QWidget* pai, const QString& nome, const QString& texto) {
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    return c;
}

QLineEdit* texto(QWidget* pai, const QString& nome) {
    auto* t = new QLineEdit(pai);
    t->setObjectName(nome);
    // Gives this behaviour to the search text, both dates and both values, since all of them are
    // built here.
    InstalaSelecionaTexto(t);
    return t;
}

QFrame* moldura(QWidget* pai, const QString& nome) {
    auto* f = new QFrame(pai);
    f->setObjectName(nome);
    return f;
}

// A decimal read exactly as text ("12.50") shown in the regional form.
QString textoDecimal(const QString& v) {
    // The captured group holds the decimals. Text without a point, such as a code or a name, does
    // not match and is returned untouched.
    static const QRegularExpression re(QStringLiteral("^-?\\d+\\.(\\d+)$"));
    const QRegularExpressionMatch m = re.match(v);
    if (!m.hasMatch())
        return v;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Takes everything before the point, sign included: for "-1234.50" the group starts at 6, so
    // left(5) gives "-1234".
    QString inteiro = v.left(m.capturedStart(1) - 1);
    // The sign is set aside so that it is not counted as a digit; otherwise "-123.00" would get a
    // separator right after the minus.
    const bool negativo = inteiro.startsWith(u'-');
    if (negativo)
        inteiro.remove(0, 1);
    QString agrupado;
    for (int i = 0; i < inteiro.size(); ++i) {
        // A separator goes in wherever the number of digits still to come is a multiple of three.
        // For "1234567" that is before index 1 (6 left) and index 4 (3 left), giving "1.234.567".
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            agrupado += br.groupSeparator();
        agrupado += inteiro[i];
    }
    // The decimals are copied as read, without passing through a double, so neither rounding nor
    // trailing zeros change: "1234.500" becomes "1.234,500".
    return (negativo ? QStringLiteral("-") : QString()) + agrupado + br.decimalPoint() + m.captured(1);
}

// Turns a database value into grid text by its type. The text is read back later by numeroCelula()
// and by the expiry check in adicionaMarcado(), so the formats here must stay readable to both.
QString textoCelula(const QVariant& v) {
    if (v.isNull())
        return {};
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(FormatoData);
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A time of exactly midnight is taken as a plain date and left out of the text.
        return d.time() == QTime(0, 0) ? d.date().toString(FormatoData)
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating-point values get two decimals, unlike decimals that arrive as text, which keep
        // their own.
        return br.toString(v.toDouble(), 'f', 2);
    case QMetaType::QString:
        return textoDecimal(v.toString());
    default:
        return v.toString();
    }
}

// A number of the grid (regional form) for the highlight column.
std::optional<double> numeroCelula(const QString& texto) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    bool ok = false;
    // The regional form is tried first, so "1.234,50" is 1234.5 and "1.234" is 1234, not 1.234.
    const double v = br.toDouble(texto.trimmed(), &ok);
    if (ok)
        return v;
    // Second try with the point as decimal mark, for text the regional reading refused. If this
    // fails too, the result is empty and the caller leaves the cell alone.
    const double w = texto.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(w) : std::nullopt;
}

} // namespace

// The window's key preview: it sees every key of its controls before them
// (and before the window-wide Enter-as-Tab filter, installed earlier).
class JanelaConsulta::FiltroTeclas : public QObject {
public:
    // Being a child of the window, the filter is deleted with it, and Qt then drops it from the
    // application's filters.
    explicit FiltroTeclas(JanelaConsulta* janela) : QObject(janela), janela_(janela) {}

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // The application filter sees the events of every object, so non-widgets are let through
        // before the cast to QWidget.
        if (evento->type() != QEvent::KeyPress || !alvo->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(alvo);
        // Keys of other windows, such as a message box open above this one, are left alone.
        if (w->window() != janela_)
            return false;
        return janela_->teclaPrevia(w, static_cast<QKeyEvent*>(evento));
    }

private:
    JanelaConsulta* janela_;
};

JanelaConsulta::JanelaConsulta(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GLB_CONSULTA"));
    // The flags are set before the first show, since changing them on a visible widget hides it.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    // Has to come before the timer connection below, which needs framAviso_ to exist.
    monta();
    aviso_.setSingleShot(true);
    aviso_.setInterval(1000);
    connect(&aviso_, &QTimer::timeout, framAviso_, &QWidget::hide);
    InstalaEnterComoTab(this);
    // Qt calls the application filter installed last first, so this line must stay after
    // InstalaEnterComoTab() for teclaPrevia() to get Enter before it is turned into Tab.
    qApp->installEventFilter(new FiltroTeclas(this));
}

JanelaConsulta::~JanelaConsulta() = default;

// Builds all controls and connects them. What depends on the kind of search starts hidden here or
// is decided later by InicializaVariaveis_Pesq() and trocaCampo(), which show and hide the frames
// created here.
void JanelaConsulta::monta() {
    auto* geral = new QVBoxLayout(this);
    frame1_ = moldura(this, QStringLiteral("Frame1"));
    geral->addWidget(frame1_);
    auto* v = new QVBoxLayout(frame1_);

    label4_ = rotulo(frame1_, QStringLiteral("Label4"),
                     QStringLiteral("A pesquisa retornará apenas os 1000 primeiros registros."));
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSizeF(9.75);
    courier.setBold(true);
    label4_->setFont(courier);
    v->addWidget(label4_);

    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(rotulo(frame1_, QStringLiteral("Label1"), QStringLiteral("Pesquisar/Ordenar por:")));
    campos_Box_ = new QComboBox(frame1_);
    campos_Box_->setObjectName(QStringLiteral("CBO_CAMPOS"));
    campos_Box_->setMinimumWidth(twips(3600));
    linha1->addWidget(campos_Box_);
    somenteAtivos_ =
        caixa(frame1_, QStringLiteral("chkSomenteAtivos"), QStringLiteral("Mostrar somente conveniados ativos"));
    concorrentes_ =
        caixa(frame1_, QStringLiteral("chkconcorrentes"), QStringLiteral("Mostrar somente concorrentes ativos"));
    cpfsDuplicados_ =
        caixa(frame1_, QStringLiteral("chkListarCPFsDuplicados"), QStringLiteral("Listar CPF's duplicados"));
    somenteKit_ = caixa(frame1_, QStringLiteral("chkSomenteProdutos"), QStringLiteral("Somente produtos kit"));
    // All four filters start hidden; the title of the definition later decides which one appears.
    // entrada() ignores a hidden filter even when it is ticked.
    for (QCheckBox* c : {somenteAtivos_, concorrentes_, cpfsDuplicados_, somenteKit_}) {
        c->hide();
        linha1->addWidget(c);
    }
    lblTipo_ = rotulo(frame1_, QStringLiteral("lblTipoMovimentacao"), QStringLiteral("Tipo:"));
    tipoMov_ = new QComboBox(frame1_);
    tipoMov_->setObjectName(QStringLiteral("CBO_TIPO_MOVIMENTACAO"));
    // The order of the entries has to follow TipoMovimento: entrada() casts the index straight to
    // it, and InicializaVariaveis_Pesq() selects an entry by the number of Todas.
    tipoMov_->addItems({QStringLiteral("Entrada"), QStringLiteral("Saída"), QStringLiteral("Todas")});
    lblTipo_->hide();
    tipoMov_->hide();
    linha1->addWidget(lblTipo_);
    linha1->addWidget(tipoMov_);
    linha1->addStretch();
    v->addLayout(linha1);

    auto* linha2 = new QHBoxLayout;
    // Frame5 holds the text search, Frame2 the dates and Frame4 the values. trocaCampo() shows
    // Frame5 or Frame2 or neither, and Frame4 may stand beside either of them.
    frame5_ = moldura(frame1_, QStringLiteral("Frame5"));
    auto* l5 = new QVBoxLayout(frame5_);
    l5->setContentsMargins(0, 0, 0, 0);
    lblCampoPesq_ = rotulo(frame5_, QStringLiteral("LBL_CAMPO_PESQ"), QString());
    procura_ = texto(frame5_, QStringLiteral("txt_Procura"));
    procura_->setMinimumWidth(twips(4500));
    iniciado_ = caixa(frame5_, QStringLiteral("CHE_INICIADO"), QStringLiteral("Iniciando com"));
    l5->addWidget(lblCampoPesq_);
    auto* l5b = new QHBoxLayout;
    l5b->addWidget(procura_, 1);
    l5b->addWidget(iniciado_);
    l5->addLayout(l5b);
    linha2->addWidget(frame5_, 1);

    frame2_ = moldura(frame1_, QStringLiteral("Frame2"));
    auto* l2 = new QHBoxLayout(frame2_);
    l2->setContentsMargins(0, 0, 0, 0);
    label9_ = rotulo(frame2_, QStringLiteral("Label9"), QStringLiteral("Data Inicial"));
    dt1_ = texto(frame2_, QStringLiteral("MSK_DT1"));
    label2_ = rotulo(frame2_, QStringLiteral("Label2"), QStringLiteral("Data Final"));
    dt2_ = texto(frame2_, QStringLiteral("MSK_DT2"));
    for (QLineEdit* d : {dt1_, dt2_}) {
        d->setInputMask(QStringLiteral("99/99/9999"));
        d->setToolTip(QStringLiteral("Informe a data de emissão do título"));
    }
    l2->addWidget(label9_);
    l2->addWidget(dt1_);
    l2->addWidget(label2_);
    l2->addWidget(dt2_);
    linha2->addWidget(frame2_);

    frame4_ = moldura(frame1_, QStringLiteral("Frame4"));
    auto* l4 = new QHBoxLayout(frame4_);
    l4->setContentsMargins(0, 0, 0, 0);
    valor1_ = texto(frame4_, QStringLiteral("txtProcura2"));
    valor2_ = texto(frame4_, QStringLiteral("txtProcura3"));
    l4->addWidget(rotulo(frame4_, QStringLiteral("Label6"), QStringLiteral("Vlr. Inicial")));
    l4->addWidget(valor1_);
    l4->addWidget(rotulo(frame4_, QStringLiteral("Label7"), QStringLiteral("Vlr. Final")));
    l4->addWidget(valor2_);
    for (QLineEdit* t : {valor1_, valor2_}) {
        t->setAlignment(Qt::AlignRight);
        InstalaFiltraTecla(t, false);
        // A value box left blank becomes 0 when editing ends, so the range has a number at that
        // end.
        connect(t, &QLineEdit::editingFinished, t, [t] {
            if (t->text().trimmed().isEmpty())
                t->setText(QStringLiteral("0"));
        });
    }
    linha2->addWidget(frame4_);

    combinar_ = caixa(frame1_, QStringLiteral("chkCombinar"), QStringLiteral("Combinar com intervalo de valores"));
    combinar_->hide();
    linha2->addWidget(combinar_);
    pesq_ = botao(frame1_, QStringLiteral("CMD_PESQ"), QStringLiteral("&Pesquisa"));
    copiar_ = botao(frame1_, QStringLiteral("cmdCopiar"), QStringLiteral("Copiar"));
    linha2->addWidget(pesq_);
    linha2->addWidget(copiar_);
    v->addLayout(linha2);

    grade_ = new Grade(frame1_);
    grade_->setObjectName(QStringLiteral("Grid1"));
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(192,192,192); }"));
    v->addWidget(grade_, 1);

    framAviso_ = moldura(frame1_, QStringLiteral("FRAM_AVISO"));
    auto* la = new QHBoxLayout(framAviso_);
    auto* label3 = rotulo(framAviso_, QStringLiteral("Label3"), QStringLiteral("Critério Solicitado não encontrado!"));
    QFont negrito = label3->font();
    negrito.setBold(true);
    label3->setFont(negrito);
    la->addWidget(label3);
    framAviso_->setFrameShape(QFrame::Box);
    framAviso_->hide();
    v->addWidget(framAviso_);

    frame3_ = moldura(frame1_, QStringLiteral("Frame3"));
    auto* l3 = new QHBoxLayout(frame3_);
    l3->setContentsMargins(0, 0, 0, 0);
    lista_ = new QTreeWidget(frame3_);
    lista_->setObjectName(QStringLiteral("ListView1"));
    lista_->setRootIsDecorated(false);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    l3->addWidget(lista_, 1);
    auto* lb = new QVBoxLayout;
    confirmaTodos_ = botao(frame3_, QStringLiteral("CMD_CONFIRMA_TODOS"),
                           QStringLiteral("Selecionar todos os resultados da pesquisa"));
    desmarcaTodos_ = botao(frame3_, QStringLiteral("CMD_DESMARCATODOS"), QStringLiteral("Desmarca &Todos"));
    desmarcaItem_ = botao(frame3_, QStringLiteral("CMD_DESMARCAITEM"), QStringLiteral("D&esmarca Item"));
    confirma_ = botao(frame3_, QStringLiteral("CMD_CONFIRMA"), QStringLiteral("&Confirma"));
    for (QPushButton* b : {confirmaTodos_, desmarcaTodos_, desmarcaItem_, confirma_})
        lb->addWidget(b);
    lb->addStretch();
    l3->addLayout(lb);
    frame3_->hide();
    v->addWidget(frame3_);

    auto* rodape = new QHBoxLayout;
    qtReg_ = rotulo(frame1_, QStringLiteral("LBL_QT_REG"), QString());
    tmp_ = rotulo(frame1_, QStringLiteral("LBL_TMP"), QString());
    tmp_->setToolTip(QStringLiteral("Tempo de processamento"));
    for (QLabel* l : {qtReg_, tmp_})
        l->setFont(negrito);
    infoAdicionais_ =
        rotulo(frame1_, QStringLiteral("LBL_INFO_ADICIONAIS"), QStringLiteral("Outras informaçoes de consulta"));
    QFont info = courier;
    infoAdicionais_->setFont(info);
    infoAdicionais_->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    infoAdicionais_->hide();
    cancela_ = botao(frame1_, QStringLiteral("CMD_CANCELA"), QStringLiteral("Ca&ncela"));
    rodape->addWidget(qtReg_);
    rodape->addWidget(tmp_);
    rodape->addWidget(infoAdicionais_, 1);
    rodape->addWidget(cancela_);
    v->addLayout(rodape);

    resize(twips(14100), twips(7200));

    connect(pesq_, &QPushButton::clicked, this, &JanelaConsulta::pesquisa);
    connect(copiar_, &QPushButton::clicked, this, &JanelaConsulta::copia);
    connect(campos_Box_, &QComboBox::currentIndexChanged, this, &JanelaConsulta::trocaCampo);
    connect(combinar_, &QCheckBox::toggled, this, &JanelaConsulta::combina);
    // Uses clicked, not toggled, so only the user's click starts a search; ticking the box from
    // code does not. The other filters take effect at the next search.
    connect(somenteAtivos_, &QCheckBox::clicked, this, &JanelaConsulta::pesquisa);
    connect(grade_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { escolheLinha(i.row() + 1); });
    // The position in the list is also the index in marcados_, because atualizaListaMarcados()
    // fills the list in that order.
    connect(lista_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { lembraItem(lista_->indexOfTopLevelItem(item)); });
    connect(confirmaTodos_, &QPushButton::clicked, this, &JanelaConsulta::marcaTodos);
    connect(desmarcaTodos_, &QPushButton::clicked, this, &JanelaConsulta::desmarcaTodos);
    connect(desmarcaItem_, &QPushButton::clicked, this, &JanelaConsulta::desmarcaItem);
    connect(confirma_, &QPushButton::clicked, this, &JanelaConsulta::confirma);
    connect(cancela_, &QPushButton::clicked, this, &JanelaConsulta::cancela);
}

// Prepares the window for one search definition and clears what an earlier search may have left in
// estado() and in the controls. The order matters: campos_ and campoAnterior_ must be set before
// trocaCampo() uses them.
void JanelaConsulta::InicializaVariaveis_Pesq(const DefinicaoConsulta& definicao) {
    definicao_ = definicao;
    campos_ = definicao.camposOferecidos();
    colunaDestaque_ = definicao.colunaDestaque;
    // Rearms fechamento(), which does its work once per opening.
    fechado_ = false;
    setWindowTitle(definicao.titulo);

    // load: nothing returned yet
    for (QVariant& r : estado().retornos)
        r = QString();
    // Both the shared result and the window's own list are emptied, so a caller does not read
    // items from an earlier search.
    estado().itensMarcados.clear();
    marcados_.clear();
    itemLembrado_ = -1;
    atualizaListaMarcados();

    const QString& t = definicao.titulo;
    // The title selects the extra filter. It must equal the TituloConsulta constant exactly, or
    // the filter stays hidden.
    somenteAtivos_->setVisible(t == TituloConsulta::ClientesConveniados);
    concorrentes_->setVisible(t == TituloConsulta::Concorrente);
    cpfsDuplicados_->setVisible(t == TituloConsulta::Funcionarios);
    somenteKit_->setVisible(t == TituloConsulta::Produtos);

    // date boxes as designed, unless a field is a validity period
    label9_->setText(QStringLiteral("Data Inicial"));
    dt2_->show();
    label2_->show();
    iniciado_->show();
    // With a pair of date fields the user gives a single date, so the second box goes away.
    // teclaPrevia() checks that it is hidden to let Enter in the first box start the search.
    if (definicao.temParDeDatas()) {
        dt2_->hide();
        label2_->hide();
        label9_->setText(QStringLiteral("Data pesquisa"));
        iniciado_->hide();
        iniciado_->setChecked(false);
    }

    // Any type but Simples gathers several rows: the grid shrinks from 375 to 233 pixels to make
    // room for the list of marked items.
    const bool multipla = definicao.tipo != TipoConsulta::Simples;
    grade_->setFixedHeight(twips(multipla ? 3500 : 5625));
    frame3_->setVisible(multipla);
    const QStringList legendas = LegendasCabecalho(definicao.cabecalho);
    if (definicao.tipo == TipoConsulta::MultiplaMovimento) {
        lista_->setColumnCount(4);
        // value() yields an empty caption where the header has fewer than four.
        lista_->setHeaderLabels({legendas.value(0), legendas.value(1), legendas.value(2), legendas.value(3)});
        lista_->setColumnWidth(0, twips(900));
        lista_->setColumnWidth(1, twips(1200));
        lista_->setColumnWidth(2, twips(7200));
        lista_->setColumnWidth(3, twips(300));
        procura_->setMinimumWidth(twips(6825));
        lblTipo_->show();
        tipoMov_->show();
        tipoMov_->setCurrentIndex(int(TipoMovimento::Todas));
    } else {
        lista_->setColumnCount(2);
        lista_->setHeaderLabels({legendas.value(0), legendas.value(1)});
        lista_->setColumnWidth(0, twips(900));
        lista_->setColumnWidth(1, twips(6200));
        lblTipo_->hide();
        tipoMov_->hide();
    }

    grade_->defineFormato(FormatoGrade(definicao.cabecalho));
    LimpaGrid(*grade_);
    framAviso_->hide();
    qtReg_->clear();
    tmp_->clear();

    // No field is current yet. This must come before combinar_ is unticked below, as combina()
    // would otherwise use the old index on the new campos_; it also makes trocaCampo(0) clear the
    // grid.
    campoAnterior_ = -1;
    {
        // The first entry added to an empty box becomes current and would emit a change, running
        // trocaCampo() while the list is still being filled.
        const QSignalBlocker bloqueio(campos_Box_);
        campos_Box_->clear();
        for (const CampoPesquisa& c : campos_)
            campos_Box_->addItem(c.legenda);
    }
    combinar_->setChecked(false);
    if (!campos_.isEmpty()) {
        campos_Box_->setCurrentIndex(0);
        // Called directly because index 0 is already current after filling, so setCurrentIndex(0)
        // emits no change and the frames would keep their old state.
        trocaCampo(0);
    }
    IniciaLabelInformacao(definicao.informacaoAdicional);
}

void JanelaConsulta::IniciaLabelInformacao(const QString& strMensagem) {
    // A blank message leaves the label as it was, which after monta() is hidden.
    if (strMensagem.trimmed().isEmpty())
        return;
    infoAdicionais_->setText(strMensagem);
    infoAdicionais_->show();
}

void JanelaConsulta::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Centred on each show, after the base class has handled the event.
    CentralizaForm(this);
}

// The one source of "today" for both the starting dates and the expiry check, so the two agree on
// the day.
QDate JanelaConsulta::hojeServidor() const { return DiaServidor(); }

// Shows the input that suits the operator of the chosen field. An index out of range, such as the
// -1 of an empty box, is ignored.
void JanelaConsulta::trocaCampo(int indice) {
    if (indice < 0 || indice >= campos_.size())
        return;
    const CampoPesquisa& campo = campos_[indice];
    lblCampoPesq_->setText(campo.legenda);
    iniciado_->hide();
    // Results belong to the field they were searched by, so a new field clears them; choosing the
    // same one again keeps them.
    if (indice != campoAnterior_)
        LimpaGrid(*grade_);
    campoAnterior_ = indice;
    // Combining with a value range is offered only if the definition has a field of that kind.
    const bool haValores = definicao_.indiceEntreNumeros() >= 0;
    switch (campo.operador) {
    case Operador::Entre: {
        const QString hoje = hojeServidor().toString(FormatoData);
        // Both ends start at the server's day, so an untouched range covers just that day.
        dt1_->setText(hoje);
        dt2_->setText(hoje);
        frame2_->show();
        frame5_->hide();
        frame4_->setVisible(combinar_->isChecked());
        combinar_->setVisible(haValores);
        break;
    }
    case Operador::EntreNumeros:
        frame4_->show();
        frame2_->hide();
        frame5_->hide();
        // The field is itself a value range, so there is nothing to combine. Once the box is
        // hidden, entrada() reports no combination even if it is still ticked.
        combinar_->hide();
        break;
    default:
        frame5_->show();
        frame2_->hide();
        iniciado_->setVisible(!definicao_.temParDeDatas());
        iniciado_->setChecked(false);
        combinar_->setVisible(haValores);
        frame4_->setVisible(combinar_->isChecked());
        cpfsDuplicados_->setChecked(false);
        break;
    }
}

void JanelaConsulta::combina(bool ligado) {
    // the value range sits beside the text (or dates) while combined
    procura_->setMinimumWidth(twips(ligado ? 4500 - 2100 : 4500));
    // Keeps the values in view when the current field is a value range, whatever the state of the
    // box. The test on campoAnterior_ also guards the index while no field is chosen.
    const bool faixa = campoAnterior_ >= 0 && campos_[campoAnterior_].operador == Operador::EntreNumeros;
    frame4_->setVisible(ligado || faixa);
}

// Collects the state of the controls into plain data for MontaPesquisa(), without checking it;
// refusals come from there.
EntradaPesquisa JanelaConsulta::entrada() const {
    EntradaPesquisa e;
    e.campo = campos_Box_->currentIndex();
    e.texto = procura_->text();
    e.iniciandoCom = iniciado_->isChecked();
    e.data1 = dt1_->text();
    e.data2 = dt2_->text();
    e.valor1 = valor1_->text();
    e.valor2 = valor2_->text();
    // isHidden() tells whether the control itself was hidden. isVisible() would also be false
    // while a parent or the window is not shown, and would lose the choice.
    e.combinar = combinar_->isChecked() && !combinar_->isHidden();
    e.somenteConveniadosAtivos = somenteAtivos_->isChecked() && !somenteAtivos_->isHidden();
    e.somenteConcorrentesAtivos = concorrentes_->isChecked() && !concorrentes_->isHidden();
    e.cpfsDuplicados = cpfsDuplicados_->isChecked() && !cpfsDuplicados_->isHidden();
    e.somenteKit = somenteKit_->isChecked() && !somenteKit_->isHidden();
    // No selection gives -1, which the clamp turns into 0 so that the cast stays within the three
    // entries.
    e.movimento = TipoMovimento(std::clamp(tipoMov_->currentIndex(), 0, 2));
    e.cdEmp = estado().cdEmp;
    return e;
}

// Goes to the first input on show, in the order text, dates, values, following the frames
// trocaCampo() left visible.
void JanelaConsulta::focaEntrada() {
    if (!frame5_->isHidden())
        DaFoco(procura_);
    else if (!frame2_->isHidden())
        DaFoco(dt1_);
    else
        DaFoco(valor1_);
}

// Runs one search from start to end: builds it, refuses bad input with a message, executes it and
// shows the rows. The frame is disabled meanwhile, so each way out has to call termina() or the
// window stays locked.
void JanelaConsulta::pesquisa() {
    CursorEspera();
    frame1_->setEnabled(false);
    const auto termina = [this] {
        frame1_->setEnabled(true);
        CursorPadrao();
    };

    const bool postgres = estado().tipoBanco.trimmed().toUpper() == QLatin1String("POSTGRESQL");
    const PesquisaMontada montada = MontaPesquisa(definicao_, entrada(), postgres);
    // The rewritten text goes back into the box, so the user sees what is searched and entrada()
    // returns it on a second reading.
    if (!montada.textoReescrito.isEmpty())
        procura_->setText(montada.textoReescrito);
    if (!montada.ok()) {
        // The frame is enabled again before the message and focaEntrada(), since Qt gives no focus
        // to a control inside a disabled frame.
        termina();
        switch (montada.recusa) {
        case RecusaPesquisa::PoucasLetras:
            MsgInformacao(TextoRecusa(montada.recusa));
            break;
        case RecusaPesquisa::DataInvalida:
            MsgDataInvalida();
            break;
        default:
            MsgInconsistencia(TextoRecusa(montada.recusa));
            break;
        }
        focaEntrada();
        return;
    }

    // Taken after the input was accepted, so the time shown covers the query and the filling of
    // the grid.
    const QDateTime inicio = agora();
    ResultadoSql& r = resultado_;
    // False means either a failure or no rows; executado() below tells the two apart.
    const bool achou = executa(r, montada.filtro);
    if (!achou) {
        termina();
        // a failure was reported where it happened; only "nothing found" is told here
        if (r.executado())
            naoEncontrado();
        return;
    }
    mostraResultado(r, inicio);
    termina();
}

// Runs the statement for the database in use and leaves the rows in resultado. Filter values
// travel apart from the statement text, in filtro.parametros.
bool JanelaConsulta::executa(ResultadoSql& resultado, const FiltroPesquisa& filtro) {
    // Emptied first, so an early return does not leave the rows of the previous search behind.
    resultado.limpa();
    const QString tipo = estado().tipoBanco.trimmed().toUpper();
    // While collecting, a search on another database is also written down in its SQL Server form.
    // It is noted, not executed, and has no effect on the rows the user gets.
    if (ColetandoFormasSqlServer() && tipo != QLatin1String("SQL SERVER")) {
        // The same search as SQL Server gets it: its filter and its statement.
        const PesquisaMontada outra = MontaPesquisa(definicao_, entrada(), false);
        if (outra.ok())
            AnotaFormaSqlServer(InstrucaoOutros(QStringLiteral("SQL SERVER"), definicao_.tabelas, definicao_.campos,
                                                outra.filtro.condicao, outra.filtro.ordenacao),
                                QStringLiteral("JanelaConsulta"));
    }
    // Exists only for PostgreSQL and lasts until the function returns, so it covers the query
    // below. It is created after the SQL Server form has been noted.
    const std::optional<SoDoTipoEmUso> proprio =
        tipo == QLatin1String("POSTGRESQL") ? std::optional<SoDoTipoEmUso>(std::in_place) : std::nullopt;
    if (tipo == QLatin1String("POSTGRESQL")) {
        // ConsultaPostgres: the search runs on the store data source of the
        // current branch when this workstation has one; a head office without
        // it searches its own central database. A failure leaves the window
        // usable: the user may search again or close it.
        const QString instrucao =
            InstrucaoPostgres(definicao_.tabelas, definicao_.campos, filtro.condicao, filtro.ordenacao);
        // The branch number is padded to two digits: branch 7 gives PDV_LJ07, branch 12 gives
        // PDV_LJ12.
        const QString dsn = QStringLiteral("PDV_LJ%1").arg(estado().cdFilial, 2, 10, QLatin1Char('0'));
        if (!ExisteOdbc(dsn))
            return ExecutaConsulta(resultado, instrucao, filtro.parametros, ConexaoEscolhaCentral, true);
        // The source exists but does not connect: the search stops with a message and does not
        // fall back to the central database, which is used only when the source is absent.
        if (!ConectaPdvDsn(estado().cdFilial)) {
            MsgInconsistencia(MsgPesquisaSemFonte.arg(dsn));
            return false;
        }
        return ExecutaConsulta(resultado, instrucao, filtro.parametros, ConexaoEscolhaLoja, true);
    }
    const QString instrucao =
        InstrucaoOutros(tipo, definicao_.tabelas, definicao_.campos, filtro.condicao, filtro.ordenacao);
    return Executa_Select(resultado, QString(), QString(), QString(), QString(), true, true, instrucao, false,
                          ConexaoEscolhaCentral, filtro.parametros);
}

// Tells the user that nothing matched: the old rows go, a notice appears and the focus returns to
// the input.
void JanelaConsulta::naoEncontrado() {
    QApplication::beep();
    LimpaGrid(*grade_);
    qtReg_->clear();
    tmp_->clear();
    // the notice goes away by itself; the window keeps taking input meanwhile
    framAviso_->show();
    // Starting a running timer begins its interval again, so a second miss in a row still shows
    // the notice for a full second.
    aviso_.start();
    focaEntrada();
    MsgNaoLocalizado();
}

// Fills the grid from the result, then adds the count, the highlight and the time taken. The start
// time comes from pesquisa().
void JanelaConsulta::mostraResultado(const ResultadoSql& resultado, const QDateTime& inicio) {
    const int colunas = resultado.colunas();
    {
        // Lives until the end of the inner block, so it spans the filling of the grid; count,
        // colours and selection come after it is gone.
        PreenchimentoGrade preenchimento(*grade_);
        grade_->defineFormato(FormatoGrade(definicao_.cabecalho));
        // The number of columns in the result wins over the one in the header format.
        if (grade_->colunas() != colunas)
            grade_->defineColunas(colunas);
        // Cuts the grid down to its header line, so the rows below are added to an empty grid and
        // not after the previous ones.
        grade_->defineLinhas(1);
        const QStringList legendas = LegendasCabecalho(definicao_.cabecalho);
        for (int c = 0; c < colunas; ++c)
            grade_->defineTexto(0, c, legendas.value(c));
        for (const QVariantList& linha : resultado.linhas()) {
            QStringList campos;
            campos.reserve(linha.size());
            for (const QVariant& v : linha)
                campos << textoCelula(v);
            grade_->adicionaLinha(campos);
        }
        // Relies on the fields being in the same order as the result columns: field i is aligned
        // as column i.
        for (int i = 0; i < campos_.size(); ++i)
            if (campos_[i].operador == Operador::EntreNumeros && i < colunas)
                grade_->defineAlinhamento(i, Alinhamento::Direita);
    }
    // The count is padded to six digits: 37 rows show as 000037.
    qtReg_->setText(QStringLiteral("Números de registros encontrados..: ") +
                    QStringLiteral("%1").arg(resultado.size(), 6, 10, QLatin1Char('0')));
    // 0 means no highlight, so the first column cannot be chosen for it. The second test skips a
    // column the result does not have.
    if (colunaDestaque_ != 0 && colunaDestaque_ < grade_->colunas()) {
        for (int l = 1; l < grade_->linhas(); ++l) {
            // The number is read back from the formatted cell. Zero and negatives turn red; a
            // blank or non-numeric cell keeps its colour.
            const auto n = numeroCelula(grade_->texto(l, colunaDestaque_));
            if (n && *n <= 0)
                grade_->defineCorFrente(l, colunaDestaque_, QColor(255, 0, 0));
        }
    }
    // Held at zero in case the clock went back during the search.
    const qint64 segundos = std::max<qint64>(0, inicio.secsTo(agora()));
    // Hours, minutes and seconds, two digits each: 3725 seconds show as 01:02:05.
    tmp_->setText(QStringLiteral("Tempo do processo: ") + QStringLiteral("%1:%2:%3")
                                                              .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
                                                              .arg((segundos / 60) % 60, 2, 10, QLatin1Char('0'))
                                                              .arg(segundos % 60, 2, 10, QLatin1Char('0')));
    if (grade_->linhas() > 1) {
        // Model row 0 is the first record, not the header.
        grade_->setCurrentIndex(grade_->model()->index(0, 0));
    }
    DaFoco(grade_);
}

int JanelaConsulta::linhaCorrente() const {
    return grade_->linhaCorrente();
}

// Takes a row by double click or Enter. A simple search returns its values and closes; the other
// types add the row to the marked list and stay open.
void JanelaConsulta::escolheLinha(int linha) {
    if (linha < 1 || linha >= grade_->linhas())
        return;
    if (definicao_.tipo == TipoConsulta::Simples) {
        auto& ret = estado().retornos;
        const int colunas = grade_->colunas();
        // With one return column only ret[0] is set, without outer spaces. With a second one, the
        // values go out exactly as the grid shows them.
        if (!definicao_.colRet2) {
            ret[0] = grade_->texto(linha, definicao_.colRet1).trimmed();
        } else {
            // The second column goes to ret[4], and those after it to ret[1] to ret[3] if the grid
            // is wide enough. With c2 = 1 and five columns, column 1 lands in ret[4] and columns
            // 2, 3 and 4 in ret[1], ret[2] and ret[3].
            const int c2 = *definicao_.colRet2;
            ret[0] = grade_->texto(linha, definicao_.colRet1);
            ret[4] = grade_->texto(linha, c2);
            if (colunas > 2)
                ret[1] = grade_->texto(linha, c2 + 1);
            if (colunas > 4) {
                ret[2] = grade_->texto(linha, c2 + 2);
                ret[3] = grade_->texto(linha, c2 + 3);
            }
        }
        accept();
        return;
    }
    adicionaMarcado(linha, true);
    atualizaListaMarcados();
    DaFoco(grade_);
}

// Checks one grid line and appends it to marcados_, returning false if it is refused. avisa
// decides whether the user hears why. The visible list is not redrawn here; the caller does that
// once, after one line or many.
bool JanelaConsulta::adicionaMarcado(int linha, bool avisa) {
    const QString primeira = grade_->texto(linha, 0).trimmed();
    if (primeira.isEmpty()) {
        if (avisa)
            MsgAdvertencia(QStringLiteral("Linha do grid selecionada não possui registro."));
        return false;
    }
    const bool preVencidos = definicao_.titulo == TituloConsulta::ProdutosPreVencidos;
    // Items are told apart by the first column, without outer spaces. In the ProdutosPreVencidos
    // search the same first column may be marked more than once, and the date in column 2 is
    // checked instead.
    if (!preVencidos) {
        for (const QStringList& m : marcados_) {
            if (m.value(0).trimmed() == primeira) {
                if (avisa)
                    MsgAdvertencia(QStringLiteral("Item já informado na lista!"));
                return false;
            }
        }
    } else {
        // Ten characters keep the date and drop a time: "05/03/2024 14:30:00" is read as
        // "05/03/2024". A cell that is not a date is not refused, and an item that expires today
        // is still accepted.
        const QDate validade = QDate::fromString(grade_->texto(linha, 2).trimmed().left(10), FormatoData);
        if (validade.isValid() && validade < hojeServidor()) {
            if (avisa)
                MsgAdvertencia(QStringLiteral("Não Permitido. Item com prazo de validade vencido"));
            return false;
        }
    }
    // The position inside the entry is what confirma() later exports. Movement searches keep grid
    // columns 0 to 3; the others keep 0 and 1 and, with four or more columns, column 3 as the
    // third value.
    QStringList entrada{grade_->texto(linha, 0), grade_->texto(linha, 1)};
    if (definicao_.tipo == TipoConsulta::MultiplaMovimento) {
        entrada << grade_->texto(linha, 2) << grade_->texto(linha, 3);
    } else if (grade_->colunas() >= 4) {
        entrada << grade_->texto(linha, 3);
    }
    marcados_ << entrada;
    return true;
}

// Rebuilds the whole list from marcados_ in the same order, so a list position can serve as an
// index. Values beyond the list's columns are kept in marcados_ but not shown.
void JanelaConsulta::atualizaListaMarcados() {
    lista_->clear();
    for (const QStringList& m : marcados_) {
        auto* item = new QTreeWidgetItem(lista_);
        for (int c = 0; c < m.size() && c < lista_->columnCount(); ++c)
            item->setText(c, m[c]);
    }
}

void JanelaConsulta::marcaTodos() {
    CursorEspera();
    // rows already marked (or blank, or past their date) are passed over quietly
    for (int l = 1; l < grade_->linhas(); ++l)
        adicionaMarcado(l, false);
    atualizaListaMarcados();
    CursorPadrao();
    // Tests the whole list, not what was added now: if earlier marks exist, no message appears
    // even when every row was passed over.
    if (marcados_.isEmpty())
        MsgAdvertencia(QStringLiteral("Não existe registro para adicionar na lista de pesquisa."));
}

void JanelaConsulta::lembraItem(int indice) {
    // Keeps the last clicked position for desmarcaItem(). New marks are appended at the end, so
    // the index still names the same item after them.
    itemLembrado_ = indice;
}

void JanelaConsulta::desmarcaItem() {
    if (itemLembrado_ < 0 || itemLembrado_ >= marcados_.size()) {
        MsgAdvertencia(QStringLiteral("Escolha um item para ser removido!"));
        return;
    }
    marcados_.removeAt(itemLembrado_);
    // The next item moves into the freed position; without forgetting the index, a second press
    // would remove that item too.
    itemLembrado_ = -1;
    atualizaListaMarcados();
}

void JanelaConsulta::desmarcaTodos() {
    marcados_.clear();
    // The remembered position would point into an emptied list.
    itemLembrado_ = -1;
    atualizaListaMarcados();
}

// Hands the marked items to estado().itensMarcados and accepts. With nothing marked, it clears the
// shared items and leaves the window open.
void JanelaConsulta::confirma() {
    if (marcados_.isEmpty()) {
        LimpaItensMarcados();
        MsgInformacao(QStringLiteral("Não existe registro selecionado."));
        return;
    }
    const int n = int(marcados_.size());
    // The first index is the column, the second the item, counted from 1; slot 0 stays an empty
    // QVariant. Marking "10" and "25" gives itens[0][1] = "10" and itens[0][2] = "25", with three
    // slots per column. At most the first four of the seven columns are filled.
    QList<QVariantList> itens(7, QVariantList(n + 1));
    // Column 2 is filled when the grid has a third column, column 3 only with the four-column list
    // of movement searches. Positions absent from an entry come out as empty text.
    const bool tresColunas = grade_->colunas() > 2;
    const bool quatroNaLista = lista_->columnCount() > 3;
    for (int i = 0; i < n; ++i) {
        const QStringList& m = marcados_[i];
        itens[0][i + 1] = m.value(0).trimmed();
        itens[1][i + 1] = m.value(1).trimmed();
        if (tresColunas)
            itens[2][i + 1] = m.value(2).trimmed();
        if (quatroNaLista)
            itens[3][i + 1] = m.value(3).trimmed();
    }
    estado().itensMarcados = itens;
    // The disabled button is the sign of a confirmed list that fechamento() reads. It must be set
    // before accept(), which gets there through done(); otherwise the items just stored would be
    // cleared.
    confirma_->setEnabled(false);
    accept();
}

void JanelaConsulta::cancela() {
    LimpaItensMarcados();
    reject();
}

void JanelaConsulta::copia() {
    CopiaGrid(*grade_);
}

// Common end of every way of closing. An enabled Confirma button means the list was not confirmed,
// and the shared items are dropped.
void JanelaConsulta::fechamento() {
    // done() and closeEvent() can both run for the same closing. A second pass would find the
    // button enabled again and clear the confirmed items.
    if (fechado_)
        return;
    fechado_ = true;
    aviso_.stop();
    if (confirma_->isEnabled())
        LimpaItensMarcados(); // closed without confirming
    else
        colunaDestaque_ = 0;
    confirma_->setEnabled(true);
}

// accept() and reject() both end here, so choosing, confirming and cancelling all pass through
// fechamento().
void JanelaConsulta::done(int resultado) {
    fechamento();
    QDialog::done(resultado);
}

void JanelaConsulta::closeEvent(QCloseEvent* evento) {
    // Covers closing by the title bar and by close(), which Escape on the field list calls.
    fechamento();
    QDialog::closeEvent(evento);
}

void JanelaConsulta::keyPressEvent(QKeyEvent* evento) {
    // Escape is each control's own here (key preview); it never closes the
    // window behind the user's back
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Returning true consumes the key; false lets it go on to the other filters and the control.
// Escape walks backwards: from the grid to the input, from there to the field list, and from the
// list it closes the window.
bool JanelaConsulta::teclaPrevia(QWidget* alvo, QKeyEvent* tecla) {
    const int k = tecla->key();
    const bool enter = (k == Qt::Key_Return || k == Qt::Key_Enter);
    const bool esc = k == Qt::Key_Escape;
    // A key may be addressed to the grid or to its viewport, and both count as the grid.
    const bool naGrade = alvo == grade_ || alvo == grade_->viewport();
    if (alvo == procura_) {
        // A typed asterisk goes in as the SQL wildcard "%", replacing any selected text. Comparing
        // the text and not the key code covers the numeric keypad as well.
        if (tecla->text() == QLatin1String("*")) {
            procura_->insert(QStringLiteral("%"));
            return true;
        }
        if (esc) {
            DaFoco(campos_Box_);
            return true;
        }
        if (enter) {
            pesquisa();
            return true;
        }
    } else if (alvo == dt1_) {
        if (esc) {
            DaFoco(campos_Box_);
            return true;
        }
        // With the second date on show, Enter is not taken here and goes on to the Enter-as-Tab
        // filter.
        if (enter && dt2_->isHidden()) {
            pesquisa();
            return true;
        }
    } else if (alvo == dt2_) {
        if (esc) {
            DaFoco(dt1_);
            return true;
        }
        if (enter) {
            pesquisa();
            return true;
        }
    } else if (naGrade) {
        if (enter) {
            // Does the same as a double click; escolheLinha() ignores a current line that is not a
            // record.
            escolheLinha(grade_->linhaCorrente());
            return true;
        }
        if (esc) {
            if (!frame5_->isHidden())
                DaFoco(procura_);
            else
                DaFoco(dt2_->isHidden() ? dt1_ : dt2_);
            return true;
        }
    } else if (alvo == campos_Box_ && esc) {
        close();
        return true;
    }
    return false;
}

// Opens the search and waits for it to close. True means a row was chosen or a list confirmed, and
// the caller then reads estado().retornos or estado().itensMarcados, as the window itself is gone
// on return.
bool AbreConsulta(const DefinicaoConsulta& definicao, QWidget* pai) {
    JanelaConsulta janela(pai);
    janela.InicializaVariaveis_Pesq(definicao);
    return dialogos().executaModal(janela) == QDialog::Accepted;
}

} // namespace tarimo
