/*
 * Lets the user find incoming invoices held under one series and move the ticked ones to another.
 * The search box code and the frame's period and branches go to BuscaNotasSerie, and mostra puts
 * the result both in linhas_ and in the grid. Each grid row carries its position in linhas_, which
 * is how grava gets from ticked rows back to invoices. Grid, selection and linhas_ therefore have
 * to change together, as they do in Limpar, pesquisa and mostra. A save runs only after a row is
 * ticked, the new series is accepted and the question is confirmed.
 */
#include "sped/AbaSeries.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/configuracao/Estado.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "sped/AbaOcorrencias.h"
#include "sped/AbasSped.h"
#include "sped/SelecaoGrade.h"

namespace tarimo {

namespace {

// The ten fields stand in the order in which mostra passes its cells to adicionaLinha, so a column
// moved here must move there and in the constants below.
const char* const FormatoSerie = "^Gravar|^Filial|^Data          |^Tipo  |<Número        |>Valor            "
                                 "|<Destinatário                                        |<Chave                "
                                 "                                  |Cd_NF|Indice";
constexpr int ColCdNf = 8, ColIndice = 9;

// Fills a series combo and chooses again the code chosen before the reload
// (none: nothing chosen).
void preencheSeries(QComboBox* combo, const QList<SerieNf>& series) {
    // The same list again is left alone: rebuilding it under an open or just
    // closed list would drop the user's pick.
    bool igual = combo->count() == series.size();
    // A different size skips the loop, and the first differing text or code ends it. Two empty
    // lists count as equal.
    for (int i = 0; igual && i < series.size(); ++i)
        igual = combo->itemText(i) == series[i].texto && combo->itemData(i) == QVariant(series[i].codigo);
    if (igual)
        return;
    // The code has to be read before clear(), which drops the items and their data.
    const QVariant escolhido = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
    combo->clear();
    for (const SerieNf& s : series)
        combo->addItem(s.texto, s.codigo);
    // Adding to an empty combo makes Qt select the first item, so the index is always set here. A
    // code that has left the list gives -1 from findData, and nothing stays chosen.
    combo->setCurrentIndex(escolhido.isValid() ? combo->findData(escolhido) : -1);
}

} // namespace

AbaSeries::AbaSeries(MolduraSped& moldura, QWidget* pai) : AbaSped(moldura, pai) {
    auto* l = new QVBoxLayout(this);
    auto* controles = new QGridLayout;
    chkBuscaSerie_ =
        new QCheckBox(QStringLiteral("Buscar séries não eletrônicas vinculadas à notas eletrônicas"), this);
    chkBuscaSerie_->setObjectName(QStringLiteral("CHK_BUSCA_SERIE"));
    cboSerie_ = new QComboBox(this);
    cboSerie_->setObjectName(QStringLiteral("CBO_SERIE"));
    cboSerie_->setToolTip(QStringLiteral("Série de nota fiscal"));
    mskCd_ = new QLineEdit(this);
    mskCd_->setObjectName(QStringLiteral("MSK_CD"));
    InstalaFiltraTecla(mskCd_, true);
    txtEspc_ = new QLineEdit(this);
    txtEspc_->setObjectName(QStringLiteral("TXT_ESPC"));
    txtEspc_->setEnabled(false);
    lblSerie_ = new QLabel(this);
    lblSerie_->setObjectName(QStringLiteral("LBL_SERIE"));
    lblSerie_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    chkTodos_ = new QCheckBox(TextoSelecionarTodos, this);
    chkTodos_->setObjectName(QStringLiteral("CHK_TD_NF_SERIE"));
    cboNovaSerie_ = new QComboBox(this);
    cboNovaSerie_->setObjectName(QStringLiteral("CBO_NOVA_SERIE"));
    cboNovaSerie_->setToolTip(QStringLiteral("Série de nota fiscal"));
    // Lets eventFilter see the combo gain focus, which is when its list is read again.
    cboNovaSerie_->installEventFilter(this);
    txtNovaSerie_ = new QLineEdit(this);
    txtNovaSerie_->setObjectName(QStringLiteral("TXT_NOVA_SERIE"));
    txtNovaSerie_->setAlignment(Qt::AlignRight);
    InstalaFiltraTecla(txtNovaSerie_, true);

    controles->addWidget(chkBuscaSerie_, 0, 0, 1, 4);
    controles->addWidget(new QLabel(QStringLiteral("Série Nota Fiscal"), this), 1, 0);
    controles->addWidget(cboSerie_, 1, 1);
    controles->addWidget(new QLabel(QStringLiteral("Código"), this), 1, 2);
    controles->addWidget(mskCd_, 1, 3);
    controles->addWidget(new QLabel(QStringLiteral("Especie NF  -    "), this), 2, 0);
    controles->addWidget(new QLabel(QStringLiteral("Série"), this), 2, 2);
    controles->addWidget(txtEspc_, 2, 1);
    controles->addWidget(lblSerie_, 2, 3);
    controles->addWidget(new QLabel(QStringLiteral("Nova Série"), this), 1, 4);
    controles->addWidget(cboNovaSerie_, 1, 5);
    controles->addWidget(new QLabel(QStringLiteral("Código"), this), 1, 6);
    controles->addWidget(txtNovaSerie_, 1, 7);
    controles->addWidget(chkTodos_, 3, 0, 1, 2);
    l->addLayout(controles);

    grade_ = new Grade(this);
    grade_->setObjectName(QStringLiteral("FLEX_NOTA_SERIE"));
    grade_->defineFormato(QString::fromUtf8(FormatoSerie));
    // Both columns get width zero but keep their text, and selecionadas reads the Indice cell of
    // each ticked row.
    grade_->defineLargura(ColCdNf, 0);
    grade_->defineLargura(ColIndice, 0);
    l->addWidget(grade_, 1);
    // The rule given to the selection accepts a row only when its Filial cell has text.
    selecao_ = new SelecaoGrade(*grade_, [this](int linha) { return !grade_->texto(linha, 1).isEmpty(); });

    // Qt emits clicked for the user's click but not for setChecked, so unticking this box in
    // mostra or Limpar does not run selecionaTodos.
    connect(chkTodos_, &QCheckBox::clicked, this, [this](bool m) { selecao_->selecionaTodos(m); });
    // The selection counts rows one higher than the model: a click on model row 0 toggles grid row
    // 1.
    connect(grade_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { selecao_->alterna(i.row() + 1); });
    connect(chkBuscaSerie_, &QCheckBox::clicked, this, &AbaSeries::Busca_Nf_Series);
    // The search reads mskCd_ and not the combo, so a pick counts only through this copy.
    // activated fires on a user's choice alone, so reloading the list does not overwrite a typed
    // code.
    connect(cboSerie_, &QComboBox::activated, this, [this](int i) {
        mskCd_->setText(cboSerie_->itemData(i).toString());
        txtEspc_->setText(cboSerie_->itemText(i));
    });
    connect(cboNovaSerie_, &QComboBox::activated, this, [this](int i) {
        // Pads with zeros to at least four digits: 7 becomes 0007, while 12345 stays whole.
        txtNovaSerie_->setText(QStringLiteral("%1").arg(cboNovaSerie_->itemData(i).toInt(), 4, 10, QLatin1Char('0')));
    });
}

// Runs on every click of the box, ticking or unticking. When the frame's validation fails, the box
// is unticked and the list stays as it was.
void AbaSeries::Busca_Nf_Series() {
    if (!moldura_.Valida()) {
        chkBuscaSerie_->setChecked(false);
        return;
    }
    lblSerie_->setText(QStringLiteral("Pesquisando series..."));
    cboSerie_->setEnabled(false);
    const FiltroSped f = moldura_.filtro();
    QList<SerieNf> series;
    // A failed call that still returned some series leaves the combo untouched, while an empty
    // result empties it whether or not the call succeeded.
    if (SeriesNaoEletronicasComChave(FiltroSerie{f.de, f.ate, f.filiais}, series) || series.isEmpty())
        preencheSeries(cboSerie_, series);
    cboSerie_->setEnabled(true);
    lblSerie_->setText(QStringLiteral("Pesquisa concluída."));
}

void AbaSeries::Seta_Combos() {
    QList<SerieNf> series;
    SeriesEletronicas(series);
    preencheSeries(cboNovaSerie_, series);
}

bool AbaSeries::eventFilter(QObject* alvo, QEvent* evento) {
    // the electronic series are read again whenever the user goes to choose
    // one, but not when the focus comes back from the combo's own list
    if (alvo == cboNovaSerie_ && evento->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason && !cboNovaSerie_->view()->isVisible())
        Seta_Combos();
    // The event is passed on rather than consumed, so the combo still handles its own focus after
    // the reload.
    return AbaSped::eventFilter(alvo, evento);
}

void AbaSeries::Limpar() {
    LimpaGrid(*grade_);
    selecao_->aposBusca();
    linhas_.clear();
    chkTodos_->setChecked(false);
    mskCd_->clear();
    txtEspc_->clear();
    txtNovaSerie_->clear();
    lblSerie_->clear();
    cboSerie_->setCurrentIndex(-1);
    // unticking reloads the series list through its click, as the box does
    if (chkBuscaSerie_->isChecked())
        chkBuscaSerie_->setChecked(false);
    cboSerie_->clear();
    Seta_Combos();
    // Must follow Seta_Combos, which keeps the earlier pick when its code is still listed.
    cboNovaSerie_->setCurrentIndex(-1);
}

// This tab does not refuse here; a missing series code is caught in pesquisa, after the question.
bool AbaSeries::preparaPesquisa(QString& pergunta) {
    pergunta = QStringLiteral("Deseja pesquisar Notas fiscais para alteração de Série?");
    return true;
}

void AbaSeries::mostra(const QList<NotaSerie>& linhas) {
    LimpaGrid(*grade_);
    linhas_ = linhas;
    chkTodos_->setChecked(false);
    {
        // The inner block destroys this object before the progress ends and the selection is told
        // of the new rows.
        PreenchimentoGrade preenchimento(*grade_);
        iniciaProgresso(int(linhas_.size()));
        for (qsizetype i = 0; i < linhas_.size(); ++i) {
            const NotaSerie& n = linhas_[i];
            // The last cell is the row's index in linhas_, so it stays valid only while that list
            // is unchanged.
            grade_->adicionaLinha({QString(), TresDigitos(n.filial), n.data.toString(QStringLiteral("dd/MM/yyyy")),
                                   QStringLiteral("ENT"), QString::number(n.numero), n.valor.ptBr(), n.destinatario,
                                   n.chave, QString::number(n.cdNf), QString::number(i)});
            avancaProgresso(int(i) + 1);
        }
    }
    terminaProgresso();
    selecao_->aposBusca();
    moldura_.lblQtd()->setText(QuatroDigitos(linhas_.size()));
    moldura_.lblInfo()->clear();
    moldura_.habilitaGravar(!linhas_.isEmpty());
}

void AbaSeries::pesquisa() {
    moldura_.pb()->setValue(moldura_.pb()->minimum());
    if (mskCd_->text().trimmed().isEmpty()) {
        MsgInformacao(MsgInformeSerie);
        DaFoco(cboSerie_);
        return;
    }
    moldura_.lblInfo()->clear();
    moldura_.lblTmp()->clear();
    moldura_.lblQtd()->clear();
    // Old results go and saving is disabled before the search, so a failed one leaves an empty
    // grid with nothing to save.
    moldura_.habilitaGravar(false);
    LimpaGrid(*grade_);
    selecao_->aposBusca();
    linhas_.clear();
    moldura_.mostraAba(tipo());
    moldura_.lblInfo()->setText(QStringLiteral("Pesquisando notas... "));
    CedeInterface();
    const FiltroSped f = moldura_.filtro();
    // toInt reads base ten, so leading zeros do no harm: 0012 searches for series 12.
    const BuscaSerie b = BuscaNotasSerie(FiltroSerie{f.de, f.ate, f.filiais}, mskCd_->text().trimmed().toInt());
    moldura_.lblInfo()->clear();
    if (!b.ok)
        return;
    // An empty result still goes through mostra, which sets the count to zero and keeps saving
    // disabled.
    if (b.linhas.isEmpty())
        MsgNaoLocalizado();
    mostra(b.linhas);
}

std::optional<qint32> AbaSeries::novaSerieEletronica() {
    const QString texto = txtNovaSerie_->text().trimmed();
    if (const std::optional<QString> recusa = RecusaNovaSerie(texto)) {
        MsgInconsistencia(*recusa);
        // Focus goes to the combo when nothing was entered and to the text box when the code was
        // refused. The cast gives both branches a common pointer type.
        DaFoco(texto.isEmpty() ? static_cast<QWidget*>(cboNovaSerie_) : txtNovaSerie_);
        return std::nullopt;
    }
    return texto.toInt();
}

// Returns the ticked invoices and appends their grid rows to linhas, so entry k of both lists is
// the same invoice. The caller passes linhas empty. A row whose Indice is not a number or lies
// outside linhas_ is left out of both.
QList<NotaSerie> AbaSeries::selecionadas(QList<int>& linhas) const {
    QList<NotaSerie> r;
    for (int l : selecao_->selecionadas()) {
        bool ok = false;
        const int i = grade_->texto(l, ColIndice).toInt(&ok);
        if (ok && i >= 0 && i < linhas_.size()) {
            r << linhas_[i];
            linhas << l;
        }
    }
    return r;
}

void AbaSeries::grava() {
    if (selecao_->selecionadas().isEmpty()) {
        MsgInconsistencia(MsgMarquePeloMenosUm);
        return;
    }
    // The new series is checked before the question, so the user is not asked to confirm a save
    // that would be refused.
    const std::optional<qint32> nova = novaSerieEletronica();
    if (!nova)
        return;
    if (!Pergunta(MsgDesejaGravarSelecionados, true))
        return;
    QList<int> linhas;
    const QList<NotaSerie> escolhidas = selecionadas(linhas);
    moldura_.Desabilita_Frm();
    CursorEspera();
    iniciaProgresso(int(grade_->linhas() - 1));
    const QList<ResultadoOcorrencia> r =
        GravaNovaSerie(escolhidas, *nova, estado().cdUsu, [this](int feitos) { avancaProgresso(feitos); });
    terminaProgresso();
    // The frame is released before the outcome is shown, since mostraResultado may clear the whole
    // window.
    moldura_.Libera_Frm();
    CursorPadrao();
    // linhas goes along with the results so that each outcome can be tied to its grid row.
    mostraResultado(OcorrenciasDaGravacao(r, linhas), *grade_);
}

// The tab keeps moldura by reference, so the frame must outlive it.
AbaSped* CriaAbaSeries(MolduraSped& moldura, QWidget* pai) {
    return new AbaSeries(moldura, pai);
}

} // namespace tarimo
