#pragma once
// Scripted doubles of the dialog, error-window and program-end seams. A fresh
// set is installed before every test (see main.cpp): a question, menu, file
// chooser or modal window the test did not script fails the test instead of
// blocking.
#include <QDialog>
#include <QList>
#include <QQueue>
#include <optional>
#include <QString>
#include <functional>

#include "core/interface/Dialogos.h"
#include "core/erros/TrataErro.h"

namespace tarimo::teste {

struct MensagemMostrada {
    QString titulo;
    QString texto;
    Icone icone;
};

class DialogosRoteiro final : public Dialogos {
public:
    // what was shown
    QList<MensagemMostrada> mensagens;
    QList<MensagemMostrada> perguntas; // titulo, texto; icone = Pergunta
    QList<bool> perguntasNaoPadrao;
    QList<QList<ItemMenu>> menus;
    QStringList modaisMostrados; // object names of the modal windows shown
    QString areaTransferencia;

    // what to answer
    QQueue<bool> respostas;           // Pergunta: true = Yes
    QQueue<int> escolhasMenu;         // index into the menu, -1 = dismissed
    QQueue<QString> arquivos;         // file choosers ("" = cancelled)
    QStringList pastasIniciais;       // the folder each chooser started at
    QQueue<std::function<int(QDialog&)>> modais; // drive the window, return its result
    // Runs while a message is "open" (a real box takes the focus meanwhile).
    std::function<void()> aoMostrarMensagem;
    // A wait the user may cancel: none shown unless set; true = the user
    // cancels at once, false = the user waits for it to end.
    std::optional<bool> cancelaEspera;
    QStringList esperas; // the texts of the waits shown

    void mensagem(const QString& titulo, const QString& texto, Icone icone) override;
    bool pergunta(const QString& titulo, const QString& texto, bool naoPadrao) override;
    QString escolheArquivo(const QString& titulo, const QString& pasta, const QString& filtro) override;
    QString escolheArquivoGravar(const QString& titulo, const QString& pasta, const QString& filtro) override;
    QString escolhePasta(const QString& titulo, const QString& pasta) override;
    int menu(const QList<ItemMenu>& itens) override;
    bool esperaComCancelamento() const override { return cancelaEspera.has_value(); }
    bool esperaCancelavel(const QString& texto, const std::function<bool()>& pronto) override;
    void copiaTexto(const QString& texto) override { areaTransferencia = texto; }
    QString textoCopiado() override { return areaTransferencia; }
    int executaModal(QDialog& janela) override;

    // convenience for assertions
    QStringList textos() const;
    QString ultimoTexto() const { return mensagens.isEmpty() ? QString() : mensagens.last().texto; }
};

class JanelaErroRoteiro final : public JanelaErro {
public:
    QList<DadosJanelaErro> mostradas;
    QQueue<QString> escolhas; // "CANCELAR", "REPETIR", "CONEXAO", "ABORTAR"
    // When no choice is scripted the window answers "CANCELAR" and the test fails,
    // unless this is set.
    bool permiteSemRoteiro = false;
    QString mostra(const DadosJanelaErro& dados) override;
};

// The doubles installed for the running test.
DialogosRoteiro& roteiro();
JanelaErroRoteiro& roteiroErro();

// Installs fresh doubles, a clean shared state and a program-end handler that
// throws ProgramaEncerrado. Called before every test.
void instalaRoteirosNovos();

} // namespace tarimo::teste
