// What each database kind gets written: literals, row limits, reads without
// locks, locks, calls, identities, time limits and savepoints. SQL Server is
// not reachable from the tests, so its statements are checked here as text.
#include <QDate>
#include <gtest/gtest.h>

#include "core/dados/Dialeto.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Relogio.h"

using namespace tarimo;

namespace {

// Pins the exact SQL text that each database kind produces, so a changed space or keyword fails a
// test. The tests build a dialect by type name through this helper, which reports an unknown type
// by that name, and then compare one produced string at a time. An empty string is a meaningful
// answer: that kind has no such statement, or the input was refused. Two pieces of global state
// are touched: the installed clock, swapped and put back inside the literals test, and
// estado().tipoBanco, which the last test leaves cleared.
std::unique_ptr<Dialeto> dialeto(const char* tipo) {
    auto d = criaDialeto(QString::fromLatin1(tipo));
    EXPECT_TRUE(d) << tipo;
    return d;
}

// Returns the same moment on each call, so a literal taken from the workstation's clock has a
// predictable text.
class RelogioParado final : public Relogio {
public:
    explicit RelogioParado(QDateTime m) : m_(std::move(m)) {}
    QDateTime agora() override { return m_; }
    void cedeInterface() override {}

private:
    QDateTime m_;
};

// One row per type. The two time columns differ in the last argument of literalHora: false gives
// horaDada, true gives horaDadaBruta.
struct CasoLiteral {
    const char* tipo;
    const char* data;         // 31/12/2024
    const char* horaDada;     // 14:05:09 on the workstation's 2024-12-31
    const char* horaDadaBruta;
};

} // namespace

TEST(Dialeto, FabricaReconheceOsTiposSemDistinguirCaixa) {
    for (const char* t : {"SQL SERVER", "sql server", "MSDE", "ORACLE", "POSTGRESQL", "postgresql", "DB2",
                          "ACCESS97", "ACCESS2000"})
        EXPECT_TRUE(criaDialeto(QString::fromLatin1(t))) << t;
    // The match ignores case but not spacing: "SQLSERVER" without its space is refused like an
    // unknown kind, and the factory answers null.
    for (const char* t : {"SQLSERVER", "", "MYSQL"})
        EXPECT_FALSE(criaDialeto(QString::fromLatin1(t))) << t;
}

TEST(Dialeto, LiteraisDeDataEHoraDeCadaTipo) {
    // Access ignores the time given and always writes the workstation's clock.
    auto anterior = instalaRelogio(std::make_unique<RelogioParado>(QDateTime(QDate(2024, 12, 31), QTime(8, 1, 2))));
    // In the rows below only SQL Server loses its quotes in the last column. MSDE has no time
    // literal at all, and it writes the day first where SQL Server writes the month first. The
    // Access rows show 08.01.02, the stopped clock, not 14:05:09.
    const CasoLiteral casos[] = {
        {"SQL SERVER", "'12/31/2024'", "'14:05:09'", "14:05:09"},
        {"MSDE", "'31/12/2024'", "", ""},
        {"POSTGRESQL", "'2024-12-31'", "'2024-12-31 14:05:09'", "'2024-12-31 14:05:09'"},
        {"ORACLE", "TO_DATE('31/12/2024','dd/mm/yyyy')", "TO_DATE('31/12/2024 14:05:09','dd/mm/yyyy hh24:mI:ss')",
         "TO_DATE('31/12/2024 14:05:09','dd/mm/yyyy hh24:mI:ss')"},
        {"DB2", "'2024-12-31'", "'14.05.09'", "'14.05.09'"},
        {"ACCESS97", "#12/31/2024#", "#08.01.02#", "#08.01.02#"},
        {"ACCESS2000", "#12/31/2024#", "#08.01.02#", "#08.01.02#"},
    };
    // The time differs from the stopped clock's on purpose, so each row proves which of the two
    // its type used.
    const QDateTime momento(QDate(2024, 12, 31), QTime(14, 5, 9));
    for (const CasoLiteral& c : casos) {
        auto d = dialeto(c.tipo);
        EXPECT_EQ(d->literalData(QDate(2024, 12, 31)), QString::fromLatin1(c.data)) << c.tipo;
        EXPECT_EQ(d->literalHora(momento, true, false), QString::fromLatin1(c.horaDada)) << c.tipo;
        EXPECT_EQ(d->literalHora(momento, true, true), QString::fromLatin1(c.horaDadaBruta)) << c.tipo;
    }
    // The clock is global to the process. Without handing the previous one back, later tests would
    // go on reading 08:01:02 on 2024-12-31.
    instalaRelogio(std::move(anterior));
}

