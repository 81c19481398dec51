/*
 * Keeps the rider registry: the lower grid lists the riders, and picking one loads the name and
 * commission lines for editing. Each edit in the commission table passes through celulaMudou,
 * which checks it and keeps the accepted text in anterior_; Gravar builds the lines to save from
 * anterior_, not from the cells. preenchendo_ is raised while code writes to the table, so that
 * only the user's edits are checked. carrega comes before any use, as it makes sure the central
 * connection is open and fills the list.
 */
#include "riders/JanelaGlbMotoq.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "riders/Comum.h"
#include "riders/Motoqueiros.h"

namespace tarimo {

JanelaGlbMotoq::JanelaGlbMotoq(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GLB_MOTOQ"));
    setWindowTitle(QStringLiteral("Cadastro de motoqueiro"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* g = new QGridLayout(this);
    txtCod_ = new QLineEdit;
    txtCod_->setObjectName(QStringLiteral("TXT_COD"));
    txtCod_->setMaximumWidth(80);
    InstalaFiltraTecla(txtCod_, true);
    InstalaSelecionaTexto(txtCod_);
    txtDsMot_ = new QLineEdit;
    txtDsMot_->setObjectName(QStringLiteral("TXT_DS_MOT"));
    txtDsMot_->setMaxLength(TamanhoNomeMotoqueiro);
    g->addWidget(new QLabel(QStringLiteral("Código")), 0, 0);
    g->addWidget(txtCod_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nome")), 1, 0);
    g->addWidget(txtDsMot_, 1, 1, 1, 2);
    auto* titulo = new QLabel(QStringLiteral("Valores de comissão do motoqueiro"));
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:2px"));
    g->addWidget(titulo, 2, 0, 1, 3);
    // The row count must not exceed the first dimension of anterior_, since celulaMudou uses the
    // cell's row and column as its indexes.
    comissoes_ = new QTableWidget(MaximoLinhasComissao, 2);
    comissoes_->setObjectName(QStringLiteral("TDBGrid1"));
    comissoes_->setHorizontalHeaderLabels({QStringLiteral("Tempo de retorno"), QStringLiteral("Valor da comissão")});
    comissoes_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    comissoes_->setMinimumHeight(190);
    g->addWidget(comissoes_, 3, 0, 1, 3);
    auto* grava = new QPushButton(QStringLiteral("&Gravar"));
    grava->setObjectName(QStringLiteral("CMD_GRAVA"));
    g->addWidget(grava, 4, 2);
    grade_ = new Grade;
    grade_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    grade_->defineFormato(QStringLiteral("Código |< Nome                                                       "));
    grade_->setMinimumHeight(200);
    grade_->installEventFilter(this);
    g->addWidget(grade_, 5, 0, 1, 3);
    InstalaEnterComoTab(this);

    ValidaAoSair(txtCod_, this, [this] { saiCodigo(); });
    connect(grava, &QPushButton::clicked, this, [this] {
        if (!CodigoMotoqueiro(txtCod_->text())) {
            MsgInconsistencia(QStringLiteral("Código do motoqueiro inválido!"));
            DaFoco(txtCod_);
            return;
        }
        if (txtDsMot_->text().trimmed().isEmpty()) {
            MsgInconsistencia(QStringLiteral("Nome do motoqueiro inválido!"));
            DaFoco(txtDsMot_);
            return;
        }
        Gravar();
    });
    connect(grade_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { carregaLinha(grade_->linhaCorrente()); });
    connect(comissoes_, &QTableWidget::itemChanged, this, &JanelaGlbMotoq::celulaMudou);
}

void JanelaGlbMotoq::carrega() {
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"));
    CentralizaForm(this);
    Limpar();
}

void JanelaGlbMotoq::Limpar() {
    txtCod_->setText(QStringLiteral("0000"));
    txtDsMot_->clear();
    preenchendo_ = true;
    comissoes_->clearContents();
    // The kept texts go together with the cells; otherwise Gravar would write the previous rider's
    // lines under the next one.
    for (auto& l : anterior_)
        l[0] = l[1] = QString();
    preenchendo_ = false;
    CarregaMotoqueiros();
}

void JanelaGlbMotoq::CarregaMotoqueiros() {
    LimpaGrid(*grade_);
    CursorEspera();
    ResultadoSql r;
    ExecutaConsulta(r, QStringLiteral("SELECT CD_MOT,NM_MOT FROM GLB_MOTOQ ORDER BY NM_MOT"));
    {
        PreenchimentoGrade p(*grade_);
        while (r.next())
            grade_->adicionaLinha({QStringLiteral("%1").arg(r.value(0).toInt(), 5, 10, QLatin1Char('0')),
                                   r.value(1).toString().trimmed()});
        // Row 1 was there before the loop. Once riders have been added it goes; with an empty
        // result it stays.
        if (!r.vazio())
            grade_->removeLinha(1);
    }
    grade_->ajustaColunasAoConteudo();
    CursorPadrao();
}

void JanelaGlbMotoq::saiCodigo() {
    QString t = txtCod_->text().trimmed();
    if (t.isEmpty())
        txtCod_->setText(t = QStringLiteral("0"));
    // Code 0 or an unreadable one ends the check in silence. An empty box was turned into 0 above,
    // so leaving it blank for a new rider raises no message.
    const std::optional<qint32> codigo = CodigoMotoqueiro(t);
    if (!codigo || *codigo == 0)
        return;
    if (const std::optional<QString> nome = NomeMotoqueiro(*codigo)) {
        txtCod_->setText(QStringLiteral("%1").arg(*codigo, 5, 10, QLatin1Char('0')));
        txtDsMot_->setText(*nome);
    } else {
        MsgInformacao(QStringLiteral("Motoqueiro não encontrado"));
        DaFoco(txtCod_);
    }
}

void JanelaGlbMotoq::carregaLinha(int linha) {
    const std::optional<qint32> codigo = CodigoMotoqueiro(grade_->texto(linha, 0));
    if (linha < 1 || !codigo)
        return;
    txtCod_->setText(grade_->texto(linha, 0));
    txtDsMot_->setText(grade_->texto(linha, 1));
    // setItem makes the table emit itemChanged, so the flag keeps celulaMudou from treating the
    // loaded values as edits.
    preenchendo_ = true;
    comissoes_->clearContents();
    const QList<LinhaComissao> linhas = LeComissoes(*codigo);
    // The rows past the stored lines are written too: with two lines, rows 0 and 1 get their texts
    // and rows 2 to 4 get empty ones, in the cells and in anterior_ alike.
    for (int i = 0; i < MaximoLinhasComissao; ++i) {
        const bool tem = i < linhas.size();
        anterior_[i][0] = tem ? linhas[i].tempo.toString(QStringLiteral("HH:mm")) : QString();
        anterior_[i][1] = tem ? linhas[i].valor.ptBr() : QString();
        comissoes_->setItem(i, 0, new QTableWidgetItem(anterior_[i][0]));
        comissoes_->setItem(i, 1, new QTableWidgetItem(anterior_[i][1]));
    }
    preenchendo_ = false;
    DaFoco(txtDsMot_);
}

// Normalises or refuses one edited cell. An accepted text is rewritten in standard form, so 0130
// in the time column becomes 01:30; a refused one gives way to the last accepted text; an emptied
// cell is accepted as empty.
void JanelaGlbMotoq::celulaMudou(QTableWidgetItem* item) {
    if (preenchendo_)
        return;
    const int l = item->row(), c = item->column();
    QString texto = item->text().trimmed();
    QString erro;
    // A return time needs a valid rider code first; the value column has no such condition.
    if (c == 0 && !CodigoMotoqueiro(txtCod_->text())) {
        MsgAdvertencia(QStringLiteral("Informe o motorista!"));
        DaFoco(txtCod_);
        texto = anterior_[l][c];
    } else if (!texto.isEmpty()) {
        if (c == 0) {
            if (const auto t = LeTempoRetorno(texto))
                texto = t->toString(QStringLiteral("HH:mm"));
            else
                erro = QStringLiteral("Tempo de retorno inválido! Informe de 00:00 a 23:59.");
        } else if (const auto v = LeValorComissao(texto)) {
            texto = v->ptBr();
        } else {
            erro = QStringLiteral("Valor da comissão inválido!");
        }
    }
    if (!erro.isEmpty()) {
        MsgInconsistencia(erro);
        texto = anterior_[l][c];
    }
    anterior_[l][c] = texto;
    // setText emits itemChanged again; without the flag this method would call itself.
    preenchendo_ = true;
    item->setText(texto);
    preenchendo_ = false;
}

void JanelaGlbMotoq::Gravar() {
    if (!Pergunta(QStringLiteral("Deseja salvar o registro atual?")))
        return;
    QList<LinhaComissao> linhas;
    for (int i = 0; i < MaximoLinhasComissao; ++i) {
        // A row without a readable time is skipped, even if it has a value; a time without a
        // readable value is saved with a default Dinheiro.
        const auto tempo = LeTempoRetorno(anterior_[i][0]);
        if (!tempo)
            continue;
        linhas << LinhaComissao{*tempo, LeValorComissao(anterior_[i][1]).value_or(Dinheiro())};
    }
    CursorEspera();
    // The optional is dereferenced without a test, so callers must have checked the code, as the
    // button's handler does. Code 0 asks GravaMotoqueiro for the next free one.
    const qint32 codigo = GravaMotoqueiro(*CodigoMotoqueiro(txtCod_->text()), txtDsMot_->text().trimmed(), linhas);
    CursorPadrao();
    // A return of 0 means nothing was saved, and the form keeps its contents for another attempt.
    if (codigo != 0) {
        txtCod_->setText(QStringLiteral("%1").arg(codigo, 4, 10, QLatin1Char('0')));
        Limpar();
    }
}

// Space on the list does what a double-click does. Returning true stops the key there, so the grid
// doesn't also act on it.
bool JanelaGlbMotoq::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == grade_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space) {
        carregaLinha(grade_->linhaCorrente());
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}

} // namespace tarimo
