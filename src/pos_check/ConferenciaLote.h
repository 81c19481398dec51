#pragma once
// The batch check of every active cash desk of the chosen stores over a
// period, free of widgets and of printing: the command line parses its
// arguments, runs this and prints the table it returns.
//
// Each store is read on its own store connection; the central connection must
// be open. Lines come in branch, cash desk and day order, whatever the number
// of stores checked at the same time: with more than one, each worker thread
// has its own central and store connections, state and dialogs, and what a
// store would have shown (messages, error windows) is shown by the calling
// thread afterwards, in branch order, as a one-at-a-time run shows it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "pos_check/Conferencia.h"
#include "pos_check/LigacaoLoja.h"

namespace tarimo {

// Which tabs a batch checks (all four unless limited).
struct AbasLote {
    bool fiscal = true, naoFiscal = true, recebimentos = true, receitas = true;
};

// Active cash desks of a branch, as the window's combo lists them; *ok false
// when the read failed (reported).
QList<qint32> CaixasAtivos(qint32 filial, bool* ok);

// Rows of a tab that differ between store and head office: missing at the
// head office, pending (red), or (non-fiscal) with different statuses.
int LinhasDivergentes(Aba aba, const ResultadoLista& resultado);
// A tab differs when some row does, or its store and head-office totals differ.
bool ListaDiverge(Aba aba, const ResultadoLista& resultado);
// The fiscal tab differs: coupons missing or pending, a row the window shows
// as "Falta efetuar gravacao", statuses or UUIDs that differ, totals or counts
// that do not match.
bool FiscalDiverge(const ResultadoFiscal& resultado);

// The longest period a batch checks: a store's whole period is read at once,
// so the period bounds the memory a store takes.
inline constexpr int DiasMaximosLote = 366;

// Situation of one cash desk's day in the batch, from best to worst: a day
// that could not be checked tells less than one that differs.
enum class SituacaoLote { Ok = 0, Divergente = 1, Falha = 2 };

// Coupons of one kind that differ on a cash desk's day, named as the window
// names them ("Falta efetuar gravacao", "Equalizar UUID"...), on the tab that
// shows them. `quantidade` counts what has no number to list (coupons the
// head office holds beyond the store's).
struct CuponsLote {
    QString aba;    // "Cupons fiscais", "Cupons não fiscais", "Recebimentos", "Receitas médicas"
    QString rotulo; // the window's situation
    QStringList numeros;
    int quantidade = 0;
};

// One cash desk's day: the report's line (cabecalhos of ResultadoLote), its
// situation and, when it differs, what differs.
struct CaixaDiaLote {
    qint32 caixa = 0;
    QDate dia;
    SituacaoLote situacao = SituacaoLote::Ok;
    QString motivo; // failed: "SEM CONEXAO", "SEM CONFIGURACAO", "ERRO"
    QStringList linha;
    QList<CuponsLote> cupons;
};

// A store's share of the batch, handed over whole, in branch order.
struct LojaLote {
    qint32 filial = 0;
    QString nome;
    bool falhou = false; // its cash desks could not even be listed
    QList<CaixaDiaLote> dias; // cash desk, then day order
    QStringList mensagens;    // what it would have shown, when kept (defineMensagensGuardadas)
};

// Text of the differing coupons ("Falta efetuar gravacao: 1182, 1187 / ..."),
// one line, no ";".
QString TextoCuponsLote(const QList<CuponsLote>& cupons);

struct ResultadoLote {
    QStringList cabecalhos;
    QList<bool> direita; // columns aligned right in the text form
    QList<QStringList> linhas; // only when no destination was given
    int verificados = 0, iguais = 0, divergentes = 0, falhas = 0;
    bool houveFalha = false; // a store or cash desk could not be checked
    bool cancelado = false;  // stopped by the caller; the stores handed over are whole
};

// Columns of the batch's report, in order.
QStringList CabecalhosLote();
namespace ColunaLote {
inline constexpr int Filial = 0, Caixa = 1, Data = 2, CuponsLoja = 3, CuponsMatriz = 4, FaltaGravacao = 5,
                     NaoEncontrado = 6, CancelamentoDivergente = 7, Pendentes = 8, EqualizarUuid = 9,
                     TotalLoja = 10, TotalMatriz = 11, ValorIssqn = 12, ConsolidacaoLoja = 13, NaoFiscais = 14,
                     Recebimentos = 15, Receitas = 16, Situacao = 17, Cupons = 18;
}

class ConferenciaLote {
public:
    ConferenciaLote(const QList<ParametrosLoja>& lojas, const QDate& de, const QDate& ate, AbasLote abas = {});

    // Called before each cash desk and day (for progress on a terminal).
    void defineProgresso(std::function<void(qint32 filial, qint32 caixa, const QDate& dia)> progresso) {
        progresso_ = std::move(progresso);
    }

    // Stores checked at the same time (1: one after the other on the calling
    // thread's connections).
    void defineParalelo(int paralelo) { paralelo_ = paralelo < 1 ? 1 : paralelo; }

    // The calling thread has no connection of its own (a window's worker):
    // even one store is checked on a worker with its own connections.
    void defineConexoesProprias(bool proprias) { proprias_ = proprias; }

    // What the stores would have shown goes into LojaLote::mensagens instead
    // of the calling thread's dialogs.
    void defineMensagensGuardadas(bool guardadas) { guardadas_ = guardadas; }

    // Read between stores: once true, no further store is started.
    void defineCancelamento(const std::atomic<bool>* cancelar) { cancelar_ = cancelar; }

    // Each store, once checked, is handed to `destino` on the calling thread,
    // in branch order, and then forgotten: memory stays bounded by a few
    // stores' periods whatever the number of stores. Lines are not kept in the
    // result.
    using DestinoLote = std::function<void(const LojaLote&)>;
    ResultadoLote executa(const DestinoLote& destino);
    // Every line kept in the result.
    ResultadoLote executa();

    // One store's share of the result (defined where it is used).
    struct Parcial;

private:
    void confereLoja(const ParametrosLoja& p, Parcial& parcial) const;
    int paralelo_ = 1;
    bool proprias_ = false, guardadas_ = false;
    const std::atomic<bool>* cancelar_ = nullptr;
    QList<ParametrosLoja> lojas_;
    QDate de_, ate_;
    AbasLote abas_;
    std::function<void(qint32, qint32, const QDate&)> progresso_;
    std::function<void(qint32, qint32, const QDate&)> avisa_; // progresso_, serialised between workers
};

} // namespace tarimo
