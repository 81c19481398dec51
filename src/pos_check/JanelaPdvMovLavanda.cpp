#include "pos_check/JanelaPdvMovLavanda.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Versao.h"
#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

namespace {

// Blank, non-numeric or overflowing text becomes 0, so callers cannot tell it from a typed zero;
// "000123" gives 123.
qint32 numero(const QLineEdit* c) {
    bool ok = false;
    const qint32 v = c->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QString TituloPdvMovLavanda() {
    return QStringLiteral("Conferência de movimento de lojas x Matriz") + QStringLiteral(" Versão ") + versaoTexto();
}

JanelaPdvMovLavanda::JanelaPdvMovLavanda(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("PDV_MOV_LAVANDA"));
    setWindowTitle(QStringLiteral("Conferência de movimento de lojas x Matriz"));
    auto* raiz = new QVBoxLayout(this);
    auto* busca = new QHBoxLayout;
    auto rotulo = [&](const QString& t) { busca->addWidget(new QLabel(t, this)); };
    txtFilial_ = new QLineEdit(this);
    txtFilial_->setObjectName(QStringLiteral("TXT_FILIAL"));
    txtFilial_->setMaximumWidth(60);
    txtFilial_->installEventFilter(this);
    lblFilial_ = new QLabel(this);
    lblFilial_->setObjectName(QStringLiteral("LBL_FILIAL"));
    cboCaixa_ = new QComboBox(this);
    cboCaixa_->setObjectName(QStringLiteral("CBO_CAIXA"));
    // the cash desk's name is read whole ("CAIXA 01 - ..."), never cut
    cboCaixa_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txtCupomIni_ = new QLineEdit(this);
    txtCupomIni_->setObjectName(QStringLiteral("TXT_CUPOM_INI"));
    txtCupomFim_ = new QLineEdit(this);
    txtCupomFim_->setObjectName(QStringLiteral("TXT_CUPOM_FIM"));
    mskDtIni_ = new QLineEdit(this);
    mskDtIni_->setObjectName(QStringLiteral("Msk_DT_Ini"));
    mskDtIni_->setInputMask(QStringLiteral("99/99/9999"));
    cmdPesq_ = new QPushButton(QStringLiteral("Pesquisar"), this);
    cmdPesq_->setObjectName(QStringLiteral("CMD_PESQ"));
    rotulo(QStringLiteral("Filial"));
    busca->addWidget(txtFilial_);
    busca->addWidget(lblFilial_, 1);
    rotulo(QStringLiteral("Caixa"));
    busca->addWidget(cboCaixa_);
    rotulo(QStringLiteral("Cupom Inicial"));
    busca->addWidget(txtCupomIni_);
    rotulo(QStringLiteral("Cupom Final"));
    busca->addWidget(txtCupomFim_);
    rotulo(QStringLiteral("Data"));
    busca->addWidget(mskDtIni_);
    busca->addWidget(cmdPesq_);
    raiz->addLayout(busca);

    ssTab2_ = new QTabWidget(this);
    ssTab2_->setObjectName(QStringLiteral("SSTab2"));
    auto* aba = new QWidget(ssTab2_);
    auto* abaLayout = new QVBoxLayout(aba);
    grade_ = new Grade(aba);
    grade_->setObjectName(QStringLiteral("MSHFCuponsFiscais"));
    grade_->viewport()->installEventFilter(this);
    abaLayout->addWidget(grade_);
    auto* totais = new QHBoxLayout;
    lblTotPdv_ = new QLabel(aba);
    lblTotPdv_->setObjectName(QStringLiteral("LBL_TOT_VD_LIQ"));
    lblTotTarimo_ = new QLabel(aba);
    lblTotTarimo_->setObjectName(QStringLiteral("LBL_TOT_VD_TARIMO"));
    totais->addStretch();
    totais->addWidget(lblTotPdv_);
    totais->addWidget(lblTotTarimo_);
    abaLayout->addLayout(totais);
    ssTab2_->addTab(aba, QStringLiteral("Cupons fiscais"));
    raiz->addWidget(ssTab2_);

    connect(cmdPesq_, &QPushButton::clicked, this, &JanelaPdvMovLavanda::Pesquisa);
    resize(1000, 600);
}

// The window is reset even when the connection fails; the caller learns of the failure from the
// result alone. An already open central connection is reused without reading the ini again.
bool JanelaPdvMovLavanda::carrega() {
    const bool ok = conexaoCentral().isOpen() || AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"));
    move(0, 0);
    Limpar();
    return ok;
}

// Brings the window back to its initial state. The format is applied first because it defines the
// columns whose widths are changed next; hidden columns stay in the grid at width 0, so the column
// indexes still hold.
void JanelaPdvMovLavanda::Limpar() {
    setWindowTitle(TituloPdvMovLavanda());
    ssTab2_->setCurrentIndex(0);
    const FormatoConferencia f = FormatoLavanda();
    grade_->defineFormato(f.formato);
    for (int c : f.ocultas)
        grade_->defineLargura(c, 0);
    // Row 0 is the heading and row 1 a blank filler.
    grade_->defineLinhas(2);
    txtFilial_->clear();
    lblFilial_->clear();
    mskDtIni_->clear();
    cboCaixa_->clear();
    txtCupomIni_->setText(QStringLiteral("000000"));
    txtCupomFim_->setText(QStringLiteral("000000"));
    lblTotPdv_->setText(QStringLiteral("0,00"));
    lblTotTarimo_->setText(QStringLiteral("0,00"));
}

// Zero, unreadable text or a number outside 1 to 32767 returns before anything is touched, so name
// and desks stay as they were.
void JanelaPdvMovLavanda::BuscaDadosFilial() {
    const qint32 filial = numero(txtFilial_);
    if (filial <= 0 || filial > 32767)
        return;
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"));
    // Pads to three digits: 7 becomes "007", while 1234 stays as typed.
    txtFilial_->setText(QStringLiteral("%1").arg(filial, 3, 10, QLatin1Char('0')));
    lblFilial_->setText(DescricaoFilial(1, filial));
    CarregaDataCombo(cboCaixa_, QStringLiteral("PDV_CX"), QStringLiteral("NM_TERM, CD_CX"),
                     QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ?"), QStringLiteral("NM_TERM"), {filial});
    // Leaves no desk chosen, which Pesquisa passes on as -1.
    cboCaixa_->setCurrentIndex(-1);
}

void JanelaPdvMovLavanda::Pesquisa() {
    FiltroLavanda f;
    f.filial = numero(txtFilial_);
    f.caixa = cboCaixa_->currentIndex() >= 0 ? cboCaixa_->currentData().toInt() : -1;
    f.cupomIni = numero(txtCupomIni_);
    f.cupomFim = numero(txtCupomFim_);
    f.data = QDate::fromString(mskDtIni_->text(), QStringLiteral("dd/MM/yyyy"));
    if (f.cupomIni > 0 && f.cupomIni > f.cupomFim) {
        MsgInconsistencia(MsgCupomFinalMenor);
        txtCupomIni_->setFocus();
        return;
    }
    if (!f.data.isValid()) {
        MsgInconsistencia(MsgDataInvalidaLavanda);
        mskDtIni_->setFocus();
        return;
    }
    CursorEspera();
    setEnabled(false);
    const ResultadoLavanda r = ConfereLavanda(f);
    grade_->defineLinhas(r.linhas.isEmpty() ? 2 : 1);
    {
        PreenchimentoGrade preenchendo(*grade_);
        for (const LinhaLavanda& l : r.linhas) {
            const int linha = grade_->adicionaLinha(l.celulas);
            if (l.diferente)
                for (int c = 0; c <= ColunaLavanda::StatusTarimo; ++c)
                    grade_->defineDestaque(linha, c, Destaque::Claro);
        }
    }
    lblTotPdv_->setText(r.totalPdv.ptBr());
    lblTotTarimo_->setText(r.totalTarimo.ptBr());
    setEnabled(true);
    CursorPadrao();
}

// Serves a click on any grid position: the heading, a position outside the rows and the filler
// row, whose id is empty, are dropped here, so eventFilter need not check.
void JanelaPdvMovLavanda::menuNaLinha(int linha) {
    if (linha < 1 || linha >= grade_->linhas() || grade_->texto(linha, ColunaLavanda::Id).isEmpty())
        return;
    // The menu has one entry, index 0; any other answer means nothing was chosen.
    if (dialogos().menu({ItemMenu{MenuReprocessarCupom}}) != 0)
        return;
    const QString cupom = grade_->texto(linha, ColunaLavanda::Cupom);
    if (!Pergunta(PerguntaReprocessarCupom + cupom))
        return;
    // The row changes only once the head office accepted the change.
    if (!ReprocessaCupomLavanda(grade_->texto(linha, ColunaLavanda::Id).toLongLong()))
        return;
    grade_->defineTexto(linha, ColunaLavanda::ValorTarimo, QStringLiteral("0"));
    grade_->defineTexto(linha, ColunaLavanda::StatusTarimo, TextoNaoImportadoMatrizMinusculo);
}

bool JanelaPdvMovLavanda::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == txtFilial_ && SaidaDoUsuario(evento))
        BuscaDadosFilial();
    if (alvo == grade_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(evento);
        if (m->button() == Qt::RightButton) {
            menuNaLinha(grade_->linhaEm(m->position().toPoint()));
            return true;
        }
    }
    return QWidget::eventFilter(alvo, evento);
}

} // namespace tarimo
