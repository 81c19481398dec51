/*
 * Lets the user pick branches, riders and a period, lists the matching departures in a grid and
 * deletes one from the row's menu. carrega must run first: it opens the central connection, fills
 * both lists and ends in Limpar, which resets the window and takes the server's date as reference
 * for the date boxes. The Consultar button passes through Valida before ConsultaSaidas, which
 * builds the filter, fills the grid and records in `totais_` which lines are totals. Clicks and
 * the menu then treat total rows and departure rows differently, and a deletion runs the query
 * again.
 */
#include "riders/JanelaConsultaSaida.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "riders/Comum.h"
#include "riders/Entregas.h"
#include "riders/Saidas.h"

namespace tarimo {

namespace {
// Takes the code from each marked item's UserRole data, not from its visible name. An empty result
// is what makes Valida refuse.
QList<qint32> selecionados(const QListWidget* lista) {
    QList<qint32> codigos;
    for (int i = 0; i < lista->count(); ++i)
        if (ItemMarcado(lista->item(i)))
            codigos << lista->item(i)->data(Qt::UserRole).toInt();
    return codigos;
}

// The division drops the fraction, so 2999 ms is passed on as 2 seconds.
QString tempoDecorrido(qint64 ms) {
    return QStringLiteral("Tempo do processo: ") + FormataDuracao(ms / 1000);
}

// Runs one callback when the watched box gains focus and another when it loses it; a null callback
// is skipped. The window is passed as parent and so destroys the filter with itself.
class FocoData : public QObject {
public:
    FocoData(QObject* pai, std::function<void()> entra, std::function<void()> sai)
        : QObject(pai), entra_(std::move(entra)), sai_(std::move(sai)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && entra_)
            entra_();
        if (e->type() == QEvent::FocusOut && sai_)
            sai_();
        // Returning false lets the box still handle the focus event itself; true would swallow it
        // and upset the cursor and selection.
        return false;
    }

private:
    std::function<void()> entra_, sai_;
};
} // namespace

