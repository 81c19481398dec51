/*
 * Lets the user pick branches and a period, checks them as a batch and shows the result as an HTML
 * page in the browser. JanelaConferirPeriodo only gathers and validates the choice;
 * ConferePeriodoNaJanela opens the page, runs the batch on a second thread and waits in a local
 * event loop, so the progress dialog stays alive. The page, the result and the messages belong to
 * that thread until it is joined; the interface thread gets its progress as queued calls and
 * answers through an atomic cancel flag.
 */
#include "pos_check/JanelaConferirPeriodo.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Navegador.h"
#include "core/interface/Relogio.h"
#include "pos_check/ConferenciaComando.h"
#include "pos_check/ConferenciaLote.h"
#include "pos_check/PaginaLote.h"

namespace tarimo {

namespace {

// A half-filled field or an impossible day such as 31/02/2024 gives an invalid date, which
// confirma tests for.
QDate leData(const QString& t) {
    return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Pads to three digits: 7 gives "007", while 1234 stays as it is.
QString codigo(qint32 filial) {
    return QStringLiteral("%1").arg(filial, 3, 10, QLatin1Char('0'));
}

} // namespace

JanelaConferirPeriodo::JanelaConferirPeriodo(const QList<ParametrosLoja>& lojas, const QDate& de, const QDate& ate,
                                             QWidget* pai)
    : QDialog(pai), lojas_(lojas) {
    setObjectName(QStringLiteral("FRM_CONFERIR_PERIODO"));
    setWindowTitle(TituloConferirPeriodo);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Filiais"), this));
    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("LST_FILIAIS"));
    // Row i of the list stands for lojas_[i], and escolhidas relies on it, so the list must not be
    // sorted or filtered. All branches start ticked.
    for (const ParametrosLoja& p : lojas_) {
        auto* item = new QListWidgetItem(codigo(p.cdFilial) + QStringLiteral(" - ") + p.nmFant, lista_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    v->addWidget(lista_);
    auto* f = new QFormLayout;
    de_ = new QLineEdit(de.toString(QStringLiteral("dd/MM/yyyy")), this);
    de_->setObjectName(QStringLiteral("MSK_DT_INI"));
    // The mask only enforces digits; it still lets 99/99/9999 through, so the dates have to be
    // checked on confirmation.
    de_->setInputMask(QStringLiteral("99/99/9999"));
    ate_ = new QLineEdit(ate.toString(QStringLiteral("dd/MM/yyyy")), this);
    ate_->setObjectName(QStringLiteral("MSK_DT_FIM"));
    ate_->setInputMask(QStringLiteral("99/99/9999"));
    f->addRow(QStringLiteral("De"), de_);
    f->addRow(QStringLiteral("Até"), ate_);
    v->addLayout(f);
    auto* botoes = new QDialogButtonBox(this);
    auto* ok = botoes->addButton(QStringLiteral("&Conferir"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("CMD_CONFERIR"));
    auto* cancela = botoes->addButton(QStringLiteral("C&ancelar"), QDialogButtonBox::RejectRole);
    cancela->setObjectName(QStringLiteral("CMD_CANCELAR"));
    // Goes to confirma instead of accept, so the window closes only once the choice has passed the
    // checks.
    connect(ok, &QPushButton::clicked, this, &JanelaConferirPeriodo::confirma);
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(botoes);
}

QList<ParametrosLoja> JanelaConferirPeriodo::escolhidas() const {
    QList<ParametrosLoja> r;
    for (int i = 0; i < lista_->count(); ++i)
        if (lista_->item(i)->checkState() == Qt::Checked)
            r << lojas_[i];
    return r;
}

QDate JanelaConferirPeriodo::de() const {
    return leData(de_->text());
}

QDate JanelaConferirPeriodo::ate() const {
    return leData(ate_->text());
}

// Each failed check shows its message and returns with the window still open, so the user can
// correct the entry. The dates must be valid before MotivoPeriodoLote compares them; an empty
// reason means that the period is accepted.
void JanelaConferirPeriodo::confirma() {
    if (escolhidas().isEmpty()) {
        MsgInconsistencia(MsgEscolhaFilialPeriodo);
        return;
    }
    if (!de().isValid() || !ate().isValid()) {
        MsgDataInvalida();
        return;
    }
    const QString motivo = MotivoPeriodoLote(de(), ate());
    if (!motivo.isEmpty()) {
        // The window has no options: the reason without their names.
        MsgInconsistencia(QString(motivo).remove(QStringLiteral(" (--de)")).remove(QStringLiteral(" (--ate)"))
                              .remove(QStringLiteral(" (--de, --ate)")));
        return;
    }
    accept();
}

QString PastaPaginasConferencia() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarimo/conferencias");
}

// Returns the path of the page, or an empty text when the user gave up or the page could not be
// opened or completed. A batch cancelled halfway still returns its path. It must run on the
// interface thread, since it creates windows.
QString ConferePeriodoNaJanela(QWidget* pai, const QDate& sugerida) {
    bool ok = false;
    const QList<ParametrosLoja> todas = LeParametrosTodasLojas(&ok);
    if (!ok)
        return {};
    if (todas.isEmpty()) {
        MsgInconsistencia(MsgFiliaisSemConfiguracao);
        return {};
    }
    // Suggests the whole month of the given date, or of today when there is none: 10/02/2024 gives
    // 01/02/2024 to 29/02/2024. Going one month on and one day back finds the last day whatever
    // the month's length.
    const QDate base = sugerida.isValid() ? sugerida : agora().date();
    JanelaConferirPeriodo escolha(todas, QDate(base.year(), base.month(), 1),
                                  QDate(base.year(), base.month(), 1).addMonths(1).addDays(-1), pai);
    if (dialogos().executaModal(escolha) != QDialog::Accepted)
        return {};
    const QList<ParametrosLoja> lojas = escolha.escolhidas();
    const QDate de = escolha.de(), ate = escolha.ate();

    QDir().mkpath(PastaPaginasConferencia());
    // Read once, so that the file name and the page header carry the same moment. The seconds in
    // the name keep apart two runs over the same period.
    const QDateTime momento = agora();
    const QString arquivo = PastaPaginasConferencia() +
                            QStringLiteral("/conferencia_%1_%2_%3.html")
                                .arg(de.toString(QStringLiteral("yyyyMMdd")), ate.toString(QStringLiteral("yyyyMMdd")),
                                     momento.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    PaginaLote pagina(arquivo, false);
    CabecalhoPagina c;
    c.de = de;
    c.ate = ate;
    c.momento = momento;
    QStringList filiais;
    for (const ParametrosLoja& p : lojas)
        filiais << codigo(p.cdFilial);
    c.opcoes = QStringLiteral("filiais ") + filiais.join(QStringLiteral(", "));
    QString motivo;
    // Opened before the batch, so that a page that cannot be written is reported before any branch
    // is checked.
    if (!pagina.abre(c, &motivo)) {
        MsgInconsistencia(motivo);
        return {};
    }

    QProgressDialog progresso(QStringLiteral("Conferindo %1 filial(is)...").arg(lojas.size()),
                              QStringLiteral("Cancelar"), 0, int(lojas.size()), pai);
    progresso.setObjectName(QStringLiteral("PRG_CONFERIR_PERIODO"));
    progresso.setWindowTitle(TituloConferirPeriodo);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(0);
    // By default QProgressDialog resets and hides itself on reaching its maximum; with both
    // switched off it stays until the explicit close below.
    progresso.setAutoClose(false);
    progresso.setAutoReset(false);
    progresso.setValue(0);
    // Written by the interface thread and read through a pointer by the batch, hence atomic.
    // Cancelling only raises the flag; the wait goes on until the batch returns.
    std::atomic<bool> cancelar{false};
    QObject::connect(&progresso, &QProgressDialog::canceled, [&cancelar] { cancelar = true; });

    // The batch runs on a thread of its own: every store on a worker with its
    // own connections, its messages kept with it; the page's parts are
    // written there, store by store; the interface only hears of progress.
    QEventLoop espera;
    ResultadoLote resultado;
    QStringList mensagens;
    // The thread uses the local variables by reference, so the function must not return before the
    // join.
    std::thread trabalho([&] {
        ConferenciaLote lote(lojas, de, ate);
        lote.defineParalelo(8);
        lote.defineConexoesProprias(true);
        lote.defineMensagensGuardadas(true);
        lote.defineCancelamento(&cancelar);
        int feitas = 0;
        // The page, the counter and the messages are changed without a lock, so this callback
        // needs to be called for one store at a time.
        resultado = lote.executa([&](const LojaLote& loja) {
            pagina.adiciona(loja);
            for (const QString& m : loja.mensagens)
                mensagens << m;
            ++feitas;
            const QString texto = QStringLiteral("Filial %1 %2 conferida (%3 de %4).")
                                      .arg(codigo(loja.filial), loja.nome)
                                      .arg(feitas)
                                      .arg(lojas.size());
            // Widgets may only be touched on the interface thread, so the update is queued to it.
            // The count and the text are copied, because by the time the call runs the counter may
            // have moved on.
            QMetaObject::invokeMethod(
                &progresso,
                [&progresso, feitas, texto] {
                    progresso.setValue(feitas);
                    progresso.setLabelText(texto);
                },
                Qt::QueuedConnection);
        });
        // Queued and not called directly: if the batch ends before exec() starts, the request
        // waits in the event queue and still ends the loop, whereas a direct call would be lost.
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    espera.exec();
    // After the join the result can be read without a lock; a std::thread destroyed while still
    // joinable would end the program.
    trabalho.join();
    QCoreApplication::processEvents(); // the last progress updates, before the dialog goes
    // Closing makes QProgressDialog emit canceled once more. That has no effect on the outcome,
    // because the batch is over and the code below reads resultado.cancelado, not the flag.
    progresso.close();

    // The page is completed after a cancelled run as well, so the branches already checked can be
    // seen.
    if (!pagina.conclui(resultado, &motivo)) {
        MsgInconsistencia(motivo);
        return {};
    }
    // Both conditions may hold together; the two sentences then go into one message, on separate
    // lines.
    if (resultado.falhas > 0 || resultado.cancelado) {
        QString texto = resultado.cancelado ? QStringLiteral("Conferência interrompida: as filiais seguintes não foram "
                                                             "conferidas.")
                                            : QString();
        if (resultado.falhas > 0)
            texto += (texto.isEmpty() ? QString() : QStringLiteral("\n")) +
                     QStringLiteral("%1 caixa(s)/dia sem conexão ou com erro (veja a página).").arg(resultado.falhas);
        MsgAdvertencia(texto);
    }
    // A browser that does not open is no failure: the page is already on disk, so the user is told
    // where it is and the path is still returned.
    if (!AbreNoNavegador(arquivo))
        MsgInformacao(QStringLiteral("Página gravada em %1.").arg(QDir::toNativeSeparators(arquivo)));
    return arquivo;
}

} // namespace tarimo
