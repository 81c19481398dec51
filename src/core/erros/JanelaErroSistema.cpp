/*
 * Builds the modal error dialog, fills it from a DadosJanelaErro and hands the user's choice back
 * as a word such as "REPETIR". The JanelaErro made by janelaErroQt creates a fresh dialog for each
 * failure, calls preenche, runs it modally and reads escolha() afterwards. Button choices go
 * through escolhe, which records the word in the dialog and in estado() and then closes through
 * done. The dialog has two fixed heights, and its current height is the only record of whether the
 * details are open. Ending the program is left to mostra, once the modal run is over.
 */
#include "core/erros/JanelaErroSistema.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "core/interface/Dialogos.h"
#include "core/erros/Encerramento.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Mensagens.h"
#include "core/configuracao/Versao.h"

namespace tarimo {

namespace {

// CRLF pairs are reduced first: replacing lone carriage returns first would turn each "\r\n" into
// two line breaks. The parameter is a copy, so the caller's string keeps its own line ends.
QString paraExibir(QString texto) {
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica, int x, int y) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them; a choice here has to be deliberate.
    b->setAutoDefault(false);
    b->setGeometry(x, y, 74, 28);
    return b;
}

} // namespace

QPixmap JanelaErroSistema::figuraErro() {
    QPixmap figura(32, 32);
    // A new QPixmap has undefined contents, so the corners around the disc must be cleared before
    // painting.
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 0, 0), 1.5));
    p.setBrush(QColor(220, 0, 0));
    // The 1.5 pen is centred on the edge, so the disc covers 0.75 to 31.25 and stays inside the 32
    // pixels.
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(10, 22));
    return figura;
}

