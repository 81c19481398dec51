/*
 * Builds a PostgreSQL CREATE TABLE statement from the columns of an existing table.
 * GeraScriptTabela checks the name and then asks the server what it is: on PostgreSQL the columns
 * come from the server's catalogue and are typed by TipoPostgresDoCatalogo, otherwise they come
 * from the driver's catalogue and are typed by TipoPostgres inside MontaScriptTabela. Both ways
 * pass names through NomeNoScript and answer with a ScriptTabela that has either ok and texto or
 * the reason in falha. The script has column names, types and zero defaults, without keys, indexes
 * or null constraints. The last two functions choose a folder and store a text.
 */
#include "core/dados/ScriptTabela.h"

#include "core/servicos/ArquivoSaida.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <sql.h>
#include <sqlext.h>

#include "core/erros/MotivoSistema.h"
#include "core/dados/InstrucaoRegistrada.h"

namespace tarimo {

namespace {

// Reserved key words of PostgreSQL (those that cannot name a column unquoted).
const QSet<QString>& reservadas() {
    // Entries must stay in lower case, because NomeNoScript looks up the name after lowering it.
    static const QSet<QString> r = {"all",
                                    "analyse",
                                    "analyze",
                                    "and",
                                    "any",
                                    "array",
                                    "as",
                                    "asc",
                                    "asymmetric",
                                    "authorization",
                                    "binary",
                                    "both",
                                    "case",
                                    "cast",
                                    "check",
                                    "collate",
                                    "collation",
                                    "column",
                                    "concurrently",
                                    "constraint",
                                    "create",
                                    "cross",
                                    "current_catalog",
                                    "current_date",
                                    "current_role",
                                    "current_schema",
                                    "current_time",
                                    "current_timestamp",
                                    "current_user",
                                    "default",
                                    "deferrable",
                                    "desc",
                                    "distinct",
                                    "do",
                                    "else",
                                    "end",
                                    "except",
                                    "false",
                                    "fetch",
                                    "for",
                                    "foreign",
                                    "freeze",
                                    "from",
                                    "full",
                                    "grant",
                                    "group",
                                    "having",
                                    "ilike",
                                    "in",
                                    "initially",
                                    "inner",
                                    "intersect",
                                    "into",
                                    "is",
                                    "isnull",
                                    "join",
                                    "lateral",
                                    "leading",
                                    "left",
                                    "like",
                                    "limit",
                                    "localtime",
                                    "localtimestamp",
                                    "natural",
                                    "not",
                                    "notnull",
                                    "null",
                                    "offset",
                                    "on",
                                    "only",
                                    "or",
                                    "order",
                                    "outer",
                                    "overlaps",
                                    "placing",
                                    "primary",
                                    "references",
                                    "returning",
                                    "right",
                                    "select",
                                    "session_user",
                                    "similar",
                                    "some",
                                    "symmetric",
                                    "system_user",
                                    "table",
                                    "tablesample",
                                    "then",
                                    "to",
                                    "trailing",
                                    "true",
                                    "union",
                                    "unique",
                                    "user",
                                    "using",
                                    "variadic",
                                    "verbose",
                                    "when",
                                    "where",
                                    "window",
                                    "with"};
    return r;
}

// Matches names PostgreSQL takes without quotes, once lowered. A leading digit, a space or an
// accented letter fails the match, so "2via" ends up quoted.
const QRegularExpression& identificador() {
    static const QRegularExpression r(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    return r;
}

// Used just for the failure message; a type without a name here is shown by its number, as in
// "ODBC -200".
QString nomeTipoOdbc(int tipo) {
    switch (tipo) {
    case SQL_GUID:
        return QStringLiteral("GUID");
    case SQL_INTERVAL_DAY_TO_SECOND:
        return QStringLiteral("INTERVAL");
    default:
        return QStringLiteral("ODBC %1").arg(tipo);
    }
}

} // namespace

// The answer carries the DEFAULT clause along with the type, because MontaScriptTabela pastes it
// as it is after the column name. An empty answer means the type has no counterpart and stops the
// whole script.
std::optional<QString> TipoPostgres(const ColunaCatalogo& c) {
    switch (c.tipoOdbc) {
    // A bit gets no default, unlike the other numbers, so a row that omits the column holds null
    // rather than 0.
    case SQL_BIT:
        return QStringLiteral("numeric(1,0)");
    // The integer widths are the digits of each type's greatest value: 255 needs 3, 32767 needs 5,
    // 2147483647 needs 10 and 9223372036854775807 needs 19.
    case SQL_TINYINT:
        return QStringLiteral("numeric(3,0) DEFAULT 0");
    case SQL_SMALLINT:
        return QStringLiteral("numeric(5,0) DEFAULT 0");
    case SQL_INTEGER:
        return QStringLiteral("numeric(10,0) DEFAULT 0");
    case SQL_BIGINT:
        return QStringLiteral("numeric(19,0) DEFAULT 0");
    case SQL_DECIMAL:
    case SQL_NUMERIC: {
        // 1000 is the greatest precision PostgreSQL lets a numeric declare.
        if (c.tamanho <= 0 || c.tamanho > 1000)
            return QStringLiteral("numeric DEFAULT 0"); // no declared precision: unconstrained
        // The scale is kept between 0 and the precision: 10 with -1 gives numeric(10,0), and 5
        // with 8 gives numeric(5,5). The test above ensures that the upper bound is positive, as
        // clamp needs.
        return QStringLiteral("numeric(%1,%2) DEFAULT 0").arg(c.tamanho).arg(std::clamp(c.escala, 0, c.tamanho));
    }
    case SQL_REAL:
        return QStringLiteral("real DEFAULT 0");
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QStringLiteral("double precision DEFAULT 0");
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return QStringLiteral("bytea");
    // ODBC 2 and ODBC 3 number the date and time types differently, so both constants are listed
    // for each of them.
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return QStringLiteral("timestamp");
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return QStringLiteral("date");
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return QStringLiteral("time");
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        // 10485760 is the longest length PostgreSQL accepts for character varying. A longer
        // column, or one reported with length 0, becomes text instead of a declaration the server
        // would reject.
        if (c.tamanho > 0 && c.tamanho <= 10485760)
            return QStringLiteral("character varying(%1)").arg(c.tamanho);
        return QStringLiteral("text");
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return QStringLiteral("text");
    default:
        return std::nullopt;
    }
}

// The name is lowered before the choice to quote, so a quoted name has the same case that
// PostgreSQL gives an unquoted one. "Total" gives total, while "Order" is reserved and gives
// "order" with its quotes.
QString NomeNoScript(const QString& nome) {
    const QString minusculo = nome.toLower();
    if (identificador().match(minusculo).hasMatch() && !reservadas().contains(minusculo))
        return minusculo;
    QString q = minusculo;
    // A quote inside a quoted identifier is written twice, otherwise it would end the name early.
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Accepts a plain name or schema.name in ASCII letters, digits and underscores. "dbo.Clientes"
// passes; "a.b.c", "1a" and a name with a space do not.
bool NomeTabelaValido(const QString& nome) {
    static const QRegularExpression r(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return r.match(nome).hasMatch();
}

// Works from the given list alone, without a connection, and keeps the order of the columns. It is
// all or nothing: one column without a counterpart leaves ok unset and texto empty, so a partial
// table is not scripted.
ScriptTabela MontaScriptTabela(const QString& tabela, const QList<ColunaCatalogo>& colunas) {
    ScriptTabela s;
    if (colunas.isEmpty()) {
        s.falha = QStringLiteral("Tabela %1 não encontrada no banco de dados.").arg(tabela);
        return s;
    }
    QStringList nomeTabela;
    // Each part is quoted by itself: dbo.Order gives dbo."order". Quoting the whole would make one
    // name with a dot in it.
    for (const QString& parte : tabela.split(QLatin1Char('.')))
        nomeTabela << NomeNoScript(parte);
    QString texto = QStringLiteral("CREATE TABLE ") + nomeTabela.join(QLatin1Char('.')) + QLatin1Char('(');
    for (const ColunaCatalogo& c : colunas) {
        const std::optional<QString> tipo = TipoPostgres(c);
        if (!tipo) {
            s.falha = QStringLiteral("Tabela %1: a coluna %2 é de um tipo sem correspondência no PostgreSQL (%3).")
                          .arg(tabela, c.nome, nomeTipoOdbc(c.tipoOdbc));
            return s;
        }
        texto += NomeNoScript(c.nome) + QLatin1Char(' ') + *tipo + QLatin1Char(',');
    }
    // The list is known not to be empty here, so the character removed is the last column's comma
    // and not the opening parenthesis.
    texto.chop(1);
    texto += QStringLiteral(");");
    s.ok = true;
    s.texto = texto;
    return s;
}

// Takes the type as format_type spells it. Every path returns a value, and colunasPostgres relies
// on that by dereferencing the answer without a test; a new branch that answers nullopt would need
// a check there.
std::optional<QString> TipoPostgresDoCatalogo(const QString& tipo, bool doSistema) {
    // A type of the server's own (numbers, texts, dates, json, uuid, ranges,
    // arrays of these...) exists in every store's database too; a user type
    // (enum, composite) would not, and text keeps its values.
    if (!doSistema)
        return QStringLiteral("text");
    const QString t = tipo.trimmed().toLower();
    // Matches "numeric", "numeric(10)" and "numeric(12,2)". The anchors keep out
    // "numeric(12,2)[]", for which a default of 0 would not be valid.
    static const QRegularExpression numerico(QStringLiteral("^numeric(\\(\\d+(,\\d+)?\\))?$"));
    // Booleans and integers get the same numeric forms as in TipoPostgres, so a table is typed
    // alike whichever catalogue it was read from.
    if (t == QLatin1String("boolean"))
        return QStringLiteral("numeric(1,0)");
    if (t == QLatin1String("smallint"))
        return QStringLiteral("numeric(5,0) DEFAULT 0");
    if (t == QLatin1String("integer"))
        return QStringLiteral("numeric(10,0) DEFAULT 0");
    if (t == QLatin1String("bigint"))
        return QStringLiteral("numeric(19,0) DEFAULT 0");
    if (numerico.match(t).hasMatch() || t == QLatin1String("real") || t == QLatin1String("double precision"))
        return t + QStringLiteral(" DEFAULT 0");
    // money holds 17 integer digits and the locale's decimals (at most 4)
    if (t == QLatin1String("money"))
        return QStringLiteral("numeric(21,4) DEFAULT 0");
    // "timestamp(3) without time zone" also becomes plain timestamp. An array ends in [] and a
    // zoned type in "with time zone", so both go on to the last return unchanged.
    if (t.startsWith(QLatin1String("timestamp")) && t.endsWith(QLatin1String("without time zone")))
        return QStringLiteral("timestamp");
    // Types such as "character varying(60)", "date" or "integer[]" are already valid in the script
    // and get no default.
    return t;
}

namespace {

// The columns of a table of a PostgreSQL central as its own catalogue types
// them. The driver's catalogue cannot be used there: it reports booleans as
// varchar(5), money as a double, a numeric without precision as
// numeric(28,6), an unbounded varchar or json as varchar(255) and drops the
// zone of a timestamptz, each narrower than the source.
std::optional<QList<std::pair<QString, QString>>> colunasPostgres(QSqlDatabase conexao, const QString& nome) {
    // never a null text: the driver would bind it as NULL
    const QString esquema =
        nome.contains(QLatin1Char('.')) ? nome.section(QLatin1Char('.'), 0, 0) : QStringLiteral("");
    const QString tabela = nome.section(QLatin1Char('.'), -1);
    // In the query below, t is the column's declared type, b the type under a domain and e the
    // element type of an array. The third result is 1 when b, and e if there is one, belong to
    // pg_catalog. attnum above 0 leaves out the system columns, and dropped columns are skipped
    // because pg_attribute keeps their rows.
    QSqlQuery q(conexao);
    q.setForwardOnly(true);
    // A domain is scripted as its base type.
    if (!q.prepare(QStringLiteral(
            "SELECT a.attname, format_type(CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END, "
            "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END), "
            "CASE WHEN b.typnamespace = 'pg_catalog'::regnamespace AND b.typtype IN ('b', 'r', 'm', 'p') "
            "AND (e.oid IS NULL OR e.typnamespace = 'pg_catalog'::regnamespace) THEN 1 ELSE 0 END "
            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_type t ON t.oid = a.atttypid "
            "JOIN pg_type b ON b.oid = CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END "
            "LEFT JOIN pg_type e ON e.oid = NULLIF(b.typelem, 0) AND b.typcategory = 'A' "
            "WHERE lower(c.relname) = lower(?) AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
            "AND a.attnum > 0 AND NOT a.attisdropped "
            "AND (CASE WHEN ? = '' THEN pg_table_is_visible(c.oid) ELSE lower(n.nspname) = lower(?) END) "
            "ORDER BY a.attnum")))
        return std::nullopt;
    // The binding order follows the placeholders: the table, then the schema twice, first to test
    // whether it is empty and then to compare it. With an empty schema the table must be visible
    // through the search path.
    q.addBindValue(tabela);
    q.addBindValue(esquema);
    q.addBindValue(esquema);
    // the log keeps placeholders: the table asked for is named apart
    RegistraInstrucao(QStringLiteral("pg_attribute (colunas do catálogo) ") + nome);
    if (!ExecutaPreparadaRegistrada(q))
        return std::nullopt;
    // An unknown table leaves this list empty, while nullopt means the query failed;
    // GeraScriptTabela gives each its own message.
    QList<std::pair<QString, QString>> colunas;
    while (q.next()) {
        const std::optional<QString> tipo = TipoPostgresDoCatalogo(q.value(1).toString(), q.value(2).toInt() == 1);
        colunas.append({q.value(0).toString(), *tipo});
    }
    return colunas;
}

// A server that rejects version() makes the query fail, which counts as not being PostgreSQL and
// sends the caller to the driver's catalogue.
bool ehPostgres(const QSqlDatabase& conexao) {
    QSqlQuery q(conexao);
    return ExecutaRegistrada(q, QStringLiteral("SELECT version()")) && q.next() &&
           q.value(0).toString().startsWith(QLatin1String("PostgreSQL"));
}

} // namespace

// Connects the name check, the choice of catalogue and the assembly of the text. Failures come
// back in falha, with ok left unset.
ScriptTabela GeraScriptTabela(QSqlDatabase conexao, const QString& tabela) {
    const QString nome = tabela.trimmed();
    if (!NomeTabelaValido(nome)) {
        ScriptTabela s;
        s.falha = QStringLiteral("Nome de tabela inválido: %1").arg(tabela);
        return s;
    }
    if (ehPostgres(conexao)) {
        const auto colunas = colunasPostgres(conexao, nome);
        ScriptTabela s;
        if (!colunas) {
            s.falha = QStringLiteral("Não foi possível ler as colunas da tabela %1 no banco de dados.").arg(nome);
            return s;
        }
        if (colunas->isEmpty()) {
            s.falha = QStringLiteral("Tabela %1 não encontrada no banco de dados.").arg(nome);
            return s;
        }
        // The text is assembled here rather than by MontaScriptTabela, because these columns
        // already have PostgreSQL types as text and not ODBC type numbers.
        QStringList nomeTabela;
        for (const QString& parte : nome.split(QLatin1Char('.')))
            nomeTabela << NomeNoScript(parte);
        QString texto = QStringLiteral("CREATE TABLE ") + nomeTabela.join(QLatin1Char('.')) + QLatin1Char('(');
        for (const auto& [coluna, tipo] : *colunas)
            texto += NomeNoScript(coluna) + QLatin1Char(' ') + tipo + QLatin1Char(',');
        texto.chop(1);
        texto += QStringLiteral(");");
        s.ok = true;
        s.texto = texto;
        return s;
    }
    // the catalogue is asked for the name as the database keeps it
    QString noCatalogo;
    // catalogue look-ups are requests to the database too: they go to the log
    RegistraInstrucao(QStringLiteral("SQLTables (tabelas do catálogo)"));
    for (const QString& t : conexao.tables(QSql::Tables)) {
        // The first match wins, compared without case on the full name or on the part after the
        // last dot, so asking for clientes finds dbo.Clientes.
        if (t.compare(nome, Qt::CaseInsensitive) == 0 ||
            t.section(QLatin1Char('.'), -1).compare(nome.section(QLatin1Char('.'), -1), Qt::CaseInsensitive) == 0) {
            noCatalogo = t;
            break;
        }
    }
    QList<ColunaCatalogo> colunas;
    // When nothing matched, colunas stays empty and MontaScriptTabela turns that into the "não
    // encontrada" message.
    if (!noCatalogo.isEmpty()) {
        RegistraInstrucao(QStringLiteral("SQLColumns (colunas do catálogo) ") + noCatalogo);
        const QSqlRecord r = conexao.record(noCatalogo);
        for (int i = 0; i < r.count(); ++i) {
            const QSqlField f = r.field(i);
            // The values are placed by position, so their order must match the members of
            // ColunaCatalogo. typeID must be the ODBC type number, since TipoPostgres switches on
            // it, and the field's precision serves as the scale.
            colunas << ColunaCatalogo{f.name(), f.typeID(), f.length(), f.precision()};
        }
    }
    // The script takes the name as it was asked for, not as the catalogue has it: clientes found
    // as dbo.Clientes is still created as clientes.
    return MontaScriptTabela(nome, colunas);
}

// The system may name a documents folder that does not exist; the home folder is used then, and
// also when no name is given. Nothing is created here.
QString PastaScripts() {
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QDir(documentos).exists())
        return documentos;
    return QDir::homePath();
}

// Writes the text as UTF-8 without a byte order mark and asks for an existing file to be replaced.
// The result and erro are those of GravaArquivoSaida.
bool GravaArquivoInteiro(const QString& caminho, const QString& texto, QString* erro) {
    return GravaArquivoSaida(caminho, texto.toUtf8(), ArquivoSaida::Existente::Substitui, erro);
}

} // namespace tarimo
