/*
 * Shows the program's message boxes, questions, file choosers, cancellable waits and popup menus
 * with Qt widgets, behind the Dialogos interface. Callers reach them through dialogos(), which
 * prefers an object set for the calling thread and otherwise uses one shared by the process, made
 * on first request. Both can be replaced at run time, so code that shows dialogs needs no
 * knowledge of which implementation answers.
 */
#include "core/interface/Dialogos.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QProgressDialog>
#include <QPushButton>

#include "core/configuracao/Versao.h"

namespace tarimo {

namespace {

QMessageBox::Icon iconeQt(Icone i) {
    switch (i) {
    case Icone::Erro: return QMessageBox::Critical;
    case Icone::Informacao: return QMessageBox::Information;
    case Icone::Advertencia: return QMessageBox::Warning;
    case Icone::Pergunta: return QMessageBox::Question;
    case Icone::Nenhum: break;
    }
    // Reached from Nenhum and from a value outside the enumeration alike.
    return QMessageBox::NoIcon;
}

class DialogosQt final : public Dialogos {
public:
    void mensagem(const QString& titulo, const QString& texto, Icone icone) override {
        QString t = texto;
        // The pair goes first: replacing lone carriage returns before it would turn each "\r\n"
        // into two line breaks.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox caixa(iconeQt(icone), titulo, t, QMessageBox::Ok, QApplication::activeWindow());
        // Override cursors stack, so the arrow covers a wait cursor set earlier and the restore
        // after exec brings that one back; the two calls must stay paired.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        caixa.exec();
        QApplication::restoreOverrideCursor();
    }
    bool pergunta(const QString& titulo, const QString& texto, bool naoPadrao) override {
        QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                          QApplication::activeWindow());
        caixa.setDefaultButton(naoPadrao ? QMessageBox::No : QMessageBox::Yes);
        // Only the caption changes; the button keeps its Yes identity, which the comparison with
        // exec's result relies on.
        caixa.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        caixa.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int r = caixa.exec();
        QApplication::restoreOverrideCursor();
        return r == QMessageBox::Yes;
    }
    QString escolheArquivo(const QString& titulo, const QString& pasta, const QString& filtro) override {
        // A cancelled chooser returns a null string, as do the two below.
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, pasta, filtro);
    }
    QString escolheArquivoGravar(const QString& titulo, const QString& pasta, const QString& filtro) override {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, pasta, filtro);
    }
    QString escolhePasta(const QString& titulo, const QString& pasta) override {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), titulo, pasta);
    }
    bool esperaComCancelamento() const override { return true; }
    // Returns false only on cancellation. `pronto` is polled on this thread and tested before the
    // Cancel flag, so work found finished counts as finished even if Cancel was pressed meanwhile.
    bool esperaCancelavel(const QString& texto, const std::function<bool()>& pronto) override {
        // shown only when the wait is not over at once
        QProgressDialog caixa(texto, QStringLiteral("Cancelar"), 0, 0, QApplication::activeWindow());
        caixa.setWindowModality(Qt::WindowModal);
        caixa.setMinimumDuration(400);
        // The maximum is 0, so setValue(0) already reaches it and resets the box; with auto-close
        // on, that reset would hide it.
        caixa.setAutoClose(false);
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        bool terminou = true;
        while (!pronto()) {
            if (caixa.wasCanceled()) {
                terminou = false;
                break;
            }
            caixa.setValue(0);
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            // processEvents returns early when nothing is pending; the sleep keeps the loop from
            // spinning.
            QThread::msleep(20);
        }
        QApplication::restoreOverrideCursor();
        return terminou;
    }
    int menu(const QList<ItemMenu>& itens) override {
        QMenu m;
        QList<QAction*> acoes;
        for (const auto& item : itens) {
            if (item.separador) {
                // Separators take a place too, so positions match `itens`: with an item, a
                // separator and an item, choosing the last returns 2.
                acoes.append(m.addSeparator());
                continue;
            }
            QAction* a = m.addAction(item.texto);
            a->setEnabled(item.habilitado);
            acoes.append(a);
        }
        QAction* escolhida = m.exec(QCursor::pos());
        // exec gives null when the menu is dismissed, hence -1.
        return escolhida ? int(acoes.indexOf(escolhida)) : -1;
    }
    void copiaTexto(const QString& texto) override {
        QClipboard* c = QApplication::clipboard();
        c->clear();
        c->setText(texto);
    }
    QString textoCopiado() override { return QApplication::clipboard()->text(); }
    int executaModal(QDialog& janela) override { return janela.exec(); }
};

std::unique_ptr<Dialogos>& atual() {
    static std::unique_ptr<Dialogos> d;
    return d;
}

} // namespace

std::unique_ptr<Dialogos> dialogosQt() { return std::make_unique<DialogosQt>(); }

namespace {
// Not owned: whoever sets it must keep the object alive until it is reset to nullptr.
thread_local Dialogos* dialogosDaLinha = nullptr;
} // namespace

void usaDialogosNestaLinha(Dialogos* proprios) { dialogosDaLinha = proprios; }

Dialogos& dialogos() {
    if (dialogosDaLinha)
        return *dialogosDaLinha;
    auto& d = atual();
    if (!d)
        d = dialogosQt();
    return *d;
}

// Ownership of the previous object passes to the caller, who can install it again later. It is
// null if none was created yet; installing null makes the next dialogos() build the Qt one.
std::unique_ptr<Dialogos> instalaDialogos(std::unique_ptr<Dialogos> novo) {
    auto anterior = std::move(atual());
    atual() = std::move(novo);
    return anterior;
}

} // namespace tarimo