JanelaConsultaSaida::JanelaConsultaSaida(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("MOTOQ_CONSULTA_SAIDA"));
    setWindowTitle(QStringLiteral("Consulta saída de motoqueiros"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* g = new QGridLayout(this);
    lstFilial_ = new QListWidget;
    lstFilial_->setObjectName(QStringLiteral("LST_FILIAL"));
    TornaListaDeMarcar(lstFilial_);
    lstMotoq_ = new QListWidget;
    lstMotoq_->setObjectName(QStringLiteral("LST_MOTOQ"));
    TornaListaDeMarcar(lstMotoq_);
    chkTodasFiliais_ = new QCheckBox(QStringLiteral("Todas as filiais"));
    chkTodasFiliais_->setObjectName(QStringLiteral("CHK_TODAS_FILIAIS"));
    chkMotoq_ = new QCheckBox(QStringLiteral("Todos os motoqueiros"));
    chkMotoq_->setObjectName(QStringLiteral("CHK_MOTOQ"));
    chkComRet_ = new QCheckBox(QStringLiteral("Somente saídas com retorno"));
    chkComRet_->setObjectName(QStringLiteral("CHK_COM_RET"));
    mskDtInicial_ = CriaCaixaData(QStringLiteral("MSK_DT_INICIAL"));
    mskDtFinal_ = CriaCaixaData(QStringLiteral("MSK_DT_FINAL"));
    auto* periodo = new QGroupBox(QStringLiteral("Período"));
    auto* gp = new QHBoxLayout(periodo);
    gp->addWidget(mskDtInicial_);
    gp->addWidget(new QLabel(QStringLiteral("a")));
    gp->addWidget(mskDtFinal_);
    auto* consultar = new QPushButton(QStringLiteral("Consultar"));
    consultar->setObjectName(QStringLiteral("CMD_CONSULTAR"));
    auto* limpar = new QPushButton(QStringLiteral("Limpar Tela"));
    limpar->setObjectName(QStringLiteral("CMD_LIMPAR"));
    cmdCopiar_ = new QPushButton(QStringLiteral("Copiar"));
    cmdCopiar_->setObjectName(QStringLiteral("CMD_COPIAR"));
    lblQtd_ = new QLabel;
    lblQtd_->setObjectName(QStringLiteral("LBL_QTD_SAIDAS"));
    lblInfo_ = new QLabel;
    lblInfo_->setObjectName(QStringLiteral("LBL_INFO"));
    lblInfo_->setStyleSheet(QStringLiteral("color:blue"));
    lblTmp_ = new QLabel;
    lblTmp_->setObjectName(QStringLiteral("LBL_TMP"));
    pb_ = new QProgressBar;
    pb_->setObjectName(QStringLiteral("PB"));
    pb_->setValue(0);
    grade_ = new Grade;
    grade_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    // clicaLinha and menuLinha read cells by column number, so a change in the column order of
    // this layout must be followed there.
    grade_->defineFormato(FormatoGradeSaidas);
    grade_->setMinimumSize(900, 320);
    // Qt emits customContextMenuRequested, connected below, only under this policy.
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);

    g->addWidget(chkTodasFiliais_, 0, 0);
    g->addWidget(chkMotoq_, 0, 1);
    g->addWidget(lstFilial_, 1, 0, 3, 1);
    g->addWidget(lstMotoq_, 1, 1, 3, 1);
    g->addWidget(periodo, 1, 2);
    g->addWidget(chkComRet_, 2, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(consultar);
    botoes->addWidget(limpar);
    botoes->addWidget(cmdCopiar_);
    g->addLayout(botoes, 3, 2);
    g->addWidget(grade_, 4, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Qtd. de saídas")), 5, 0);
    g->addWidget(lblQtd_, 5, 1);
    g->addWidget(lblTmp_, 5, 2);
    g->addWidget(lblInfo_, 6, 0, 1, 2);
    g->addWidget(pb_, 6, 2);
    InstalaEnterComoTab(this);

    InstalaSelecionaTexto(mskDtInicial_);
    // Leaving the start box without a valid date fills in the reference date; a valid one is kept.
    mskDtInicial_->installEventFilter(new FocoData(this, nullptr, [this] {
        if (!DataDaCaixa(mskDtInicial_).isValid())
            mskDtInicial_->setText(referencia_.toString(QStringLiteral("dd/MM/yyyy")));
    }));
    // Entering the end box puts the reference date in place of whatever it held. The selection has
    // to come after setText, which clears it, so that typing replaces the date at once.
    mskDtFinal_->installEventFilter(new FocoData(
        this,
        [this] {
            mskDtFinal_->setText(referencia_.toString(QStringLiteral("dd/MM/yyyy")));
            SelecionaTexto(mskDtFinal_);
        },
        nullptr));
    // `toggled` also fires when code changes the box, so the setChecked calls in Limpar reach
    // these handlers too, but only when the state really changes.
    connect(chkTodasFiliais_, &QCheckBox::toggled, this, [this](bool m) { MarcaLista(lstFilial_, m); });
    connect(chkMotoq_, &QCheckBox::toggled, this, [this](bool m) { MarcaLista(lstMotoq_, m); });
    connect(consultar, &QPushButton::clicked, this, [this] {
        if (Valida())
            ConsultaSaidas();
    });
    connect(limpar, &QPushButton::clicked, this, &JanelaConsultaSaida::Limpar);
    connect(cmdCopiar_, &QPushButton::clicked, this, [this] { CopiaGradeParaPlanilha(*grade_); });
    connect(grade_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex&) { clicaLinha(grade_->linhaCorrente()); });
    connect(grade_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const int linha = grade_->linhaEm(p);
        // Rows below 1 are not data rows, so no menu opens there. The row under the pointer is
        // made current first, so the user sees which one the menu is about.
        if (linha > 0) {
            grade_->defineLinhaCorrente(linha);
            menuLinha(linha);
        }
    });
}

