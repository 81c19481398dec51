#pragma once
// Every message box, question, file chooser, pop-up menu, clipboard access and
// modal window goes through this seam, so that tests can answer them from a
// script instead of blocking on a modal loop.
#include <QString>
#include <functional>
#include <QStringList>
#include <memory>

class QDialog;

namespace tarimo {

enum class Icone { Nenhum, Erro, Informacao, Advertencia, Pergunta };

struct ItemMenu {
    QString texto;
    bool habilitado = true;
    bool separador = false;
};

class Dialogos {
public:
    virtual ~Dialogos() = default;
    virtual void mensagem(const QString& titulo, const QString& texto, Icone icone) = 0;
    // true = Yes
    virtual bool pergunta(const QString& titulo, const QString& texto, bool naoPadrao) = 0;
    // empty when cancelled
    virtual QString escolheArquivo(const QString& titulo, const QString& pasta, const QString& filtro) = 0;
    virtual QString escolheArquivoGravar(const QString& titulo, const QString& pasta, const QString& filtro) = 0;
    // A folder, starting at `pasta`; empty when cancelled. Where no user can
    // answer (command lines, services) it is cancelled.
    virtual QString escolhePasta(const QString& titulo, const QString& pasta) {
        (void)titulo;
        (void)pasta;
        return {};
    }
    // A wait for work that runs elsewhere (`pronto` answers true once it
    // ended) that the user may give up: false when cancelled. Only where
    // esperaComCancelamento() is true; where no user can answer (command
    // lines, services) nothing is waited for this way.
    virtual bool esperaComCancelamento() const { return false; }
    virtual bool esperaCancelavel(const QString& texto, const std::function<bool()>& pronto) {
        (void)texto;
        (void)pronto;
        return true;
    }
    // index of the chosen item, -1 when the menu was dismissed
    virtual int menu(const QList<ItemMenu>& itens) = 0;
    virtual void copiaTexto(const QString& texto) = 0;
    virtual QString textoCopiado() = 0;
    // Shows a modal window of the system (login, search, error window...);
    // returns the dialog's result code.
    virtual int executaModal(QDialog& janela) = 0;
};

Dialogos& dialogos();
// Takes ownership; returns the previous implementation.
std::unique_ptr<Dialogos> instalaDialogos(std::unique_ptr<Dialogos> novo);
// A worker thread answers through its own dialogs (which collect what it
// would show, for the main thread to show); nullptr goes back to the installed ones.
void usaDialogosNestaLinha(Dialogos* proprios);

// The production implementation (Qt message boxes and dialogs).
std::unique_ptr<Dialogos> dialogosQt();

} // namespace tarimo
