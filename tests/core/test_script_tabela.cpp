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

// Checks how catalogue columns become a PostgreSQL CREATE TABLE script, from the type of a single
// column to the text of a whole table. One test reads a real table through the central connection,
// runs the script in a second, empty database and stores values there, which shows that the
// generated types hold them. The last test covers writing the script to disk.
TEST(ScriptTabela, TiposOdbcDoSqlServer) {
    // what the SQL Server driver reports for its column types
    struct Caso {
        const char* tipoSqlServer;
        ColunaCatalogo coluna;
        const char* esperado;
    };
    // Each column gives its name, ODBC type, size and decimals. Integers become numeric with their
    // digit count, so a size of 10 gives numeric(10,0). Number types get DEFAULT 0, except bit;
    // dates, text and binary get no default, and fixed-length char becomes varying.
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
        // The "?" turns a missing type into an ordinary mismatch instead of reading an empty
        // optional.
        EXPECT_EQ(TipoPostgres(c.coluna).value_or(QStringLiteral("?")), QString::fromLatin1(c.esperado));
    }
    EXPECT_FALSE(TipoPostgres({"g", SQL_GUID, 36, 0}).has_value());
}

TEST(ScriptTabela, TextoNomesEFalhas) {
    const ScriptTabela s = MontaScriptTabela(
        "EST_PROD",
        {{"CD_EMP", SQL_SMALLINT, 5, 0}, {"Order", SQL_INTEGER, 10, 0}, {"DT_ALT", SQL_TYPE_TIMESTAMP, 0, 0}});
    ASSERT_TRUE(s.ok);
    // Names are lowered, and order is quoted because it is a reserved word that PostgreSQL would
    // refuse as a bare column name.
    EXPECT_EQ(s.texto, QStringLiteral("CREATE TABLE est_prod(cd_emp numeric(5,0) DEFAULT 0,\"order\" numeric(10,0) "
                                      "DEFAULT 0,dt_alt timestamp);"));
    // One column without a known type fails the whole script, and the message names that column.
    const ScriptTabela g = MontaScriptTabela("T", {{"ID", SQL_GUID, 36, 0}});
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.falha.contains(QStringLiteral("ID")));
    // A table without columns gives no script either.
    EXPECT_FALSE(MontaScriptTabela("T", {}).ok);
    // One schema prefix is accepted, two are not; blanks, semicolons, slashes and a leading digit
    // are refused too.
    EXPECT_TRUE(NomeTabelaValido("dbo.EST_PROD"));
    for (const char* ruim : {"", "a b", "x;drop table y", "../etc/passwd", "a.b.c", "1abc"})
        EXPECT_FALSE(NomeTabelaValido(QString::fromLatin1(ruim))) << ruim;
}

TEST(ScriptTabela, TabelaDeTodosOsTiposRodaNoPsql) {
    BancoTeste central{Modelo::Central, QStringLiteral("gsc")};
    BancoTeste destino{Modelo::Vazio, QStringLiteral("gsd")};
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    // Opened under the central name so that conexaoCentral() reaches this database.
    central.abre(NomeConexaoCentral);
    central.executa(QStringLiteral(
        "create table tipos_todos (c_smallint smallint, c_integer integer, c_bigint bigint, c_numeric numeric(12,2),"
        " c_real real, c_double double precision, c_bytea bytea, c_timestamp timestamp, c_date date,"
        " c_varchar varchar(40), c_char char(3), c_text text, \"select\" integer)"));
    // The table was created in lower case and is asked for in upper case, so the lookup must not
    // depend on case.
    const ScriptTabela s = GeraScriptTabela(conexaoCentral(), QStringLiteral("TIPOS_TODOS"));
    ASSERT_TRUE(s.ok) << s.falha.toStdString();
    EXPECT_TRUE(s.texto.startsWith(QStringLiteral("CREATE TABLE tipos_todos(c_smallint numeric(5,0) DEFAULT 0,")));
    EXPECT_TRUE(s.texto.contains(QStringLiteral("c_numeric numeric(12,2) DEFAULT 0,")));
    EXPECT_TRUE(s.texto.contains(QStringLiteral("c_bytea bytea,")));
    EXPECT_TRUE(s.texto.contains(QStringLiteral("c_varchar character varying(40),")));
    EXPECT_TRUE(s.texto.endsWith(QStringLiteral("\"select\" numeric(10,0) DEFAULT 0);")));

    destino.executa(s.texto);
    // c_smallint is left out on purpose so that its default fills it. The integer and bigint
    // maxima have 10 and 19 digits, just filling numeric(10,0) and numeric(19,0).
    destino.executa(QStringLiteral("insert into tipos_todos (c_integer, c_bigint, c_numeric, c_bytea, c_timestamp) "
                                   "values (2147483647, 9223372036854775807, 1234567.89, '\\x00ff', "
                                   "'2026-12-15 10:11:12')"));
    // A null operand would make the whole concatenation null, so the 0 in the result proves that
    // the default was applied.
    EXPECT_EQ(destino.valor("select c_numeric || '|' || c_integer || '|' || c_bigint || '|' || c_smallint || '|' || "
                            "encode(c_bytea, 'hex') from tipos_todos"),
              QStringLiteral("1234567.89|2147483647|9223372036854775807|0|00ff"));

    const ScriptTabela nenhuma = GeraScriptTabela(conexaoCentral(), QStringLiteral("nao_existe"));
    EXPECT_FALSE(nenhuma.ok);
    EXPECT_EQ(nenhuma.falha, QStringLiteral("Tabela nao_existe não encontrada no banco de dados."));
    // Closed here, while both test databases still exist, since their objects are destroyed only
    // at the end of the test.
    conexaoCentral().close();
}

TEST(ScriptTabela, ArquivoGravadoInteiro) {
    QTemporaryDir d;
    const QString caminho = d.filePath(QStringLiteral("EST_PROD.sql"));
    QFile antigo(caminho);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    // The old content is longer than the new, so any tail left behind would show in the
    // comparison.
    antigo.write("antigo, bem mais comprido que o novo texto");
    antigo.close();
    ASSERT_TRUE(GravaArquivoInteiro(caminho, QStringLiteral("CREATE TABLE est_prod(a timestamp);\n")));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("CREATE TABLE est_prod(a timestamp);\n"));
    // A missing folder makes the write fail; it is not created.
    EXPECT_FALSE(GravaArquivoInteiro(d.filePath(QStringLiteral("nao/existe/x.sql")), QStringLiteral("x")));
}