void JanelaConsultaSaida::carrega() {
    // The lists and the server date taken in Limpar are read from this connection, so it has to be
    // open before anything else.
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"));
    lstFilial_->clear();
    lstMotoq_->clear();
    // Set here and not in Limpar, so the user's choice survives clearing the window.
    chkComRet_->setChecked(true);
    CarregaLista(lstFilial_, QStringLiteral("PRC_FILIAL"), QStringLiteral("NM_FANT"), QStringLiteral("CD_FILIAL"),
                 QStringLiteral("CD_EMP = 1"), QStringLiteral("NM_FANT"), false, true);
    CarregaLista(lstMotoq_, QStringLiteral("GLB_MOTOQ"), QStringLiteral("NM_MOT"), QStringLiteral("CD_MOT"), QString(),
                 QStringLiteral("NM_MOT"), false, true);
    Limpar();
}

void JanelaConsultaSaida::Limpar() {
    lblTmp_->clear();
    lblQtd_->clear();
    lblInfo_->clear();
    LimpaGrid(*grade_);
    // Zero width hides the branch and departure codes, yet the cells keep their text, which
    // menuLinha reads to know what to delete.
    grade_->defineLargura(ColunaCdFilial, 0);
    grade_->defineLargura(ColunaCdMov, 0);
    totais_.clear();
    mskDtInicial_->clear();
    mskDtFinal_->clear();
    // If the server's clock cannot be read this date is invalid and formats as empty text, so the
    // boxes stay blank and Valida asks for a date.
    referencia_ = MomentoServidor().date();
    chkTodasFiliais_->setChecked(false);
    chkMotoq_->setChecked(false);
    // Needed besides the two setChecked calls: when the "all" box was already unchecked no signal
    // fires, and items marked by hand would stay marked.
    MarcaLista(lstFilial_, false);
    MarcaLista(lstMotoq_, false);
    DaFoco(lstFilial_);
    cmdCopiar_->setEnabled(false);
}

bool JanelaConsultaSaida::Valida() {
    // Shows the message, moves the focus to the control at fault and returns false, so only the
    // first problem found is told.
    const auto falha = [](const QString& texto, QWidget* foco) {
        MsgInconsistencia(texto);
        DaFoco(foco);
        return false;
    };
    if (!DataDaCaixa(mskDtInicial_).isValid())
        return falha(QStringLiteral("Data inicial inválida!"), mskDtInicial_);
    if (!DataDaCaixa(mskDtFinal_).isValid())
        return falha(QStringLiteral("Data final inválida!"), mskDtFinal_);
    if (selecionados(lstFilial_).isEmpty())
        return falha(QStringLiteral("Escolha uma filial!"), lstFilial_);
    if (selecionados(lstMotoq_).isEmpty())
        return falha(QStringLiteral("Escolha um motoqueiro!"), lstMotoq_);
    return true;
}

