#pragma once
// The one routine every failing procedure calls. It shows the error window
// GLB_ERR_SIST and tells the caller what the user chose.
#include <QString>
#include <functional>
#include <memory>

#include "core/erros/Falha.h"

namespace tarimo {

// Everything the error window shows, as a plain record (what the window's
// controls hold when it opens).
struct DadosJanelaErro {
    QString titulo;          // failure source
    QString nomeTela;        // LblNmTelaProcedimento
    QString explicacao;      // lblErro
    QString detalhes;        // txtErro: code " - " text
    QString motivo;          // lblMotivo: the failure's cause in Portuguese, when recognised
    QString ultimaInstrucao; // what S&ql shows
    bool cancelarHabilitado = false;
    bool repetirHabilitado = false;
    bool conexaoHabilitado = false;
    bool abortarHabilitado = true;
    bool expandida = false;
};

// Shows the window and returns the user's choice: "CANCELAR", "REPETIR",
// "CONEXAO" or "ABORTAR". Production opens GLB_ERR_SIST; tests answer from a
// script.
class JanelaErro {
public:
    virtual ~JanelaErro() = default;
    virtual QString mostra(const DadosJanelaErro& dados) = 0;
};

JanelaErro& janelaErro();
std::unique_ptr<JanelaErro> instalaJanelaErro(std::unique_ptr<JanelaErro> nova);
// A worker thread's own error window (see usaDialogosNestaLinha); nullptr
// goes back to the installed one.
void usaJanelaErroNestaLinha(JanelaErro* propria);
std::unique_ptr<JanelaErro> janelaErroQt();

// The explanation shown for a code.
QString ExplicacaoErro(qint32 codigo);

// true: execute the failed step again (REPETIR), or offer the connection
// parameters (CONEXAO, with *conexaoEscolhida set). false: give up.
// ABORTAR ends the program and does not return.
bool TrataErro(const Falha& falha, bool cancelar, bool repetir, bool rollback = false,
               bool* conexaoEscolhida = nullptr, bool botaoConexao = false,
               const QString& nomeTela = QString());

} // namespace tarimo
