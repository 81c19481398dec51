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
// The fiscal tab differs: coupons missing or pending, statuses or UUIDs that
// differ, totals or counts that do not match.
bool FiscalDiverge(const ResultadoFiscal& resultado);

struct ResultadoLote {
    QStringList cabecalhos;
    QList<bool> direita; // columns aligned right in the text form
    QList<QStringList> linhas;
    int verificados = 0, iguais = 0, divergentes = 0, falhas = 0;
    bool houveFalha = false; // a store or cash desk could not be checked
};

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

    ResultadoLote executa();

    // One store's share of the result (defined where it is used).
    struct Parcial;

private:
    void confereLoja(const ParametrosLoja& p, Parcial& parcial) const;
    int paralelo_ = 1;
    QList<ParametrosLoja> lojas_;
    QDate de_, ate_;
    AbasLote abas_;
    std::function<void(qint32, qint32, const QDate&)> progresso_;
    std::function<void(qint32, qint32, const QDate&)> avisa_; // progresso_, serialised between workers
};

} // namespace tarimo
