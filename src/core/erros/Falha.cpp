/*
 * Classifies a database error into a Falha with one of a few fixed codes. The overloads for a
 * query and a connection first fetch the SQLSTATE from the ODBC handle, and every overload ends in
 * the one that takes a known state. That one tests for a lost connection first, then trusts the
 * SQLSTATE, and searches the message for known fragments only when there is no state. ODBC
 * discards a handle's diagnostics on its next call, so the conversion must directly follow the
 * failure.
 */
#include "core/erros/Falha.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>
#include <algorithm>
#include <sql.h>
#include <sqlext.h>

namespace tarimo {

namespace {

// A SQLSTATE is five characters, digits and upper-case letters.
bool pareceSqlState(const QString& s) {
    // The anchors and the exact length keep native error numbers such as "1" or "35" from passing
    // for a state.
    static const QRegularExpression re(QStringLiteral("^[0-9A-Z]{5}$"));
    return re.match(s).hasMatch();
}

// Gives an empty text whenever the state cannot be read, which sends the caller to its fallbacks.
// The size check comes first because the variant's bytes are then read as a handle.
QString sqlStateDoHandle(SQLSMALLINT tipo, const QVariant& handle) {
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(SQLHANDLE))
        return {};
    const SQLHANDLE h = *static_cast<const SQLHANDLE*>(handle.constData());
    if (!h)
        return {};
    SQLCHAR estado[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER nativo = 0;
    SQLCHAR texto[8];
    SQLSMALLINT tamanho = 0;
    // Only the state is wanted, so a tiny message buffer will do: a cut message makes the call
    // return SQL_SUCCESS_WITH_INFO, which SQL_SUCCEEDED accepts.
    const SQLRETURN r = SQLGetDiagRecA(tipo, h, 1, estado, &nativo, texto, sizeof texto, &tamanho);
    if (!SQL_SUCCEEDED(r))
        return {};
    const QString s = QString::fromLatin1(reinterpret_cast<const char*>(estado));
    return pareceSqlState(s) ? s : QString();
}

// Class 08 holds the connection exceptions, 57P01 to 57P03 are PostgreSQL shutting down, crashing
// or not yet accepting connections, and HYT00 and HYT01 are ODBC timeouts. A timeout is therefore
// treated like a lost connection.
bool conexaoPerdidaPeloEstado(const QString& s) {
    return s.startsWith(QLatin1String("08")) || s == QLatin1String("57P01") || s == QLatin1String("57P02") ||
           s == QLatin1String("57P03") || s == QLatin1String("HYT00") || s == QLatin1String("HYT01");
}

// Driver and server texts of a connection that is gone (psqlODBC, libpq,
// FreeTDS), for errors whose SQLSTATE is not known.
bool conexaoPerdidaPeloTexto(const QString& t) {
    static const char* const trechos[] = {
        "could not send",
        "server closed the connection",
        "no connection to the server",
        "terminating connection",
        "connection has been lost",
        "connection lost",
        "could not receive data from server",
        "communication link failure",
        "connection refused",
        "connection reset",
        "broken pipe",
    };
    for (const char* trecho : trechos)
        if (t.contains(QLatin1String(trecho), Qt::CaseInsensitive))
            return true;
    return false;
}

// Consulted only without a SQLSTATE and after the connection tests, since a fragment as broad as
// "does not exist" says less than a state.
bool sintaxePeloTexto(const QString& t) {
    static const char* const trechos[] = {
        "syntax error",        "incorrect syntax", "invalid object name",
        "invalid column name", "does not exist", // relation, column or function
    };
    for (const char* trecho : trechos)
        if (t.contains(QLatin1String(trecho), Qt::CaseInsensitive))
            return true;
    return false;
}

bool foraDeFaixaPeloTexto(const QString& t) {
    static const char* const trechos[] = {
        "numeric field overflow", "integer out of range",         "smallint out of range",
        "bigint out of range",    "value out of range: overflow", "arithmetic overflow",
    };
    for (const char* trecho : trechos)
        if (t.contains(QLatin1String(trecho), Qt::CaseInsensitive))
            return true;
    return false;
}

// The server's own message is preferred; the driver's text is used when the former is empty or
// blank.
QString textoDe(const QSqlError& erro) {
    const QString banco = erro.databaseText().trimmed();
    return banco.isEmpty() ? erro.driverText().trimmed() : banco;
}

} // namespace

// A native code of "42P01;1" gives "42P01", because "1" does not look like a state; "1" alone
// gives an empty text.
QString sqlStateDe(const QSqlError& erro) {
    QStringList estados;
    const auto partes =
        erro.nativeErrorCode().split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
    for (const QString& p : partes)
        if (pareceSqlState(p))
            estados << p;
    return estados.join(QLatin1Char(';'));
}

QString sqlStateDaConsulta(const QSqlQuery& consulta) {
    const QSqlResult* r = consulta.result();
    // Another driver's result handle is not an ODBC statement and must not reach SQLGetDiagRecA.
    if (!r || !consulta.driver() || !consulta.driver()->inherits("QODBCDriver"))
        return {};
    return sqlStateDoHandle(SQL_HANDLE_STMT, r->handle());
}

QString sqlStateDaConexao(const QSqlDatabase& conexao) {
    if (!conexao.isOpen() || conexao.driverName() != QLatin1String("QODBC"))
        return {};
    return sqlStateDoHandle(SQL_HANDLE_DBC, conexao.driver()->handle());
}

Falha falhaDeSql(const QSqlError& erro, const QString& sqlState, const QString& origem) {
    Falha f;
    f.texto = textoDe(erro);
    f.origem = origem;
    f.sqlState = sqlState.isEmpty() ? sqlStateDe(erro) : sqlState;
    const QStringList estados = f.sqlState.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString primeiro = estados.value(0);

    // The order decides. A connection text wins even over a known state, so HY000 with "server
    // closed the connection" gives Geral. Otherwise the first state settles it: 42P01 gives
    // Sintaxe, 22003 ForaDeFaixa and 23505 OutraFalhaBanco, whatever the text says.
    if (erro.type() == QSqlError::ConnectionError ||
        std::any_of(estados.begin(), estados.end(), conexaoPerdidaPeloEstado) || conexaoPerdidaPeloTexto(f.texto))
        f.codigo = CodigoFalha::Geral;
    else if (!primeiro.isEmpty())
        f.codigo = primeiro.startsWith(QLatin1String("42")) ? CodigoFalha::Sintaxe
                   : primeiro == QLatin1String("22003")     ? CodigoFalha::ForaDeFaixa
                                                            : CodigoFalha::OutraFalhaBanco;
    else if (sintaxePeloTexto(f.texto))
        f.codigo = CodigoFalha::Sintaxe;
    else if (foraDeFaixaPeloTexto(f.texto))
        f.codigo = CodigoFalha::ForaDeFaixa;
    else
        f.codigo = CodigoFalha::OutraFalhaBanco;
    return f;
}

Falha falhaDeSql(const QSqlError& erro, const QString& origem) {
    // The empty state makes the classification look for one in the error's native code.
    return falhaDeSql(erro, QString(), origem);
}

Falha falhaDeSql(const QSqlQuery& consulta, const QString& origem) {
    return falhaDeSql(consulta.lastError(), sqlStateDaConsulta(consulta), origem);
}

Falha falhaDeSql(const QSqlDatabase& conexao, const QString& origem) {
    return falhaDeSql(conexao.lastError(), sqlStateDaConexao(conexao), origem);
}

} // namespace tarimo
