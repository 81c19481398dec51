/*
 * Looks up a service order by year and number, shows its client and value, and asks for its
 * reversal. carrega comes first: it opens the central connection and lets Limpar put the starting
 * values in the boxes. Leaving the number box then runs BuscaOrdem, which fills the two read-only
 * boxes. The button runs Excluir, which reads the year and number boxes again, hands them to
 * EstornaOrdemServico and turns the outcome into a message.
 */
#include "auxiliary/JanelaEstornoOS.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "auxiliary/EstornoOS.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Entrada.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"

namespace tarimo {

JanelaEstornoOS::JanelaEstornoOS(QWidget* pai)
    : QWidget(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FRM_EX_OS"));
    setWindowTitle(QStringLiteral("Estorno OS"));
    auto* g = new QGridLayout(this);
    mskAno_ = new QLineEdit(this);
    mskAno_->setObjectName(QStringLiteral("MSK_ANO"));
    mskAno_->setToolTip(QStringLiteral("Informe o ano para a pesquisa"));
    mskAno_->setMaxLength(4);
    mskCd_ = new QLineEdit(this);
    mskCd_->setObjectName(QStringLiteral("MSKCD"));
    mskCd_->setToolTip(QStringLiteral("Informe o Código da Área de Interesse"));
    mskCd_->setMaxLength(5);
    txtNmCli_ = new QLineEdit(this);
    txtNmCli_->setObjectName(QStringLiteral("TxtNm_Cli"));
    txtNmCli_->setReadOnly(true);
    txtNmCli_->setMaxLength(50);
    txtValor_ = new QLineEdit(this);
    txtValor_->setObjectName(QStringLiteral("TxtValor"));
    txtValor_->setReadOnly(true);
    txtValor_->setAlignment(Qt::AlignRight);
    auto* excluir = new QPushButton(QStringLiteral("&Excluir"), this);
    excluir->setObjectName(QStringLiteral("CMD_EXCLUIR"));
    excluir->setToolTip(QStringLiteral("Excluir o registro"));
    g->addWidget(new QLabel(QStringLiteral("Ano"), this), 0, 0);
    g->addWidget(mskAno_, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Número"), this), 0, 1);
    g->addWidget(mskCd_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Nome / Razão Social Cliente"), this), 2, 0, 1, 2);
    g->addWidget(txtNmCli_, 3, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Valor"), this), 4, 0);
    g->addWidget(txtValor_, 5, 0);
    g->addWidget(excluir, 5, 1);
    InstalaFiltraTecla(mskAno_, true);
    InstalaFiltraTecla(mskCd_, true);
    InstalaSelecionaTexto(mskAno_);
    InstalaSelecionaTexto(mskCd_);
    // Without these two filters eventFilter would not see the focus leave the boxes, so the year
    // would not be padded and the order not looked up.
    mskAno_->installEventFilter(this);
    mskCd_->installEventFilter(this);
    connect(excluir, &QPushButton::clicked, this, &JanelaEstornoOS::Excluir);
    InstalaEnterComoTab(this);
}

// Acts on the way out of a box but does not consume the event: the base class answers false, so
// the box still handles its own loss of focus.
bool JanelaEstornoOS::eventFilter(QObject* alvo, QEvent* evento) {
    if (SaidaDoUsuario(evento)) {
        if (alvo == mskAno_) {
            bool ok = false;
            const int ano = mskAno_->text().trimmed().toInt(&ok);
            // Pads with zeros to four digits and does not complete the century: "24" becomes
            // "0024". Text that is not a number, an empty box included, becomes "0000".
            mskAno_->setText(QStringLiteral("%1").arg(ok ? ano : 0, 4, 10, QLatin1Char('0')));
        } else if (alvo == mskCd_) {
            BuscaOrdem();
        }
    }
    return QWidget::eventFilter(alvo, evento);
}

// The connection is opened before Limpar so that the year can come from the server. When opening
// fails the boxes are left as they were and the caller gets false.
bool JanelaEstornoOS::carrega() {
    if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")))
        return false;
    Limpar();
    return true;
}

void JanelaEstornoOS::Limpar() {
    txtNmCli_->clear();
    mskCd_->setText(QStringLiteral("00000"));
    txtValor_->setText(QStringLiteral("0,00"));
    // Limpar is public and may run with the connection closed; the year then comes from agora()
    // instead of the server.
    const QDate hoje = conexaoCentral().isOpen() ? DiaServidor() : agora().date();
    mskAno_->setText(QString::number(hoje.year()));
}

// A number that does not convert ends the search silently, while Excluir reports the same case.
// "00000", the value Limpar leaves, converts to 0 and is searched like any other number.
void JanelaEstornoOS::BuscaOrdem() {
    bool ok = false;
    const qint32 numero = mskCd_->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    const OrdemServico o = BuscaOrdemServico(numero, mskAno_->text().toInt());
    if (!o.encontrada) {
        MsgInformacao(QStringLiteral("Ordem de Serviço não encontrada"));
        mskCd_->setFocus();
        return;
    }
    txtNmCli_->setText(o.cliente);
    txtValor_->setText(o.valor.ptBr());
}

void JanelaEstornoOS::Excluir() {
    bool ok = false;
    const qint32 numero = mskCd_->text().trimmed().toInt(&ok);
    if (!ok) {
        MsgInformacao(MsgOSNaoEncontrada);
        return;
    }
    // The question goes in as a function, so EstornaOrdemServico decides whether and when to ask
    // it; this window asks nothing itself.
    switch (EstornaOrdemServico(conexaoCentral(), numero, mskAno_->text().toInt(),
                                [] { return Pergunta(QStringLiteral("Deseja excluir o registro atual?")); })) {
    case FimEstorno::Excluida:
        Limpar();
        MsgInformacao(MsgOSExcluida);
        break;
    case FimEstorno::NaoEncontrada:
        MsgInformacao(MsgOSNaoEncontrada);
        break;
    // The message comes before Limpar here, so the order's data is still on screen while the user
    // reads it. After a completed reversal the boxes are emptied first.
    case FimEstorno::Faturamento:
        MsgInformacao(MsgOSFaturamento);
        Limpar();
        break;
    case FimEstorno::FaturaCompartilhada:
        MsgInformacao(MsgOSFaturaCompartilhada);
        break;
    // Neither outcome shows a message from this window, and the boxes keep their contents for
    // another attempt.
    case FimEstorno::Desistiu:
    case FimEstorno::Falha:
        break;
    }
}

} // namespace tarimo
