/*
 * Builds the participant tab and drives its searches and saves: four mutually exclusive check
 * boxes pick the search, and that choice decides which of three grids is shown, selected in and
 * saved. pesquisa passes the frame's filter to a search function and hands a good result to the
 * matching mostra overload. mostra keeps the records in a member list and writes each record's
 * position in that list into a hidden last column. grava reads that column back to turn selected
 * rows into records, so a grid and its list have to be filled together. A floating panel supplies
 * the customer or supplier code, used as a search key or as the new participant of the selected
 * invoices.
 */
#include "sped/AbaParticipantes.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Pesquisas.h"
#include "core/interface/Relogio.h"
#include "sped/AbaOcorrencias.h"
#include "sped/AbasSped.h"
#include "sped/SelecaoGrade.h"

namespace tarimo {

namespace {

// Column titles split by "|". Their order has to match colpart and the 24 values mostra gives to
// adicionaLinha. Titles such as "Num Nota" occur twice because the invoice's own data comes first
// and the ERP data follows.
const char* const FormatoPart =
    "^Ok|^Filial|^Tipo|<Num Nota    |>Valor          |<Cód.Partic  |<Nome participante             "
    "|<CPF/CNPJ             |<Num Nota    |>Valor|<Cód.Partic  |<Nome participante             |<CPF/CNPJ             "
    "|Cod NF|Dest Orig|fant|pessoa|end|num|Bairro|Cep|mun|cfp err|Indice";
// Ten columns, 0 to 9; a column added or moved here also moves the Cid constants below and the
// value list in mostra(BuscaSemCidade).
const char* const FormatoCidade =
    "^Ok|<Cod. Partic  |<Nome participante                  |<CPF/CNPJ             "
    "|<Particip Protheus|<Cidade Localizada        |<Cod Cidade|Tipo - cli - for|Cpf erro|Indice";
// Eight columns, 0 to 7, tied in the same way to the Insc constants and to mostra(BuscaInscricao).
const char* const FormatoInscricao = "^Ok|<Cod. Partic  |<Nome participante                       |<CPF/CNPJ"
                                     "             |<Inc. Estadual   |<Nova Insc. Est.|doc err|Indice";

// Zero-based column positions counted in the two format strings above, where "^Ok" is column 0.
// For instance "Cod Cidade" is the seventh title of FormatoCidade, hence CidCodigo = 6.
constexpr int CidTipo = 7, CidErro = 8, CidCodigo = 6, CidIndice = 9, InscErro = 6, InscIndice = 7;

const QString CaptionPainelPesquisa = QStringLiteral("Código para Pesquisa");
const QString CaptionPainelCodigos =
    QStringLiteral("Códigos que serão gravados  nas notas onde o participante está = 0");

// Paints the cells from `primeira` up to and including the error column in each row flagged "1".
// Row 0 holds the titles, so the scan starts at 1. With CidErro = 8 and primeira = 1, columns 1 to
// 8 are painted while the Ok and Indice columns keep their look.
void pintaErros(Grade& g, int colunaErro, int primeira) {
    for (int l = 1; l < g.linhas(); ++l)
        if (g.texto(l, colunaErro) == QLatin1String("1"))
            for (int c = primeira; c <= colunaErro; ++c)
                g.defineDestaque(l, c, Destaque::DocumentoInvalido);
}

} // namespace

// Creates the widgets first, then the selections bound to the grids, and the connections last,
// because the lambdas capture those pointers or reach them through the members.
AbaParticipantes::AbaParticipantes(MolduraSped& moldura, QWidget* pai) : AbaSped(moldura, pai) {
    auto* l = new QVBoxLayout(this);
    auto* opcoes = new QGridLayout;
    chkPorCodigo_ = new QCheckBox(QStringLiteral("Pesquisar Participantes  por código "), this);
    chkPorCodigo_->setObjectName(QStringLiteral("CHK_CLIENTE_ESPECIFICO"));
    chkCidade_ = new QCheckBox(QStringLiteral("Somente participantes com código da cidade inválido"), this);
    chkCidade_->setObjectName(QStringLiteral("CHK_PART_CD_CID"));
    chkNaoLocaliz_ = new QCheckBox(QStringLiteral("Participantes não localizados no Tarimo"), this);
    chkNaoLocaliz_->setObjectName(QStringLiteral("CHK_PART_N_LOCALIZ"));
    chkInscEst_ = new QCheckBox(
        QStringLiteral("Somente clientes com inscrição estadual em branco ou com tamanho menor que 11"), this);
    chkInscEst_->setObjectName(QStringLiteral("CHK_INSC_EST"));
    chkForZero_ = new QCheckBox(QStringLiteral("Somente notas onde o Participante está com código = 0 "), this);
    chkForZero_->setObjectName(QStringLiteral("CHK_FOR_ZERO"));
    chkAltParticip_ = new QCheckBox(QStringLiteral("Altera Participante"), this);
    chkAltParticip_->setObjectName(QStringLiteral("CHK_ALT_PARTICIP"));
    chkAltParticip_->setToolTip(QStringLiteral("Altera o código do cliente ou fornecedor na nota fiscal"));
    // Starts disabled because it only applies to the not-located search; atualizaHabilitacao
    // enables it once chkNaoLocaliz_ is ticked.
    chkAltParticip_->setEnabled(false);
    cmdCod_ = new QPushButton(QStringLiteral("Informar códigos"), this);
    cmdCod_->setObjectName(QStringLiteral("CMD_COD"));
    cmdCod_->setVisible(false);
    chkTodos_ = new QCheckBox(TextoSelecionarTodos, this);
    chkTodos_->setObjectName(QStringLiteral("CHK_TD_PART"));
    opcoes->addWidget(chkPorCodigo_, 0, 0);
    opcoes->addWidget(chkCidade_, 1, 0);
    opcoes->addWidget(chkNaoLocaliz_, 2, 0);
    opcoes->addWidget(chkInscEst_, 0, 1);
    opcoes->addWidget(chkForZero_, 1, 1);
    opcoes->addWidget(chkAltParticip_, 2, 1);
    opcoes->addWidget(cmdCod_, 2, 2);
    opcoes->addWidget(chkTodos_, 3, 0);

    lblNovoCid_ = new QLabel(QStringLiteral("Novo cod. cidade"), this);
    lblNovoCid_->setObjectName(QStringLiteral("LBL_NOVO_CID"));
    txtCid_ = new QLineEdit(this);
    txtCid_->setObjectName(QStringLiteral("TXT_CID"));
    txtCid_->setMaxLength(50);
    // Lets eventFilter see the focus leaving the box, which is when confereCidade checks the typed
    // city.
    txtCid_->installEventFilter(this);
    lblNomeCid_ = new QLabel(this);
    lblNomeCid_->setObjectName(QStringLiteral("LBL_NM_CID"));
    auto* cidade = new QHBoxLayout;
    cidade->addWidget(lblNovoCid_);
    cidade->addWidget(txtCid_);
    cidade->addWidget(lblNomeCid_, 1);
    opcoes->addLayout(cidade, 3, 1, 1, 2);
    lblAvisoInsc_ = new QLabel(TextoAvisoIsento, this);
    lblAvisoInsc_->setObjectName(QStringLiteral("LBL_AVISO_INSC_EST"));
    lblAvisoInsc_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    opcoes->addWidget(lblAvisoInsc_, 4, 0, 1, 3);
    auto* legenda = new QLabel(QStringLiteral("CPF ou CNPJ inválido"), this);
    legenda->setObjectName(QStringLiteral("Label45"));
    legenda->setAutoFillBackground(true);
    legenda->setStyleSheet(QStringLiteral("background-color: %1;").arg(CorDocumentoInvalido.name()));
    opcoes->addWidget(legenda, 0, 2);
    l->addLayout(opcoes);

    // the floating panel of codes
    pfPart_ = new QGroupBox(CaptionPainelPesquisa, this);
    pfPart_->setObjectName(QStringLiteral("PF_PART"));
    auto* painel = new QGridLayout(pfPart_);
    frameTipo_ = new QGroupBox(QStringLiteral("Tipo de Participante"), pfPart_);
    frameTipo_->setObjectName(QStringLiteral("FRA_TIPO_PART"));
    auto* tipos = new QHBoxLayout(frameTipo_);
    optCliente_ = new QRadioButton(QStringLiteral("Cliente"), frameTipo_);
    optCliente_->setObjectName(QStringLiteral("OPT_CLIENTE"));
    optFornecedor_ = new QRadioButton(QStringLiteral("Fornecedor"), frameTipo_);
    optFornecedor_->setObjectName(QStringLiteral("OPT_FORNECEDOR"));
    tipos->addWidget(optCliente_);
    tipos->addWidget(optFornecedor_);
    lblCliente_ = new QLabel(QStringLiteral("Cliente"), pfPart_);
    txtCdCliente_ = new QLineEdit(pfPart_);
    txtCdCliente_->setObjectName(QStringLiteral("TXT_CD_CLIENTE"));
    txtCdCliente_->setToolTip(QStringLiteral("Código do cliente"));
    cmdPesqCliente_ = new QPushButton(QStringLiteral("..."), pfPart_);
    cmdPesqCliente_->setObjectName(QStringLiteral("CMD_PESQ_CLIENTE"));
    lblNomeCliente_ = new QLabel(pfPart_);
    lblNomeCliente_->setObjectName(QStringLiteral("LBL_NM_CLIENTE"));
    lblFornecedor_ = new QLabel(QStringLiteral("Fornecedor"), pfPart_);
    txtCdForn_ = new QLineEdit(pfPart_);
    txtCdForn_->setObjectName(QStringLiteral("TXT_CD_FORN"));
    txtCdForn_->setToolTip(QStringLiteral("Código do fornecedor"));
    cmdPesqForn_ = new QPushButton(QStringLiteral("..."), pfPart_);
    cmdPesqForn_->setObjectName(QStringLiteral("CMD_PESQ_FORN"));
    lblNomeForn_ = new QLabel(pfPart_);
    lblNomeForn_->setObjectName(QStringLiteral("LBL_NM_FORN"));
    imgFecha_ = new QLabel(QStringLiteral("✕"), pfPart_);
    imgFecha_->setObjectName(QStringLiteral("IMG_FECHA_PF"));
    imgFecha_->setCursor(Qt::PointingHandCursor);
    imgFecha_->installEventFilter(this);
    for (QLineEdit* c : {txtCdCliente_, txtCdForn_}) {
        InstalaFiltraTecla(c, true);
        // The same focus check for the participant codes: eventFilter calls confereCodigo when
        // either box loses the focus.
        c->installEventFilter(this);
    }
    painel->addWidget(frameTipo_, 0, 0, 1, 3);
    painel->addWidget(imgFecha_, 0, 3, Qt::AlignTop | Qt::AlignRight);
    painel->addWidget(lblCliente_, 1, 0);
    painel->addWidget(txtCdCliente_, 1, 1);
    painel->addWidget(cmdPesqCliente_, 1, 2);
    painel->addWidget(lblNomeCliente_, 1, 3);
    painel->addWidget(lblFornecedor_, 2, 0);
    painel->addWidget(txtCdForn_, 2, 1);
    painel->addWidget(cmdPesqForn_, 2, 2);
    painel->addWidget(lblNomeForn_, 2, 3);
    // A panel floating over the grid, in front when shown: it takes no room
    // from the grid and hides nothing behind it once closed.
    pfPart_->setAutoFillBackground(true);
    // The panel is a child of the tab but is never added to the layout `l`, so mostraPainel has to
    // size, place and raise it by hand.
    pfPart_->setVisible(false);

    gradePart_ = new Grade(this);
    gradePart_->setObjectName(QStringLiteral("FLEX_PART"));
    gradePart_->defineFormato(QString::fromUtf8(FormatoPart));
    // Width 0 hides a column without removing it: its text can still be read with texto(), which
    // the selection, painting and save code depend on.
    gradePart_->defineLargura(colpart::ValorErp, 0);
    // Hides the whole run from CdNf to Indice, so a column that must be visible cannot be placed
    // between those two in colpart.
    for (int c = colpart::CdNf; c <= colpart::Indice; ++c)
        gradePart_->defineLargura(c, 0);
    gradeCid_ = new Grade(this);
    gradeCid_->setObjectName(QStringLiteral("FLEX_PART_CID"));
    gradeCid_->defineFormato(QString::fromUtf8(FormatoCidade));
    gradeCid_->defineLargura(CidTipo, 0);
    gradeCid_->defineLargura(CidErro, 0);
    gradeCid_->defineLargura(CidIndice, 0);
    gradeInsc_ = new Grade(this);
    gradeInsc_->setObjectName(QStringLiteral("FLEX_PART_INSC_EST"));
    gradeInsc_->defineFormato(QString::fromUtf8(FormatoInscricao));
    gradeInsc_->defineLargura(InscErro, 0);
    gradeInsc_->defineLargura(InscIndice, 0);
    for (Grade* g : {gradePart_, gradeCid_, gradeInsc_})
        l->addWidget(g, 1);

    // Each selection gets its own rule for which rows may be marked. Invoices are judged by their
    // record in aceitaPart; the other two grids only need a code in column 1, which refuses a
    // blank row.
    selPart_ = new SelecaoGrade(*gradePart_, [this](int linha) { return aceitaPart(linha); });
    selCid_ = new SelecaoGrade(*gradeCid_, [this](int linha) { return !gradeCid_->texto(linha, 1).isEmpty(); });
    selInsc_ = new SelecaoGrade(*gradeInsc_, [this](int linha) { return !gradeInsc_->texto(linha, 1).isEmpty(); });
    // The model counts data rows from 0, while the grid's own row numbers count the title row as
    // 0, hence the + 1: a double click on the first data row arrives as 0 and toggles row 1.
    for (auto [g, s] :
         {std::pair{gradePart_, selPart_}, std::pair{gradeCid_, selCid_}, std::pair{gradeInsc_, selInsc_}})
        connect(g, &QAbstractItemView::doubleClicked, this, [s](const QModelIndex& i) { s->alterna(i.row() + 1); });
    // clicked() fires on user action and not on setChecked(), so unticking this box after a search
    // or in Limpar does not run selecionaTodos. selecao() is resolved at click time, so the click
    // acts on the grid of the current option.
    connect(chkTodos_, &QCheckBox::clicked, this, [this](bool m) { selecao()->selecionaTodos(m); });

    // Also clicked() rather than toggled(): subOpcaoClicada unticks other boxes itself and would
    // otherwise be entered again for each one.
    for (QCheckBox* c : {chkPorCodigo_, chkCidade_, chkNaoLocaliz_, chkInscEst_, chkForZero_})
        connect(c, &QCheckBox::clicked, this, [this, c](bool m) { subOpcaoClicada(c, m); });
    // Unticking does not hide the button while chkForZero_ still calls for it; this is the same
    // condition atualizaHabilitacao uses.
    connect(chkAltParticip_, &QCheckBox::clicked, this, [this](bool m) {
        cmdCod_->setVisible(m || chkForZero_->isChecked());
        cmdCod_->setEnabled(m || chkForZero_->isChecked());
    });
    connect(cmdCod_, &QPushButton::clicked, this, [this] { mostraPainel(false); });
    connect(optCliente_, &QRadioButton::clicked, this, [this] { tipoParticipanteEscolhido(true); });
    connect(optFornecedor_, &QRadioButton::clicked, this, [this] { tipoParticipanteEscolhido(false); });
    connect(cmdPesqCliente_, &QPushButton::clicked, this, [this] { escolheNaPesquisa(true); });
    connect(cmdPesqForn_, &QPushButton::clicked, this, [this] { escolheNaPesquisa(false); });
}

// Derives the grid from the check boxes on each call instead of storing it, so it cannot lag
// behind them. The searches by code and for not-located participants share gradePart_, which is
// also the answer when nothing is ticked.
Grade* AbaParticipantes::grade() const {
    switch (subOpcao()) {
    case SubOpcao::Cidade:
        return gradeCid_;
    case SubOpcao::InscricaoEstadual:
        return gradeInsc_;
    default:
        return gradePart_;
    }
}

// Has to choose by the same cases as grade(); otherwise marks would be read from a grid other than
// the one shown.
SelecaoGrade* AbaParticipantes::selecao() const {
    switch (subOpcao()) {
    case SubOpcao::Cidade:
        return selCid_;
    case SubOpcao::InscricaoEstadual:
        return selInsc_;
    default:
        return selPart_;
    }
}

// The first ticked box wins, though subOpcaoClicada leaves at most one of the four ticked.
// chkForZero_ is not tested because it is a filter and not a search: ticked alone, it still gives
// Nenhuma.
AbaParticipantes::SubOpcao AbaParticipantes::subOpcao() const {
    if (chkPorCodigo_->isChecked())
        return SubOpcao::PorCodigo;
    if (chkCidade_->isChecked())
        return SubOpcao::Cidade;
    if (chkNaoLocaliz_->isChecked())
        return SubOpcao::NaoLocalizados;
    if (chkInscEst_->isChecked())
        return SubOpcao::InscricaoEstadual;
    return SubOpcao::Nenhuma;
}

// Finds the invoice behind a grid row through the hidden Indice column and lets the record decide.
// The answer also depends on chkAltParticip_ and chkForZero_, so the same row may be refused
// before one of them is ticked and accepted after.
bool AbaParticipantes::aceitaPart(int linha) const {
    // A row without a branch is the blank row of an empty grid, not an invoice.
    if (gradePart_->texto(linha, colpart::Filial).isEmpty())
        return false;
    bool ok = false;
    const int i = gradePart_->texto(linha, colpart::Indice).toInt(&ok);
    // Guards the list access: text that is not a number, or a position beyond notas_, refuses the
    // row instead of reading out of range.
    if (!ok || i < 0 || i >= notas_.size())
        return false;
    return notas_[i].selecionavel(chkAltParticip_->isChecked() || chkForZero_->isChecked());
}

// Recomputes what is enabled from what is ticked, so it has to run after each change to the boxes.
// It unticks only chkAltParticip_. Example: with chkCidade_ ticked, the other three searches and
// chkForZero_ are disabled; once it is unticked, they all come back.
void AbaParticipantes::atualizaHabilitacao() {
    // the four searches exclude each other; the zero-code filter goes only with
    // the searches that read invoices
    const QList<QCheckBox*> buscas{chkPorCodigo_, chkCidade_, chkNaoLocaliz_, chkInscEst_};
    // Stays null when no search is ticked, and then the loop below leaves all four available,
    // apart from the two that chkForZero_ rules out.
    QCheckBox* marcada = nullptr;
    for (QCheckBox* c : buscas)
        if (c->isChecked())
            marcada = c;
    for (QCheckBox* c : buscas) {
        bool habilita = !marcada || c == marcada;
        if (chkForZero_->isChecked() && (c == chkCidade_ || c == chkInscEst_))
            habilita = false;
        c->setEnabled(habilita);
    }
    // With no search ticked, `marcada` is null and differs from both boxes, so the filter is
    // enabled.
    chkForZero_->setEnabled(marcada != chkCidade_ && marcada != chkInscEst_);
    // Changing the participant makes sense only for not-located invoices, so leaving that search
    // also drops the tick; a disabled box left ticked would still steer grava and aceitaPart.
    if (!chkNaoLocaliz_->isChecked()) {
        chkAltParticip_->setChecked(false);
        chkAltParticip_->setEnabled(false);
    } else {
        chkAltParticip_->setEnabled(true);
    }
    // Read after the block above, which may just have unticked chkAltParticip_; computed earlier,
    // it could leave the button visible for an option no longer active.
    const bool codigos = chkAltParticip_->isChecked() || chkForZero_->isChecked();
    cmdCod_->setVisible(codigos);
    cmdCod_->setEnabled(codigos);
}

// Reacts to a user click in a fixed order: first untick what conflicts, then recompute the enabled
// state, then show or hide the panel, the city and registration fields and the grid. Each later
// step reads the ticks left by the earlier ones.
void AbaParticipantes::subOpcaoClicada(QCheckBox* caixa, bool marcada) {
    if (marcada && caixa != chkForZero_)
        for (QCheckBox* c : {chkPorCodigo_, chkCidade_, chkNaoLocaliz_, chkInscEst_})
            if (c != caixa)
                c->setChecked(false);
    // The zero-code filter cannot go with the city and registration searches, so both are
    // unticked. Rows found before it was ticked were not searched with it, so they are taken off
    // the grid and the selection is told of the change.
    if (caixa == chkForZero_ && marcada) {
        chkCidade_->setChecked(false);
        chkInscEst_->setChecked(false);
        LimpaGrid(*gradePart_);
        selPart_->aposBusca();
    }
    atualizaHabilitacao();
    // Only the search by code needs a code up front, so its tick opens the panel at once; for the
    // other uses the panel waits for cmdCod_.
    if (caixa == chkPorCodigo_) {
        if (marcada)
            mostraPainel(true);
        else {
            pfPart_->setVisible(false);
            pfPart_->setTitle(CaptionPainelCodigos);
        }
    }
    const bool cidade = chkCidade_->isChecked();
    lblNovoCid_->setVisible(cidade);
    txtCid_->setVisible(cidade);
    lblNomeCid_->setVisible(cidade);
    lblAvisoInsc_->setVisible(chkInscEst_->isChecked());
    mostraGrade(subOpcao());
}

// Shows exactly one of the three grids. It also sets the save button and the count from the number
// of rows alone, so a caller with a stricter rule for saving has to apply it after this call.
void AbaParticipantes::mostraGrade(SubOpcao sub) {
    gradeCid_->setVisible(sub == SubOpcao::Cidade);
    gradeInsc_->setVisible(sub == SubOpcao::InscricaoEstadual);
    gradePart_->setVisible(sub != SubOpcao::Cidade && sub != SubOpcao::InscricaoEstadual);
    // "Gravar" and the count follow the grid now shown: an empty one has
    // nothing to save and no count.
    const Grade* g = sub == SubOpcao::Cidade ? gradeCid_ : sub == SubOpcao::InscricaoEstadual ? gradeInsc_ : gradePart_;
    // A grid of two rows whose column 1 is blank holds the titles and an empty line, so it counts
    // as 0. With titles and three records, linhas() is 4 and the result is 3; qMax keeps a grid
    // without any row from giving -1.
    const int linhas = g->linhas() == 2 && g->texto(1, 1).isEmpty() ? 0 : qMax(0, g->linhas() - 1);
    moldura_.habilitaGravar(linhas > 0);
    if (linhas > 0)
        moldura_.lblQtd()->setText(QString::number(linhas));
    else
        moldura_.lblQtd()->clear();
}

// porCodigo changes only the title; the same boxes serve the search and the change of participant.
// The kind frame is enabled here because Limpar leaves it disabled.
void AbaParticipantes::mostraPainel(bool porCodigo) {
    pfPart_->setTitle(porCodigo ? CaptionPainelPesquisa : CaptionPainelCodigos);
    frameTipo_->setEnabled(true);
    pfPart_->adjustSize();
    pfPart_->resize(qMax(pfPart_->sizeHint().width(), 420), pfPart_->sizeHint().height());
    // top right of the tab, over the grid's first rows
    pfPart_->move(qMax(0, width() - pfPart_->width() - 12), 40);
    pfPart_->setVisible(true);
    pfPart_->raise();
    // Keeps the kind chosen before and falls back to customer when neither button is checked: the
    // expression is false only if the supplier button alone is checked.
    tipoParticipanteEscolhido(optCliente_->isChecked() || !optFornecedor_->isChecked());
}

// Switches the panel to one kind and disables the fields of the other. Disabled fields keep their
// text, which does no harm because pesquisa and grava read only the box of the chosen kind.
void AbaParticipantes::tipoParticipanteEscolhido(bool cliente) {
    // Both buttons share a parent, so Qt keeps them exclusive and ignores an attempt to uncheck
    // the checked one. When changing to supplier, it is the second call, with true, that unchecks
    // the customer button.
    optCliente_->setChecked(cliente);
    optFornecedor_->setChecked(!cliente);
    for (QWidget* w : std::initializer_list<QWidget*>{txtCdCliente_, cmdPesqCliente_, lblCliente_, lblNomeCliente_})
        w->setEnabled(cliente);
    for (QWidget* w : std::initializer_list<QWidget*>{txtCdForn_, cmdPesqForn_, lblFornecedor_, lblNomeForn_})
        w->setEnabled(!cliente);
}

// Looks the code up and shows the name beside it. The label is cleared first, so a failed or empty
// entry does not keep the name of the previous code. An empty box is accepted; an unknown code
// gives a message, returns the focus to the box and yields false.
bool AbaParticipantes::confereCodigo(QLineEdit* caixa, QLabel* nome, bool cliente) {
    nome->clear();
    const QString texto = caixa->text().trimmed();
    if (texto.isEmpty())
        return true;
    bool ok = false;
    // toInt also fails on text such as "12a" and on numbers beyond 32 bits; both are then reported
    // as not located without a look-up.
    const qint32 codigo = texto.toInt(&ok);
    const std::optional<QString> encontrado =
        ok ? NomeParticipante(cliente ? DestOrigCliente : DestOrigFornecedor, codigo) : std::nullopt;
    if (!encontrado) {
        MsgNaoLocalizado();
        DaFoco(caixa);
        return false;
    }
    nome->setText(encontrado->trimmed());
    return true;
}

// Unlike confereCodigo, a wrong city is erased and the focus is not pulled back. The box is then
// empty, so grava treats it as no city typed.
void AbaParticipantes::confereCidade() {
    lblNomeCid_->clear();
    const QString texto = txtCid_->text().trimmed();
    if (texto.isEmpty())
        return;
    bool ok = false;
    const qint32 codigo = texto.toInt(&ok);
    const std::optional<QString> nome = ok ? NomeCidade(codigo) : std::nullopt;
    if (!nome) {
        MsgInformacao(MsgCidadeInvalida);
        txtCid_->clear();
        return;
    }
    lblNomeCid_->setText(NomeProprio(nome->trimmed()));
}

// Leaves the boxes untouched when the search window ends without a choice.
void AbaParticipantes::escolheNaPesquisa(bool cliente) {
    const bool escolheu = cliente ? PesquisaCliente() : PesquisaFornecedor();
    if (!escolheu)
        return;
    QLineEdit* caixa = cliente ? txtCdCliente_ : txtCdForn_;
    // The chosen code comes back through the shared application state, in retornos[0], so it is
    // read straight after the search. setText causes no focus change, hence the direct call to
    // confereCodigo to fill in the name.
    caixa->setText(estado().retornos[0].toString().trimmed());
    confereCodigo(caixa, cliente ? lblNomeCliente_ : lblNomeForn_, cliente);
}

// Watches the focus leaving the three code boxes and the click on the closing mark. Nothing is
// consumed here: the event goes on to the base class, so the boxes still handle their own focus
// change.
bool AbaParticipantes::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut) {
        if (alvo == txtCdCliente_)
            confereCodigo(txtCdCliente_, lblNomeCliente_, true);
        else if (alvo == txtCdForn_)
            confereCodigo(txtCdForn_, lblNomeForn_, false);
        else if (alvo == txtCid_)
            confereCidade();
    }
    // A QLabel has no clicked signal, so the mouse release on it closes the panel.
    if (alvo == imgFecha_ && evento->type() == QEvent::MouseButtonRelease)
        pfPart_->setVisible(false);
    return AbaSped::eventFilter(alvo, evento);
}

