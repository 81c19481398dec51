#pragma once
// The work of the tarimo-conferencia command line, free of widgets and of
// printing: the configuration check, the connections, the check of one tab of
// one cash desk's day, the batch of every store over a period and the fiscal
// memory file check. The program parses its arguments, calls these and prints
// what they return; failures are handed to `falha` in the order they happen
// (the program prints them on standard error), and the dialogs seam shows the
// windows' own messages.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "pos_check/Conferencia.h"
#include "pos_check/ConferenciaLote.h"
#include "pos_check/ConferenciaMfd.h"

namespace tarimo {

using RelatoFalha = std::function<void(const QString& texto)>;

// The configuration file is readable and the central connection opened. A
// command line never opens the configuration window: without a readable file
// nothing is done and the message names the file looked for and the variable
// that points elsewhere.
bool AbreCentralLinhaComando(const RelatoFalha& falha);

// One tab of one cash desk's day, as a table: column 0 captioned "Chave",
// then the grid's columns, the row's paint and the captions of its yellow
// cells; the totals of the tab as name/value pairs.
struct ResultadoConferenciaUnica {
    bool feita = false; // false: nothing read (reported)
    Situacao situacao = Situacao::Ok;
    QStringList cabecalhos;
    QList<int> ocultas;
    QList<bool> direita;
    QList<QStringList> linhas;
    QList<std::pair<QString, QString>> totais;
    bool diferente = false;
};
// The filter is already valid (ValidaFiltro); the cash desk must be active in
// the branch and the branch's store reachable.
ResultadoConferenciaUnica ConferenciaUnica(const FiltroConferencia& filtro, Aba aba, const RelatoFalha& falha);

// Every active cash desk of the chosen branches (all configured branches when
// none is chosen) over a period.
struct PedidoLote {
    QList<qint32> filiais;
    QDate de, ate;
    AbasLote abas;
    int paralelo = 8;
    std::function<void(qint32 filial, qint32 caixa, const QDate& dia)> progresso;
    // Each store as it is checked (the lines are then not kept).
    ConferenciaLote::DestinoLote destino;
    const std::atomic<bool>* cancelar = nullptr;
};
struct ResultadoLoteComando {
    bool feito = false; // false: nothing checked (reported)
    ResultadoLote lote; // houveFalha also when a chosen branch has no settings
};
ResultadoLoteComando ConferenciaTodas(const PedidoLote& pedido, const RelatoFalha& falha);

// Why a batch's period is refused (empty when it is not): the first day
// after the last, or longer than DiasMaximosLote days.
QString MotivoPeriodoLote(const QDate& de, const QDate& ate);

// The fiscal memory file of one cash desk's day against the head office (the
// filter already valid). *aberta false when the central connection did not
// open (reported).
ResultadoMfd ConferenciaMfdLinhaComando(const FiltroMfd& filtro, const RelatoFalha& falha, bool* aberta);

// The command line's typed values turned into the window's filters. A refusal
// is handed to `falha` naming the option and the expected form, then shown as
// the window's own message; nothing is returned then.
std::optional<FiltroConferencia> FiltroDigitado(const QString& filial, const QString& caixa, const QString& data,
                                                const QString& cupomIni, const QString& cupomFim,
                                                const RelatoFalha& falha);
// `abas` empty: every tab; `paralelo` empty: 8.
std::optional<PedidoLote> PedidoLoteDigitado(const QStringList& filiais, const QString& de, const QString& ate,
                                             const QStringList& abas, const QString& paralelo,
                                             const RelatoFalha& falha);
// "fiscal", "nao-fiscal", "recebimentos", "receitas"; anything else is fiscal.
Aba AbaPorNome(const QString& nome);
std::optional<FiltroMfd> FiltroMfdDigitado(const QStringList& filiais, const QString& caixa, const QString& data,
                                           const QString& arquivo);

// The fiscal memory check as a table: column 0 captioned "Chave" (left out of
// the text form), the grid's columns, then the row's paint.
struct TabelaMfd {
    QStringList cabecalhos;
    QList<QStringList> linhas;
    QList<bool> direita;
};
TabelaMfd TabelaConferenciaMfd(const ResultadoMfd& r);

// Closes what the command line opened.
void EncerraConexoesLinhaComando();

} // namespace tarimo
