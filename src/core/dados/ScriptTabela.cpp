#include "core/dados/ScriptTabela.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlField>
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

const QRegularExpression& identificador() {
    static const QRegularExpression r(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    return r;
}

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

std::optional<QString> TipoPostgres(const ColunaCatalogo& c) {
    switch (c.tipoOdbc) {
    case SQL_BIT:
        return QStringLiteral("numeric(1,0)");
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
        if (c.tamanho <= 0 || c.tamanho > 1000)
            return QStringLiteral("numeric DEFAULT 0"); // no declared precision: unconstrained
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

QString NomeNoScript(const QString& nome) {
    const QString minusculo = nome.toLower();
    if (identificador().match(minusculo).hasMatch() && !reservadas().contains(minusculo))
        return minusculo;
    QString q = minusculo;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool NomeTabelaValido(const QString& nome) {
    static const QRegularExpression r(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return r.match(nome).hasMatch();
}

ScriptTabela MontaScriptTabela(const QString& tabela, const QList<ColunaCatalogo>& colunas) {
    ScriptTabela s;
    if (colunas.isEmpty()) {
        s.falha = QStringLiteral("Tabela %1 não encontrada no banco de dados.").arg(tabela);
        return s;
    }
    QStringList nomeTabela;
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
    texto.chop(1);
    texto += QStringLiteral(");");
    s.ok = true;
    s.texto = texto;
    return s;
}

ScriptTabela GeraScriptTabela(QSqlDatabase conexao, const QString& tabela) {
    const QString nome = tabela.trimmed();
    if (!NomeTabelaValido(nome)) {
        ScriptTabela s;
        s.falha = QStringLiteral("Nome de tabela inválido: %1").arg(tabela);
        return s;
    }
    // the catalogue is asked for the name as the database keeps it
    QString noCatalogo;
    // catalogue look-ups are requests to the database too: they go to the log
    RegistraInstrucao(QStringLiteral("SQLTables (tabelas do catálogo)"));
    for (const QString& t : conexao.tables(QSql::Tables)) {
        if (t.compare(nome, Qt::CaseInsensitive) == 0 ||
            t.section(QLatin1Char('.'), -1).compare(nome.section(QLatin1Char('.'), -1), Qt::CaseInsensitive) == 0) {
            noCatalogo = t;
            break;
        }
    }
    QList<ColunaCatalogo> colunas;
    if (!noCatalogo.isEmpty()) {
        RegistraInstrucao(QStringLiteral("SQLColumns (colunas do catálogo) ") + noCatalogo);
        const QSqlRecord r = conexao.record(noCatalogo);
        for (int i = 0; i < r.count(); ++i) {
            const QSqlField f = r.field(i);
            colunas << ColunaCatalogo{f.name(), f.typeID(), f.length(), f.precision()};
        }
    }
    return MontaScriptTabela(nome, colunas);
}

QString PastaScripts() {
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QDir(documentos).exists())
        return documentos;
    return QDir::homePath();
}

bool GravaArquivoInteiro(const QString& caminho, const QString& texto, QString* erro) {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit()) {
        if (erro)
            *erro = MotivoArquivo(f, true);
        return false;
    }
    return true;
}

} // namespace tarimo
