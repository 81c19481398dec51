#pragma once
// Quotes of the store not turned into sales, read from the store's own
// database (the store connection must be open).
#include <QDate>
#include <QList>
#include <QStringList>

namespace tarimo {

extern const QString FormatoGradeOrcamentos;

struct ResultadoOrcamentos {
    bool ok = false; // false: the select failed (already reported)
    QList<QStringList> linhas;
};

// Open quotes (STS_ORC 0) of the branch issued between the two dates, only
// those marked for delivery when asked; ordered by issue date.
ResultadoOrcamentos ConsultaOrcamentos(qint32 filial, const QDate& de, const QDate& ate, bool somenteEntrega);

} // namespace tarimo
