#include "pos_check/ModoMfdPdvMov.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>

#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "pos_check/ConferenciaMfd.h"

namespace tarimo {

namespace {

// Tab indexes start at 0, so this is the third tab.
constexpr int AbaMfd = 2;

// Searches the whole tree of children and gives null when the name is absent or belongs to a
// widget of another type, so callers test the result before using it.
template <typename T> T* filho(QWidget* janela, const char* nome) {
    return janela->findChild<T*>(QString::fromLatin1(nome));
}

} // namespace

// Being a child of the window, this object is destroyed with it, and so are the widgets created
// here.
ModoMfdPdvMov::ModoMfdPdvMov(QWidget* janela) : QObject(janela), janela_(janela) {
    abas_ = filho<QTabWidget>(janela, "SSTab1");
    QWidget* pagina = abas_ ? abas_->widget(AbaMfd) : nullptr;
    grade_ = filho<Grade>(janela, "MSHFlexGridMFD");
    // Without the tab page or the grid nothing is built or connected: no check box appears, and
    // the label pointers stay null.
    if (!pagina || !grade_)
        return;
    // Null when the page has no layout or one that is not a box layout, hence the tests before
    // each row is inserted.
    auto* v = qobject_cast<QBoxLayout*>(pagina->layout());

    auto* linha = new QHBoxLayout;
    auto* cmdArq = new QPushButton(QStringLiteral("..."), pagina);
    cmdArq->setObjectName(QStringLiteral("Cmd_Arq"));
    cmdArq->setToolTip(QStringLiteral("Pesquisa o arquivo da memória fiscal"));
    lblArq_ = new QLabel(pagina);
    lblArq_->setObjectName(QStringLiteral("Lbl_Arq"));
    lblArq_->setToolTip(QStringLiteral("Arquivo da memória fiscal"));
    lblArq_->setFrameShape(QFrame::Panel);
    lblArq_->setFrameShadow(QFrame::Sunken);
    auto* cmdAnalisar = new QPushButton(QStringLiteral("Iniciar analise"), pagina);
    cmdAnalisar->setObjectName(QStringLiteral("CmdAnalisar"));
    lblStatus_ = new QLabel(pagina);
    lblStatus_->setObjectName(QStringLiteral("LblStatusMfd"));
    linha->addWidget(cmdArq);
    linha->addWidget(lblArq_, 1);
    linha->addWidget(cmdAnalisar);
    linha->addWidget(lblStatus_);
    // Position 0 puts the file row above what the page already holds; the totals row is added at
    // the end, below it.
    if (v)
        v->insertLayout(0, linha);

    auto* totais = new QHBoxLayout;
    auto* legenda = new QLabel(LegendaMfd, pagina);
    legenda->setObjectName(QStringLiteral("LblLegendaMfd"));
    QPalette p = legenda->palette();
    // The same palette colour that analisa() gives to the painted rows, so the legend matches them
    // under any theme.
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    legenda->setPalette(p);
    lblTotPdv_ = new QLabel(QStringLiteral("0,00"), pagina);
    lblTotPdv_->setObjectName(QStringLiteral("LBL_TOT_VD_LIQ_MFD"));
    lblTotTarimo_ = new QLabel(QStringLiteral("0,00"), pagina);
    lblTotTarimo_->setObjectName(QStringLiteral("LBL_TOT_VD_TARIMO_MFD"));
    totais->addWidget(legenda);
    totais->addStretch();
    totais->addWidget(lblTotPdv_);
    totais->addWidget(lblTotTarimo_);
    if (v)
        v->addLayout(totais);

    const FormatoConferencia f = FormatoMfd();
    grade_->defineFormato(f.formato);
    // Width 0 hides a column without removing it, so the cells of each result row keep their
    // positions.
    for (int c : f.ocultas)
        grade_->defineLargura(c, 0);
    grade_->defineLinhas(2);

    // Shown: the mode is reachable (it was created invisible).
    chk_ = new QCheckBox(QStringLiteral("Comparar cupons importados MFD"), janela);
    chk_->setObjectName(QStringLiteral("ChkCompararCuponsMFD"));
    if (janela->layout())
        janela->layout()->addWidget(chk_);

    connect(chk_, &QCheckBox::toggled, this, &ModoMfdPdvMov::alterna);
    connect(cmdArq, &QPushButton::clicked, this, &ModoMfdPdvMov::escolheArquivo);
    connect(cmdAnalisar, &QPushButton::clicked, this, &ModoMfdPdvMov::analisa);
}

// Ticking leaves only the MFD tab visible and disables the normal search; unticking restores the
// other two tabs and returns to the first. The current tab is set after the visibility changes,
// because hiding the current tab makes Qt select another by itself.
void ModoMfdPdvMov::alterna(bool marcado) {
    if (!abas_)
        return;
    abas_->setTabVisible(0, !marcado);
    abas_->setTabVisible(1, !marcado);
    abas_->setTabVisible(AbaMfd, marcado);
    abas_->setCurrentIndex(marcado ? AbaMfd : 0);
    if (auto* pesq = filho<QPushButton>(janela_, "CMD_PESQ"))
        pesq->setEnabled(!marcado);
    if (auto* frame = filho<QWidget>(janela_, "Frame2"))
        frame->setEnabled(!marcado);
}

void ModoMfdPdvMov::escolheArquivo() {
    const QString arquivo =
        dialogos().escolheArquivo(QStringLiteral("Escolha o arquivo da memória fiscal para conferência"), QString(),
                                  QStringLiteral("Arquivos Access (*.mdb)"));
    // An empty answer means no file was chosen, so the previous path stays.
    if (!arquivo.isEmpty())
        lblArq_->setText(arquivo);
}

void ModoMfdPdvMov::analisa() {
    FiltroMfd f;
    auto* txtFilial = filho<QLineEdit>(janela_, "TXT_FILIAL");
    auto* cboCaixa = filho<QComboBox>(janela_, "CBO_CAIXA");
    auto* mskData = filho<QLineEdit>(janela_, "Msk_DT_Ini");
    f.filial = txtFilial ? txtFilial->text().trimmed().toInt() : 0;
    f.caixa = cboCaixa && cboCaixa->currentIndex() >= 0 ? cboCaixa->currentData().toInt() : -1;
    f.data = mskData ? QDate::fromString(mskData->text(), QStringLiteral("dd/MM/yyyy")) : QDate();
    f.arquivo = lblArq_->text();
    switch (ValidaFiltroMfd(f)) {
    case ValidacaoMfd::FilialInvalida:
        MsgInformacao(MsgSelecioneFilial);
        if (txtFilial)
            txtFilial->setFocus();
        return;
    case ValidacaoMfd::CaixaInvalido:
        MsgInformacao(MsgSelecioneCaixa);
        if (cboCaixa)
            cboCaixa->setFocus();
        return;
    case ValidacaoMfd::SemArquivo:
        MsgInformacao(MsgSelecioneArquivoMfd);
        return;
    case ValidacaoMfd::DataInvalida:
        MsgDataInvalida();
        return;
    case ValidacaoMfd::Ok:
        break;
    }
    lblStatus_->setText(MsgConsultandoDiferencas);
    grade_->defineLinhas(2);
    lblTotPdv_->setText(QStringLiteral("0,00"));
    lblTotTarimo_->setText(QStringLiteral("0,00"));
    CursorEspera();
    const ResultadoMfd r = ConfereMfd(f);
    CursorPadrao();
    lblStatus_->clear();
    if (r.situacao == Situacao::Falha) {
        if (!r.mensagem.isEmpty())
            TrataErro(Falha{CodigoFalha::Geral, r.mensagem, QStringLiteral("PDV_MOV"), QString()}, true, false);
        return;
    }
    if (r.semCuponsNoDia) {
        MsgInformacao(QStringLiteral("Nenhum cupom da memória fiscal no dia %1.").arg(mskData->text()));
        return;
    }
    if (!r.linhas.isEmpty()) {
        PreenchimentoGrade preenchendo(*grade_);
        grade_->defineLinhas(1);
        for (const LinhaMfd& l : r.linhas) {
            const int n = grade_->adicionaLinha(l.celulas);
            if (l.pintada) {
                grade_->defineDestaqueLinha(n, Destaque::SelecaoAtiva);
                grade_->defineNegritoLinha(n, true);
            }
        }
    }
    lblTotPdv_->setText(r.totalPdv.ptBr());
    lblTotTarimo_->setText(r.totalTarimo.ptBr());
}

// The window owns the returned object, so the caller must not delete it.
ModoMfdPdvMov* InstalaModoMfd(QWidget* janelaPdvMov) {
    return new ModoMfdPdvMov(janelaPdvMov);
}

} // namespace tarimo
