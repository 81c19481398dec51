/*
 * Lists the candidate products with their stocks and returns the operator's pick through
 * `escolha_` and the shared `estado().retornos[0]`. IniciaReferencia clears the previous choice,
 * runs one query and yields to the interface after each row, so a reject() during the fill stops
 * the loop through `cancelado_`. Enter or a double click leads to escolhe(), which matches the
 * row's code to a candidate before accepting. BuscaQtdeEstoque stands apart as a lookup for a
 * single product.
 */
#include "stock/JanelaCodigosEncontrados.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/configuracao/Estado.h"
#include "core/dados/Catalogo.h"
#include "core/dados/Dados.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Relogio.h"

namespace tarimo {

double BuscaQtdeEstoque(qint32 filial, qint32 cdProd) {
    ResultadoSql r;
    const int f = filial == 0 ? estado().cdFilial : filial;
    if (!ExecutaConsulta(r, QStringLiteral("select qt_est_fil - qt_pend_sai from ufd_busca_qt_est_prod_pad(?, ?, ?)"),
                         {int(estado().cdEmp), f, cdProd}))
        return 0;
    // A query without rows also gives 0, so the caller cannot tell that from a product with no
    // stock left.
    return r.next() ? r.value(0).toDouble() : 0;
}

JanelaCodigosEncontrados::JanelaCodigosEncontrados(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("CONS_REF_PROD"));
    setWindowTitle(QStringLiteral("Códigos encontrados"));
    auto* l = new QVBoxLayout(this);
    grade_ = new Grade(this);
    grade_->setObjectName(QStringLiteral("FLEX_REF_FORN"));
    grade_->defineFormato(QStringLiteral(">Código        |< Descrição produto                                     "
                                         "                         |> Estoque                "));
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->installEventFilter(this);
    // The view counts data rows from 0 and escolhe() from 1, hence the added one.
    connect(grade_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { escolhe(i.row() + 1); });
    pb_ = new QProgressBar(this);
    pb_->setObjectName(QStringLiteral("PB"));
    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("LBL_INFO_PROGRES"));
    l->addWidget(grade_);
    l->addWidget(pb_);
    l->addWidget(lblInfo_);
    setFixedSize(620, 260); // fixed border
    // the window sees every key first (Esc from any of its controls)
    for (auto* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    RegistraTela(this);
}

void JanelaCodigosEncontrados::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    CentralizaForm(this);
}

void JanelaCodigosEncontrados::IniciaReferencia(const QList<CandidatoProduto>& candidatos) {
    // escolhido() points into this list, so a pointer taken from it must not be kept across
    // another fill.
    candidatos_ = candidatos;
    escolha_ = -1;
    cancelado_ = false;
    LimpaGrid(*grade_);
    if (candidatos_.isEmpty())
        return;
    // one statement for names and stocks of every candidate
    QStringList marcas;
    // The values must follow the placeholders in the text: company and branch for the stock
    // function, the codes, then the company again. Candidates 12 and 40 give "in (?,?)" and five
    // values: company, branch, 12, 40, company.
    QVariantList valores{int(estado().cdEmp), int(estado().cdFilial)};
    for (const auto& c : candidatos_) {
        marcas << QStringLiteral("?");
        valores << c.cdProd.toInt();
    }
    valores << int(estado().cdEmp);
    ResultadoSql r;
    ExecutaConsulta(r,
                    QStringLiteral("select p.cd_prod, p.ds_prod, (select e.qt_est_fil - e.qt_pend_sai from"
                                   " ufd_busca_qt_est_prod_pad(?, ?, p.cd_prod) e) from est_prod p where p.cd_prod"
                                   " in (") +
                        marcas.join(QLatin1Char(',')) + QStringLiteral(") and p.cd_emp = ? order by p.cd_prod"),
                    valores);
    if (r.size() > 0)
        lblInfo_->setText(QStringLiteral(" ESC Para Cancelar a Pesquisa "));
    // With a maximum of 0 the bar would show its endless busy state, so an empty result uses 1.
    pb_->setMaximum(qMax(1, r.size()));
    int n = 0;
    while (r.next() && !cancelado_) {
        // Code 42 is shown as "000042"; escolhe() turns it back into 42. A stock that cannot be
        // converted is shown as a default Dinheiro.
        grade_->adicionaLinha({QStringLiteral("%1").arg(r.value(0).toInt(), 6, 10, QLatin1Char('0')),
                               r.value(1).toString(), Dinheiro::deVariant(r.value(2)).value_or(Dinheiro()).ptBr()});
        pb_->setValue(++n);
        CedeInterface();
    }
    // A blank first row goes only when another row remains after it.
    if (grade_->linhas() > 2 && grade_->texto(1, 0).isEmpty())
        grade_->removeLinha(1);
    pb_->setValue(0);
    lblInfo_->clear();
    // Selecting the first row lets Enter choose at once, without moving the cursor.
    grade_->defineLinhaCorrente(1);
    grade_->setFocus();
}

// Blank or non-numeric text converts to 0, which the test below refuses, so the window stays open
// on such a row. If candidates repeat a code, the last one is taken.
void JanelaCodigosEncontrados::escolhe(int linha) {
    const QString codigo = QString::number(grade_->texto(linha, 0).toInt());
    for (int i = 0; i < candidatos_.size(); ++i)
        if (candidatos_[i].cdProd.toInt() == codigo.toInt() && codigo.toInt() > 0)
            escolha_ = i;
    if (escolha_ < 0)
        return;
    // Stored as text without the padding, "42" for "000042", and before accept() so it is ready
    // when the dialog finishes.
    estado().retornos[0] = codigo;
    accept();
}

bool JanelaCodigosEncontrados::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape) {
            reject();
            // Returning true consumes the key, so the focused control does not handle it as well.
            return true;
        }
        // Enter chooses only when the grid itself receives it.
        if (alvo == grade_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            escolhe(grade_->linhaCorrente());
            return true;
        }
    }
    return QDialog::eventFilter(alvo, evento);
}

// Covers Esc delivered to the dialog itself, which the filter on its child widgets does not see.
void JanelaCodigosEncontrados::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void JanelaCodigosEncontrados::reject() {
    // The state is cleared before the base call, so whatever reacts to the closing already finds
    // no choice.
    cancelado_ = true;
    escolha_ = -1;
    estado().retornos[0] = QVariant();
    QDialog::reject();
}

} // namespace tarimo
