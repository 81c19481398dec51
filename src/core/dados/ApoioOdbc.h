#pragma once
// What the readers that go to the ODBC API under QODBC's connection share:
// the connection's handle, the driver's diagnostic, a column's type as QODBC
// reads it, a statement handle that frees itself, and a bound parameter built
// from a value.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace tarimo {

// The ODBC connection handle QODBC opened; nullptr when closed or not ODBC.
SQLHANDLE HandleOdbc(const QSqlDatabase& conexao);

// The first diagnostic record of a handle (text never empty).
void DiagnosticoOdbc(SQLSMALLINT tipo, SQLHANDLE h, QString& texto, QString& sqlState);

// How QODBC with QSql::HighPrecision reads a column of an SQL type: exact
// numerics as text, integers, dates and times as their Qt types, the
// character types as text, everything else as bytes.
enum class TipoOdbc { Inteiro, Grande, Numero, Data, Hora, Momento, Texto, Binario };
TipoOdbc TipoDaColunaOdbc(SQLLEN tipoSql);

struct ComandoOdbc {
    SQLHANDLE h = nullptr;
    ComandoOdbc() = default;
    ComandoOdbc(const ComandoOdbc&) = delete;
    ComandoOdbc& operator=(const ComandoOdbc&) = delete;
    ~ComandoOdbc() { libera(); }
    void libera() {
        if (h) {
            SQLFreeStmt(h, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
        }
        h = nullptr;
    }
};

// One bound value: the buffer must outlive the execution.
struct ParametroOdbc {
    SQLSMALLINT tipoC = SQL_C_CHAR;
    SQLSMALLINT tipoSql = SQL_VARCHAR;
    SQLULEN tamanho = 0;
    std::vector<char> dados;
    SQLLEN indicador = 0;
};

// Fills a parameter from an integer, double, date or text value (text as
// UTF-16 when `largo`, else UTF-8); false for another type.
bool PreparaParametroOdbc(const QVariant& valor, ParametroOdbc& p, bool largo = true);

} // namespace tarimo
