// Creation scripts of central tables: the types of every kind the catalogue
// gives, SQL Server's ODBC types, reserved names, unknown tables and types,
// and the script run by psql on a throwaway database with a value stored back.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/ScriptTabela.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

// Checks how a column described by its ODBC type, size and decimals becomes a PostgreSQL column,
// and how such columns become a whole CREATE TABLE. The first two tests pass hand-written
// descriptions and need no database. The third reads a real table's catalogue, runs the resulting
// script in a second database and sends rows there and back, so a type that loses data shows up as
// a changed row. The last one covers writing the script to disk.
TEST(ScriptTabela, TiposOdbcDoSqlServer) {
    // what the SQL Server driver reports for its column types
    struct Caso {
        // Only a label for the trace; the conversion sees nothing but coluna.
        const char* tipoSqlServer;
        ColunaCatalogo coluna;
        const char* esperado;
    };
    // A description is name, ODBC type, size and decimals. Integers become numeric with their own
    // digit count, so SQL_SMALLINT with 5 gives numeric(5,0). Money needs no rule of its own: it
    // arrives as SQL_DECIMAL 19,4 and takes the decimal path. Bit is the one number here that gets
    // no DEFAULT 0.
    const Caso casos[] = {
        {"int", {"a", SQL_INTEGER, 10, 0}, "numeric(10,0) DEFAULT 0"},
        {"smallint", {"a", SQL_SMALLINT, 5, 0}, "numeric(5,0) DEFAULT 0"},
        {"tinyint", {"a", SQL_TINYINT, 3, 0}, "numeric(3,0) DEFAULT 0"},
        {"bigint", {"a", SQL_BIGINT, 19, 0}, "numeric(19,0) DEFAULT 0"},
        {"decimal(18,6)", {"a", SQL_DECIMAL, 18, 6}, "numeric(18,6) DEFAULT 0"},
        {"numeric(9,2)", {"a", SQL_NUMERIC, 9, 2}, "numeric(9,2) DEFAULT 0"},
        {"money", {"a", SQL_DECIMAL, 19, 4}, "numeric(19,4) DEFAULT 0"},
        {"smallmoney", {"a", SQL_DECIMAL, 10, 4}, "numeric(10,4) DEFAULT 0"},
        {"float", {"a", SQL_FLOAT, 53, 0}, "double precision DEFAULT 0"},
        {"real", {"a", SQL_REAL, 24, 0}, "real DEFAULT 0"},
        {"bit", {"a", SQL_BIT, 1, 0}, "numeric(1,0)"},
        {"datetime", {"a", SQL_TYPE_TIMESTAMP, 23, 3}, "timestamp"},
        {"date", {"a", SQL_TYPE_DATE, 10, 0}, "date"},
        {"nvarchar(50)", {"a", SQL_WVARCHAR, 50, 0}, "character varying(50)"},
        {"varchar(8)", {"a", SQL_VARCHAR, 8, 0}, "character varying(8)"},
        {"char(2)", {"a", SQL_CHAR, 2, 0}, "character varying(2)"},
        {"ntext", {"a", SQL_WLONGVARCHAR, 1073741823, 0}, "text"},
        {"image", {"a", SQL_LONGVARBINARY, 2147483647, 0}, "bytea"},
        {"varbinary(16)", {"a", SQL_VARBINARY, 16, 0}, "bytea"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipoSqlServer);
        // An untranslated type gives an empty optional; "?" turns that into an ordinary mismatch
        // under the trace label.
        EXPECT_EQ(TipoPostgres(c.coluna).value_or(QStringLiteral("?")), QString::fromLatin1(c.esperado));
    }
    EXPECT_FALSE(TipoPostgres({"g", SQL_GUID, 36, 0}).has_value());
}