// The widgets are children of the dialog, which deletes them, so the raw pointers need no cleanup.
// Texts that depend on the failure stay empty until preenche is called.
JanelaErroSistema::JanelaErroSistema(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("GLB_ERR_SIST"));
    setModal(true);

    QPalette azul = palette();
    azul.setColor(QPalette::WindowText, Qt::blue);

    imgFigura_ = new QLabel(this);
    imgFigura_->setObjectName(QStringLiteral("imgFigura"));
    imgFigura_->setPixmap(figuraErro());
    imgFigura_->setGeometry(12, 12, 32, 32);

    lblNmTela_ = new QLabel(this);
    lblNmTela_->setObjectName(QStringLiteral("LblNmTelaProcedimento"));
    lblNmTela_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNmTela_->setPalette(azul);
    QFont serifa(QStringLiteral("Serif"));
    serifa.setStyleHint(QFont::Serif);
    serifa.setPointSizeF(9.75);
    serifa.setBold(true);
    lblNmTela_->setFont(serifa);
    lblNmTela_->setGeometry(52, 6, Largura - 60, 22);

    lblErro_ = new QPlainTextEdit(this);
    lblErro_->setObjectName(QStringLiteral("lblErro"));
    lblErro_->setReadOnly(true);
    lblErro_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblErro_->setGeometry(52, 30, Largura - 60, 82);

    lblVersion_ = new QLabel(this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion_->setPalette(azul);
    QFont negrito = lblVersion_->font();
    negrito.setBold(true);
    lblVersion_->setFont(negrito);
    lblVersion_->setGeometry(8, 116, Largura - 16, 20);

    // The cause in the user's words, left of the version line; hidden when the
    // failure's text names none of the common causes.
    lblMotivo_ = new QLabel(this);
    lblMotivo_->setObjectName(QStringLiteral("lblMotivo"));
    QPalette vermelho = palette();
    vermelho.setColor(QPalette::WindowText, QColor(160, 0, 0));
    lblMotivo_->setPalette(vermelho);
    lblMotivo_->setFont(negrito);
    lblMotivo_->setGeometry(52, 116, (Largura - 60) / 2, 20);
    lblMotivo_->hide();

    // x advances by 78 before each button after the first, giving 9, 87, 165, 243, 321 and 399.
    // The last one ends at 473, inside the width of 480, so a seventh button would not fit.
    const int y = 142;
    int x = 9;
    const int passo = 78;
    btnSql_ =
        botao(this, "BTN_SQL", QStringLiteral("S&ql"), QStringLiteral("Visualizar consulta banco de dados"), x, y);
    btnRepetir_ =
        botao(this, "btnRepetir", QStringLiteral("Repe&tir"), QStringLiteral("Repetir tarefa"), x += passo, y);
    btnCancelar_ =
        botao(this, "btnCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Cancelar Tarefa"), x += passo, y);
    btnAbortar_ =
        botao(this, "btnAbortar", QStringLiteral("A&bortar"), QStringLiteral("Encerrar sistema"), x += passo, y);
    btnDetalhes_ =
        botao(this, "btnDetalhes", QStringLiteral("D&etalhes"), QStringLiteral("Detalhes do erro"), x += passo, y);
    btnParamConexao_ = botao(this, "btnParamConexao", QStringLiteral("P&ar.Conexão"),
                             QStringLiteral("Detalhes do erro"), x += passo, y);

    txtErro_ = new QPlainTextEdit(this);
    txtErro_->setObjectName(QStringLiteral("txtErro"));
    txtErro_->setReadOnly(true);
    txtErro_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette amarelo = txtErro_->palette();
    amarelo.setColor(QPalette::Base, QColor(255, 255, 192));
    amarelo.setColor(QPalette::Text, Qt::blue);
    txtErro_->setPalette(amarelo);
    // The box starts at 199, below the collapsed height of 195, so the collapsed window cuts it
    // off without hiding it. Expanded, it ends at 558 of 566.
    txtErro_->setGeometry(8, AlturaRecolhida + 4, Largura - 16, AlturaExpandida - AlturaRecolhida - 12);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(500);
    // isHidden() reads the figure's own flag. isVisible() would also be false while the dialog
    // itself is not on screen, and the blinking would not alternate. The timer runs until done
    // stops it.
    connect(timer1_, &QTimer::timeout, this, [this] { imgFigura_->setHidden(!imgFigura_->isHidden()); });
    timer1_->start();

    // The statement takes the place of the explanation in the same box, and only preenche writes
    // the explanation there. The text is read at the click, so connecting before preenche has
    // stored it is fine.
    connect(btnSql_, &QPushButton::clicked, this, [this] { lblErro_->setPlainText(paraExibir(ultimaInstrucao_)); });
    connect(btnRepetir_, &QPushButton::clicked, this, [this] { escolhe(QStringLiteral("REPETIR"), Accepted); });
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { escolhe(QStringLiteral("CANCELAR"), Rejected); });
    connect(btnParamConexao_, &QPushButton::clicked, this, [this] { escolhe(QStringLiteral("CONEXAO"), Accepted); });
    // The program ends as soon as the window is gone (see janelaErroQt): ending
    // it from inside the button's signal would unwind through the toolkit.
    connect(btnAbortar_, &QPushButton::clicked, this, [this] { escolhe(QStringLiteral("ABORTAR"), Rejected); });
    connect(btnDetalhes_, &QPushButton::clicked, this, &JanelaErroSistema::alternaDetalhes);

    // load step: centred at the expanded height, then collapsed, so that
    // expanding it later keeps it on the screen
    lblVersion_->setText(QStringLiteral("Versão.: %1.%2.%3     Versão BD: %4")
                             .arg(versaoMajor(), 2, 10, QLatin1Char('0'))
                             .arg(versaoMinor(), 2, 10, QLatin1Char('0'))
                             .arg(versaoRevisao(), 4, 10, QLatin1Char('0'))
                             .arg(estado().versaoBD));
    defineAltura(AlturaExpandida);
    lblErro_->clear();
    CentralizaForm(this);
    defineAltura(AlturaRecolhida);
    // Disabled while collapsed, so that Tab cannot move the focus into a box that is outside the
    // visible area.
    txtErro_->setEnabled(false);
    setWindowIcon(QIcon(figuraErro()));
}