// The window is disabled while the query runs, so it cannot be started twice. Each outcome
// restores the cursor, and all of them reach the end, where the time is shown and the window
// enabled again.
void JanelaConsultaSaida::ConsultaSaidas() {
    setEnabled(false);
    CursorEspera();
    QElapsedTimer inicio;
    inicio.start();
    lblQtd_->clear();
    lblInfo_->clear();
    lblTmp_->clear();
    LimpaGrid(*grade_);
    totais_.clear();
    FiltroSaidas f;
    f.de = DataDaCaixa(mskDtInicial_);
    f.ate = DataDaCaixa(mskDtFinal_);
    f.filiais = selecionados(lstFilial_);
    f.motoqueiros = selecionados(lstMotoq_);
    f.somenteComRetorno = chkComRet_->isChecked();
    // The qualifier is required: inside the class the plain name means this method, not the free
    // function that runs the query.
    const ResultadoSaidas r = tarimo::ConsultaSaidas(f);
    if (r.ok && r.registros.isEmpty()) {
        // The normal cursor returns before the message, so the user does not answer it under the
        // wait cursor.
        CursorPadrao();
        MsgInformacao(QStringLiteral("Não há registros para estes critérios, "));
    } else if (r.ok) {
        pb_->setMaximum(int(r.linhas.size()));
        // Sorting is held off while rows are added, so they stay in the order of r.linhas.
        grade_->bloqueiaOrdenacao(true);
        {
            // The braces end the life of `p` before sorting is allowed again and the labels are
            // updated.
            PreenchimentoGrade p(*grade_);
            for (int i = 0; i < r.linhas.size(); ++i) {
                const int linha = grade_->adicionaLinha(r.linhas[i].celulas);
                // One flag per result line, in the order added: departure, departure, total gives
                // false, false, true.
                totais_ << r.linhas[i].total;
                if (r.linhas[i].total) {
                    grade_->defineDestaqueLinha(linha, Destaque::Total);
                    grade_->defineNegritoLinha(linha, true);
                }
                pb_->setValue(i + 1);
            }
            // Drops the row that was there before the loop. `totais_` has no entry for it, so the
            // first flag belongs to the row that is now number 1.
            grade_->removeLinha(1);
        }
        grade_->bloqueiaOrdenacao(false);
        // Counts the records, not the grid lines, because total lines are not departures: five
        // departures with two totals show 5.
        lblQtd_->setText(QString::number(r.registros.size()));
        cmdCopiar_->setEnabled(true);
        pb_->setValue(0);
        CursorPadrao();
    } else {
        CursorPadrao();
    }
    lblTmp_->setText(tempoDecorrido(inicio.elapsed()));
    setEnabled(true);
}

void JanelaConsultaSaida::clicaLinha(int linha) {
    if (linha < 1)
        return;
    // A total row explains its delivery counts: columns 8 and 9 give their last three characters,
    // column 7 its whole text. Another row shows its address, and if its address or cash desk cell
    // is empty the label keeps its former text.
    if (linhaTotal(linha)) {
        lblInfo_->setText(QStringLiteral("Entregas em tempo menor que 30 minutos = ") +
                          grade_->texto(linha, 8).right(3) + QStringLiteral(",   Maior que 30 minutos = ") +
                          grade_->texto(linha, 9).right(3) + QStringLiteral(",   Total de entregas = ") +
                          grade_->texto(linha, 7));
    } else if (!grade_->texto(linha, 3).trimmed().isEmpty() && !grade_->texto(linha, 1).isEmpty()) {
        lblInfo_->setText(QStringLiteral("Endereço: ") + grade_->texto(linha, 1));
    }
}

void JanelaConsultaSaida::menuLinha(int linha) {
    // Total rows carry no departure: nothing to delete there.
    if (linha < 1 || linhaTotal(linha) || grade_->texto(linha, ColunaCdMov).isEmpty())
        return;
    const QString texto = QStringLiteral("Excluir movimentação de entrega do cupom fiscal cupom ") +
                          grade_->texto(linha, 4) + QStringLiteral(" caixa ") + grade_->texto(linha, 3);
    // The menu has a single item, index 0; another answer means nothing was chosen.
    if (dialogos().menu({ItemMenu{texto}}) != 0)
        return;
    if (!Pergunta(QStringLiteral("Deseja realizar a exclusão do registro?")))
        return;
    // The two hidden cells identify the departure. Querying again after a deletion brings the
    // totals and the count up to date, while a failed deletion leaves the grid as it was.
    if (ExcluiSaida(grade_->texto(linha, ColunaCdFilial).toInt(), grade_->texto(linha, ColunaCdMov).toInt()))
        ConsultaSaidas();
}

} // namespace tarimo
