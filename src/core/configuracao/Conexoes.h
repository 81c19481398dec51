#pragma once
// The program-wide connections. Each is a named QSqlDatabase on the QODBC
// driver, created on first use and kept for the whole run.
#include <QSqlDatabase>
#include <QString>

namespace tarimo {

inline const QString NomeConexaoCentral = QStringLiteral("tarimo_central");
inline const QString NomeConexaoLoja = QStringLiteral("tarimo_loja");

// The names the two connections have on the calling thread: the program-wide
// ones, or, on a worker thread of a batch, the worker's own (QSqlDatabase
// connections belong to the thread that uses them).
QString nomeConexaoCentral();
QString nomeConexaoLoja();
// Gives the calling thread connections of its own: the names get `sufixo`
// appended (empty: back to the program-wide connections).
void usaConexoesNestaLinha(const QString& sufixo);

// The central connection (created, not opened, on first use).
QSqlDatabase conexaoCentral();
// The store connection: one store at a time.
QSqlDatabase conexaoLoja();

} // namespace tarimo