TEST(ScriptTabela, TextoNomesEFalhas) {
    // Names are lowered first and quoted only where needed: Order becomes order, a reserved word
    // in PostgreSQL, hence the quotes. The size of 0 on DT_ALT does not matter, since a timestamp
    // is written without one.
    const ScriptTabela s = MontaScriptTabela(
        "EST_PROD",
        {{"CD_EMP", SQL_SMALLINT, 5, 0}, {"Order", SQL_INTEGER, 10, 0}, {"DT_ALT", SQL_TYPE_TIMESTAMP, 0, 0}});
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.texto, QStringLiteral("CREATE TABLE est_prod(cd_emp numeric(5,0) DEFAULT 0,\"order\" numeric(10,0) "
                                      "DEFAULT 0,dt_alt timestamp);"));
    // One column without a translation refuses the whole script, and the failure names that
    // column; a script that silently left it out would create a table with a field missing. An
    // empty column list is refused as well.
    const ScriptTabela g = MontaScriptTabela("T", {{"ID", SQL_GUID, 36, 0}});
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.falha.contains(QStringLiteral("ID")));
    EXPECT_FALSE(MontaScriptTabela("T", {}).ok);
    EXPECT_TRUE(NomeTabelaValido("dbo.EST_PROD"));
    // One schema prefix is accepted, two are not. The name ends up inside SQL text, so spaces,
    // semicolons, slashes and a leading digit are refused too.
    for (const char* ruim : {"", "a b", "x;drop table y", "../etc/passwd", "a.b.c", "1abc"})
        EXPECT_FALSE(NomeTabelaValido(QString::fromLatin1(ruim))) << ruim;
}

