#pragma once
// Fiscal summary maps missing from the central database: the days on which a
// cash desk sold but has no map, and the maps built from the sales movement,
// continuing the counters and grand total of the cash desk's previous map.
// Widget-free: the SPED window and the command-line check share it.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "core/dados/Dinheiro.h"

namespace tarimo {

// One day of one cash desk with sales and no map.
struct DiaSemMapa {
    qint16 filial = 0;
    QDate dia;
    qint16 caixa = 0;
    Dinheiro descontos; // sum of VLR_DESC_ITENS
    Dinheiro vendas;    // sum of VLR_VD
};

// The search statement for `quantidadeFiliais` branches; binds the start and
// end days, then the branch codes. Plain SQL, valid on every central kind.
QString InstrucaoMapasNaoGravados(qsizetype quantidadeFiliais);
// The view read of one cash desk over several days; binds branch, cash desk,
// then the days. Ordered by day and rate, so the partial totaliser index of
// each rate is stable.
QString InstrucaoLeituraMapaView(qsizetype quantidadeDias);

// Reads the days without a map of the given branches over the period (company
// 1, read without waiting on locks, no time limit). false after a failure
// (already reported through the error window); `dias` is then empty.
bool BuscaMapasNaoGravados(const QDate& de, const QDate& ate, const QList<qint32>& filiais, QList<DiaSemMapa>& dias);

// A map the save did not write and why.
struct MapaNaoGravado {
    qint16 filial = 0;
    qint16 caixa = 0;
    QDate dia;
    QString motivo;
};

struct ResultadoMapas {
    int gravados = 0;
    QList<MapaNaoGravado> naoGravados;
    // true when at least one branch and cash desk was tried (not cancelled
    // before the first transaction)
    bool tentou = false;
};

// Builds the maps of the given days (those with sales above zero), one
// transaction per branch and cash desk, its days in date order: a day's
// counters continue the map of the day before. The control codes are drawn
// under an exclusive lock of PDV_MAPA_RESUMO, and a map found there for the
// cash desk and day once locked (made elsewhere after the search) is skipped
// and reported. A day that cannot be built (no sales in the view, more than 36
// rates) is reported with the later days of its cash desk, whose counters
// would depend on it; the earlier days are written. A database failure goes
// to the error window: Repeat runs the cash desk's transaction again, Cancel
// rolls it back and reports its days. `progresso` is told the number of days
// handled so far.
ResultadoMapas GravaMapasNaoGravados(const QList<DiaSemMapa>& dias, const std::function<void(int)>& progresso = {});

// One map: the builder of a single day of a cash desk, in its own
// transaction. true when the map and its complement rows were written.
bool GravaMapaResumoPelaBaseDeDados(const QDate& dtMov, qint16 nrCaixa, qint16 cdFilial);

// The message of a save: every map written, some, or none.
struct MensagemMapas {
    enum class Tipo { Sucesso, Parcial, Nenhum } tipo = Tipo::Sucesso;
    QString texto;
};
MensagemMapas MensagemGravacaoMapas(const ResultadoMapas& resultado);

} // namespace tarimo