// Returns the tab to its initial state. setChecked does not emit clicked, so subOpcaoClicada does
// not run; the fields it would hide and the grid it would choose are therefore set by hand at the
// end.
void AbaParticipantes::Limpar() {
    for (auto [g, s] :
         {std::pair{gradePart_, selPart_}, std::pair{gradeCid_, selCid_}, std::pair{gradeInsc_, selInsc_}}) {
        LimpaGrid(*g);
        s->aposBusca();
    }
    // The lists go together with the grids, since each row's Indice refers to a position in them.
    notas_.clear();
    semCidade_.clear();
    inscricoes_.clear();
    lblNomeCid_->clear();
    txtCid_->clear();
    txtCdCliente_->clear();
    txtCdForn_->clear();
    lblNomeCliente_->clear();
    lblNomeForn_->clear();
    for (QCheckBox* c :
         {chkPorCodigo_, chkCidade_, chkNaoLocaliz_, chkInscEst_, chkForZero_, chkAltParticip_, chkTodos_})
        c->setChecked(false);
    // the participant panel in client mode, its kind frame disabled
    pfPart_->setVisible(false);
    pfPart_->setTitle(CaptionPainelCodigos);
    tipoParticipanteEscolhido(true);
    frameTipo_->setEnabled(false);
    // Has to come after the boxes are unticked, because it works out the enabled state from them.
    atualizaHabilitacao();
    lblNovoCid_->setVisible(false);
    txtCid_->setVisible(false);
    lblNomeCid_->setVisible(false);
    lblAvisoInsc_->setVisible(false);
    // Nenhuma brings back the invoice grid; it has just been emptied, so this also disables the
    // save and blanks the count.
    mostraGrade(SubOpcao::Nenhuma);
}

