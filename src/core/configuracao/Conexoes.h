#pragma once
// The program-wide connections. Each is a named QSqlDatabase on the QODBC
// driver, created on first use and kept for the whole run.
//
// A lost connection (the server ended the session, the network cut it) is
// noticed here, in one place: the driver knows once a statement or a commit
// failed on it. The accessors below open such a connection again before
// handing it out, with the settings it was last opened with, so the next
// statement of any window, service or command line runs on a live session;
// "Repetir" in the error window does the same (TrataErro). A connection with
// a transaction still open on it is never reopened behind its owner: the work
// of that transaction died with the session, and only the owner may roll back
// and start over.
#include <QSqlDatabase>
#include <QString>

#include "core/erros/Falha.h"

namespace tarimo {

inline const QString NomeConexaoCentral = QStringLiteral("tarimo_central");
inline const QString NomeConexaoLoja = QStringLiteral("tarimo_loja");

// What the system says of a connection that is gone.
inline const QString MsgConexaoPerdida = QStringLiteral("Conexão perdida com o banco de dados.");

// The names the two connections have on the calling thread: the program-wide
// ones, or, on a worker thread of a batch, the worker's own (QSqlDatabase
// connections belong to the thread that uses them).
QString nomeConexaoCentral();
QString nomeConexaoLoja();
// Gives the calling thread connections of its own: the names get `sufixo`
// appended (empty: back to the program-wide connections).
void usaConexoesNestaLinha(const QString& sufixo);

// The central connection (created, not opened, on first use; opened again
// when it was lost).
QSqlDatabase conexaoCentral();
// The store connection: one store at a time (opened again when lost).
QSqlDatabase conexaoLoja();

// true when the session behind the connection is gone: open, but the driver
// knows it is dead (a statement or commit failed on it), or closed by the
// system because it was lost. Asks the driver only: no round trip.
bool ConexaoPerdida(const QSqlDatabase& conexao);
// Closes a connection whose session is gone and remembers that it was lost,
// so that its next use opens it again.
void FechaConexaoPerdida(QSqlDatabase conexao);

enum class EstadoReabertura {
    Viva,       // nothing was lost
    Reaberta,   // lost, and opened again now
    Falhou,     // lost, and the server did not take it back (see *falha)
    EmTransacao // lost inside a transaction its owner has not rolled back
};
// Opens a lost connection again with the settings it was last opened with.
// A connection never opened, or closed by its owner, is left alone (Viva).
EstadoReabertura ReabreSePerdida(QSqlDatabase conexao, Falha* falha = nullptr);
// Every program-wide connection of the calling thread (central, store,
// outside ERP) that was lost is opened again; run before a step is repeated.
void ReabreConexoesPerdidas();

} // namespace tarimo
