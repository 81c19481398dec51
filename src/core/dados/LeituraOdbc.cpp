/*
 * Sends a batch of statements to the server in one call through the ODBC handle under a
 * QSqlDatabase and turns each result into rows of QVariant. LeConsultasOdbc binds the parameters,
 * executes, then alternates leResultado with SQLMoreResults until no result is left. leResultado
 * describes the columns first and then fetches row by row, and valorDaColuna picks the SQLGetData
 * conversion for each value. The flag `largo` runs through all of them by reference: once it drops
 * to false, text is read as bytes, and the driver object remembers that for later calls.
 */
#include "core/dados/LeituraOdbc.h"

#include "core/dados/ApoioOdbc.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>
#include <cstring>
#include <memory>
#include <sql.h>
#include <sqlext.h>
#include <vector>

#include "core/dados/Dados.h"

namespace tarimo {

namespace {

// The property holds a connection string rather than a yes or no, so a driver object reopened with
// another string no longer matches and is tried with UTF-16 again.
const char* const PropriedadeSoUtf8 = "tarimo_odbc_so_utf8";

// Text of a column read in pieces (a long text does not fit one call), as
// UTF-16 (`largo`) or as the driver's UTF-8 bytes. `recusado`: the driver
// refused the conversion (an ANSI driver asked for UTF-16).
QVariant texto(SQLHANDLE h, SQLUSMALLINT coluna, bool largo, bool* recusado = nullptr) {
    QString valor;
    QByteArray bytes;
    std::vector<char> buf(4096);
    // Each SQLGetData call goes on where the last one stopped. SQL_SUCCESS_WITH_INFO means a piece
    // was cut and more follows, SQL_SUCCESS marks the last piece.
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN r = SQLGetData(h, coluna, largo ? SQL_C_WCHAR : SQL_C_CHAR, buf.data(), SQLLEN(buf.size()),
                                       &ind);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r)) {
            // Only a failure before the first piece can count as a refused conversion; 07006 is
            // the ODBC state for a C type the column cannot be converted to.
            if (recusado && valor.isEmpty() && bytes.isEmpty()) {
                QString t, e;
                DiagnosticoOdbc(SQL_HANDLE_STMT, h, t, e);
                *recusado = e == QLatin1String("07006");
            }
            return QVariant();
        }
        if (ind == SQL_NULL_DATA)
            return QVariant(QMetaType::fromType<QString>());
        // The driver ends every piece with a terminator, which takes room in the buffer but is not
        // part of the value.
        const size_t terminador = largo ? sizeof(SQLWCHAR) : 1;
        // `ind` is what was left before this call, not what was written, so it must be capped. A
        // text of 5000 bytes gives ind 5000 and n 4095 first, then ind 905 and n 905.
        size_t n = (ind == SQL_NO_TOTAL || size_t(ind) > buf.size() - terminador) ? buf.size() - terminador
                                                                                  : size_t(ind);
        if (largo)
            valor += QString::fromUtf16(reinterpret_cast<const char16_t*>(buf.data()),
                                        qsizetype(n / sizeof(SQLWCHAR)));
        else
            bytes.append(buf.data(), qsizetype(n));
        if (r == SQL_SUCCESS)
            break;
    }
    // The bytes are decoded only once joined, because a piece may end in the middle of a
    // multi-byte UTF-8 character.
    return largo ? QVariant(valor) : QVariant(QString::fromUtf8(bytes));
}

// Same reading in pieces as texto(), but binary data has no terminator, so the whole buffer
// counts: 5000 bytes arrive as 4096 and 904.
QVariant binario(SQLHANDLE h, SQLUSMALLINT coluna) {
    QByteArray valor;
    std::vector<char> buf(4096);
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN r = SQLGetData(h, coluna, SQL_C_BINARY, buf.data(), SQLLEN(buf.size()), &ind);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r))
            return QVariant();
        if (ind == SQL_NULL_DATA)
            return QVariant(QMetaType::fromType<QByteArray>());
        const size_t n = (ind == SQL_NO_TOTAL || size_t(ind) > buf.size()) ? buf.size() : size_t(ind);
        valor.append(buf.data(), qsizetype(n));
        if (r == SQL_SUCCESS)
            break;
    }
    return valor;
}

