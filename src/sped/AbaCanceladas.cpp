/*
 * Shows cancelled notes in one grid that switches between two column layouts, and cancels the
 * marked notes or undoes their cancellation. A search fills notas_ or feitos_ and writes each
 * item's list position into a hidden grid column; marking and saving go back through that column
 * to the data. layout_ tells which list is in use, so it must change together with the grid's
 * format, which FormataGradeCanceladas ensures. Saving stays disabled after a search until one of
 * the two action boxes is ticked, and grava also checks that the ticked action fits the layout.
 */
#include "sped/AbaCanceladas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "sped/AbaOcorrencias.h"
#include "sped/AbasSped.h"
#include "sped/SelecaoGrade.h"

namespace tarimo {

namespace {

// The order of these columns is relied on by the constants below, by the cells added in mostra and
// by the highlighted range there; change them together.
const char* const FormatoComparacao =
    "^Gravar|^Filial|^Tipo  |^Data        |<Número        |>Valor mercadoria|<Destinatário                    "
    "|^Data          |<Número        |>Valor produtos|<Destinatário                    |Cd_NF   |Cod dest|Indice";
const char* const FormatoFeitos = "^Gravar|^Filial|^Tipo        |^Data          |<Número        |>Valor mercadoria"
                                  "|<Destinatário                                              |cd_nf   |Indice";
// Both layouts end with the position in notas_ or feitos_, but at different columns, hence a
// constant for each.
constexpr int IndiceComparacao = 13, IndiceFeitos = 8;
constexpr int CdNfComparacao = 11, CdNfFeitos = 7;

int colunaIndice(AbaCanceladas::Layout l) {
    return l == AbaCanceladas::Layout::Comparacao ? IndiceComparacao : IndiceFeitos;
}

} // namespace

// Builds the widgets first, then the selection helper, then the first layout, because
// FormataGradeCanceladas uses the grid, the titles and selecao_ without testing them.
AbaCanceladas::AbaCanceladas(MolduraSped& moldura, QWidget* pai) : AbaSped(moldura, pai) {
    auto* l = new QVBoxLayout(this);
    auto* opcoes = new QHBoxLayout;
    chkTodos_ = new QCheckBox(TextoSelecionarTodos, this);
    chkTodos_->setObjectName(QStringLiteral("CHK_TD_NF_CANC"));
    chkFiltroData_ = new QCheckBox(QStringLiteral("Incluir Filtro Data da Nota ao buscar nota no Tarimo"), this);
    chkFiltroData_->setObjectName(QStringLiteral("CHK_FILTRO_DATA"));
    chkStsNf_ = new QCheckBox(QStringLiteral("Cancelar Notas Fiscais no Tarimo"), this);
    chkStsNf_->setObjectName(QStringLiteral("CHK_STS_NF"));
    chkDesfCanc_ = new QCheckBox(QStringLiteral("Desfazer cancelamento"), this);
    chkDesfCanc_->setObjectName(QStringLiteral("CHK_DESF_CANC"));
    // Stays hidden until a search of cancellations made here returns rows.
    chkDesfCanc_->setVisible(false);
    cmdPesqCanc_ = new QPushButton(QStringLiteral("Pesquisar somente canceladas"), this);
    cmdPesqCanc_->setObjectName(QStringLiteral("CMD_PESQ_NF_CANC"));
    cmdPesqCanc_->setToolTip(QStringLiteral("Opção para pesquisar somente notas canceladas aqui nesta tela"));
    QFont negrito = cmdPesqCanc_->font();
    negrito.setBold(true);
    cmdPesqCanc_->setFont(negrito);
    for (QWidget* w : std::initializer_list<QWidget*>{chkTodos_, chkFiltroData_, chkStsNf_, chkDesfCanc_, cmdPesqCanc_})
        opcoes->addWidget(w);
    opcoes->addStretch();
    l->addLayout(opcoes);

    auto* titulos = new QHBoxLayout;
    titProtheus_ = new QLabel(this);
    titProtheus_->setObjectName(QStringLiteral("LBL_TIT_PROTHEUS"));
    titTarimo_ = new QLabel(this);
    titTarimo_->setObjectName(QStringLiteral("LBL_TIT_TARIMO"));
    for (QLabel* t : {titProtheus_, titTarimo_}) {
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("font-weight: bold;"));
    }
    titulos->addWidget(titProtheus_);
    titulos->addWidget(titTarimo_);
    titulos->addStretch();
    l->addLayout(titulos);