// Supplies the question that goes with the ticked search, or refuses with a message when none is
// ticked. The registration search leaves the question empty yet still returns true. chkForZero_ on
// its own is refused, as it is only a filter.
bool AbaParticipantes::preparaPesquisa(QString& pergunta) {
    switch (subOpcao()) {
    case SubOpcao::PorCodigo:
        pergunta = QStringLiteral("Deseja pesquisar participantes por código?");
        return true;
    case SubOpcao::Cidade:
        pergunta = QStringLiteral("Deseja pesquisar somente participantes com código de município inválido?");
        return true;
    case SubOpcao::NaoLocalizados:
        pergunta = QStringLiteral("Deseja pesquisar somente participantes não localizados no Tarimo?");
        return true;
    case SubOpcao::InscricaoEstadual:
        pergunta.clear();
        return true;
    case SubOpcao::Nenhuma:
        break;
    }
    MsgInformacao(MsgSelecioneOpcao);
    return false;
}

// Writes the three labels of the frame after a search. With no rows, the information label says so
// and the other two are cleared, so figures from the previous search do not remain; the ambiguous
// count is added only when above zero.
void AbaParticipantes::contagem(int linhas, int localizados, int naoLocalizados, int ambiguos) {
    if (linhas == 0) {
        moldura_.lblQtd()->clear();
        moldura_.lblInfo()->setText(MsgSemRegistros);
        moldura_.lblTmp()->clear();
        return;
    }
    moldura_.lblQtd()->setText(QString::number(linhas));
    moldura_.lblInfo()->setText(QuatroDigitos(localizados) + QStringLiteral(" Registros localizados"));
    QString tmp = QuatroDigitos(naoLocalizados) + QStringLiteral(" Registros não localizados");
    if (ambiguos > 0)
        tmp += QStringLiteral("    ") + QuatroDigitos(ambiguos) +
               QStringLiteral(" Registros com mais de um correspondente no Protheus");
    moldura_.lblTmp()->setText(tmp);
}