// For types of fixed size, which fit one call. `converte` runs only when `buf` was filled; `tipo`
// gives the null its column type.
template <typename T, typename Converte>
QVariant fixo(SQLHANDLE h, SQLUSMALLINT coluna, SQLSMALLINT tipoC, QMetaType tipo, Converte converte) {
    T buf{};
    SQLLEN ind = 0;
    const SQLRETURN r = SQLGetData(h, coluna, tipoC, &buf, SQLLEN(sizeof buf), &ind);
    if (!SQL_SUCCEEDED(r) || ind == SQL_NULL_DATA)
        return QVariant(tipo);
    return converte(buf);
}

using Tipo = TipoOdbc;

// `largo`: text is asked as UTF-16, as QODBC does on drivers that give it;
// turned off for the rest of the reading by a driver that refuses it (QODBC
// then reads UTF-8 bytes, and so does this).
QVariant valorDaColuna(SQLHANDLE h, SQLUSMALLINT coluna, Tipo tipo, bool& largo) {
    switch (tipo) {
    case Tipo::Inteiro:
        return fixo<SQLINTEGER>(h, coluna, SQL_C_SLONG, QMetaType::fromType<int>(),
                                [](SQLINTEGER v) { return QVariant(int(v)); });
    case Tipo::Grande:
        return fixo<SQLBIGINT>(h, coluna, SQL_C_SBIGINT, QMetaType::fromType<qlonglong>(),
                               [](SQLBIGINT v) { return QVariant(qlonglong(v)); });
    case Tipo::Numero: {
        // Exact text, as QSql::HighPrecision gives it.
        const QVariant v = texto(h, coluna, false);
        // texto() marks a null as QString; it is changed to a null double so that the null carries
        // a numeric type.
        return v.isNull() ? QVariant(QMetaType::fromType<double>()) : v;
    }
    case Tipo::Data:
        return fixo<SQL_DATE_STRUCT>(h, coluna, SQL_C_TYPE_DATE, QMetaType::fromType<QDate>(),
                                     [](const SQL_DATE_STRUCT& d) { return QVariant(QDate(d.year, d.month, d.day)); });
    case Tipo::Hora:
        return fixo<SQL_TIME_STRUCT>(
            h, coluna, SQL_C_TYPE_TIME, QMetaType::fromType<QTime>(),
            [](const SQL_TIME_STRUCT& t) { return QVariant(QTime(t.hour, t.minute, t.second)); });
    case Tipo::Momento:
        return fixo<SQL_TIMESTAMP_STRUCT>(
            h, coluna, SQL_C_TYPE_TIMESTAMP, QMetaType::fromType<QDateTime>(), [](const SQL_TIMESTAMP_STRUCT& t) {
                // `fraction` counts billionths of a second and QTime takes milliseconds: 123456000
                // becomes 123, and finer digits are dropped.
                return QVariant(QDateTime(QDate(t.year, t.month, t.day),
                                          QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000))));
            });
    case Tipo::Texto: {
        if (largo) {
            bool recusado = false;
            const QVariant v = texto(h, coluna, true, &recusado);
            if (!recusado)
                return v;
            // Clearing the caller's flag spares the following columns, rows and results the
            // refused call. The same column is then read again as bytes.
            largo = false;
        }
        return texto(h, coluna, false);
    }
    case Tipo::Binario:
        return binario(h, coluna);
    }
    return {};
}

