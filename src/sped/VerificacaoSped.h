#pragma once
// The read-only check of the SPED corrections, as the command line runs it:
// the filters and the group's branches are checked, the central connection
// (and the outside ERP's, only when a chosen kind reads it) is opened, and
// each chosen kind's search gives occurrence rows. Widget-free; writes nothing.
//
// Adding a kind: write a function with the signature of BuscaVerificacao that
// fills the rows of its occurrences (the fields of LinhaVerificacao; unused
// ones empty), and add one entry {name, occurrence type, needs the ERP,
// function} to the table in TiposVerificacao() (VerificacaoSped.cpp). The
// command line accepts every name of that table, in its order; the kinds of
// TiposConhecidosVerificacao() without an entry are refused as not available.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "sped/FiltrosSped.h"

namespace tarimo {

// One occurrence, in the columns of the report.
struct LinhaVerificacao {
    QString ocorrencia, filial, data, caixa, tipo, numero, valor, participante, documento, detalhe;
    QStringList campos() const {
        return {ocorrencia, filial, data, caixa, tipo, numero, valor, participante, documento, detalhe};
    }
};

// The header of the report, in the order of LinhaVerificacao::campos().
const QStringList& CabecalhoVerificacao();

// What a kind's search receives: the checked period and branches.
struct FiltroVerificacao {
    qint32 grupo = 0;
    QDate de, ate;
    QList<qint32> filiais;
};

// Fills `linhas` with the kind's occurrences; false after a failure (already
// reported through the error window or the terminal).
using BuscaVerificacao = std::function<bool(const FiltroVerificacao&, QList<LinhaVerificacao>& linhas)>;

struct TipoVerificacao {
    QString nome;
    TipoOcorrencia ocorrencia;
    bool precisaErp = false;
    BuscaVerificacao busca;
};

// Every kind the command line names, whether built or not.
const QStringList& TiposConhecidosVerificacao();
// The kinds that can run, in report order.
const QList<TipoVerificacao>& TiposVerificacao();

struct PedidoVerificacao {
    QString grupo, de, ate; // as typed
    QStringList filiais;    // as typed; empty: every active branch of the group
    QStringList tipos;      // registered names; empty: every registered kind
};

struct ResultadoVerificacao {
    bool ok = false;
    QString erro; // the refusal or failure; empty when already reported
    QList<LinhaVerificacao> linhas;
    QStringList tipos;           // the kinds run, in report order
    QMap<QString, int> contagem; // occurrences per kind
    QStringList avisos;          // kinds left out, for standard error
};

// "1234,56": the decimal comma, no grouping.
QString ValorVerificacao(const class Dinheiro& valor);
// "007"
QString FilialVerificacao(qint32 filial);

class VerificacaoSped {
public:
    // Checks and runs; the connections are closed again at the end.
    ResultadoVerificacao executa(const PedidoVerificacao& pedido);
};

} // namespace tarimo