    grade_ = new Grade(this);
    grade_->setObjectName(QStringLiteral("FLEX_NOTA_CANC"));
    l->addWidget(grade_, 1);
    // The selection helper asks aceita about a row, so the rule for what can be marked lives in
    // one place.
    selecao_ = new SelecaoGrade(*grade_, [this](int linha) { return aceita(linha); });
    FormataGradeCanceladas(Layout::Feitos);

    connect(chkTodos_, &QCheckBox::clicked, this, [this](bool m) { selecao_->selecionaTodos(m); });
    // Model rows count from 0 while grid rows count from 1, the header being row 0: the first note
    // is model row 0 and grid row 1.
    connect(grade_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { selecao_->alterna(i.row() + 1); });
    connect(cmdPesqCanc_, &QPushButton::clicked, this, &AbaCanceladas::BuscaCancelamentosFeitos);
    // The clicked signal comes from the user's clicks and not from setChecked, so resetting the
    // boxes in code does not run these handlers and leaves the save button to the caller.
    connect(chkStsNf_, &QCheckBox::clicked, this, [this](bool m) {
        if (!m) {
            moldura_.habilitaGravar(false);
            chkDesfCanc_->setChecked(false);
            return;
        }
        moldura_.habilitaGravar(haLinhas());
    });
    // Ticking the undo clears and disables the cancel box, so both actions cannot be asked for at
    // once. Unticking it enables the cancel box again and turns saving off.
    connect(chkDesfCanc_, &QCheckBox::clicked, this, [this](bool m) {
        chkStsNf_->setChecked(false);
        chkStsNf_->setEnabled(!m);
        moldura_.habilitaGravar(m && haLinhas());
    });
}

// The counter label serves as the row count: "0012" reads as 12, and a cleared label fails to
// convert and reads as 0. Code that fills or empties the grid must therefore keep the label up to
// date.
bool AbaCanceladas::haLinhas() const {
    return moldura_.lblQtd()->text().toInt() > 0;
}

// Switches the layout and drops all rows and both lists, so positions from an earlier search
// cannot point into new data. Fill notas_ or feitos_ only after calling this.
void AbaCanceladas::FormataGradeCanceladas(Layout layout) {
    layout_ = layout;
    if (layout == Layout::Comparacao) {
        grade_->defineFormato(QString::fromUtf8(FormatoComparacao));
        titProtheus_->setText(QStringLiteral("Notas Protheus"));
        // Gives 433 pixels here and 777 in the other layout, where one title spans the whole list.
        titProtheus_->setFixedWidth(6495 / 15); // twips at 96 dpi
        titTarimo_->setText(QStringLiteral("Notas Tarimo"));
    } else {
        grade_->defineFormato(QString::fromUtf8(FormatoFeitos));
        titProtheus_->setText(QStringLiteral("Notas canceladas no Tarimo"));
        titProtheus_->setFixedWidth(11655 / 15);
        titTarimo_->clear();
    }
    // The position column belongs to both formats and is narrowed to nothing each time, since it
    // is there for the code and not for the user.
    grade_->defineLargura(colunaIndice(layout), 0);
    selecao_->preparaColunas();
    LimpaGrid(*grade_);
    selecao_->aposBusca();
    notas_.clear();
    feitos_.clear();
}

// A row can be marked when it has a central note number and its hidden position falls inside the
// current list; in the comparison layout the note must also be selecionavel. Blank rows fail on
// the first test.
bool AbaCanceladas::aceita(int linha) const {
    const int cdNf = layout_ == Layout::Comparacao ? CdNfComparacao : CdNfFeitos;
    if (grade_->texto(linha, cdNf).trimmed().isEmpty())
        return false;
    bool ok = false;
    const int i = grade_->texto(linha, colunaIndice(layout_)).toInt(&ok);
    if (!ok)
        return false;
    if (layout_ == Layout::Comparacao)
        return i >= 0 && i < notas_.size() && notas_[i].selecionavel();
    return i >= 0 && i < feitos_.size();
}

// Leaves the save button untouched, so the searches disable it themselves before coming here.
void AbaCanceladas::reiniciaOpcoes() {
    chkDesfCanc_->setVisible(false);
    chkDesfCanc_->setChecked(false);
    chkStsNf_->setChecked(false);
    chkStsNf_->setEnabled(true);
}

void AbaCanceladas::Limpar() {
    reiniciaOpcoes();
    chkTodos_->setChecked(false);
    FormataGradeCanceladas(Layout::Feitos);
}

