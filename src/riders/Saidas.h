#pragma once
// The departures query: the one select of the riders' departures over a
// period, turned into the grid's detail rows, a total row per rider at each
// branch and the grand total. Shared by MOTOQ_CONSULTA_SAIDA and the command
// line of the monthly commission payment.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/dados/Dinheiro.h"

namespace tarimo {

// The grid's layout: 20 columns, 18 and 19 carrying the keys.
extern const QString FormatoGradeSaidas;
inline constexpr int ColunasSaidas = 20;
inline constexpr int ColunaCdFilial = 18;
inline constexpr int ColunaCdMov = 19;

// Returns earning no commission: back within this many seconds of the sale.
inline constexpr qint64 SegundosSemComissao = 300;
// Departure-to-return limit of the "< 30 min" counters (inclusive).
inline constexpr qint64 SegundosTrintaMinutos = 1800;

// Seconds as "hh:mm:ss" (hours may pass 99); a negative duration (clocks of
// store and head office apart) as "-hh:mm:ss".
QString FormataDuracao(qint64 segundos);

// One row of the select.
struct RegistroSaida {
    qint32 cdFilial = 0;
    qint32 cdMot = 0;
    QString nmMot;
    QString nmFant;
    QString enderEntg;
    QDate dtEmiOrc;     // null without a quote
    QDateTime hrEmiOrc; // only its time of day is used
    qint32 nrEcf = 0;
    qint32 cdCx = 0;
    qint32 cdMov = 0;
    QDateTime dtHrVenda;
    QDateTime dtSaida;
    QDateTime dtRetorno; // null while open
    Dinheiro vlrLiqVd;
    Dinheiro vlrComisMaior;
};

struct LinhaSaida {
    QStringList celulas; // ColunasSaidas cells, as shown
    bool total = false;
};

// Turns the rows (already ordered by branch, rider, sale moment and departure)
// into detail and total rows; the grand total comes last.
QList<LinhaSaida> MontaLinhasSaidas(const QList<RegistroSaida>& registros);

struct FiltroSaidas {
    QDate de, ate;                 // sale dates, both included
    QList<qint32> filiais;         // empty: every branch
    QList<qint32> motoqueiros;     // empty: every rider
    bool somenteComRetorno = true; // leaves out pending and still open departures
};

struct ResultadoSaidas {
    bool ok = false; // false: the select failed (already reported)
    QList<RegistroSaida> registros;
    QList<LinhaSaida> linhas; // empty when no row was read
};

// Runs the select on the central connection without a time limit.
ResultadoSaidas ConsultaSaidas(const FiltroSaidas& filtro);

} // namespace tarimo