TEST(Dialeto, DataEHoraDoServidorSoOndeOTipoTemLeitura) {
    EXPECT_EQ(dialeto("SQL SERVER")->instrucaoDataServidor(), QStringLiteral("SELECT GETDATE()"));
    EXPECT_TRUE(dialeto("SQL SERVER")->instrucaoHoraServidor().isEmpty()); // workstation clock
    EXPECT_EQ(dialeto("POSTGRESQL")->instrucaoDataServidor(), QStringLiteral("SELECT Current_Date"));
    EXPECT_EQ(dialeto("ORACLE")->instrucaoDataServidor(),
              QStringLiteral("Select TO_CHAR(SYSDATE, 'dd/mm/yyyy') FROM DUAL"));
    // For these types there is no server date to ask for, and the empty text says so.
    for (const char* t : {"MSDE", "DB2", "ACCESS97"})
        EXPECT_TRUE(dialeto(t)->instrucaoDataServidor().isEmpty()) << t;

    // What the server answered is re-formatted, never pasted: garbage gives nothing.
    EXPECT_EQ(dialeto("POSTGRESQL")->literalHoraLida(QStringLiteral("2024-12-31 23:59:58")),
              QStringLiteral("'2024-12-31 23:59:58'"));
    // The text does not parse as a timestamp, so nothing of it reaches a statement and the result
    // is empty.
    EXPECT_EQ(dialeto("POSTGRESQL")->literalHoraLida(QStringLiteral("x'; drop table t; --")), QString());
    EXPECT_EQ(dialeto("ORACLE")->literalHoraLida(QStringLiteral("31/12/2024 23:59:58")),
              QStringLiteral("TO_DATE('31/12/2024 23:59:58','dd/mm/yyyy hh24:mI:ss')"));
    // Reads the same dd/mm/yyyy form that Oracle's TO_CHAR in instrucaoDataServidor asks for. The
    // two formats must change together.
    EXPECT_EQ(dialeto("ORACLE")->dataLida(QStringLiteral("31/12/2024")), QDate(2024, 12, 31));
}

TEST(Dialeto, LimiteDeLinhasNoLugarDeCadaTipo) {
    // The arguments of select in order: columns, table, condition, ordering; the row limit comes
    // last, as a number.
    const QString c = QStringLiteral("A, B"), t = QStringLiteral("T"), w = QStringLiteral("A = ?"),
                  o = QStringLiteral("B");
    // The limit sits before the columns for SQL Server and Access, and after the ordering for the
    // other kinds checked here.
    EXPECT_EQ(dialeto("SQL SERVER")->select(c, t, w, o, 1), QStringLiteral("Select top 1 A, B From T Where A = ? Order By B"));
    // An empty condition, an empty ordering and a limit of 0 each drop their whole clause, leaving
    // no stray keyword or space.
    EXPECT_EQ(dialeto("SQL SERVER")->select(c, t, QString(), QString(), 0), QStringLiteral("Select A, B From T"));
    EXPECT_EQ(dialeto("ACCESS2000")->select(c, t, w, o, 1), QStringLiteral("Select top 1 A, B From T Where A = ? Order By B"));
    EXPECT_EQ(dialeto("POSTGRESQL")->select(c, t, w, o, 1), QStringLiteral("Select A, B From T Where A = ? Order By B LIMIT 1"));
    EXPECT_EQ(dialeto("ORACLE")->select(c, t, w, o, 1),
              QStringLiteral("Select A, B From T Where A = ? Order By B FETCH FIRST 1 ROWS ONLY"));
    // With no ordering, the limit follows the condition directly.
    EXPECT_EQ(dialeto("DB2")->select(c, t, w, QString(), 5), QStringLiteral("Select A, B From T Where A = ? FETCH FIRST 5 ROWS ONLY"));
}