// Reads the statement's current result only; moving to the next is the caller's work. `resultado`
// is filled at the very end, so a failure leaves it untouched and reports through textoFalha and
// sqlState.
bool leResultado(SQLHANDLE h, ResultadoSql& resultado, bool& largo, QString& textoFalha, QString& sqlState) {
    SQLSMALLINT colunas = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(h, &colunas))) {
        DiagnosticoOdbc(SQL_HANDLE_STMT, h, textoFalha, sqlState);
        return false;
    }
    QStringList nomes;
    std::vector<Tipo> tipos;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(colunas); ++i) {
        // No type and no nullability asked of SQLDescribeCol: psqlODBC answers
        // either with a catalogue query per table. The verbose type and the
        // date-time subcode come from the result alone.
        SQLWCHAR nome[256] = {};
        SQLSMALLINT tamanhoNome = 0, decimais = 0;
        SQLULEN tamanho = 0;
        SQLLEN tipoSql = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(h, i, nome, SQLSMALLINT(std::size(nome)), &tamanhoNome, nullptr, &tamanho,
                                           &decimais, nullptr)) ||
            !SQL_SUCCEEDED(SQLColAttributeW(h, i, SQL_DESC_TYPE, nullptr, 0, nullptr, &tipoSql))) {
            DiagnosticoOdbc(SQL_HANDLE_STMT, h, textoFalha, sqlState);
            return false;
        }
        if (tipoSql == SQL_DATETIME) {
            // psqlODBC has no date-time subcode here; its type name tells.
            SQLWCHAR nomeTipo[64] = {};
            SQLSMALLINT tamanhoTipo = 0;
            // This call takes the buffer size in bytes, while SQLDescribeColW above takes it in
            // characters.
            if (!SQL_SUCCEEDED(SQLColAttributeW(h, i, SQL_DESC_LOCAL_TYPE_NAME, nomeTipo, SQLSMALLINT(sizeof nomeTipo),
                                                &tamanhoTipo, nullptr))) {
                DiagnosticoOdbc(SQL_HANDLE_STMT, h, textoFalha, sqlState);
                return false;
            }
            const QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(nomeTipo)).toLower();
            // "timestamp" has to be tested before "time", which is also its prefix: "timestamptz"
            // gives a timestamp, "timetz" a time. An unknown name is read as a timestamp, which
            // keeps both date and time.
            tipoSql = t == QLatin1String("date")          ? SQL_TYPE_DATE
                      : t.startsWith(QLatin1String("timestamp")) ? SQL_TYPE_TIMESTAMP
                      : t.startsWith(QLatin1String("time"))      ? SQL_TYPE_TIME
                                                                 : SQL_TYPE_TIMESTAMP;
        }
        // The driver reports the full length of a name even when it was cut, so a name of 300
        // characters is limited to the 255 the buffer holds.
        nomes << QString::fromUtf16(reinterpret_cast<const char16_t*>(nome),
                                    qMin<qsizetype>(tamanhoNome, qsizetype(std::size(nome)) - 1));
        tipos.push_back(TipoDaColunaOdbc(tipoSql));
    }
    QList<QVariantList> linhas;
    // A statement such as an update has no columns and no cursor, and SQLFetch on it would be an
    // error.
    if (colunas > 0) {
        for (;;) {
            const SQLRETURN r = SQLFetch(h);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r)) {
                DiagnosticoOdbc(SQL_HANDLE_STMT, h, textoFalha, sqlState);
                return false;
            }
            QVariantList linha;
            linha.reserve(colunas);
            // Left to right, since ODBC drivers need not allow SQLGetData to go back to an earlier
            // column. ODBC counts columns from 1, `tipos` from 0.
            for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(colunas); ++i)
                linha << valorDaColuna(h, i, tipos[i - 1], largo);
            linhas << std::move(linha);
        }
    }
    SQLLEN afetadas = -1;
    if (!SQL_SUCCEEDED(SQLRowCount(h, &afetadas)))
        afetadas = -1;
    // The affected count is passed on only for a statement without columns: an update of 3 rows
    // gives no lines and 3, a select gives its lines and -1.
    resultado.carregaLinhas(std::move(nomes), std::move(linhas), colunas > 0 ? -1 : int(afetadas));
    return true;
}

} // namespace

// A trial conversion whose output is thrown away; an empty list is supported.
bool ParametrosOdbcSuportados(const QVariantList& parametros) {
    for (const QVariant& p : parametros) {
        ParametroOdbc v;
        if (!PreparaParametroOdbc(p, v))
            return false;
    }
    return true;
}

