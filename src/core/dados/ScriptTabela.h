#pragma once
// The PostgreSQL creation script of a table of the central database, from the
// columns the catalogue gives, so that the table can be created in a store's
// database: a PostgreSQL central's own catalogue (exact types), any other
// through the driver (order, ODBC type, size, scale). Types are never made
// narrower than the source: integers and decimals keep their precision and
// scale, binary columns become bytea.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace tarimo {

struct ColunaCatalogo {
    QString nome;
    int tipoOdbc = 0; // SQL_INTEGER, SQL_WVARCHAR... as the driver reports it
    int tamanho = 0;  // column size (characters, or digits of a number)
    int escala = 0;   // decimal digits
};

// The PostgreSQL type text of a column ("numeric(10,0) DEFAULT 0",
// "character varying(40)", "timestamp", "bytea"...); nullopt for an ODBC type
// with no mapping.
std::optional<QString> TipoPostgres(const ColunaCatalogo& coluna);

// The store's type for a column of a PostgreSQL central, from the type text
// its catalogue gives (format_type): booleans as numeric(1,0), integers and
// decimals as numerics of their own precision, every other type of the
// server's own as it is; a user type (`doSistema` false) as text.
std::optional<QString> TipoPostgresDoCatalogo(const QString& tipo, bool doSistema);

// A name as the script writes it: lower case, in double quotes only when it is
// a reserved word of PostgreSQL or not a plain identifier.
QString NomeNoScript(const QString& nome);

// A plain table name, optionally with its schema ("est_prod", "dbo.EST_PROD").
bool NomeTabelaValido(const QString& nome);

struct ScriptTabela {
    bool ok = false;
    QString falha; // why nothing can be written (names the table or the column and type)
    QString texto; // "CREATE TABLE t(c1 tipo,...);"
};

// Reads the table's columns from the catalogue and builds the script.
ScriptTabela GeraScriptTabela(QSqlDatabase conexao, const QString& tabela);
// The same from columns already read.
ScriptTabela MontaScriptTabela(const QString& tabela, const QList<ColunaCatalogo>& colunas);

// Where the window writes "<tabela>.sql": the user's Documents folder, or the
// home folder when there is none.
QString PastaScripts();

// Writes the text whole to a temporary file and renames it over `caminho`
// (ArquivoSaida: never through a symbolic link). false with *erro when it
// could not.
bool GravaArquivoInteiro(const QString& caminho, const QString& texto, QString* erro = nullptr);

} // namespace tarimo
