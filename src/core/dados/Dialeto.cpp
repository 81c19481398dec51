/*
 * Produces the SQL text whose form changes from one database kind to another: date and time
 * literals, row limits, table locks, savepoints, identity-returning inserts and procedure calls.
 * The base class holds the common forms and each kind overrides what differs. Nothing here runs
 * those statements; callers receive text, and an empty text means there is nothing to run, because
 * the kind lacks the statement or a name was refused. dialetoCentral() chooses by the configured
 * kind and dialetoDe() by the name the driver reports; both go through one locked cache, so
 * callers share one object per kind.
 */
#include "core/dados/Dialeto.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QVariant>
#include <sql.h>
#include <sqlext.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/FormasSqlServer.h"
#include "core/interface/Relogio.h"

namespace tarimo {

// ---------------------------------------------------------------------------
// common parts

QString Dialeto::literalData(const QDate& data) const {
    // An invalid date formats to nothing, leaving just the two delimiters, such as '' or ##, which
    // ValorSql::vazio() is documented to count as empty.
    return delimitadorData() + data.toString(formatoData()) + delimitadorData();
}

// Real date types are taken by their exact type before any text is parsed, so QVariant's own
// conversions never decide the order of day and month.
QDate Dialeto::dataLida(const QVariant& lido) const {
    if (lido.metaType().id() == QMetaType::QDateTime)
        return lido.toDateTime().date();
    if (lido.metaType().id() == QMetaType::QDate)
        return lido.toDate();
    // A driver that hands the date over as text writes it in ISO order; a text
    // in the literal format ("MM/dd/yyyy" on SQL Server) is never read back,
    // since it could not be told apart from dd/MM/yyyy on days up to 12.
    const QString texto = lido.toString().trimmed();
    // The first ten characters drop a time of day: "2024-12-31 14:05:09" is read as 2024-12-31.
    // Text in another order gives an invalid QDate, which the caller has to test for.
    return QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
}

// The parts are SQL expressions and are joined as they stand, neither quoted nor checked. With the
// "||" operator, A and B become "A || B"; a single part comes back unchanged and an empty list
// gives "".
QString Dialeto::concatena(const QStringList& partes) const {
    return partes.join(QLatin1Char(' ') + operadorConcatenacao() + QLatin1Char(' '));
}

// Names cannot be bound as `?`, so the methods that paste one into a statement pass it through
// here first. Accepted are a plain name or one with a single prefix, such as "dbo.PEDIDO";
// "a.b.c", "a b" and quoted or bracketed names give "". Callers must treat "" as a refusal and
// build no statement from it. Trimming comes first because `$` would also match before a final
// line break.
QString Dialeto::limpaIdentificador(const QString& nome) {
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    const QString t = nome.trimmed();
    return valido.match(t).hasMatch() ? t : QString();
}

// `inicio` must end in a space, since the columns follow it directly. The pieces are pasted
// unchecked, so they must be program text with `?` for outside values, and parameters bind in the
// order columns, tables, condition, ordering. With "Select top 1 ", "A", "T", "B = ?" and a blank
// ordering the result is "Select top 1 A From T Where B = ?"; a blank piece drops its keyword too.
QString Dialeto::montaSelect(const QString& inicio, const QString& colunas, const QString& tabelas,
                             const QString& condicao, const QString& ordenacao) {
    QString s = inicio + colunas + QStringLiteral(" From ") + tabelas;
    if (!condicao.trimmed().isEmpty())
        s += QStringLiteral(" Where ") + condicao;
    if (!ordenacao.trimmed().isEmpty())
        s += QStringLiteral(" Order By ") + ordenacao;
    return s;
}

// The lock lasts until the transaction ends, so this only serves inside an open one. Kinds without
// this syntax override it.
QString Dialeto::travaTabela(const QString& tabela) const {
    const QString t = limpaIdentificador(tabela);
    return t.isEmpty() ? QString() : QStringLiteral("LOCK TABLE ") + t + QStringLiteral(" IN EXCLUSIVE MODE");
}

// Gives the statements to run first and then the select that reads the maximum. Both must run in
// the same transaction as the insert that uses the number; otherwise two sessions can read the
// same maximum and produce the same next code.
Dialeto::MaximoComTrava Dialeto::maximoComTrava(const QString& tabela, const QString& chave,
                                                const QString& condicao) const {
    const QString trava = travaTabela(tabela);
    const QString c = limpaIdentificador(chave);
    // An empty lock text means either a refused table name or a kind that does not lock, such as
    // Access. No select is handed out then, so the maximum is never read unlocked by this path.
    if (trava.isEmpty() || c.isEmpty())
        return {};
    QString s = QStringLiteral("SELECT MAX(") + c + QStringLiteral(") FROM ") + limpaIdentificador(tabela);
    if (!condicao.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + condicao;
    return {{trava}, s};
}

// Uses the ODBC call escape, which the driver translates to the database's own syntax. A name P
// with 3 parameters gives "{call P(?,?,?)}"; zero or a negative count gives "{call P()}".
QString Dialeto::chamadaProcedimento(const QString& procedimento, int quantidadeParametros) const {
    const QString p = limpaIdentificador(procedimento);
    if (p.isEmpty())
        return {};
    QStringList marcas;
    for (int i = 0; i < quantidadeParametros; ++i)
        marcas << QStringLiteral("?");
    return QStringLiteral("{call ") + p + QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QStringLiteral(")}");
}

// The three savepoint methods must be given the same name, and each answers "" for a name that
// limpaIdentificador() refuses.
QString Dialeto::criaPontoSalvamento(const QString& nome) const {
    const QString n = limpaIdentificador(nome);
    return n.isEmpty() ? QString() : QStringLiteral("SAVEPOINT ") + n;
}
QString Dialeto::voltaPontoSalvamento(const QString& nome) const {
    const QString n = limpaIdentificador(nome);
    return n.isEmpty() ? QString() : QStringLiteral("ROLLBACK TO SAVEPOINT ") + n;
}
// Releasing discards the savepoint but keeps the work done since it; the transaction stays open.
// Kinds without such a statement return "", which is not a failure.
QString Dialeto::liberaPontoSalvamento(const QString& nome) const {
    const QString n = limpaIdentificador(nome);
    return n.isEmpty() ? QString() : QStringLiteral("RELEASE SAVEPOINT ") + n;
}

namespace {

// For dialects that put the limit before the columns. Both results end in the space montaSelect()
// relies on; a limit of zero or less means no limit.
QString limiteTop(int limite) {
    return limite > 0 ? QStringLiteral("Select top %1 ").arg(limite) : QStringLiteral("Select ");
}

// For dialects that put the limit at the end. It must be added after the ordering, so that the
// rows kept are the first ones in that order.
QString fetchFirst(const QString& select, int limite) {
    return limite > 0 ? select + QStringLiteral(" FETCH FIRST %1 ROWS ONLY").arg(limite) : select;
}

// ---------------------------------------------------------------------------
class SqlServer : public Dialeto {
public:
    QString tipo() const override { return QStringLiteral("SQL SERVER"); }
    // Qt's format letters are case-sensitive: "MM" is the month, while "mm" would write minutes.
    // The same holds for the formats of the other kinds.
    QString formatoData() const override { return QStringLiteral("MM/dd/yyyy"); }
    QString instrucaoDataServidor() const override { return QStringLiteral("SELECT GETDATE()"); }
    bool literalSempreComDataInformada() const override { return true; }
    // The server's time is not read: the workstation's clock serves.
    QString literalHora(const QDateTime& momento, bool, bool bruto) const override {
        const QString h = momento.time().toString(QStringLiteral("HH:mm:ss"));
        return bruto ? h : delimitadorData() + h + delimitadorData();
    }
    QString operadorConcatenacao() const override { return QStringLiteral("+"); }
    QString select(const QString& colunas, const QString& tabelas, const QString& condicao,
                   const QString& ordenacao, int limite) const override {
        return montaSelect(limiteTop(limite), colunas, tabelas, condicao, ordenacao);
    }
    // Our connections run at READ COMMITTED; the level is set back to it so
    // that later statements of the session (and of a caller's transaction) are
    // not left reading uncommitted rows. No COMMIT: it would end the caller's
    // transaction.
    LeituraSemBloqueio leituraSemBloqueio(const QString& instrucao) const override {
        // The three parts are what runs before, the statement itself and what runs after. The
        // level belongs to the session, not to the statement, so the last part has to run even
        // when the select fails.
        return {{QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")},
                instrucao,
                {QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")}};
    }
    // SQL Server has no LOCK TABLE. A select of zero rows takes the exclusive table lock through
    // its hint without transferring data, and HOLDLOCK keeps it until the transaction ends.
    QString travaTabela(const QString& tabela) const override {
        const QString t = limpaIdentificador(tabela);
        return t.isEmpty() ? QString()
                           : QStringLiteral("SELECT TOP 0 * FROM ") + t + QStringLiteral(" WITH (TABLOCKX, HOLDLOCK)");
    }
    // The lock hint sits on the table of the select itself: the lock is taken
    // by the read and HOLDLOCK keeps it to the end of the transaction.
    MaximoComTrava maximoComTrava(const QString& tabela, const QString& chave,
                                  const QString& condicao) const override {
        const QString t = limpaIdentificador(tabela);
        const QString c = limpaIdentificador(chave);
        if (t.isEmpty() || c.isEmpty())
            return {};
        QString s = QStringLiteral("SELECT MAX(") + c + QStringLiteral(") FROM ") + t +
                    QStringLiteral(" WITH (TABLOCKX, HOLDLOCK)");
        if (!condicao.trimmed().isEmpty())
            s += QStringLiteral(" WHERE ") + condicao;
        // The list of preceding statements is empty because the select locks by itself. An empty
        // list with a select text is therefore a valid answer; only an empty select means refusal.
        return {{}, s};
    }
    // SCOPE_IDENTITY is only meaningful inside the batch that inserted.
    QString insereRetornandoIdentidade(const QString& insert, const QString& coluna) const override {
        const QString c = limpaIdentificador(coluna);
        if (c.isEmpty())
            return {};
        // NOCOUNT suppresses the insert's row count, so the identity is the first result the
        // driver delivers. The alias keeps only the part after the last dot, since an alias cannot
        // carry a prefix: "T.CD" becomes "CD".
        return QStringLiteral("SET NOCOUNT ON; ") + insert + QStringLiteral("; SELECT SCOPE_IDENTITY() AS ") +
               c.section(QLatin1Char('.'), -1);
    }
    QString criaPontoSalvamento(const QString& nome) const override {
        const QString n = limpaIdentificador(nome);
        return n.isEmpty() ? QString() : QStringLiteral("SAVE TRANSACTION ") + n;
    }
    QString voltaPontoSalvamento(const QString& nome) const override {
        const QString n = limpaIdentificador(nome);
        return n.isEmpty() ? QString() : QStringLiteral("ROLLBACK TRANSACTION ") + n;
    }
    // SQL Server has no release statement; a savepoint simply ends with its transaction.
    QString liberaPontoSalvamento(const QString&) const override { return {}; }
};

// MSDE speaks SQL Server, but its date literals are day first, its date is the
// workstation's and it has no time literal of its own.
class Msde final : public SqlServer {
public:
    QString tipo() const override { return QStringLiteral("MSDE"); }
    QString formatoData() const override { return QStringLiteral("dd/MM/yyyy"); }
    QString instrucaoDataServidor() const override { return {}; }
    bool literalSempreComDataInformada() const override { return false; }
    QString literalHora(const QDateTime&, bool, bool) const override { return {}; }
};

// ---------------------------------------------------------------------------
class Postgres final : public Dialeto {
public:
    QString tipo() const override { return QStringLiteral("POSTGRESQL"); }
    QString formatoData() const override { return QStringLiteral("yyyy-MM-dd"); }
    QString instrucaoDataServidor() const override { return QStringLiteral("SELECT Current_Date"); }
    bool literalSempreComDataInformada() const override { return true; }
    QString instrucaoHoraServidor() const override {
        // This mask and the Qt format in literalHoraLida() describe the same text, here
        // "2024-12-31 14:05:09", and must change together. If they differ the parse fails and the
        // time literal comes out empty.
        return QStringLiteral("SELECT to_char(current_timestamp, 'YYYY-MM-DD HH24:MI:SS')");
    }
    // Re-formatted from a parsed value, so only digits reach the statement.
    QString literalHoraLida(const QString& lido) const override {
        const QDateTime m = QDateTime::fromString(lido.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return m.isValid() ? literalHora(m, true, false) : QString();
    }
    // Writes date and time together and ignores both flags, so asking for the plain text still
    // gives a quoted literal.
    QString literalHora(const QDateTime& momento, bool, bool) const override {
        return delimitadorData() + momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + delimitadorData();
    }
    QString operadorConcatenacao() const override { return QStringLiteral("||"); }
    QString select(const QString& colunas, const QString& tabelas, const QString& condicao,
                   const QString& ordenacao, int limite) const override {
        QString s = montaSelect(QStringLiteral("Select "), colunas, tabelas, condicao, ordenacao);
        // LIMIT has to follow the ordering, hence the append after montaSelect() has finished.
        if (limite > 0)
            s += QStringLiteral(" LIMIT %1").arg(limite);
        return s;
    }
    // PostgreSQL never reads uncommitted rows: the plain statement runs.
    QString insereRetornandoIdentidade(const QString& insert, const QString& coluna) const override {
        // The insert becomes a statement that yields one row per inserted record, so it must be
        // run and read like a select to get the key.
        const QString c = limpaIdentificador(coluna);
        return c.isEmpty() ? QString() : insert + QStringLiteral(" RETURNING ") + c;
    }
    QString instrucaoTempoLimite(int segundos) const override {
        // statement_timeout counts in milliseconds: 500 seconds become 500000. Widening to 64 bits
        // before multiplying avoids overflow above 2147483 seconds. Negative values are raised to
        // 0, which PostgreSQL takes as no limit.
        return QStringLiteral("SET statement_timeout = %1").arg(qint64(qMax(0, segundos)) * 1000);
    }
    // After one failed statement PostgreSQL refuses the rest of the transaction until a rollback,
    // either whole or to a savepoint. Code that wants to survive a failure must set a savepoint
    // beforehand.
    bool falhaAbortaTransacao() const override { return true; }
};

// ---------------------------------------------------------------------------
class Oracle final : public Dialeto {
public:
    QString tipo() const override { return QStringLiteral("ORACLE"); }
    QString formatoData() const override { return QStringLiteral("dd/MM/yyyy"); }
    QString literalData(const QDate& data) const override {
        // One format is written in two notations: Qt's "dd/MM/yyyy" produces the text and Oracle's
        // 'dd/mm/yyyy' reads it back. Changing formatoData() alone would break the literal; naming
        // the mask also makes it independent of the session's date format.
        return QStringLiteral("TO_DATE('") + data.toString(formatoData()) + QStringLiteral("','dd/mm/yyyy')");
    }
    QString instrucaoDataServidor() const override {
        return QStringLiteral("Select TO_CHAR(SYSDATE, 'dd/mm/yyyy') FROM DUAL");
    }
    // The server's date query returns text made by TO_CHAR, day first, such as "31/12/2024". The
    // base version expects ISO order and would answer an invalid date.
    QDate dataLida(const QVariant& lido) const override {
        return QDate::fromString(lido.toString().trimmed(), formatoData());
    }
    QString instrucaoHoraServidor() const override {
        // Oracle ignores case in this mask, so "mI" means minutes. The result must keep matching
        // the Qt format that literalHoraLida() parses.
        return QStringLiteral("Select TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mI:ss') FROM DUAL");
    }
    QString literalHoraLida(const QString& lido) const override {
        const QDateTime m = QDateTime::fromString(lido.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return m.isValid() ? literalHora(m, true, false) : QString();
    }
    QString literalHora(const QDateTime& momento, bool, bool) const override {
        return QStringLiteral("TO_DATE('") + momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
               QStringLiteral("','dd/mm/yyyy hh24:mI:ss')");
    }
    QString operadorConcatenacao() const override { return QStringLiteral("||"); }
    QString select(const QString& colunas, const QString& tabelas, const QString& condicao,
                   const QString& ordenacao, int limite) const override {
        // The FETCH FIRST clause closes the statement, after any ordering.
        return fetchFirst(montaSelect(QStringLiteral("Select "), colunas, tabelas, condicao, ordenacao), limite);
    }
    // No dirty reads on Oracle: readers never wait on writers anyway.
    QString insereRetornandoIdentidade(const QString&, const QString&) const override { return {}; }
    // Oracle has no statement for releasing a savepoint, so there is nothing to run.
    QString liberaPontoSalvamento(const QString&) const override { return {}; }
};

// ---------------------------------------------------------------------------
class Db2 final : public Dialeto {
public:
    QString tipo() const override { return QStringLiteral("DB2"); }
    QString formatoData() const override { return QStringLiteral("yyyy-MM-dd"); }
    QString literalHora(const QDateTime& momento, bool, bool) const override {
        // Hours, minutes and seconds are separated by dots, as in '14.05.09'. The date of
        // `momento` is dropped.
        return delimitadorData() + momento.time().toString(QStringLiteral("HH.mm.ss")) + delimitadorData();
    }
    // "+" is arithmetic on DB2; its string operator is the double bar.
    QString operadorConcatenacao() const override { return QStringLiteral("||"); }
    QString select(const QString& colunas, const QString& tabelas, const QString& condicao,
                   const QString& ordenacao, int limite) const override {
        return fetchFirst(montaSelect(QStringLiteral("Select "), colunas, tabelas, condicao, ordenacao), limite);
    }
    // The isolation clause belongs to the statement alone.
    LeituraSemBloqueio leituraSemBloqueio(const QString& instrucao) const override {
        // WITH UR must be the last clause, so the instruction passed in has to be complete, with
        // its ordering and row limit already in place. Nothing needs restoring afterwards, which
        // is why the other two parts are empty.
        return {{}, instrucao + QStringLiteral(" WITH UR"), {}};
    }
    QString insereRetornandoIdentidade(const QString& insert, const QString& coluna) const override {
        const QString c = limpaIdentificador(coluna);
        // The insert runs nested inside the select, which reads the row as stored, generated key
        // included. The insert text must therefore not end in a semicolon. The prefix is cut from
        // the column because the outer select names only the insert's result.
        return c.isEmpty() ? QString()
                           : QStringLiteral("SELECT ") + c.section(QLatin1Char('.'), -1) +
                                 QStringLiteral(" FROM FINAL TABLE (") + insert + QLatin1Char(')');
    }
    QString criaPontoSalvamento(const QString& nome) const override {
        const QString s = Dialeto::criaPontoSalvamento(nome);
        // DB2 requires the cursor clause when a savepoint is set. The check for an empty text
        // keeps a refused name from turning into a stray clause.
        return s.isEmpty() ? s : s + QStringLiteral(" ON ROLLBACK RETAIN CURSORS");
    }
};

// ---------------------------------------------------------------------------
class Access final : public Dialeto {
public:
    // One class serves both Access kinds, so the name it was created with is kept for tipo() to
    // return.
    explicit Access(QString tipo) : tipo_(std::move(tipo)) {}
    QString tipo() const override { return tipo_; }
    QString delimitadorData() const override { return QStringLiteral("#"); }
    QString formatoData() const override { return QStringLiteral("MM/dd/yyyy"); }
    // Always the workstation's clock, whatever was given.
    QString literalHora(const QDateTime&, bool, bool) const override {
        return delimitadorData() + agora().time().toString(QStringLiteral("HH.mm.ss")) + delimitadorData();
    }
    QString operadorConcatenacao() const override { return QStringLiteral("&"); }
    QString select(const QString& colunas, const QString& tabelas, const QString& condicao,
                   const QString& ordenacao, int limite) const override {
        return montaSelect(limiteTop(limite), colunas, tabelas, condicao, ordenacao);
    }
    // Access files are only read here.
    QString travaTabela(const QString&) const override { return {}; }
    QString insereRetornandoIdentidade(const QString&, const QString&) const override { return {}; }
    QString criaPontoSalvamento(const QString&) const override { return {}; }
    QString voltaPontoSalvamento(const QString&) const override { return {}; }
    QString liberaPontoSalvamento(const QString&) const override { return {}; }

private:
    QString tipo_;
};

// Before the central connection was opened the kind is not known: standard
// SQL, the workstation's date, no time literal.
class Padrao final : public Dialeto {
public:
    QString tipo() const override { return {}; }
    QString formatoData() const override { return QStringLiteral("yyyy-MM-dd"); }
    QString literalHora(const QDateTime&, bool, bool) const override { return {}; }
    QString operadorConcatenacao() const override { return QStringLiteral("||"); }
    QString select(const QString& colunas, const QString& tabelas, const QString& condicao,
                   const QString& ordenacao, int limite) const override {
        return fetchFirst(montaSelect(QStringLiteral("Select "), colunas, tabelas, condicao, ordenacao), limite);
    }
    QString insereRetornandoIdentidade(const QString&, const QString&) const override { return {}; }
};

// Returns a reference that stays valid for the rest of the program: entries are never removed or
// replaced, and when the hash grows it moves the pointers, not the dialects they own.
const Dialeto& dialetoEmCache(const QString& tipo) {
    static QHash<QString, std::shared_ptr<Dialeto>> cache;
    static QMutex trava; // the batch's workers read dialects at the same time
    QMutexLocker guarda(&trava);
    const QString chave = tipo.toUpper();
    auto it = cache.find(chave);
    if (it == cache.end()) {
        // This runs with the mutex held, and the mutex is not recursive. Creating a dialect must
        // therefore never ask for a cached one, or the thread would block on itself.
        std::shared_ptr<Dialeto> d = criaDialeto(chave);
        if (!d)
            d = GemeoParaFormas(std::make_unique<Padrao>());
        it = cache.insert(chave, d);
    }
    return *it.value();
}

// The database a connection talks to, as the ODBC driver names it.
QString sgbdDaConexao(const QSqlDatabase& conexao) {
    if (!conexao.isOpen() || !conexao.driver())
        return {};
    const QVariant h = conexao.driver()->handle();
    // Only a handle stored as a plain pointer type is accepted. Other Qt drivers return handles of
    // their own types, and passing one of those to ODBC as a connection would be undefined.
    if (!h.isValid() || h.metaType() != QMetaType::fromType<void*>())
        return {};
    // The variant holds the handle by value, so constData() points to the handle and has to be
    // dereferenced once.
    SQLHDBC hdbc = *static_cast<SQLHDBC const*>(h.constData());
    if (!hdbc)
        return {};
    SQLCHAR nome[128] = {};
    SQLSMALLINT tamanho = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(hdbc, SQL_DBMS_NAME, nome, sizeof nome, &tamanho)))
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(nome)).toUpper();
}

} // namespace

namespace {
// Compares whole names, ignoring case, and answers null for a kind it does not know. A new kind
// needs its branch here, and one in dialetoDe() if it must be recognised from an open connection.
std::unique_ptr<Dialeto> criaDialetoProprio(const QString& tipoBanco) {
    const QString t = tipoBanco.toUpper();
    if (t == QLatin1String("SQL SERVER"))
        return std::make_unique<SqlServer>();
    if (t == QLatin1String("MSDE"))
        return std::make_unique<Msde>();
    if (t == QLatin1String("POSTGRESQL"))
        return std::make_unique<Postgres>();
    if (t == QLatin1String("ORACLE"))
        return std::make_unique<Oracle>();
    if (t == QLatin1String("DB2"))
        return std::make_unique<Db2>();
    if (t == QLatin1String("ACCESS97") || t == QLatin1String("ACCESS2000"))
        return std::make_unique<Access>(t);
    return nullptr;
}
} // namespace

std::unique_ptr<Dialeto> criaDialeto(const QString& tipoBanco) {
    // While the SQL Server forms are collected, a twin that answers the same.
    return GemeoParaFormas(criaDialetoProprio(tipoBanco));
}

// The kind is read again on each call, so the answer follows a change of estado().tipoBanco. A
// reference kept from before such a change still points to the previous dialect.
const Dialeto& dialetoCentral() { return dialetoEmCache(estado().tipoBanco); }

const Dialeto& dialetoPostgres() { return dialetoEmCache(QStringLiteral("POSTGRESQL")); }

const Dialeto& dialetoDe(const QSqlDatabase& conexao) {
    // The central connection is settled by its configured kind before the driver is asked. This
    // works while it is still closed, and it is the only way to get the MSDE rules here, since no
    // reported name leads to them below.
    if (conexao.connectionName() == nomeConexaoCentral())
        return dialetoCentral();
    const QString sgbd = sgbdDaConexao(conexao);
    // Drivers add words around the product name, as in "MICROSOFT SQL SERVER", so the tests look
    // for a part of the text instead of comparing it whole.
    if (sgbd.contains(QLatin1String("SQL SERVER")))
        return dialetoEmCache(QStringLiteral("SQL SERVER"));
    if (sgbd.contains(QLatin1String("ORACLE")))
        return dialetoEmCache(QStringLiteral("ORACLE"));
    if (sgbd.contains(QLatin1String("DB2")))
        return dialetoEmCache(QStringLiteral("DB2"));
    // The reported name is not used to tell the Access versions apart. Either would do for
    // building statements, as both kinds share one class and differ only in what tipo() returns.
    if (sgbd.contains(QLatin1String("ACCESS")))
        return dialetoEmCache(QStringLiteral("ACCESS2000"));
    // the stores' databases, and any connection not yet open
    return dialetoPostgres();
}

} // namespace tarimo
