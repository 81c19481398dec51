/*
 * Window that lists a store's quotes for a period in a grid that can be copied to a spreadsheet.
 * carrega has to run first, since it sets filial_, tries the store link and blanks the form
 * through Limpar. ConsultaOrcamentos then checks the dates, makes sure of the store link, runs the
 * query and fills the grid; a bad date or a dead link ends it before the old rows are cleared. The
 * two date boxes fill themselves with the server's date through an event filter.
 */
#include "riders/JanelaConsultaOrc.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/configuracao/Conexoes.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "riders/Comum.h"
#include "riders/Entregas.h"
#include "riders/Orcamentos.h"
#include "riders/Saidas.h"

namespace tarimo {

namespace {
// A box without a valid date takes the server's date when it gets the focus.
class DataAoEntrar : public QObject {
public:
    // Parented to the box it serves, so it is deleted together with it and needs no other owner.
    explicit DataAoEntrar(QLineEdit* caixa) : QObject(caixa), caixa_(caixa) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // The server is asked only when the box has no valid date, so a typed date survives a
            // return to the box.
            if (!DataDaCaixa(caixa_).isValid())
                caixa_->setText(MomentoServidor().date().toString(QStringLiteral("dd/MM/yyyy")));
            SelecionaTexto(caixa_);
        }
        // The event is only observed; returning true would keep the focus change from the box
        // itself.
        return false;
    }

private:
    QLineEdit* caixa_;
};
} // namespace

JanelaConsultaOrc::JanelaConsultaOrc(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("MOTOQ_CONSULTA_ORC"));
    setWindowTitle(QStringLiteral("Consulta orçamentos não faturados"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* g = new QGridLayout(this);
    mskDtInicial_ = CriaCaixaData(QStringLiteral("MSK_DT_INICIAL"));
    mskDtFinal_ = CriaCaixaData(QStringLiteral("MSK_DT_FINAL"));
    mskDtInicial_->installEventFilter(new DataAoEntrar(mskDtInicial_));
    mskDtFinal_->installEventFilter(new DataAoEntrar(mskDtFinal_));
    chkEntg_ = new QCheckBox(QStringLiteral("Somente orçamentos marcados como entrega"));
    chkEntg_->setObjectName(QStringLiteral("CHK_ENTG"));
    auto* consultar = new QPushButton(QStringLiteral("Consultar"));
    consultar->setObjectName(QStringLiteral("CMD_CONSULTAR"));
    auto* limpar = new QPushButton(QStringLiteral("Limpar Tela"));
    limpar->setObjectName(QStringLiteral("CMD_LIMPAR"));
    cmdCopiar_ = new QPushButton(QStringLiteral("Copiar"));
    cmdCopiar_->setObjectName(QStringLiteral("CMD_COPIAR"));
    lblQtd_ = new QLabel;
    lblQtd_->setObjectName(QStringLiteral("LBL_QTD_ORC"));
    lblTmp_ = new QLabel;
    lblTmp_->setObjectName(QStringLiteral("LBL_TMP"));
    pb_ = new QProgressBar;
    pb_->setObjectName(QStringLiteral("PB"));
    pb_->setValue(0);
    grade_ = new Grade;
    grade_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    grade_->defineFormato(FormatoGradeOrcamentos);
    grade_->setMinimumSize(820, 300);
    g->addWidget(new QLabel(QStringLiteral("Período")), 0, 0);
    g->addWidget(mskDtInicial_, 0, 1);
    g->addWidget(mskDtFinal_, 0, 2);
    g->addWidget(chkEntg_, 0, 3);
    g->addWidget(consultar, 0, 4);
    g->addWidget(limpar, 0, 5);
    g->addWidget(cmdCopiar_, 0, 6);
    g->addWidget(grade_, 1, 0, 1, 7);
    g->addWidget(new QLabel(QStringLiteral("Qtd. de orçamentos")), 2, 0);
    g->addWidget(lblQtd_, 2, 1);
    g->addWidget(lblTmp_, 2, 2, 1, 2);
    g->addWidget(pb_, 2, 4, 1, 3);
    InstalaEnterComoTab(this);
    connect(consultar, &QPushButton::clicked, this, &JanelaConsultaOrc::ConsultaOrcamentos);
    connect(limpar, &QPushButton::clicked, this, &JanelaConsultaOrc::Limpar);
    connect(cmdCopiar_, &QPushButton::clicked, this, [this] { CopiaGradeParaPlanilha(*grade_); });
}

void JanelaConsultaOrc::carrega() {
    filial_ = FilialDefault();
    // The result is not needed here: ConsultaOrcamentos tries again while the link is closed.
    ConectaLojaEntrega(filial_);
    Limpar();
}

// Leaves filial_ and the store link alone, so a new query can follow without carrega.
void JanelaConsultaOrc::Limpar() {
    lblQtd_->clear();
    lblTmp_->clear();
    LimpaGrid(*grade_);
    mskDtInicial_->clear();
    mskDtFinal_->clear();
    chkEntg_->setChecked(true);
    cmdCopiar_->setEnabled(false);
}

void JanelaConsultaOrc::ConsultaOrcamentos() {
    const QDate de = DataDaCaixa(mskDtInicial_), ate = DataDaCaixa(mskDtFinal_);
    if (!de.isValid()) {
        MsgInconsistencia(QStringLiteral("Data inicial inválida!"));
        DaFoco(mskDtInicial_);
        return;
    }
    if (!ate.isValid()) {
        MsgInconsistencia(QStringLiteral("Data final inválida!"));
        DaFoco(mskDtFinal_);
        return;
    }
    QElapsedTimer inicio;
    // Started before the link is tried, so the time shown includes connecting.
    inicio.start();
    // "Consultar" tries the store link again when it is down.
    if (!conexaoLoja().isOpen() && !ConectaLojaEntrega(filial_))
        return;
    LimpaGrid(*grade_);
    CursorEspera();
    // The tarimo:: is required: inside the class the bare name finds the member function, which
    // takes no arguments.
    const ResultadoOrcamentos r = tarimo::ConsultaOrcamentos(filial_, de, ate, chkEntg_->isChecked());
    CursorPadrao();
    // Three outcomes: no rows gives the message, rows fill the grid, and a failed query adds
    // nothing here but the time.
    if (r.ok && r.linhas.isEmpty()) {
        MsgInformacao(QStringLiteral("Não há registros para estes critérios, "));
    } else if (r.ok) {
        // Reached only with at least one row; a QProgressBar with a maximum of 0 would show a busy
        // indicator.
        pb_->setMaximum(int(r.linhas.size()));
        {
            PreenchimentoGrade p(*grade_);
            for (int i = 0; i < r.linhas.size(); ++i) {
                grade_->adicionaLinha(r.linhas[i]);
                pb_->setValue(i + 1);
            }
            // The quotes were added after the row already in the grid, so that row is taken out
            // once they are in.
            grade_->removeLinha(1);
        }
        lblQtd_->setText(QString::number(r.linhas.size()));
        cmdCopiar_->setEnabled(true);
        pb_->setValue(0);
    }
    // Whole seconds only: 2750 ms is passed on as 2.
    lblTmp_->setText(QStringLiteral("Tempo do processo: ") + FormataDuracao(inicio.elapsed() / 1000));
}

} // namespace tarimo
