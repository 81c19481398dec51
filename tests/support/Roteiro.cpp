/*
 * Stands in for the application's dialogs, its error window and its way of ending, so that tests
 * run without a user. A test queues the answers beforehand; each request is recorded and then
 * takes the next answer in order. An empty queue normally fails the test and returns a refusal, so
 * the code under test can continue instead of hanging. instalaRoteirosNovos() must run before
 * roteiro() or roteiroErro() is used.
 */
#include "support/Roteiro.h"

#include <QThread>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "core/erros/Encerramento.h"
#include "core/configuracao/Estado.h"

namespace tarimo::teste {

namespace {
// Plain pointers that own nothing: the objects are handed over on installation, and each new
// installation points these at fresh ones.
DialogosRoteiro* g_dialogos = nullptr;
JanelaErroRoteiro* g_erro = nullptr;
} // namespace

void DialogosRoteiro::mensagem(const QString& titulo, const QString& texto, Icone icone) {
    // Recorded before the callback runs, so the callback can already see this message in the list.
    mensagens.append({titulo, texto, icone});
    if (aoMostrarMensagem)
        aoMostrarMensagem();
}

bool DialogosRoteiro::pergunta(const QString& titulo, const QString& texto, bool naoPadrao) {
    perguntas.append({titulo, texto, Icone::Pergunta});
    perguntasNaoPadrao.append(naoPadrao);
    if (respostas.isEmpty()) {
        ADD_FAILURE() << "pergunta sem resposta no roteiro: " << texto.toStdString();
        return false;
    }
    return respostas.dequeue();
}

// Opening, saving and choosing a folder all draw from this one queue, so its answers must follow
// the order of the calls across all three.
QString DialogosRoteiro::escolheArquivo(const QString& titulo, const QString&, const QString&) {
    if (arquivos.isEmpty()) {
        ADD_FAILURE() << "seletor de arquivo sem resposta no roteiro: " << titulo.toStdString();
        return {};
    }
    return arquivos.dequeue();
}

QString DialogosRoteiro::escolheArquivoGravar(const QString& titulo, const QString& pasta, const QString& filtro) {
    return escolheArquivo(titulo, pasta, filtro);
}

QString DialogosRoteiro::escolhePasta(const QString& titulo, const QString& pasta) {
    pastasIniciais << pasta;
    return escolheArquivo(titulo, pasta, QString());
}

bool DialogosRoteiro::esperaCancelavel(const QString& texto, const std::function<bool()>& pronto) {
    esperas << texto;
    // Only an explicit true cancels. Unset and false both go on to the real wait, and the text is
    // recorded either way.
    if (cancelaEspera.value_or(false))
        return false;
    // bounded: a wait that never ends fails the test instead of hanging it
    QElapsedTimer t;
    t.start();
    // The condition is tested before any sleep, so a wait that is already over returns true at
    // once.
    while (!pronto()) {
        if (t.elapsed() > 60000) {
            ADD_FAILURE() << "espera sem fim: " << texto.toStdString();
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

int DialogosRoteiro::menu(const QList<ItemMenu>& itens) {
    menus.append(itens);
    if (escolhasMenu.isEmpty()) {
        ADD_FAILURE() << "menu sem escolha no roteiro";
        return -1;
    }
    return escolhasMenu.dequeue();
}

int DialogosRoteiro::executaModal(QDialog& janela) {
    modaisMostrados.append(janela.objectName());
    if (modais.isEmpty()) {
        ADD_FAILURE() << "janela modal sem roteiro: " << janela.objectName().toStdString();
        return QDialog::Rejected;
    }
    // Each scripted entry is a function that receives the window, can work its controls, and
    // returns the dialog result. The window is not executed here.
    return modais.dequeue()(janela);
}

QStringList DialogosRoteiro::textos() const {
    QStringList t;
    for (const auto& m : mensagens)
        t << m.texto;
    return t;
}

QString JanelaErroRoteiro::mostra(const DadosJanelaErro& dados) {
    mostradas.append(dados);
    // permiteSemRoteiro only silences the failure; the answer is CANCELAR in both cases.
    if (escolhas.isEmpty()) {
        if (!permiteSemRoteiro)
            ADD_FAILURE() << "janela de erro sem escolha no roteiro: " << dados.detalhes.toStdString();
        return QStringLiteral("CANCELAR");
    }
    return escolhas.dequeue();
}

DialogosRoteiro& roteiro() { return *g_dialogos; }
JanelaErroRoteiro& roteiroErro() { return *g_erro; }

void instalaRoteirosNovos() {
    auto d = std::make_unique<DialogosRoteiro>();
    // Taken before the move, after which `d` is null. The same goes for `e` below.
    g_dialogos = d.get();
    instalaDialogos(std::move(d));
    auto e = std::make_unique<JanelaErroRoteiro>();
    g_erro = e.get();
    instalaJanelaErro(std::move(e));
    // Ending the program becomes an exception carrying the exit code, so the test process survives
    // and the test can catch it.
    instalaTratadorEncerramento([](int codigo) { throw ProgramaEncerrado(codigo); });
    reiniciaEstado();
}

} // namespace tarimo::teste