// Shows invoices from either the search by code or the not-located one. notas_ is replaced before
// the rows are added because aceitaPart looks records up there by the Indice of each row.
void AbaParticipantes::mostra(const BuscaNotas& busca) {
    LimpaGrid(*gradePart_);
    notas_ = busca.linhas;
    chkTodos_->setChecked(false);
    {
        // The inner block ends this object's life as soon as the last row is in, before the
        // selection is refreshed and the cells are painted.
        PreenchimentoGrade preenchimento(*gradePart_);
        iniciaProgresso(int(notas_.size()));
        for (qsizetype i = 0; i < notas_.size(); ++i) {
            const NotaParticipante& n = notas_[i];
            // Without an ERP match, the number, value, code, name and document on the ERP side
            // stay blank, so a row with no counterpart does not show default values such as a
            // zero.
            const bool erp = n.achadoErp;
            gradePart_->adicionaLinha({QString(),
                                       TresDigitos(n.filial),
                                       n.tipoTexto(),
                                       QString::number(n.numero),
                                       n.valor.ptBr(),
                                       n.chave(),
                                       n.nome,
                                       n.documento,
                                       erp ? n.numeroErp : QString(),
                                       erp ? n.valorErp.ptBr() : QString(),
                                       erp ? n.codigoErp : QString(),
                                       erp ? n.nomeErp : QString(),
                                       erp ? n.documentoErp : QString(),
                                       QString::number(n.cdNf),
                                       QString::number(n.destOrig),
                                       n.fantasiaErp,
                                       QString::number(n.pessoaErp),
                                       n.enderecoErp.trimmed(),
                                       QString(),
                                       n.bairroErp.trimmed(),
                                       n.cepErp,
                                       n.cidadeErp ? QString::number(*n.cidadeErp) : QString(),
                                       erp && n.documentoErpInvalido ? QStringLiteral("1") : QStringLiteral("0"),
                                       QString::number(i)});
            avancaProgresso(int(i) + 1);
        }
    }
    terminaProgresso();
    selPart_->aposBusca();
    // Not done with pintaErros because the range differs: it starts at the document column and
    // runs past the error column to Indice.
    for (int l = 1; l < gradePart_->linhas() && !notas_.isEmpty(); ++l)
        if (gradePart_->texto(l, colpart::ErroDocumento) == QLatin1String("1"))
            for (int c = colpart::Documento; c <= colpart::Indice; ++c)
                gradePart_->defineDestaque(l, c, Destaque::DocumentoInvalido);
    // NaoLocalizados stands here for the search by code too, as both use gradePart_.
    mostraGrade(SubOpcao::NaoLocalizados);
    contagem(int(notas_.size()), busca.localizados, busca.naoLocalizados, busca.ambiguos);
    const bool qualquer = chkAltParticip_->isChecked() || chkForZero_->isChecked();
    // Replaces the looser setting just made by mostraGrade. Five invoices with none located cannot
    // be saved unless chkAltParticip_ or chkForZero_ is ticked; one located invoice is enough
    // without them.
    moldura_.habilitaGravar(!notas_.isEmpty() && (busca.localizados > 0 || qualquer));
}

