/*
 * Bridges Qt's QODBC connection and the raw ODBC API for readers that bypass QSqlQuery. A caller
 * takes the native handle from an open connection, builds one ParametroOdbc per value to bind,
 * sorts result columns by their SQL type and asks for the diagnostic when a call on a handle
 * fails. The functions share no state: what a binding needs sits in the ParametroOdbc that the
 * caller owns.
 */
#include "core/dados/ApoioOdbc.h"

#include <QDate>
#include <QSqlDriver>
#include <cstring>

namespace tarimo {

TipoOdbc TipoDaColunaOdbc(SQLLEN tipoSql) {
    switch (tipoSql) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return TipoOdbc::Numero;
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT:
    case SQL_TINYINT:
        return TipoOdbc::Inteiro;
    case SQL_BIGINT:
        return TipoOdbc::Grande;
    // Both the ODBC 2 and the ODBC 3 codes of dates and times are listed, since either may be
    // reported for the same kind of column.
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return TipoOdbc::Data;
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return TipoOdbc::Hora;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return TipoOdbc::Momento;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_GUID:
        return TipoOdbc::Texto;
    // Binary types and codes specific to a driver end here, so an unknown type is read as bytes
    // instead of failing.
    default:
        return TipoOdbc::Binario;
    }
}

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR is UTF-16 with unixODBC");

// Copies the bytes of a fixed-size value, so the parameter does not depend on the caller's local
// variable.
template <typename T>
void guarda(ParametroOdbc& v, const T& x) {
    v.dados.resize(sizeof(T));
    std::memcpy(v.dados.data(), &x, sizeof(T));
    v.indicador = SQLLEN(sizeof(T));
}

} // namespace

SQLHANDLE HandleOdbc(const QSqlDatabase& c) {
    // only QODBC's handle is an ODBC one (another driver's may be any pointer)
    if (!c.isOpen() || !c.driver() || c.driverName() != QLatin1String("QODBC"))
        return nullptr;
    // The handle arrives wrapped in a QVariant; its size is checked before the bytes are
    // reinterpreted as a pointer below.
    const QVariant h = c.driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(SQLHANDLE))
        return nullptr;
    return *static_cast<const SQLHANDLE*>(h.constData());
}

void DiagnosticoOdbc(SQLSMALLINT tipo, SQLHANDLE h, QString& texto, QString& sqlState) {
    SQLWCHAR estado[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER nativo = 0;
    SQLWCHAR mensagem[1024] = {};
    SQLSMALLINT tamanho = 0;
    const SQLRETURN r = SQLGetDiagRecW(tipo, h, 1, estado, &nativo, mensagem, SQLSMALLINT(std::size(mensagem)),
                                       &tamanho);
    if (!SQL_SUCCEEDED(r)) {
        texto = QStringLiteral("Falha do driver ODBC sem diagnóstico.");
        sqlState.clear();
        return;
    }
    sqlState = QString::fromUtf16(reinterpret_cast<const char16_t*>(estado));
    // The driver reports the full length of the message even when it cut it to fit: a length of
    // 2000 is limited to the 1023 characters the buffer holds before its terminator.
    texto = QString::fromUtf16(reinterpret_cast<const char16_t*>(mensagem),
                               qMin<qsizetype>(tamanho, qsizetype(std::size(mensagem)) - 1));
    if (texto.isEmpty())
        texto = QStringLiteral("Falha do driver ODBC sem diagnóstico.");
}

// Expects a freshly built ParametroOdbc, because fields a case does not set keep their previous
// content. An unsupported type returns false before anything is changed.
bool PreparaParametroOdbc(const QVariant& p, ParametroOdbc& v, bool largo) {
    const int tipo = p.metaType().id();
    switch (tipo) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        v.tipoC = SQL_C_SLONG;
        v.tipoSql = SQL_INTEGER;
        guarda(v, SQLINTEGER(p.toInt()));
        break;
    // An unsigned 32-bit value is sent as 64 bits, since 4294967295 does not fit a signed
    // SQL_INTEGER.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        v.tipoC = SQL_C_SBIGINT;
        v.tipoSql = SQL_BIGINT;
        guarda(v, SQLBIGINT(p.toLongLong()));
        break;
    case QMetaType::Double:
        v.tipoC = SQL_C_DOUBLE;
        v.tipoSql = SQL_DOUBLE;
        guarda(v, SQLDOUBLE(p.toDouble()));
        break;
    case QMetaType::QDate: {
        v.tipoC = SQL_C_TYPE_DATE;
        v.tipoSql = SQL_TYPE_DATE;
        v.tamanho = 10;
        const QDate d = p.toDate();
        SQL_DATE_STRUCT s{};
        s.year = SQLSMALLINT(d.year());
        s.month = SQLUSMALLINT(d.month());
        s.day = SQLUSMALLINT(d.day());
        guarda(v, s);
        break;
    }
    case QMetaType::QString: {
        const QString s = p.toString();
        // This size counts UTF-16 units and is at least 1, while the indicator counts bytes
        // without the terminator: "abc" sent wide gives 3 here, 8 bytes of buffer and an indicator
        // of 6.
        v.tamanho = SQLULEN(qMax<qsizetype>(1, s.size()));
        if (largo) {
            v.tipoC = SQL_C_WCHAR;
            v.tipoSql = SQL_WVARCHAR;
            v.dados.resize(size_t(s.size() + 1) * sizeof(SQLWCHAR));
            std::memcpy(v.dados.data(), s.utf16(), size_t(s.size() + 1) * sizeof(SQLWCHAR));
            v.indicador = SQLLEN(s.size() * qsizetype(sizeof(SQLWCHAR)));
        } else {
            v.tipoC = SQL_C_CHAR;
            v.tipoSql = SQL_VARCHAR;
            const QByteArray b = s.toUtf8();
            v.dados.assign(b.constData(), b.constData() + b.size() + 1);
            v.indicador = SQLLEN(b.size());
        }
        break;
    }
    default:
        return false;
    }
    // Tested after the switch so that a typed null still carries its C and SQL types. A QVariant
    // without a type has already returned false.
    if (p.isNull()) {
        v.indicador = SQL_NULL_DATA;
        if (v.tipoC == SQL_C_WCHAR)
            v.tamanho = 1;
    }
    return true;
}

} // namespace tarimo
