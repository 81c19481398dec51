#pragma once
// A failure as the error capture sees it: a numeric code (negative for provider
// failures given as HRESULTs), its text and its source.
#include <QString>

class QSqlError;
class QSqlQuery;
class QSqlDatabase;

namespace tarimo {

namespace CodigoFalha {
// provider's general failure (connection lost or refused...)
inline constexpr qint32 Geral = qint32(0x80004005u);
// syntax error or unknown object
inline constexpr qint32 Sintaxe = qint32(0x80040E14u);
// numeric value out of range
inline constexpr qint32 ForaDeFaixa = qint32(0x80040E57u);
// "no transaction is active" when rolling back
inline constexpr qint32 SemTransacao = qint32(0x8004D00Eu);
// object does not support the property or method: ignored by TrataErro
inline constexpr qint32 NaoSuportado = 438;
// inconsistent data typed by the user
inline constexpr qint32 DadosUsuario = 9999;
// any other database failure (division by zero, key violation, ...): one fixed
// negative code, so callers and the error window treat it as a provider failure
// with no explanation of its own ("errors occurred")
inline constexpr qint32 OutraFalhaBanco = qint32(0x80040E21u);
} // namespace CodigoFalha

struct Falha {
    qint32 codigo = 0;
    QString texto;
    QString origem;
    QString sqlState; // first SQLSTATE reported by the driver, when any

    bool vazia() const { return codigo == 0 && texto.isEmpty(); }
};

// Maps a database failure reported through ODBC to a code with the meaning the
// rest of the system expects: connection lost or refused -> Geral, syntax or
// unknown object -> Sintaxe, numeric out of range -> ForaDeFaixa, anything else
// -> OutraFalhaBanco. The driver's text stays the failure's text.
//
// What QODBC (Qt 6.4) puts in a QSqlError: nativeErrorCode() is the driver's
// native error number of the last diagnostic record, not the SQLSTATE (with
// psqlODBC: "1" for any error the server sent, "35" for a lost connection,
// "101" for a connection that could not be opened), and the text holds the
// server's message ("ERROR: syntax error at or near ...;\nError while executing
// the query"). The SQLSTATE survives only in the ODBC handle's diagnostic
// records, so the overloads that take the query or the connection read it from
// there; prefer them right after the failing call. From a QSqlError alone the
// classification falls back on the error type and the driver's texts.
Falha falhaDeSql(const QSqlError& erro, const QString& origem = QString());
// Right after a failed exec/prepare/next on the query (before any other call on
// it): the SQLSTATE comes from the statement's diagnostic records.
Falha falhaDeSql(const QSqlQuery& consulta, const QString& origem = QString());
// Right after a failed transaction, commit, rollback or open on the connection.
Falha falhaDeSql(const QSqlDatabase& conexao, const QString& origem = QString());
// The classification itself, from a known SQLSTATE (may be empty).
Falha falhaDeSql(const QSqlError& erro, const QString& sqlState, const QString& origem);

// The SQLSTATE(s) carried by a QODBC error's native code, when a driver puts
// them there (several joined by ';'); empty otherwise (Qt 6.4 with psqlODBC).
QString sqlStateDe(const QSqlError& erro);
// The SQLSTATE of the statement's first diagnostic record (empty when none).
QString sqlStateDaConsulta(const QSqlQuery& consulta);
// The SQLSTATE of the connection's first diagnostic record (empty when none or
// when the connection is not open).
QString sqlStateDaConexao(const QSqlDatabase& conexao);

} // namespace tarimo