TEST(ScriptTabela, TabelaDeTodosOsTiposRodaNoPsql) {
    BancoTeste central{Modelo::Central, QStringLiteral("gsc")};
    BancoTeste destino{Modelo::Vazio, QStringLiteral("gsd")};
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    central.abre(NomeConexaoCentral);
    // Besides the built-in types there are an enum, a domain and a column named by a reserved
    // word. fim comes last so that the end of the script can be checked.
    central.executa(QStringLiteral(
        "create type humor as enum ('feliz', 'triste'); create domain cep as varchar(8);"
        "create table tipos_todos (id integer, c_smallint smallint, c_integer integer, c_bigint bigint,"
        " c_numeric numeric(12,2), c_numeric_livre numeric, c_real real, c_double double precision, c_money money,"
        " c_boolean boolean, c_bytea bytea, c_timestamp timestamp(3), c_timestamptz timestamptz, c_date date,"
        " c_time time, c_timetz timetz, c_interval interval, c_varchar varchar(40), c_varchar_livre varchar,"
        " c_char char(3), c_text text, c_json json, c_jsonb jsonb, c_uuid uuid, c_xml xml, c_inet inet,"
        " c_cidr cidr, c_macaddr macaddr, c_point point, c_range int4range, c_int_array integer[],"
        " c_text_array text[], c_bit bit(4), c_varbit varbit, c_tsvector tsvector, c_humor humor, c_cep cep,"
        " \"select\" integer, fim integer not null)"));
    // Asked for in capitals although the table was created in lower case: the lookup has to find
    // it either way.
    const ScriptTabela s = GeraScriptTabela(conexaoCentral(), QStringLiteral("TIPOS_TODOS"));
    ASSERT_TRUE(s.ok) << s.falha.toStdString();
    // The timestamp's precision of 3 is dropped, the enum turns into text and the domain into its
    // base type, varchar(8) here.
    for (const char* trecho :
         {"CREATE TABLE tipos_todos(id numeric(10,0) DEFAULT 0,c_smallint numeric(5,0) DEFAULT 0,",
          "c_numeric numeric(12,2) DEFAULT 0,", "c_numeric_livre numeric DEFAULT 0,", "c_boolean numeric(1,0),",
          "c_bytea bytea,", "c_timestamp timestamp,", "c_timestamptz timestamp with time zone,",
          "c_varchar character varying(40),", "c_varchar_livre character varying,", "c_json json,",
          "c_humor text,", "c_cep character varying(8),", "\"select\" numeric(10,0) DEFAULT 0,"})
        EXPECT_TRUE(s.texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << s.texto.toStdString();
    // The not null of fim is not carried over: the script ends with the plain type and its
    // default.
    EXPECT_TRUE(s.texto.endsWith(QStringLiteral("fim numeric(10,0) DEFAULT 0);")));

    // Rows at the edges of every type go to the store's table and come back
    // unchanged; booleans and money travel as the numbers the store keeps.
    central.executa(QStringLiteral(
        "insert into tipos_todos values"
        " (1, -32768, 2147483647, 9223372036854775807, 1234567890.12, 123456789012345678901234567890.123456789,"
        "  3.40282e38, 1.7976931348623157e308, 92233720368547758.07, true, '\\x00ff10', '2026-12-15 10:11:12.345',"
        "  '2026-12-15 10:11:12.123456-03', '9999-12-31', '23:59:59.999999', '10:00+05:30', '1 year 2 mons 3 days',"
        "  repeat('x', 40), repeat('longo ', 500), 'ab', 'texto com \\t e ç', '{\"a\": [1, 2.50]}',"
        "  '{\"b\": null}', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '<a>1</a>', '192.168.0.1/24', '10.0.0.0/8',"
        "  '08:00:2b:01:02:03', '(1.5,-2)', '[1,10)', '{1,NULL,3}', '{\"a b\",c}', B'1010', B'101', 'a:1 b:2',"
        "  'triste', '01310100', 7, 1);"
        "insert into tipos_todos (id, c_boolean, c_varchar, fim) values (2, false, '', 2)"));
    // This database has neither humor nor cep, so the script runs only if it names built-in types
    // alone.
    destino.executa(s.texto);
    // The columns follow the table's own order because the copy below names none and fills by
    // position. Booleans are cast to int, as a numeric(1,0) column rejects the t and f that copy
    // would print; money is cast to numeric to shed its currency sign.
    const QString projecao = QStringLiteral(
        "select id, c_smallint, c_integer, c_bigint, c_numeric, c_numeric_livre, c_real, c_double,"
        " c_money::numeric, c_boolean::int, c_bytea, c_timestamp, c_timestamptz, c_date, c_time, c_timetz,"
        " c_interval, c_varchar, c_varchar_livre, c_char, c_text, c_json, c_jsonb, c_uuid, c_xml, c_inet, c_cidr,"
        " c_macaddr, c_point, c_range, c_int_array, c_text_array, c_bit, c_varbit, c_tsvector, c_humor, c_cep,"
        " \"select\", fim from tipos_todos order by id");
    const QString ida = psql(central.nome(), QStringLiteral("copy (%1) to stdout").arg(projecao));
    // The rows travel inside the psql input itself; the line holding only \. ends the data.
    destino.executa(QStringLiteral("copy tipos_todos from stdin;\n") + ida + QStringLiteral("\n\\.\n"));
    const QString volta = psql(destino.nome(), QStringLiteral("copy (select * from tipos_todos order by id) to stdout"));
    // The returned rows are loaded into a table of the original types, where 1 and 0 are read as
    // booleans again and plain numbers as money. Both sides of the comparison then have the same
    // types, and the store's own formatting drops out.
    central.executa(QStringLiteral("create table tipos_volta (like tipos_todos); copy tipos_volta from stdin;\n") +
                    volta + QStringLiteral("\n\\.\n"));
    // A row cast to text prints a null as nothing and an empty string as "", so the second row,
    // with its '' in c_varchar and nulls around it, would reveal one turned into the other. The id
    // order makes the two texts comparable.
    const char* linhas = "select string_agg(t::text, E'\\n' order by id) from %s t";
    EXPECT_EQ(central.valor("select count(*) from tipos_volta"), "2");
    EXPECT_EQ(central.valor(QString::asprintf(linhas, "tipos_volta")),
              central.valor(QString::asprintf(linhas, "tipos_todos")));

    const ScriptTabela nenhuma = GeraScriptTabela(conexaoCentral(), QStringLiteral("nao_existe"));
    EXPECT_FALSE(nenhuma.ok);
    EXPECT_EQ(nenhuma.falha, QStringLiteral("Tabela nao_existe não encontrada no banco de dados."));
    conexaoCentral().close();
}

TEST(ScriptTabela, ArquivoGravadoInteiro) {
    QTemporaryDir d;
    const QString caminho = d.filePath(QStringLiteral("EST_PROD.sql"));
    QFile antigo(caminho);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    // The old content is longer than the new on purpose: a writer that did not cut the file would
    // leave its tail behind the script, and readAll() would show it.
    antigo.write("antigo, bem mais comprido que o novo texto");
    antigo.close();
    ASSERT_TRUE(GravaArquivoInteiro(caminho, QStringLiteral("CREATE TABLE est_prod(a timestamp);\n")));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("CREATE TABLE est_prod(a timestamp);\n"));
    // A missing folder is a failure reported to the caller.
    EXPECT_FALSE(GravaArquivoInteiro(d.filePath(QStringLiteral("nao/existe/x.sql")), QStringLiteral("x")));
}
