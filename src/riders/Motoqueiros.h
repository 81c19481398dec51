#pragma once
// The rider registry: a rider's name and commission table (at most 5 lines,
// a return time and a value each), saved whole in one transaction.
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

#include "core/dados/Dinheiro.h"

namespace tarimo {

inline constexpr int MaximoLinhasComissao = 5;
inline constexpr int TamanhoNomeMotoqueiro = 100;

struct LinhaComissao {
    QTime tempo; // return time, a time of day used as a duration
    Dinheiro valor;
};

// The rider's name; std::nullopt when there is no such rider (or the read
// failed, already reported).
std::optional<QString> NomeMotoqueiro(qint32 cdMot);

// The commission lines ordered by return time; *ok false when the read failed.
QList<LinhaComissao> LeComissoes(qint32 cdMot, bool* ok = nullptr);

// Saves the rider: code 0 takes the next free code. An existing rider gets the
// new name and the commission table replaced. Everything or nothing: any
// failed step rolls the whole save back. Returns the code saved, 0 on failure.
qint32 GravaMotoqueiro(qint32 cdMot, const QString& nome, const QList<LinhaComissao>& comissoes);

// A commission cell's return time: "hh:mm" or "hhmm" within 00:00-23:59.
std::optional<QTime> LeTempoRetorno(const QString& texto);
// A commission cell's value: a Brazilian number, not negative.
std::optional<Dinheiro> LeValorComissao(const QString& texto);

} // namespace tarimo