// Unlike Limpar, which returns to the list of cancellations made here, this starts with the
// comparison columns.
void AbaCanceladas::tipoEscolhido() {
    reiniciaOpcoes();
    FormataGradeCanceladas(Layout::Comparacao);
}

bool AbaCanceladas::preparaPesquisa(QString& pergunta) {
    pergunta = QStringLiteral("Deseja pesquisar registros de notas Canceladas?");
    return true;
}

// Formatting comes first because it empties notas_; the copy taken afterwards is what the
// positions in the grid refer to.
void AbaCanceladas::mostra(const BuscaCanceladas& busca) {
    FormataGradeCanceladas(Layout::Comparacao);
    notas_ = busca.notas;
    {
        PreenchimentoGrade preenchimento(*grade_);
        for (qsizetype i = 0; i < notas_.size(); ++i) {
            const NotaCanceladaErp& n = notas_[i];
            // Central cells are filled only for an Ativa note. For the others the note number
            // stays blank, and that is what makes aceita refuse the row.
            const bool gemea = n.situacao == SituacaoCancelada::Ativa;
            grade_->adicionaLinha({QString(), TresDigitos(n.filial), n.tipo(), n.dataErp, n.numeroErp,
                                   n.valorErp.ptBr(), n.nomeErp,
                                   gemea ? n.data.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                   gemea ? n.nota.numero : QString(), gemea ? n.valor.ptBr() : QString(),
                                   gemea ? n.destinatario : QString(), gemea ? QString::number(n.nota.cdNf) : QString(),
                                   gemea ? QString::number(n.codigoParticipante) : QString(), QString::number(i)});
        }
    }
    selecao_->aposBusca();
    // Highlights columns 7 to 12, the central half, also on rows where that half is blank. With no
    // notes the loop does not run, whatever row the cleared grid may hold.
    for (int linha = 1; linha < grade_->linhas() && !notas_.isEmpty(); ++linha)
        for (int c = 7; c < CdNfComparacao + 2; ++c)
            grade_->defineDestaque(linha, c, Destaque::ColunasCentral);
    moldura_.lblQtd()->setText(QuatroDigitos(notas_.size()));
    const TextosBuscaCanceladas t = TextosDaBuscaCanceladas(busca);
    moldura_.lblInfo()->setText(t.info);
    moldura_.lblTmp()->setText(t.tmp);
    // After pesquisa the cancel box has just been unticked, so saving waits for a click on it.
    moldura_.habilitaGravar(chkStsNf_->isChecked() && !notas_.isEmpty());
}

void AbaCanceladas::mostra(const QList<CancelamentoFeito>& feitos) {
    FormataGradeCanceladas(Layout::Feitos);
    feitos_ = feitos;
    {
        PreenchimentoGrade preenchimento(*grade_);
        for (qsizetype i = 0; i < feitos_.size(); ++i) {
            const CancelamentoFeito& f = feitos_[i];
            // Pads on the left with zeros to at least three characters: "7" becomes "007", while
            // "12345" is unchanged.
            const QString numero = QStringLiteral("%1").arg(f.nota.numero, 3, QLatin1Char('0'));
            grade_->adicionaLinha({QString(), TresDigitos(f.nota.filial), f.tipo(),
                                   f.data.toString(QStringLiteral("dd/MM/yyyy")), numero, f.valor.ptBr(),
                                   f.destinatario, QString::number(f.nota.cdNf), QString::number(i)});
        }
    }
    selecao_->aposBusca();
    // The undo is offered only when there is something to undo. Saving is not enabled here;
    // ticking the undo box does that.
    chkDesfCanc_->setVisible(!feitos_.isEmpty());
    moldura_.lblInfo()->setText(
        QStringLiteral("Esta pequisa mostra apenas notas fiscais que foram canceladas nesta tela"));
    moldura_.lblQtd()->setText(QuatroDigitos(feitos_.size()));
}

// Clears grid, options and labels before the connection is tried, so a failed connection or search
// leaves an empty comparison and not the previous result.
void AbaCanceladas::pesquisa() {
    moldura_.habilitaGravar(false);
    FormataGradeCanceladas(Layout::Comparacao);
    moldura_.mostraAba(tipo());
    reiniciaOpcoes();
    moldura_.lblInfo()->clear();
    moldura_.lblTmp()->clear();
    moldura_.lblQtd()->clear();
    if (!AbreConexaoErp())
        return; // without the outside ERP there is nothing to compare
    const FiltroSped f = moldura_.filtro();
    FiltrosCanceladas filtros;
    filtros.filiais = f.filiais;
    filtros.de = f.de;
    filtros.ate = f.ate;
    filtros.filtroData = chkFiltroData_->isChecked();
    BuscaCanceladas busca;
    const bool ok = BuscaNotasCanceladasProtheus(filtros, busca, [this](int feitos, int total) {
        // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so the
        // maximum is kept at 1 or more.
        moldura_.pb()->setMaximum(qMax(1, total));
        avancaProgresso(feitos);
    });
    terminaProgresso();
    if (!ok)
        return;
    if (busca.notas.isEmpty())
        MsgNaoLocalizado();
    mostra(busca);
}