void AbaParticipantes::mostra(const BuscaSemCidade& busca) {
    LimpaGrid(*gradeCid_);
    semCidade_ = busca.linhas;
    chkTodos_->setChecked(false);
    {
        PreenchimentoGrade preenchimento(*gradeCid_);
        iniciaProgresso(int(semCidade_.size()));
        for (qsizetype i = 0; i < semCidade_.size(); ++i) {
            const ParticipanteSemCidade& p = semCidade_[i];
            // The city code is left blank when none was found. grava relies on that blank cell to
            // demand a typed city, so a placeholder such as 0 must not be written here.
            gradeCid_->adicionaLinha({QString(), QString::number(p.codigo), p.nome, p.documento, p.participanteErp,
                                      p.municipioErp, p.cidade ? QString::number(*p.cidade) : QString(), p.tipo,
                                      p.documentoInvalido ? QStringLiteral("1") : QStringLiteral("0"),
                                      QString::number(i)});
            avancaProgresso(int(i) + 1);
        }
    }
    terminaProgresso();
    selCid_->aposBusca();
    if (!semCidade_.isEmpty())
        pintaErros(*gradeCid_, CidErro, 1);
    mostraGrade(SubOpcao::Cidade);
    contagem(int(semCidade_.size()), busca.localizados, busca.naoLocalizados, busca.ambiguos);
    // Rows without a located city count as well, because the user may type the code in txtCid_
    // before saving.
    moldura_.habilitaGravar(!semCidade_.isEmpty());
}

