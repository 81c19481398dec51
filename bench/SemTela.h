#pragma once
// Seam doubles for the helpers under bench/: messages go to standard error,
// questions are answered No and the error window cancels, so nothing waits for
// a user on a machine without a display.
#include <QDialog>
#include <cstdio>
#include <memory>

#include "core/interface/Dialogos.h"
#include "core/erros/TrataErro.h"

namespace tarimo::bench {

inline void escreve(const QString& texto) {
    std::fprintf(stderr, "%s\n", qPrintable(texto));
}

class DialogosSemTela final : public Dialogos {
public:
    void mensagem(const QString& titulo, const QString& texto, Icone) override { escreve(titulo + ": " + texto); }
    bool pergunta(const QString&, const QString& texto, bool) override {
        escreve(texto + " -> Não");
        return false;
    }
    QString escolheArquivo(const QString&, const QString&, const QString&) override { return {}; }
    QString escolheArquivoGravar(const QString&, const QString&, const QString&) override { return {}; }
    int menu(const QList<ItemMenu>&) override { return -1; }
    void copiaTexto(const QString& texto) override { copiado_ = texto; }
    QString textoCopiado() override { return copiado_; }
    int executaModal(QDialog& janela) override {
        escreve(janela.objectName() + " não aberta");
        return QDialog::Rejected;
    }

private:
    QString copiado_;
};

class ErroSemTela final : public JanelaErro {
public:
    QString mostra(const DadosJanelaErro& dados) override {
        escreve(dados.titulo + ": " + dados.detalhes);
        return QStringLiteral("CANCELAR");
    }
};

inline void instalaSemTela() {
    instalaDialogos(std::make_unique<DialogosSemTela>());
    instalaJanelaErro(std::make_unique<ErroSemTela>());
}

} // namespace tarimo::bench