// Runs from its own button, so it calls Valida itself before reading the filter. The layout
// changes only once there are rows to show; a failed or empty search keeps the current one.
void AbaCanceladas::BuscaCancelamentosFeitos() {
    moldura_.habilitaGravar(false);
    LimpaGrid(*grade_);
    selecao_->aposBusca();
    moldura_.mostraAba(tipo());
    reiniciaOpcoes();
    if (!moldura_.Valida())
        return;
    moldura_.lblInfo()->setText(QStringLiteral("Pesquisando notas fiscais que foram canceladas nesta tela."));
    const FiltroSped f = moldura_.filtro();
    FiltrosCanceladas filtros;
    filtros.filiais = f.filiais;
    filtros.de = f.de;
    filtros.ate = f.ate;
    QList<CancelamentoFeito> feitos;
    CursorEspera();
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // free function.
    const bool ok = tarimo::BuscaCancelamentosFeitos(filtros, feitos);
    CursorPadrao();
    if (!ok) {
        moldura_.lblInfo()->clear();
        return;
    }
    if (feitos.isEmpty()) {
        MsgNaoLocalizado();
        FormataGradeCanceladas(layout_);
        moldura_.lblInfo()->setText(
            QStringLiteral("Esta pequisa mostra apenas notas fiscais que foram canceladas nesta tela"));
        moldura_.lblQtd()->setText(QuatroDigitos(0));
        return;
    }
    mostra(feitos);
}

// Returns the marked notes and appends their grid rows to linhas in the same order, so item k of
// both belongs together. Callers pass an empty list.
QList<NotaCentral> AbaCanceladas::selecionadas(QList<int>& linhas) const {
    QList<NotaCentral> r;
    for (int l : selecao_->selecionadas()) {
        // Once aceita has passed, the position is known to be a number within the current list, so
        // the lines below index without another check.
        if (!aceita(l))
            continue;
        const int i = grade_->texto(l, colunaIndice(layout_)).toInt();
        r << (layout_ == Layout::Comparacao ? notas_[i].nota : feitos_[i].nota);
        linhas << l;
    }
    return r;
}

void AbaCanceladas::grava() {
    // The box alone is not enough: its action must match the list on screen. A cancel box ticked
    // over the list of finished cancellations makes grava return without doing anything.
    const bool cancelar = chkStsNf_->isChecked() && layout_ == Layout::Comparacao;
    const bool desfazer = chkDesfCanc_->isChecked() && layout_ == Layout::Feitos;
    if (!cancelar && !desfazer)
        return;
    if (selecao_->selecionadas().isEmpty()) {
        MsgInconsistencia(MsgMarquePeloMenosUm);
        return;
    }
    if (!Pergunta(cancelar ? MsgDesejaCancelarSelecionados : MsgDesejaDesfazerCancelamento, true))
        return;
    QList<int> linhas;
    const QList<NotaCentral> notas = selecionadas(linhas);
    moldura_.lblInfo()->setText(QStringLiteral("Cancelando Nota(s) fiscal(is)... "));
    moldura_.lblTmp()->clear();
    // The window stays disabled until Libera_Frm below, so no return may be added between the two.
    moldura_.Desabilita_Frm();
    CursorEspera();
    iniciaProgresso(int(notas.size()));
    const auto progresso = [this](int feitos, int) { avancaProgresso(feitos); };
    const QList<ResultadoOcorrencia> r = cancelar ? CancelaNotas(notas, estado().cdUsu, progresso)
                                                  : DesfazCancelamentos(notas, estado().cdUsu, progresso);
    terminaProgresso();
    moldura_.Libera_Frm();
    CursorPadrao();
    moldura_.lblInfo()->clear();
    // The row list lets each result be tied back to the grid row it came from.
    mostraResultado(OcorrenciasDaGravacao(r, linhas), *grade_);
}

AbaSped* CriaAbaCanceladas(MolduraSped& moldura, QWidget* pai) {
    return new AbaCanceladas(moldura, pai);
}

} // namespace tarimo