void AbaParticipantes::mostra(const BuscaInscricao& busca) {
    LimpaGrid(*gradeInsc_);
    inscricoes_ = busca.linhas;
    chkTodos_->setChecked(false);
    {
        PreenchimentoGrade preenchimento(*gradeInsc_);
        iniciaProgresso(int(inscricoes_.size()));
        for (qsizetype i = 0; i < inscricoes_.size(); ++i) {
            const ClienteInscricao& c = inscricoes_[i];
            // The new registration is the same constant in each row; the user sees beside the
            // current value what the save will be asked to write.
            gradeInsc_->adicionaLinha({QString(), QString::number(c.codigo), c.nome, c.documento, c.inscricao,
                                       InscricaoIsento, c.documentoInvalido ? QStringLiteral("1") : QStringLiteral("0"),
                                       QString::number(i)});
            avancaProgresso(int(i) + 1);
        }
    }
    terminaProgresso();
    selInsc_->aposBusca();
    if (!inscricoes_.isEmpty())
        pintaErros(*gradeInsc_, InscErro, 1);
    mostraGrade(SubOpcao::InscricaoEstadual);
    // This search has no figure for not-located records, so contagem is used only for the empty
    // case and the labels are otherwise written directly.
    if (inscricoes_.isEmpty()) {
        contagem(0, 0, 0, 0);
    } else {
        moldura_.lblQtd()->setText(QString::number(inscricoes_.size()));
        moldura_.lblInfo()->setText(QuatroDigitos(inscricoes_.size()) + QStringLiteral(" Registros localizados"));
        moldura_.lblTmp()->clear();
    }
    moldura_.habilitaGravar(!inscricoes_.isEmpty());
}