bool LeConsultasOdbc(const QSqlDatabase& conexao, const QString& sql, const QVariantList& parametros,
                     QList<ResultadoSql>& resultados, QString& texto, QString& sqlState) {
    resultados.clear();
    const SQLHANDLE hdbc = HandleOdbc(conexao);
    if (!hdbc) {
        texto = QStringLiteral("Conexão com o banco de dados fechada.");
        sqlState = QStringLiteral("08003");
        return false;
    }
    // An ANSI driver takes and gives text only as bytes (UTF-8 here): found
    // out once per connection, when it refuses UTF-16 (on the client, before
    // anything is sent), and kept on the driver with the connection string it
    // holds for.
    QObject* driver = conexao.driver();
    const QString chave = conexao.databaseName();
    bool largo = driver->property(PropriedadeSoUtf8).toString() != chave;
    ComandoOdbc c;
    // SQLBindParameter keeps addresses, and the driver reads them only on execution, so the values
    // live outside the loop body.
    std::vector<ParametroOdbc> valores;
    SQLRETURN r = SQL_ERROR;
    // The second turn happens only after UTF-16 text was refused, and starts on a new statement
    // handle with every parameter bound again.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        c.libera();
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &c.h))) {
            c.h = nullptr;
            // With no statement allocated, the diagnostic has to come from the connection handle.
            DiagnosticoOdbc(SQL_HANDLE_DBC, hdbc, texto, sqlState);
            return false;
        }
        bool haTexto = false;
        // Sized in full before the first bind: growing the vector later would move each
        // `indicador` already handed to the driver.
        valores.assign(size_t(parametros.size()), ParametroOdbc{});
        for (qsizetype i = 0; i < parametros.size(); ++i) {
            ParametroOdbc& v = valores[size_t(i)];
            if (!PreparaParametroOdbc(parametros[i], v, largo)) {
                texto = QStringLiteral("Tipo de parâmetro não suportado: %1")
                            .arg(QString::fromLatin1(parametros[i].typeName()));
                sqlState = QStringLiteral("HY003");
                return false;
            }
            haTexto = haTexto || v.tipoC == SQL_C_WCHAR;
            if (!SQL_SUCCEEDED(SQLBindParameter(c.h, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, v.tipoC, v.tipoSql,
                                                v.tamanho, 0, v.dados.empty() ? nullptr : v.dados.data(),
                                                SQLLEN(v.dados.size()), &v.indicador))) {
                DiagnosticoOdbc(SQL_HANDLE_STMT, c.h, texto, sqlState);
                return false;
            }
        }
        // A copy, because SQLExecDirectW takes a pointer to non-const text. The length is passed
        // in UTF-16 units.
        std::u16string texto16(reinterpret_cast<const char16_t*>(sql.utf16()), size_t(sql.size()));
        r = SQLExecDirectW(c.h, reinterpret_cast<SQLWCHAR*>(texto16.data()), SQLINTEGER(texto16.size()));
        // SQL_NO_DATA is no failure here: an update or delete that touched no row answers with it.
        if (SQL_SUCCEEDED(r) || r == SQL_NO_DATA)
            break;
        DiagnosticoOdbc(SQL_HANDLE_STMT, c.h, texto, sqlState);
        // Refused before anything was sent: bound again as bytes.
        if (!(haTexto && texto.contains(QLatin1String("C_parameter type"), Qt::CaseInsensitive)))
            return false;
        largo = false;
        driver->setProperty(PropriedadeSoUtf8, chave);
    }
    // Still failing here means the second try, with text as bytes, was refused as well.
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
        return false;
    const bool largoAntes = largo;
    for (;;) {
        ResultadoSql resultado;
        const bool ok = leResultado(c.h, resultado, largo, texto, sqlState);
        // `largo` only ever goes from true to false, so a difference means a column refused
        // UTF-16. It is stored before `ok` is tested, so the finding is kept even when the read
        // fails.
        if (largo != largoAntes)
            driver->setProperty(PropriedadeSoUtf8, chave);
        if (!ok)
            return false;
        resultados << std::move(resultado);
        // Execution leaves the first result current, so this comes after the read. For two selects
        // it succeeds once and then gives SQL_NO_DATA, leaving two entries in `resultados`.
        r = SQLMoreResults(c.h);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r)) {
            DiagnosticoOdbc(SQL_HANDLE_STMT, c.h, texto, sqlState);
            return false;
        }
    }
    return true;
}

} // namespace tarimo
