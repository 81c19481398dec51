#pragma once
// The program-wide connections. Each is a named QSqlDatabase on the QODBC
// driver, created on first use and kept for the whole run.
#include <QSqlDatabase>
#include <QString>

namespace tarimo {

inline const QString NomeConexaoCentral = QStringLiteral("tarimo_central");
inline const QString NomeConexaoLoja = QStringLiteral("tarimo_loja");

// The central connection (created, not opened, on first use).
QSqlDatabase conexaoCentral();
// The store connection: one store at a time.
QSqlDatabase conexaoLoja();

} // namespace tarimo