// Runs the ticked search and shows its result. If the code is missing, the ERP connection fails or
// the search reports not ok, it returns before any mostra, so the grid and its list stay as they
// were and still match each other.
void AbaParticipantes::pesquisa() {
    const SubOpcao sub = subOpcao();
    moldura_.mostraAba(tipo());
    moldura_.habilitaGravar(false);
    mostraGrade(sub);
    FiltroParticipantes filtro;
    const FiltroSped f = moldura_.filtro();
    filtro.de = f.de;
    filtro.ate = f.ate;
    filtro.filiais = f.filiais;
    filtro.somenteCodigoZero = chkForZero_->isChecked();
    // Set only for the search by code. Its being empty is what later selects the not-located
    // search, so the two can share one case.
    std::optional<qint32> codigo;
    if (sub == SubOpcao::PorCodigo) {
        // The customer box is read unless supplier is checked, the same default as in mostraPainel
        // and grava.
        QLineEdit* caixa = optFornecedor_->isChecked() ? txtCdForn_ : txtCdCliente_;
        bool ok = false;
        const qint32 c = caixa->text().trimmed().toInt(&ok);
        if (!ok) {
            MsgInformacao(MsgInformeCodigoPesquisa);
            return;
        }
        codigo = c;
    }
    moldura_.lblInfo()->setText(sub == SubOpcao::Cidade
                                    ? QStringLiteral("Pesquisando Clientes/Fornecedores. Esta Consulta poderá levar "
                                                     "alguns minutos. Aguarde... ")
                                    : QStringLiteral("Pesquisando Clientes/Fornecedores..."));
    moldura_.lblTmp()->clear();
    moldura_.lblQtd()->clear();
    CedeInterface();
    // the code-based and city searches compare with the outside ERP
    if (sub != SubOpcao::InscricaoEstadual && !AbreConexaoErp()) {
        moldura_.lblInfo()->clear();
        return;
    }
    switch (sub) {
    case SubOpcao::PorCodigo:
    case SubOpcao::NaoLocalizados: {
        const BuscaNotas b =
            codigo ? BuscaParticipantesPorCodigo(filtro, *codigo) : BuscaParticipantesNaoLocalizados(filtro);
        if (!b.ok) {
            // Takes away the "Pesquisando" text, which would otherwise suggest that the search is
            // still running.
            moldura_.lblInfo()->clear();
            return;
        }
        mostra(b);
        return;
    }
    case SubOpcao::Cidade: {
        const BuscaSemCidade b = BuscaParticipantesCidadeInvalida(filtro);
        if (!b.ok) {
            moldura_.lblInfo()->clear();
            return;
        }
        mostra(b);
        return;
    }
    case SubOpcao::InscricaoEstadual: {
        const BuscaInscricao b = BuscaInscricaoEstadual(filtro);
        if (!b.ok) {
            moldura_.lblInfo()->clear();
            return;
        }
        mostra(b);
        return;
    }
    case SubOpcao::Nenhuma:
        return;
    }
}

// Checks the typed code against the selected invoices before a change of participant. The returned
// text is the reason for refusal, and no text means the change may go on.
bool AbaParticipantes::confereCodigoParaAlterar() {
    const bool cliente = !optFornecedor_->isChecked();
    QLineEdit* caixa = cliente ? txtCdCliente_ : txtCdForn_;
    QList<int> linhas;
    const QList<NotaParticipante> notas = escolhidas(*gradePart_, *selPart_, notas_, colpart::Indice, linhas);
    const std::optional<QString> recusa =
        RecusaAlteraParticipante(notas, cliente ? DestOrigCliente : DestOrigFornecedor, caixa->text().trimmed());
    if (!recusa)
        return true;
    MsgInconsistencia(*recusa);
    // The panel is reopened before the focus is set: it may be closed, and a hidden box cannot
    // take the focus. mostraPainel keeps the chosen kind, so `caixa` is also the enabled box.
    mostraPainel(false);
    DaFoco(caixa);
    return false;
}

