/*
 * Wraps the installed Dialogos in message boxes with fixed titles and icons, a yes/no question and
 * the busy pointer. Every box goes through dialogos(), so replacing that object redirects them all
 * without touching callers. Only the inconsistency and integrity boxes carry the error icon. The
 * pointer functions do nothing to the cursor without a graphical application, but still yield to
 * the interface.
 */
#include "core/interface/Mensagens.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "core/interface/Dialogos.h"
#include "core/interface/Relogio.h"
#include "core/configuracao/Versao.h"

namespace tarimo {

void MsgInconsistencia(const QString& texto) {
    dialogos().mensagem(QStringLiteral("Inconsistência de Dados"), texto, Icone::Erro);
}

void MsgInformacao(const QString& texto) {
    dialogos().mensagem(QStringLiteral("Informação"), texto, Icone::Informacao);
}

void MsgAdvertencia(const QString& texto) {
    dialogos().mensagem(QStringLiteral("Advertência"), texto, Icone::Informacao);
}

void MsgNaoLocalizado() {
    dialogos().mensagem(QStringLiteral("Pesquisa"), QStringLiteral("Registro solicitado não localizado."),
                        Icone::Informacao);
}

void MsgDataInvalida() {
    dialogos().mensagem(QStringLiteral("Erro Data"), QStringLiteral("Data informada inválida!"), Icone::Informacao);
}

void MsgIntegridade() {
    dialogos().mensagem(QStringLiteral("Integridade de dados"),
                        QStringLiteral("Registro não poderá ser excluído pois, o mesmo possui movimentação!"),
                        Icone::Erro);
}

void MsgTransacao() {
    dialogos().mensagem(QStringLiteral("Transação"), QStringLiteral("Transação não efetuada!"), Icone::Informacao);
}

void MsgNaturezaOperacao() {
    dialogos().mensagem(QStringLiteral("Erro Natureza de Operação"),
                        QString(26, QLatin1Char(' ')) +
                            QStringLiteral("Tipo de transação não suportada pela natureza de operação\r"
                                           "para maiores detalhes entre em contato com sua contabilidade ou o "
                                           "DEPTO DE SUPORTE DA VELA!"),
                        Icone::Informacao);
}

namespace {

// The title of the window the user is working in: a question belongs to it.
// Without any window (a command line) the question keeps the version title.
QString tituloDaPergunta() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QList<QWidget*> candidatas{QApplication::activeModalWidget(), QApplication::activeWindow()};
        if (QWidget* foco = QApplication::focusWidget())
            candidatas << foco->window();
        for (QWidget* w : candidatas)
            if (w && !w->windowTitle().trimmed().isEmpty())
                return w->windowTitle();
        // With no active window, a lone visible titled window still names the question. A second
        // one makes the choice ambiguous, so the pointer is cleared and the version title is used.
        QWidget* unica = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowTitle().trimmed().isEmpty())
                continue;
            if (unica) {
                unica = nullptr;
                break;
            }
            unica = w;
        }
        if (unica)
            return unica->windowTitle();
    }
    return QStringLiteral("Pergunta ") + versaoTexto();
}

} // namespace

bool Pergunta(const QString& texto, bool naoPadrao) {
    return dialogos().pergunta(tituloDaPergunta(), texto, naoPadrao);
}

void CursorEspera() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Override cursors form a stack. Popping one before pushing keeps the depth at one when
        // this is called repeatedly; on an empty stack the pop does nothing.
        QGuiApplication::restoreOverrideCursor();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    CedeInterface();
}

void CursorPadrao() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Empties the whole stack, so cursors pushed elsewhere are removed too.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    CedeInterface();
}

} // namespace tarimo
