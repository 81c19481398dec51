#pragma once
// The next code of a table drawn under an exclusive lock of the table, so that
// two workstations saving into the same table inside their transactions wait
// for each other instead of drawing the same code.
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

#include "core/erros/Falha.h"

namespace tarimo {

// On a given connection: the greatest value of `chave` under `condicao` (fixed
// program text, its values in `parametros`) plus 1, or 1 when there is none.
// Refused (no value, *falha set) outside an open transaction, since the lock
// would end with the read and protect nothing, and for a kind without table
// locks. Shows nothing.
std::optional<qint32> ProximoRegistroTravado(QSqlDatabase conexao, const QString& tabela, const QString& chave,
                                             const QString& condicao = QString(), const QVariantList& parametros = {},
                                             Falha* falha = nullptr);

// The window's form: tpCn 0 is the central connection; any other value names
// the outside ERP connection, which is read only and is refused. A failed read
// goes to the error window (Repeat reads again). 0 when no code was drawn.
qint32 ObtemProxRegistroLock(const QString& tabela, const QString& chave, const QString& condicao, qint16 tpCn,
                             const QVariantList& parametros = {});

} // namespace tarimo