// Turns selected rows into the records behind them, through the hidden index column. Rows 2 and 5
// with indexes 1 and 4 give {linhas[1], linhas[4]} and linhasGrade {2, 5}. A row without a valid
// index is left out of both lists, which keeps them in step. linhasGrade is appended to and not
// cleared, so the caller passes an empty one.
template <typename T>
QList<T> AbaParticipantes::escolhidas(Grade& grade, SelecaoGrade& selecao, const QList<T>& linhas, int colunaIndice,
                                      QList<int>& linhasGrade) const {
    QList<T> r;
    for (int l : selecao.selecionadas()) {
        bool ok = false;
        const int i = grade.texto(l, colunaIndice).toInt(&ok);
        if (ok && i >= 0 && i < linhas.size()) {
            r << linhas[i];
            linhasGrade << l;
        }
    }
    return r;
}

// Saves the selected rows in three stages: checks and confirmation, the save for the current
// option, and the display of the results. Each early return lies in the first stage, before the
// window is disabled, so a refusal or a "no" leaves nothing to undo.
void AbaParticipantes::grava() {
    const SubOpcao sub = subOpcao();
    SelecaoGrade& s = *selecao();
    if (s.selecionadas().isEmpty()) {
        MsgInconsistencia(MsgMarquePeloMenosUm);
        return;
    }
    std::optional<qint32> cidadeDigitada;
    if (sub == SubOpcao::InscricaoEstadual) {
        if (!Pergunta(PerguntaInscricaoIsento, true))
            return;
    } else if (sub == SubOpcao::Cidade) {
        // A blank or non-numeric box leaves cidadeDigitada empty rather than 0, so "no city typed"
        // stays distinct from a typed code.
        bool ok = false;
        const qint32 c = txtCid_->text().trimmed().toInt(&ok);
        if (ok)
            cidadeDigitada = c;
        // a participant whose city was not found is saved only with a typed city
        if (!cidadeDigitada)
            for (int l : s.selecionadas())
                if (gradeCid_->texto(l, CidCodigo).trimmed().isEmpty()) {
                    // One such row stops the whole save. With two rows selected, one with city 100
                    // and one blank, nothing is saved until a city is typed or the blank row is
                    // unmarked.
                    MsgInconsistencia(MsgInformeCidadeSemLocalizada);
                    DaFoco(txtCid_);
                    return;
                }
        if (!Pergunta(MsgDesejaGravarSelecionados, true))
            return;
    } else if (chkAltParticip_->isChecked()) {
        // The code is checked before the question is asked, so the user does not confirm a save
        // that would then be refused.
        if (!confereCodigoParaAlterar())
            return;
        if (!Pergunta(MsgDesejaGravarSelecionados, true))
            return;
    } else if (!Pergunta(MsgDesejaGravarSelecionados, true)) {
        return;
    }
    // From here to Libera_Frm there must be no early return, or the window would stay disabled
    // under the wait cursor.
    moldura_.Desabilita_Frm();
    CursorEspera();
    moldura_.lblInfo()->setText(QStringLiteral("Gravando registos..."));
    const qint32 usuario = estado().cdUsu;
    // Filled by escolhidas in the same order as the records handed to the save;
    // OcorrenciasDaGravacao needs that order to bring each result back to its grid row.
    QList<int> linhas;
    QList<ResultadoOcorrencia> r;
    Grade* g = gradePart_;
    // The save functions receive this to report how many records are done, so iniciaProgresso has
    // to set the total before each of them is called.
    const auto progresso = [this](int feitos) { avancaProgresso(feitos); };
    if (sub == SubOpcao::InscricaoEstadual) {
        g = gradeInsc_;
        const auto lista = escolhidas(*gradeInsc_, *selInsc_, inscricoes_, InscIndice, linhas);
        iniciaProgresso(int(lista.size()));
        r = GravaInscricaoIsento(lista, usuario, progresso);
    } else if (sub == SubOpcao::Cidade) {
        g = gradeCid_;
        const auto lista = escolhidas(*gradeCid_, *selCid_, semCidade_, CidIndice, linhas);
        iniciaProgresso(int(lista.size()));
        r = GravaCidadeParticipante(lista, cidadeDigitada, usuario, progresso);
    } else {
        const auto lista = escolhidas(*gradePart_, *selPart_, notas_, colpart::Indice, linhas);
        iniciaProgresso(int(lista.size()));
        // A change of participant sends the typed code and its kind along with the invoices; the
        // other save works from the invoice records alone.
        if (chkAltParticip_->isChecked()) {
            const bool cliente = !optFornecedor_->isChecked();
            r = AlteraParticipanteNotas(lista, cliente ? DestOrigCliente : DestOrigFornecedor,
                                        (cliente ? txtCdCliente_ : txtCdForn_)->text().trimmed(), usuario, progresso);
        } else {
            r = GravaParticipanteNotas(lista, usuario, progresso);
        }
    }
    terminaProgresso();
    moldura_.Libera_Frm();
    CursorPadrao();
    moldura_.lblInfo()->clear();
    // `g` is the grid the records were taken from, so the row numbers in `linhas` are valid only
    // for it.
    mostraResultado(OcorrenciasDaGravacao(r, linhas), *g);
}

// Returns the base type, so the caller drives the tab through the AbaSped interface alone.
AbaSped* CriaAbaParticipantes(MolduraSped& moldura, QWidget* pai) {
    return new AbaParticipantes(moldura, pai);
}

} // namespace tarimo