TEST(Dialeto, LeituraSemBloqueioNaoConfirmaENaoDeixaOIsolamentoMudado) {
    const QString s = QStringLiteral("Select A From T");
    const auto sql = dialeto("SQL SERVER")->leituraSemBloqueio(s);
    // This setting stays on the session after the read, so it has to come in a pair: antes lowers
    // the isolation and depois puts READ COMMITTED back. Without the second, later reads on the
    // same connection would also see uncommitted rows.
    EXPECT_EQ(sql.antes, QStringList{QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")});
    EXPECT_EQ(sql.instrucao, s);
    EXPECT_EQ(sql.depois, QStringList{QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")});
    // The semicolon matters: "READ COMMITTED" itself contains "COMMIT", so a search for the bare
    // word would fail on the correct text.
    for (const QString& p : sql.antes + sql.depois)
        EXPECT_FALSE(p.contains(QLatin1String("COMMIT;"), Qt::CaseInsensitive)) << p.toStdString();

    // WITH UR applies to the one statement it ends, so there is nothing to set before or restore
    // after.
    const auto db2 = dialeto("DB2")->leituraSemBloqueio(s);
    EXPECT_EQ(db2.instrucao, s + QStringLiteral(" WITH UR"));
    EXPECT_TRUE(db2.antes.isEmpty() && db2.depois.isEmpty());
    // These kinds run the read exactly as given, with no statements around it.
    for (const char* t : {"POSTGRESQL", "ORACLE", "ACCESS2000"}) {
        const auto p = dialeto(t)->leituraSemBloqueio(s);
        EXPECT_EQ(p.instrucao, s) << t;
        EXPECT_TRUE(p.antes.isEmpty() && p.depois.isEmpty()) << t;
    }
}

TEST(Dialeto, TravaChamadaIdentidadeEConcatenacao) {
    // TOP 0 brings back no rows; the statement is run for its hints. TABLOCKX takes the whole
    // table exclusively and HOLDLOCK keeps it until the transaction ends, so it has to run inside
    // one.
    EXPECT_EQ(dialeto("SQL SERVER")->travaTabela(QStringLiteral("GLB_FRMS")),
              QStringLiteral("SELECT TOP 0 * FROM GLB_FRMS WITH (TABLOCKX, HOLDLOCK)"));
    // PostgreSQL's EXCLUSIVE mode blocks writers but still lets plain SELECTs read the table.
    EXPECT_EQ(dialeto("POSTGRESQL")->travaTabela(QStringLiteral("glb_frms")),
              QStringLiteral("LOCK TABLE glb_frms IN EXCLUSIVE MODE"));
    // No lock statement exists for this type, so the caller must expect an empty text here.
    EXPECT_TRUE(dialeto("ACCESS2000")->travaTabela(QStringLiteral("T")).isEmpty());
    // only plain names reach the statement
    EXPECT_TRUE(dialeto("POSTGRESQL")->travaTabela(QStringLiteral("t; drop table x")).isEmpty());

    // One question mark per argument: 2 gives (?,?), and 0 below still gives the empty
    // parentheses. A name with a schema, such as dbo.P, is accepted.
    EXPECT_EQ(dialeto("SQL SERVER")->chamadaProcedimento(QStringLiteral("SP_CONSOLIDA"), 2),
              QStringLiteral("{call SP_CONSOLIDA(?,?)}"));
    EXPECT_EQ(dialeto("POSTGRESQL")->chamadaProcedimento(QStringLiteral("dbo.P"), 0), QStringLiteral("{call dbo.P()}"));

    const QString ins = QStringLiteral("Insert Into T(A) Values (?)");
    // NOCOUNT suppresses the insert's row count, which would otherwise arrive ahead of the
    // identity. SCOPE_IDENTITY ignores identities generated by triggers, unlike @@IDENTITY.
    EXPECT_EQ(dialeto("SQL SERVER")->insereRetornandoIdentidade(ins, QStringLiteral("ID")),
              QStringLiteral("SET NOCOUNT ON; Insert Into T(A) Values (?); SELECT SCOPE_IDENTITY() AS ID"));
    EXPECT_EQ(dialeto("POSTGRESQL")->insereRetornandoIdentidade(ins, QStringLiteral("id")),
              QStringLiteral("Insert Into T(A) Values (?) RETURNING id"));
    // DB2 wraps the insert inside a select, so the insert must come in without a closing
    // semicolon.
    EXPECT_EQ(dialeto("DB2")->insereRetornandoIdentidade(ins, QStringLiteral("ID")),
              QStringLiteral("SELECT ID FROM FINAL TABLE (Insert Into T(A) Values (?))"));
    // Oracle offers no such statement here; an empty text means the new identity has to be found
    // another way.
    EXPECT_TRUE(dialeto("ORACLE")->insereRetornandoIdentidade(ins, QStringLiteral("ID")).isEmpty());

    const QStringList partes{QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(dialeto("SQL SERVER")->concatena(partes), QStringLiteral("A + B"));
    EXPECT_EQ(dialeto("ACCESS97")->concatena(partes), QStringLiteral("A & B"));
    EXPECT_EQ(dialeto("POSTGRESQL")->concatena(partes), QStringLiteral("A || B"));
    EXPECT_EQ(dialeto("ORACLE")->concatena(partes), QStringLiteral("A || B"));
}

TEST(Dialeto, TempoLimiteEPontosDeSalvamento) {
    // The argument is in seconds and PostgreSQL counts in milliseconds: 500 * 1000 = 500000. Zero,
    // on the next line, turns the limit off.
    EXPECT_EQ(dialeto("POSTGRESQL")->instrucaoTempoLimite(500), QStringLiteral("SET statement_timeout = 500000"));
    EXPECT_EQ(dialeto("POSTGRESQL")->instrucaoTempoLimite(0), QStringLiteral("SET statement_timeout = 0"));
    EXPECT_TRUE(dialeto("SQL SERVER")->instrucaoTempoLimite(500).isEmpty());

    // After a failed statement PostgreSQL refuses further work in the transaction until a
    // rollback, either whole or to a savepoint. Code that wants to continue after an error must
    // therefore create the savepoint first.
    EXPECT_TRUE(dialeto("POSTGRESQL")->falhaAbortaTransacao());
    EXPECT_FALSE(dialeto("SQL SERVER")->falhaAbortaTransacao());
    EXPECT_EQ(dialeto("SQL SERVER")->criaPontoSalvamento(QStringLiteral("p1")), QStringLiteral("SAVE TRANSACTION p1"));
    EXPECT_EQ(dialeto("SQL SERVER")->voltaPontoSalvamento(QStringLiteral("p1")),
              QStringLiteral("ROLLBACK TRANSACTION p1"));
    EXPECT_EQ(dialeto("POSTGRESQL")->voltaPontoSalvamento(QStringLiteral("p1")),
              QStringLiteral("ROLLBACK TO SAVEPOINT p1"));
}

TEST(Dialeto, CentralSegueOTipoDoEstado) {
    // The state may hold any case, while tipo() answers in upper case. The type changes between
    // calls, so the central dialect has to follow the state rather than keep its first answer.
    estado().tipoBanco = QStringLiteral("sql server");
    EXPECT_EQ(dialetoCentral().tipo(), QStringLiteral("SQL SERVER"));
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    EXPECT_EQ(dialetoCentral().tipo(), QStringLiteral("POSTGRESQL"));
    estado().tipoBanco.clear();
    // With no type set there is still a usable dialect, and its date literal has the year first,
    // as PostgreSQL's does.
    EXPECT_EQ(dialetoCentral().literalData(QDate(2024, 1, 2)), QStringLiteral("'2024-01-02'"));
}