void JanelaErroSistema::preenche(const DadosJanelaErro& dados) {
    setWindowTitle(dados.titulo);
    lblNmTela_->setText(dados.nomeTela.trimmed());
    btnCancelar_->setEnabled(dados.cancelarHabilitado);
    btnRepetir_->setEnabled(dados.repetirHabilitado);
    btnParamConexao_->setEnabled(dados.conexaoHabilitado);
    btnAbortar_->setEnabled(dados.abortarHabilitado);
    lblErro_->setPlainText(paraExibir(dados.explicacao));
    txtErro_->setPlainText(paraExibir(dados.detalhes));
    // The phrase arrives without a full stop: "disco cheio" is shown as "Motivo: disco cheio.".
    lblMotivo_->setText(dados.motivo.isEmpty() ? QString() : QStringLiteral("Motivo: ") + dados.motivo + QLatin1Char('.'));
    lblMotivo_->setVisible(!dados.motivo.isEmpty());
    ultimaInstrucao_ = dados.ultimaInstrucao;
    // alternaDetalhes is a toggle, so calling it on a window already expanded would collapse it. A
    // false dados.expandida leaves the height as it is.
    if (dados.expandida && !expandida())
        alternaDetalhes();
}

void JanelaErroSistema::alternaDetalhes() {
    // The height is the state: 195 is below 566, so the first call expands, and the next finds 566
    // and collapses.
    if (height() < AlturaExpandida) {
        defineAltura(AlturaExpandida);
        txtErro_->setEnabled(true);
        btnDetalhes_->setText(QStringLiteral("&Detalhes <<"));
    } else {
        defineAltura(AlturaRecolhida);
        txtErro_->setEnabled(false);
        btnDetalhes_->setText(QStringLiteral("&Detalhes >>"));
    }
}

void JanelaErroSistema::defineAltura(int altura) {
    // A fixed size sets both minimum and maximum, so the user cannot drag the window to a height
    // in between and confuse the tests made on height().
    setFixedSize(Largura, altura);
}

// Both copies of the choice are stored before done, because closing ends the modal run and mostra
// reads escolha() straight after it. Closing by the title bar does not pass here, so escolha_
// keeps its initial "CANCELAR".
void JanelaErroSistema::escolhe(const QString& escolha, int resultado) {
    escolha_ = escolha;
    estado().escolhaErro = escolha;
    done(resultado);
}

// Buttons, Esc and the title bar's close button all end here, so the blinking stops however the
// window is closed.
void JanelaErroSistema::done(int resultado) {
    timer1_->stop();
    CursorPadrao();
    QDialog::done(resultado);
}

void JanelaErroSistema::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The keyboard starts on the cancel button rather than on one that repeats or aborts. When
    // cancelling is not allowed, the focus stays where Qt puts it.
    if (btnCancelar_->isEnabled())
        btnCancelar_->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {

class JanelaErroQt final : public JanelaErro {
public:
    // The choice is copied out after the modal run, while the dialog on the stack still exists.
    QString mostra(const DadosJanelaErro& dados) override {
        JanelaErroSistema janela(QApplication::activeWindow());
        janela.preenche(dados);
        dialogos().executaModal(janela);
        const QString escolha = janela.escolha();
        // EncerraPrograma does not return: it exits the process, or throws when a handler is
        // installed. Callers of mostra therefore never receive "ABORTAR" as a result.
        if (escolha == QLatin1String("ABORTAR")) {
            estado().escolhaErro = escolha;
            EncerraPrograma();
        }
        return escolha;
    }
};

} // namespace

std::unique_ptr<JanelaErro> janelaErroQt() {
    return std::make_unique<JanelaErroQt>();
}

} // namespace tarimo
