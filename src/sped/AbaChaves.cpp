/*
 * Lists notes without an electronic key, optionally with a key looked up elsewhere, and then
 * writes keys or cancels notes. Results are kept in notas_, and a hidden grid column holds each
 * row's position there, which nota() turns back into data. The look-up boxes decide what saving
 * means: with one ticked, the marked rows are written; with neither, grava ignores the grid and
 * runs an integration by branch and day. origemBusca_ remembers the source used for the rows on
 * screen, because the boxes can change after the search.
 */
#include "sped/AbaChaves.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "sped/AbaOcorrencias.h"
#include "sped/AbasSped.h"
#include "sped/SelecaoGrade.h"

namespace tarimo {

namespace {

// Columns past the layout: the reason a key cannot be written, and the index
// of the row in the search (hidden), so that sorting keeps rows and data together.
constexpr int ColFilial = 1, ColData = 2, ColTipo = 3, ColNumero = 4, ColCdNf = 7, ColDestOrig = 8, ColChave = 9,
              ColSerie = 10, ColMotivo = 11, ColIndice = 12;

// The columns follow the Col constants above and the cells added in mostra; a column moved in one
// place has to move in all three.
const char* const FormatoChave =
    "^Gravar|^Filial|^Data          |^Tipo        |<Número        |>Valor            |<Destinatário                 "
    "         |Cd_NF|DEST_ORIG|<Chave  no Protheus                                       |Serie|<Motivo              "
    "                  |Indice";

// A reason supplied by the search wins over the general text for the situation. Situations not
// listed give an empty cell.
QString motivoDaLinha(const NotaSemChave& n) {
    if (!n.motivo.isEmpty())
        return n.motivo;
    switch (n.situacao) {
    case SituacaoChave::SemChave:
        return QStringLiteral("nota localizada sem chave");
    case SituacaoChave::NaoEncontrada:
        return QStringLiteral("nota não localizada");
    case SituacaoChave::Ambigua:
        return QStringLiteral("mais de uma nota localizada");
    default:
        return {};
    }
}

} // namespace

AbaChaves::AbaChaves(MolduraSped& moldura, QWidget* pai) : AbaSped(moldura, pai) {
    auto* l = new QVBoxLayout(this);
    auto* opcoes = new QHBoxLayout;
    chkTodos_ = new QCheckBox(TextoSelecionarTodos, this);
    chkTodos_->setObjectName(QStringLiteral("CHK_TD_CHAVE"));
    chkProtheus_ = new QCheckBox(QStringLiteral("Localizar chave no protheus antes de gravar"), this);
    chkProtheus_->setObjectName(QStringLiteral("CHK_CHAVE_PROTHEUS"));
    chkTarimo_ = new QCheckBox(QStringLiteral("Localizar chave na Nota de Saída antes de gravar"), this);
    chkTarimo_->setObjectName(QStringLiteral("CHK_CHAVE_TARIMO"));
    chkData_ = new QCheckBox(QStringLiteral("Critério Data"), this);
    chkData_->setObjectName(QStringLiteral("CHK_DATA"));
    chkValor_ = new QCheckBox(QStringLiteral("Critério Valor"), this);
    chkValor_->setObjectName(QStringLiteral("CHK_VALOR"));
    // The two criteria start disabled because they follow the box for the look-up in the outgoing
    // note, which starts unticked.
    chkData_->setEnabled(false);
    chkValor_->setEnabled(false);
    for (QCheckBox* c : {chkTodos_, chkProtheus_, chkTarimo_, chkData_, chkValor_})
        opcoes->addWidget(c);
    opcoes->addStretch();
    l->addLayout(opcoes);

    grade_ = new Grade(this);
    grade_->setObjectName(QStringLiteral("FLEX_CHAVE"));
    grade_->defineFormato(QString::fromUtf8(FormatoChave));
    // These columns stay in the grid for the code's use and are only narrowed to nothing.
    for (int c : {ColCdNf, ColDestOrig, ColSerie, ColIndice})
        grade_->defineLargura(c, 0);
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the grid's key presses before the grid does.
    grade_->installEventFilter(this);
    l->addWidget(grade_, 1);
    selecao_ = new SelecaoGrade(*grade_, [this](int linha) { return aceita(linha); });

    connect(chkTodos_, &QCheckBox::clicked, this, [this](bool m) { selecao_->selecionaTodos(m); });
    // Grid rows are one higher than model rows because the header is row 0.
    connect(grade_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { selecao_->alterna(i.row() + 1); });
    connect(grade_, &QWidget::customContextMenuRequested, this, [this] { menuCancelamento(); });
    // Ticking the look-up enables and ticks both criteria together; the user may then drop one.
    // Unticking it clears and disables both.
    connect(chkTarimo_, &QCheckBox::clicked, this, [this](bool m) {
        for (QCheckBox* c : {chkData_, chkValor_}) {
            c->setEnabled(m);
            c->setChecked(m);
        }
    });
}

// Judges by the source of the last search, not by the boxes as they stand now. After a search
// without look-up, a row with no key can still be marked, which the cancel menu relies on; after a
// look-up, only gravavel rows can.
bool AbaChaves::aceita(int linha) const {
    if (grade_->texto(linha, ColFilial).isEmpty())
        return false;
    const NotaSemChave* n = nota(linha);
    if (!n)
        return false;
    // a key shown is written only when it passed its check; with a look-up
    // asked, a row without a sound key has nothing to write
    if (!n->chave.isEmpty() && !n->gravavel())
        return false;
    if (origemBusca_ != OrigemChave::Nenhuma && !n->gravavel())
        return false;
    return true;
}

// Maps a grid row to its note, or to null for the header, a blank row or a position outside the
// list. The pointer leads into notas_ and must not be kept past a new search or Limpar.
const NotaSemChave* AbaChaves::nota(int linha) const {
    if (linha < 1 || linha >= grade_->linhas())
        return nullptr;
    bool ok = false;
    const int i = grade_->texto(linha, ColIndice).toInt(&ok);
    return ok && i >= 0 && i < notas_.size() ? &notas_[i] : nullptr;
}

// If both boxes are ticked, the ERP look-up takes precedence.
OrigemChave AbaChaves::origemEscolhida() const {
    if (chkProtheus_->isChecked())
        return OrigemChave::Erp;
    if (chkTarimo_->isChecked())
        return OrigemChave::NotaSaida;
    return OrigemChave::Nenhuma;
}

void AbaChaves::Limpar() {
    LimpaGrid(*grade_);
    selecao_->aposBusca();
    notas_.clear();
    chkTodos_->setChecked(false);
    // the look-up options stay as they are; the criteria are unticked
    chkData_->setChecked(false);
    chkValor_->setChecked(false);
    chkData_->setEnabled(chkTarimo_->isChecked());
    chkValor_->setEnabled(chkTarimo_->isChecked());
}

bool AbaChaves::preparaPesquisa(QString& pergunta) {
    pergunta = QStringLiteral("Deseja pesquisar registros de notas sem chave eletrônica?");
    return true;
}

// The list and its source are stored before any row is added, since aceita judges the rows by
// both.
void AbaChaves::mostra(const BuscaChaves& busca, OrigemChave origem) {
    LimpaGrid(*grade_);
    notas_ = busca.notas;
    origemBusca_ = origem;
    chkTodos_->setChecked(false);
    {
        PreenchimentoGrade preenchimento(*grade_);
        for (qsizetype i = 0; i < notas_.size(); ++i) {
            const NotaSemChave& n = notas_[i];
            // The serie cell is left blank; the loop counter goes in the last cell, where nota()
            // reads it.
            const int linha = grade_->adicionaLinha(
                {QString(), TresDigitos(n.nota.filial), n.data.toString(QStringLiteral("dd/MM/yyyy")), n.tipo(),
                 n.nota.numero, n.valor.ptBr(), n.destinatario, QString::number(n.nota.cdNf),
                 QString::number(n.destOrig), n.chave, QString(), motivoDaLinha(n), QString::number(i)});
            // Marks rows whose key was found but may not be written. Rows with no key at all keep
            // the normal colour and show only their reason.
            if (!n.chave.isEmpty() && !n.gravavel())
                grade_->defineDestaqueLinha(linha, Destaque::DocumentoInvalido);
        }
    }
    selecao_->aposBusca();
    // Takes off the header row and, for an empty result, the one blank row the grid keeps: 5 notes
    // give 6 - 1 - 0 = 5, none give 2 - 1 - 1 = 0.
    moldura_.lblQtd()->setText(QuatroDigitos(grade_->linhas() - 1 - (notas_.isEmpty() ? 1 : 0)));
    if (origem != OrigemChave::Nenhuma) {
        const TextosBuscaChaves t = TextosDaBuscaChaves(busca, origem);
        moldura_.lblInfo()->setText(t.info);
        moldura_.lblTmp()->setText(t.tmp);
    } else {
        moldura_.lblInfo()->clear();
    }
    // Enabled even when no row can be written, as the rows themselves are checked on marking.
    moldura_.habilitaGravar(!notas_.isEmpty());
}

// Empties the grid and notas_ together at the start, so the early returns below leave no rows
// behind that point to old data. Saving stays disabled unless mostra is reached.
void AbaChaves::pesquisa() {
    moldura_.habilitaGravar(false);
    LimpaGrid(*grade_);
    selecao_->aposBusca();
    notas_.clear();
    moldura_.mostraAba(tipo());
    moldura_.reiniciaCancelamento();
    moldura_.lblInfo()->setText(QStringLiteral(" Pesquisando notas sem chave eletrônica..."));
    moldura_.lblTmp()->clear();
    const FiltroSped f = moldura_.filtro();
    FiltrosChaves filtros;
    filtros.filiais = f.filiais;
    filtros.de = f.de;
    filtros.ate = f.ate;
    // The source is read once and later passed to mostra, so the rows are shown under the source
    // that was really searched.
    filtros.origem = origemEscolhida();
    filtros.criterioData = chkData_->isChecked();
    filtros.criterioValor = chkValor_->isChecked();
    // The outside connection is needed only for the ERP look-up; the other searches go on without
    // it.
    if (filtros.origem == OrigemChave::Erp && !AbreConexaoErp()) {
        moldura_.lblInfo()->clear();
        return;
    }
    BuscaChaves busca;
    const bool ok = BuscaNotasSemChave(filtros, busca, [this](int feitos, int total) {
        // Keeps the maximum above 0, as a range of 0 to 0 would turn the bar into a busy
        // animation.
        moldura_.pb()->setMaximum(qMax(1, total));
        avancaProgresso(feitos);
    });
    terminaProgresso();
    if (!ok) {
        moldura_.lblInfo()->clear();
        return;
    }
    if (busca.notas.isEmpty()) {
        MsgNaoLocalizado();
        moldura_.lblInfo()->clear();
        moldura_.lblQtd()->setText(QuatroDigitos(0));
        return;
    }
    mostra(busca, filtros.origem);
}

// Returns copies, so the result does not depend on notas_ staying unchanged. When linhas is given,
// it receives the rows in the same order, leaving out marked rows that have no note.
QList<NotaSemChave> AbaChaves::selecionadas(QList<int>* linhas) const {
    QList<NotaSemChave> r;
    for (int l : selecao_->selecionadas())
        if (const NotaSemChave* n = nota(l)) {
            r << *n;
            if (linhas)
                *linhas << l;
        }
    return r;
}

// Chooses between two different jobs by the look-up boxes as they stand when saving, not as they
// stood during the search.
void AbaChaves::grava() {
    const OrigemChave origem = origemEscolhida();
    if (origem == OrigemChave::Nenhuma) {
        // the daily integration: no question and no grid selection
        const FiltroSped f = moldura_.filtro();
        // The full list is kept beside the ticked branches because the progress bar is placed by
        // position in the full list.
        const auto entradas = moldura_.entradasFiliais();
        QList<qint32> filiais;
        for (const auto& [filial, marcada] : entradas)
            if (marcada)
                filiais << filial;
        moldura_.Desabilita_Frm();
        CursorEspera();
        // One step more than there are branches: with 10 entries the last branch sets the bar to
        // 10 of 11, and terminaProgresso ends it.
        iniciaProgresso(int(entradas.size()) + 1);
        const ResultadoIntegracao r = IntegraChavesPorDia(filiais, f.de, f.ate, [&](qint32 filial, const QDate& dia) {
            // the bar follows the branch list, ticked entries or not
            for (qsizetype i = 0; i < entradas.size(); ++i)
                if (entradas[i].first == filial)
                    moldura_.pb()->setValue(int(i) + 1);
            moldura_.lblInfo()->setText(QStringLiteral("Gerando Filial ") + QuatroDigitos(filial) +
                                        QStringLiteral("  -  Data: ") + dia.toString(QStringLiteral("dd/MM/yyyy")));
            CedeInterface();
        });
        terminaProgresso();
        moldura_.Libera_Frm();
        CursorPadrao();
        // The window is cleared before the message is set, so that the outcome remains on screen.
        moldura_.LimparJanela();
        moldura_.lblInfo()->setText(r.mensagem());
        if (!r.concluida)
            MsgAdvertencia(r.mensagem());
        return;
    }
    // Unlike the integration above, writing from the grid needs marked rows and a confirmation.
    if (!selecao_->confirmaGravacao())
        return;
    QList<int> linhas;
    const QList<NotaSemChave> escolhidas = selecionadas(&linhas);
    moldura_.Desabilita_Frm();
    CursorEspera();
    iniciaProgresso(int(escolhidas.size()));
    const QList<ResultadoOcorrencia> r = GravaChavesEletronicas(escolhidas, estado().cdUsu, [&](int feitos, int) {
        // The count of finished notes is also the index of the next one, which the label
        // announces. With 3 notes, a count of 3 has no next note and only moves the bar.
        if (feitos < escolhidas.size()) {
            const NotaSemChave& n = escolhidas[feitos];
            moldura_.lblInfo()->setText(QStringLiteral("Gravando chaves eletrônicas...   Filial: ") +
                                        TresDigitos(n.nota.filial) + QStringLiteral(" Nr. Nota ") + n.nota.numero +
                                        QStringLiteral(" Data ") + n.data.toString(QStringLiteral("dd/MM/yyyy")) +
                                        QStringLiteral(" - ") + n.tipo());
        }
        avancaProgresso(feitos);
    });
    terminaProgresso();
    moldura_.Libera_Frm();
    CursorPadrao();
    moldura_.lblInfo()->clear();
    // linhas runs parallel to the notes sent, which is how a result finds its grid row.
    mostraResultado(OcorrenciasDaGravacao(r, linhas), *grade_);
}

// Works from the current row, not from the mouse position, but cancels all marked notes and not
// just that one.
void AbaChaves::menuCancelamento() {
    const int atual = grade_->linhaCorrente();
    // the menu holds its one entry only over a selected row; an empty menu changes nothing
    if (atual < 1 || !selecao_->selecionada(atual))
        return;
    // The menu has a single entry at index 0, so a different answer means it was not chosen.
    if (dialogos().menu({ItemMenu{TextoMenuCancelarNota}}) != 0)
        return;
    if (!Pergunta(MsgDesejaCancelarNota))
        return;
    QList<int> linhas;
    const QList<NotaSemChave> escolhidas = selecionadas(&linhas);
    const QList<ResultadoOcorrencia> r = CancelaNotasSelecionadas(escolhidas, estado().cdUsu);
    const MensagemJanela m = MontaMensagemGravacao(OcorrenciasDaGravacao(r, linhas));
    // With Nenhum the method stops here and does not search again, so the grid and its marks stay
    // as they were.
    if (m.tipo == MensagemJanela::Tipo::Nenhum) {
        MsgTransacao();
        if (!m.avisos.isEmpty())
            MsgAdvertencia(m.avisos);
        return;
    }
    // A partial result shows its own text in place of the plain warnings. Both this case and full
    // success then search again, because the listed notes have changed.
    if (m.tipo == MensagemJanela::Tipo::Parcial)
        MsgAdvertencia(m.texto);
    else if (!m.avisos.isEmpty())
        MsgAdvertencia(m.avisos);
    moldura_.pesquisarDeNovo();
}

// Space on the grid toggles the current row and is consumed, so the grid does not act on it as
// well. Other events go on to the base class.
bool AbaChaves::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == grade_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space) {
        selecao_->alterna(grade_->linhaCorrente());
        return true;
    }
    return AbaSped::eventFilter(alvo, evento);
}

// Lets the frame create the tab through the AbaSped type alone, without knowing this class.
AbaSped* CriaAbaChaves(MolduraSped& moldura, QWidget* pai) {
    return new AbaChaves(moldura, pai);
}

} // namespace tarimo
