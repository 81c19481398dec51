// The generic statements against the real PostgreSQL: what they build, what
// they bind, how they fail, and what they do when the connection breaks.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Relogio.h"
#include "core/dados/Transacao.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Returns the same instant on each call, so that date literals and log lines can be compared with
// fixed text such as 31/12/2024 14:05:09. Tests put it in place with instalaRelogio, keep the
// clock that call hands back and install that one again at the end.
class RelogioParado final : public Relogio {
public:
    explicit RelogioParado(QDateTime m) : m_(std::move(m)) {}
    QDateTime agora() override { return m_; }
    void cedeInterface() override {}

private:
    QDateTime m_;
};

// Gives a test its own BancoTeste and an open central connection to it. Some tests change
// estado().tipoBanco, so SetUp writes it again before the connection is opened.
class DadosPg : public ::testing::Test {
protected:
    // As a member it is built before SetUp runs and destroyed after TearDown, so TearDown can
    // still close the connections while the test database object exists.
    BancoTeste banco{Modelo::Vazio, QStringLiteral("dados")};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        banco.abre(NomeConexaoCentral);
    }
    // Closes both connections whichever the test used; the store one is opened by only some of the
    // tests.
    void TearDown() override {
        conexaoCentral().close();
        conexaoLoja().close();
    }
    // The backend of a connection, ended from outside as a network cut would.
    void derruba(const QSqlDatabase& conexao) {
        // The session is asked for its own pid, and q is finished before the session is ended
        // through banco. The QSqlDatabase stays as it was and finds out about the loss on its next
        // statement. The ASSERT leaves only this helper, not the test that called it.
        QSqlQuery q(conexao);
        ASSERT_TRUE(q.exec(QStringLiteral("select pg_backend_pid()")) && q.next());
        const QString pid = q.value(0).toString();
        q.finish();
        banco.executa(QStringLiteral("select pg_terminate_backend(%1);").arg(pid));
    }
    // Brings the value back as text, so expectations compare with "1" and not with 1. It reads
    // through banco and not through the statements being tested.
    QString valor(const QString& sql) { return banco.valor(sql); }
};

// The central connection opened the way the windows open it (configuration
// file and data source), so that a lost connection can be opened again.
class DadosPgReconexao : public DadosPg {
protected:
    PastaWindowsTeste pasta;
    FonteDadosTeste fonte;

    // Does not call DadosPg::SetUp, which would open the connection straight through banco and
    // leave no configuration to open it again from. The order matters: the data source must be
    // registered and the file written and closed before AbreConexao reads them.
    void SetUp() override {
        const ServidorTeste s = servidorTeste();
        // unique per test (unixODBC caches data sources), at most 32 characters
        const QString dsn = QStringLiteral("TC_") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
        // Ties the new data source name to this test's database; the same name goes into the file
        // below as "Arquivo Dados".
        fonte.adiciona(dsn, banco.nome());
        QFile ini(pasta.ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Banco de Dados]\r\nNome=POSTGRESQL\r\nServidor=%1\r\nArquivo Dados=%2\r\n"
                                 "User Name=%3\r\nPassword=\r\nConexao=0\r\n")
                      .arg(s.host, dsn, s.usuario)
                      .toUtf8());
        // Closing flushes what was written; until then AbreConexao could find the file empty.
        ini.close();
        ASSERT_TRUE(AbreConexao(conexaoCentral()));
        estado().cdEmp = 1;
    }
    // Goes through ExecutaConsulta, so it also exercises the program's own handling of a lost
    // connection. Two calls giving different numbers were answered by different sessions. EXPECT
    // is used because gtest's ASSERT cannot stand in a function that returns a value.
    qint64 pidCentral() {
        ResultadoSql r;
        EXPECT_TRUE(ExecutaConsulta(r, QStringLiteral("select pg_backend_pid()")));
        r.next();
        return r.value(0).toLongLong();
    }
};

} // namespace

// ---------------------------------------------------------------------------
// statements built and values bound

TEST_F(DadosPg, InsertEscreveSoAsColunasComValorEAColunaZeroSempre) {
    banco.executa(QStringLiteral("create table t (a int, b int default 5, c varchar(40), d varchar(10) default 'padrao',"
                                 " e date, f varchar(10) default 'f');"));

    // The null QVariant for b removes both the column and its placeholder, so the table default 5
    // applies. Writing NULL there would have overridden the default. Column d is not named at all
    // and gets 'padrao' the same way.
    ASSERT_TRUE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                               {7, QVariant(), QStringLiteral("texto")}));
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("Insert Into t(a,c) Values (?,?)"));
    EXPECT_EQ(valor(QStringLiteral("select a||'|'||b||'|'||c||'|'||d from t")), QStringLiteral("7|5|texto|padrao"));

    // every form of "empty" is left out; a null column 0 is still written;
    // a date expression goes in as the dialect's literal; text is bound as is
    const QString malicioso = QStringLiteral("x'); drop table t; --");
    // Six columns go in and three come out. Column a is null but is column 0, so NULL is written
    // into the text; b ("''"), d (null text) and f ("##") count as empty and fall back to 5,
    // 'padrao' and 'f'. Only c becomes a placeholder, because the date expression is already SQL.
    ASSERT_TRUE(Executa_Insert(QStringLiteral("t"),
                               {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                QStringLiteral("e"), QStringLiteral("f")},
                               {ValorSql::nulo(), QStringLiteral("''"), malicioso, QString(),
                                ValorSql::expressao(DataServidor(QDate(2024, 12, 31))), QStringLiteral("##")}));
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("Insert Into t(a,c,e) Values (NULL,?,'2024-12-31')"));
    // The coalesce is needed because in PostgreSQL joining a null with || makes the whole text
    // null. The condition picks this second row, as the first one has a = 7.
    EXPECT_EQ(valor(QStringLiteral("select coalesce(a::text,'nulo')||'|'||b||'|'||c||'|'||d||'|'||e||'|'||f "
                                   "from t where a is null")),
              QStringLiteral("nulo|5|") + malicioso + QStringLiteral("|padrao|2024-12-31|f"));
}

TEST_F(DadosPg, UpdateEscreveTodosOsParesEDepoisAsCondicoes) {
    banco.executa(QStringLiteral("create table t (a int, b int, c varchar(10)); insert into t values (7, 1, 'x'), (8, 1, 'y');"));
    // Unlike the insert, a null here is written: c = NULL clears the column and is not left out.
    // The bound values follow the order of the placeholders, first those of the SET and then those
    // of the condition, so 9 goes to b and 7 to a. Row 8 must come out untouched.
    ASSERT_TRUE(Executa_Update(QStringLiteral("t"), {QStringLiteral("b"), QStringLiteral("c")}, {9, ValorSql::nulo()},
                               QStringLiteral("a = ?"), false, {7}));
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("UPDATE t SET b = ?,c = NULL Where a = ?"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(a||':'||b||':'||coalesce(c,'-'), ',' order by a) from t")),
              QStringLiteral("7:9:-,8:1:y"));

    // The condition's value is bound as in the update. Of rows 7 and 8 only 8 goes, so one row is
    // left.
    ASSERT_TRUE(Executa_Delete(QStringLiteral("t"), QStringLiteral("a = ?"), 0, {8}));
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("DELETE FROM t WHERE a = ?"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from t")), QStringLiteral("1"));
}

TEST_F(DadosPg, ProximoCodigoComecaEmUmEPassaAFalhaAoChamador) {
    banco.executa(QStringLiteral("create table t (cd int, grupo int, vlr numeric(9,0));"));
    // The next code is the column's maximum plus one. Over no rows the maximum is null and the
    // result is 1, as here with an empty table and below with grupo 9. With 41 and 3 stored the
    // answer is 42, while the condition grupo = 2 sees only the 3 and gives 4.
    EXPECT_EQ(ProximoCodigo(QStringLiteral("t"), QStringLiteral("cd")), 1);
    banco.executa(QStringLiteral("insert into t values (41, 1, 41), (3, 2, 3);"));
    EXPECT_EQ(ProximoCodigo(QStringLiteral("t"), QStringLiteral("cd")), 42);
    EXPECT_EQ(ProximoCodigo(QStringLiteral("t"), QStringLiteral("cd"), QStringLiteral("grupo = ?"), false, {2}), 4);
    EXPECT_EQ(ProximoCodigo(QStringLiteral("t"), QStringLiteral("cd"), QStringLiteral("grupo = ?"), false, {9}), 1);
    EXPECT_EQ(ProximoCodigo(QStringLiteral("t"), QStringLiteral("vlr")), 42); // NUMERIC read exactly
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("SELECT Max(vlr) as UltCod FROM t"));

    Falha falha;
    // When the caller passes a Falha, the error goes into it and neither the error window nor a
    // message appears. The 0 returned cannot be confused with the 1 that an empty table gives.
    EXPECT_EQ(ProximoCodigo(QStringLiteral("nao_existe"), QStringLiteral("cd"), QString(), false, {}, &falha), 0);
    EXPECT_EQ(falha.codigo, CodigoFalha::Sintaxe);
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
}

TEST_F(DadosPg, SelectComInstrucaoCompletaIgnoraAsPartesEComPartesLimitaAUmaLinha) {
    banco.executa(QStringLiteral("create table t (a int, n numeric(12,2)); insert into t values (7, 1234.56), (8, 0.10), (9, 1);"));
    ResultadoSql r;
    // The table, column, condition and order given here do not exist, so the call would fail if
    // any of them reached the server. The argument after the statement is true, which below adds
    // LIMIT 1 to a statement built from parts; a complete statement stays as written and returns
    // both rows, 7 and 8.
    ASSERT_TRUE(Executa_Select(r, QStringLiteral("nao_existe"), QStringLiteral("x"), QStringLiteral("y = 1"),
                               QStringLiteral("z"), false, false, QStringLiteral("select a, n from t where a <= ? order by a"),
                               true, ConexaoEscolhaCentral, {8}));
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("select a, n from t where a <= ? order by a"));
    ASSERT_EQ(r.size(), 2);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(QStringLiteral("N")).toString(), QStringLiteral("1234.56")); // exact, by name in any case
    ASSERT_TRUE(r.next());
    // The scale of numeric(12,2) survives: a value that had passed through a double would print as
    // 0.1.
    EXPECT_EQ(r.value(1).toString(), QStringLiteral("0.10"));
    EXPECT_FALSE(r.next());

    // Rows 8 and 9 satisfy a > 7, yet one comes back, because the limit is part of the statement
    // sent.
    ASSERT_TRUE(Executa_Select(r, QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("a > ?"), QStringLiteral("a"),
                               false, false, QString(), true, ConexaoEscolhaCentral, {7}));
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("Select a From t Where a > ? Order By a LIMIT 1"));
    EXPECT_EQ(r.size(), 1);
    // False means "no row" as well as "failed". Here the statement ran and found nothing, so
    // executado() is true and no window appears; a caller that must tell the two apart has to ask
    // executado().
    EXPECT_FALSE(Executa_Select(r, QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("a > ?"), QString(), false,
                                false, QString(), false, ConexaoEscolhaCentral, {100}));
    EXPECT_TRUE(r.executado());
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}

TEST_F(DadosPg, LeituraSemBloqueioNaoConfirmaATransacaoDoChamador) {
    banco.executa(QStringLiteral("create table t (a int);"));
    {
        // The row is inserted inside the transaction and not confirmed. The read that follows
        // returns true, so it found that row, and the transaction must still be open afterwards.
        // Had the read confirmed it, the count after the block would be 1 instead of 0.
        Transacao t(conexaoCentral());
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}));
        ResultadoSql r;
        ASSERT_TRUE(Executa_Select(r, QStringLiteral("t"), QStringLiteral("a"), QString(), QString(), true));
        EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("Select a From t")); // PostgreSQL: plain statement
        EXPECT_TRUE(TransacaoAberta(conexaoCentral()));
    } // rolled back by the guard
    EXPECT_EQ(valor(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
    EXPECT_FALSE(TransacaoAberta(conexaoCentral()));
}

// The statement time-out is in force during the select and set once per
// session and value: the value is changed behind the program's back, and a
// select wanting the value the program set last still runs under the changed
// one (no SET issued), while a different value issues one. Without a limit,
// inside a transaction and for writes the session is put at rest.
TEST_F(DadosPg, TempoLimiteDuranteOSelectDefinidoUmaVezPorValor) {
    // Both connections are needed, because the central one and a store have different time-outs
    // during a select and at rest.
    banco.abre(NomeConexaoLoja);
    banco.executa(QStringLiteral("create table t (a int);"));
    // PostgreSQL shows the setting in the largest unit that divides it exactly: 300 s reads "5min"
    // and 60 s "1min", but 500 s stays "500s". A bare number is milliseconds, so 1234 reads
    // "1234ms".
    const QString mostra = QStringLiteral("select current_setting('statement_timeout')");
    auto conexao = [](qint16 escolha) { return escolha == ConexaoEscolhaLoja ? conexaoLoja() : conexaoCentral(); };
    // Reads the setting with a select sent through the program, so the answer is the time-out that
    // very select runs under.
    auto noSelect = [&](qint16 escolha, bool semLimite = false) {
        ResultadoSql r;
        EXPECT_TRUE(ExecutaConsulta(r, mostra, {}, escolha, semLimite));
        r.next();
        return r.value(0).toString();
    };
    // Reads the setting with a plain QSqlQuery, past the program's handling, so it shows what the
    // session holds between statements without changing it.
    auto naSessao = [&](qint16 escolha) {
        QSqlQuery q(conexao(escolha));
        EXPECT_TRUE(q.exec(mostra) && q.next());
        return q.value(0).toString();
    };
    // Changes the session without the program knowing. If 1234ms shows up later, no SET was sent
    // in between; if another value does, one was.
    auto mudaPorFora = [&](qint16 escolha) {
        QSqlQuery q(conexao(escolha));
        EXPECT_TRUE(q.exec(QStringLiteral("set statement_timeout = 1234")));
    };
    // The three values are the time-out during a select, the one at rest, and what a normal select
    // sees after the session went to rest and was then changed from outside.
    const struct Caso {
        qint16 conexao;
        const char* limite;
        const char* repouso;
        const char* depoisDoRepouso;
    } casos[] = {{ConexaoEscolhaCentral, "500s", "1min", "500s"},
                 // a store keeps its own time-out (Tempo Instrucao Loja, 300 s by
                 // default), also at rest: nothing to set after the rest
                 {ConexaoEscolhaLoja, "5min", "5min", "1234ms"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.limite);
        EXPECT_EQ(noSelect(c.conexao), QLatin1String(c.limite));
        EXPECT_EQ(naSessao(c.conexao), QLatin1String(c.limite)); // not put back after every select
        mudaPorFora(c.conexao);
        EXPECT_EQ(noSelect(c.conexao), QStringLiteral("1234ms"));  // same value: no SET
        EXPECT_EQ(noSelect(c.conexao, true), QStringLiteral("0")); // another value: one SET
        EXPECT_EQ(naSessao(c.conexao), QLatin1String(c.repouso));  // and back at rest
        mudaPorFora(c.conexao);
        // After the rest the program holds the rest value as current. For the central connection
        // 1min differs from the wanted 500s, so a SET goes out and hides the 1234. For the store
        // rest and limit are both 5min, so nothing is sent and 1234ms remains.
        EXPECT_EQ(noSelect(c.conexao), QLatin1String(c.depoisDoRepouso)); // set again when the rest differs
    }

    // Writes run at rest; inside a transaction the value is set every time
    // and left unknown afterwards, as a rollback undoes it.
    EXPECT_EQ(noSelect(ConexaoEscolhaCentral), QStringLiteral("500s"));
    ASSERT_TRUE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}));
    EXPECT_EQ(naSessao(ConexaoEscolhaCentral), QStringLiteral("1min"));
    {
        Transacao t(conexaoCentral());
        ASSERT_TRUE(t.ativa());
        mudaPorFora(ConexaoEscolhaCentral);
        EXPECT_EQ(noSelect(ConexaoEscolhaCentral), QStringLiteral("500s"));
        EXPECT_EQ(naSessao(ConexaoEscolhaCentral), QStringLiteral("1min"));
    } // rolled back
    // Had the program still held 500 s as current from inside the transaction, it would send no
    // SET and this select would show 1234ms.
    mudaPorFora(ConexaoEscolhaCentral);
    EXPECT_EQ(noSelect(ConexaoEscolhaCentral), QStringLiteral("500s"));
}

// ---------------------------------------------------------------------------
// lists, combos, branch description

TEST_F(DadosPg, ListasECombos) {
    // The repeated row shows whether DISTINCT was used, and the spaces around the name show what
    // each loader does to the text.
    banco.executa(QStringLiteral("create table t (nm varchar(20), cd int); insert into t values "
                                 "('  joao da silva ', 3), ('  joao da silva ', 3), ('maria', 7), ('ze', 12);"));
    QListWidget lista;
    lista.setSelectionMode(QAbstractItemView::MultiSelection);
    // With no items the result is an empty text, not a pair of parentheses.
    EXPECT_EQ(ListaSelecionados(&lista), QString());

    // The two equal rows collapse into one, giving 3 items, and the name is trimmed and
    // capitalised with "da" left in lower case. The items are already selected after the load, so
    // the code list holds 3, 7 and 12 at once.
    CarregaLista(&lista, QStringLiteral("t"), QStringLiteral("nm"), QStringLiteral("cd"), QString(), QStringLiteral("cd"),
                 true, false, true);
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("Select DISTINCT nm,cd From t Order By cd"));
    ASSERT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("Joao da Silva"));
    EXPECT_EQ(lista.currentRow(), 0);
    EXPECT_EQ(ListaSelecionados(&lista), QStringLiteral("(3,7,12)"));
    // The second argument drops the parentheses, leaving only the codes separated by commas.
    EXPECT_EQ(ListaSelecionados(&lista, true), QStringLiteral("3,7,12"));
    lista.item(1)->setSelected(false);
    EXPECT_EQ(ListaSelecionados(&lista), QStringLiteral("(3,12)"));
    lista.clearSelection();
    EXPECT_EQ(ListaSelecionados(&lista), QString()); // never "()"

    // The list is emptied before it is filled: 2 items, not 5. No code column is given, and cd
    // appears only in the condition. With these flags the duplicates stay and the name comes in
    // capitals.
    CarregaLista(&lista, QStringLiteral("t"), QStringLiteral("nm"), QString(), QStringLiteral("cd = ?"), QString(), false,
                 true, false, {3});
    EXPECT_EQ(lista.count(), 2); // plain: no DISTINCT
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("JOAO DA SILVA"));

    // The simple loader keeps the text exactly as stored, spaces included. Its statement has two
    // spaces after Select, and the comparison is on the exact text.
    CarregaListaSimples(&lista, QStringLiteral("t"), QStringLiteral("nm"), QStringLiteral("cd"), QStringLiteral("cd = ?"),
                        QString(), false, {3});
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("Select  nm,cd From t Where cd = ?"));
    ASSERT_EQ(lista.count(), 2);
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("  joao da silva "));

    QComboBox combo;
    combo.addItem(QStringLiteral("antigo"));
    // The first column becomes the text of an item and the second its data. Codes above 3 leave
    // maria (7) and ze (12), so item 1 carries 12, and the item added beforehand is gone.
    CarregaDataCombo(&combo, QStringLiteral("t"), QStringLiteral("distinct nm, cd"), QStringLiteral("cd > ?"),
                     QStringLiteral("cd"), {3});
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("maria"));
    EXPECT_EQ(combo.itemData(1).toInt(), 12);
    // A select without rows still clears the combo; the two earlier items must not remain.
    CarregaDataCombo(&combo, QStringLiteral("t"), QStringLiteral("nm, cd"), QStringLiteral("cd > 100"));
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(DadosPg, DescricaoFilialDeCadaTipo) {
    // Two companies share branch number 5. With estado().cdEmp at 1 the row of company 2 must not
    // be picked, and its different names would give a wrong choice away. Branch 6 has no phone.
    banco.executa(QStringLiteral(
        "create table prc_filial (cd_emp smallint, cd_filial smallint, rz_filial varchar(60), nm_fant varchar(60), tel varchar(20));"
        "insert into prc_filial values (1, 5, 'DROGARIA CINCO LTDA', 'LOJA CINCO', '3333-4444'),"
        " (1, 6, 'DROGARIA SEIS LTDA', 'LOJA SEIS', null), (2, 5, 'OUTRA EMPRESA', 'OUTRA', '1');"));
    // The first argument chooses the text: 0 gives rz_filial with the phone, 3 the same name
    // without it, and 1 and 2 give nm_fant. A null phone leaves the "FONE: " label with nothing
    // after it, while an unknown branch gives an empty text.
    EXPECT_EQ(DescricaoFilial(0, 5), QStringLiteral("DROGARIA CINCO LTDA - FONE: 3333-4444"));
    EXPECT_EQ(DescricaoFilial(0, 6), QStringLiteral("DROGARIA SEIS LTDA - FONE: "));
    EXPECT_EQ(DescricaoFilial(3, 5), QStringLiteral("DROGARIA CINCO LTDA"));
    EXPECT_EQ(DescricaoFilial(1, 5), QStringLiteral("LOJA CINCO"));
    EXPECT_EQ(DescricaoFilial(0, 99), QString());
    // When no branch is passed, the number comes from estado().cdFilial.
    estado().cdFilial = 6;
    EXPECT_EQ(DescricaoFilial(2), QStringLiteral("LOJA SEIS"));
}

// ---------------------------------------------------------------------------
// server date and time

TEST_F(DadosPg, DataEHoraDoServidorEmCadaTipo) {
    // The clock is replaced for the whole program, so the previous one is kept and put back at the
    // end of the test.
    auto anterior =
        instalaRelogio(std::make_unique<RelogioParado>(QDateTime(QDate(2024, 12, 31), QTime(14, 5, 9))));
    // A nullptr means the case is not checked. An empty text is a real expectation: for MSDE
    // HoraServidor returns nothing.
    struct Caso {
        const char* tipo;
        const char* hoje;    // no date given (workstation kinds)
        const char* dada;    // 31/12/2024 given as text
        const char* hora;    // no time given (workstation kinds)
    } casos[] = {
        {"SQL SERVER", nullptr, "'12/31/2024'", "'14:05:09'"},
        {"MSDE", "'31/12/2024'", "'31/12/2024'", ""},
        {"DB2", "'2024-12-31'", "'2024-12-31'", "'14.05.09'"},
        {"ACCESS97", "#12/31/2024#", "#12/31/2024#", "#14.05.09#"},
        {"ACCESS2000", "#12/31/2024#", "#12/31/2024#", "#14.05.09#"},
        {"ORACLE", nullptr, "TO_DATE('31/12/2024','dd/mm/yyyy')", nullptr},
        {"POSTGRESQL", nullptr, "'2024-12-31'", nullptr},
    };
    for (const Caso& c : casos) {
        // Only the configured kind changes and the open connection stays PostgreSQL. The cases
        // left as nullptr are not called at all.
        estado().tipoBanco = QString::fromLatin1(c.tipo);
        if (c.hoje) {
            EXPECT_EQ(DataServidor(), QString::fromLatin1(c.hoje)) << c.tipo;
        }
        EXPECT_EQ(DataServidor(QStringLiteral("31/12/2024")), QString::fromLatin1(c.dada)) << c.tipo;
        if (c.hora) {
            EXPECT_EQ(HoraServidor(), QString::fromLatin1(c.hora)) << c.tipo;
        }
    }
    // SQL Server: a date given always gives the literal; the raw time is bare
    estado().tipoBanco = QStringLiteral("SQL SERVER");
    EXPECT_EQ(DataServidor(QDate(2024, 12, 31), true), QStringLiteral("'12/31/2024'"));
    EXPECT_EQ(HoraServidor(std::nullopt, true), QStringLiteral("14:05:09"));
    EXPECT_EQ(HoraServidor(QTime(8, 0, 1)), QStringLiteral("'08:00:01'"));
    // Access: the workstation's time whatever is given
    estado().tipoBanco = QStringLiteral("ACCESS2000");
    EXPECT_EQ(HoraServidor(QTime(8, 0, 1)), QStringLiteral("#14.05.09#"));
    // The kind of empty matters: a null date gives an empty text, while an empty text is taken as
    // no date given and yields today's literal.
    EXPECT_EQ(DataServidor(QVariant(QMetaType(QMetaType::QDate))), QString()); // null date
    EXPECT_EQ(DataServidor(QString()), QStringLiteral("#12/31/2024#"));       // empty text = today
    // With the second argument true Access gives the bare day/month/year text, where SQL Server
    // above kept its quoted literal.
    EXPECT_EQ(DataServidor(QDate(2024, 12, 31), true), QStringLiteral("31/12/2024"));

    // PostgreSQL reads the server, not the workstation
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    // The workstation's clock stands at 31/12/2024, so matching current_date proves that the value
    // came from the server.
    EXPECT_EQ(DataServidor(), QLatin1Char('\'') + valor(QStringLiteral("select current_date")) + QLatin1Char('\''));
    EXPECT_EQ(DataServidor(std::nullopt, true),
              QDate::fromString(valor(QStringLiteral("select current_date")), QStringLiteral("yyyy-MM-dd"))
                  .toString(QStringLiteral("dd/MM/yyyy")));
    // For PostgreSQL the time literal carries the date too, hence the pattern of a full date and
    // time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^'\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}'$"))
                    .match(HoraServidor())
                    .hasMatch())
        << HoraServidor().toStdString();
    // Only the time was given; the date part is that of the stopped clock.
    EXPECT_EQ(HoraServidor(QTime(8, 0, 1)), QStringLiteral("'2024-12-31 08:00:01'"));
    // the server's today as a date, with the workstation's clock elsewhere
    EXPECT_EQ(DiaServidor(), hojeDoServidor());
    // a text in a literal's order is never guessed into a date
    EXPECT_FALSE(criaDialeto(QStringLiteral("SQL SERVER"))->dataLida(QStringLiteral("01/02/2027")).isValid());
    // A text with the year first is unambiguous: it gives 2 January, not 1 February, and the time
    // after it is dropped. The text refused above could be read either way round.
    EXPECT_EQ(criaDialeto(QStringLiteral("SQL SERVER"))->dataLida(QStringLiteral("2027-01-02 10:00:00.000")),
              QDate(2027, 1, 2));

    // a text that is not a date is refused as a failure
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    bool ok = true;
    // February has no day 31. The result is empty and ok turns false, so the caller can stop
    // before placing an empty literal in a statement. The answer to the error window was queued
    // first, as the window takes it during the call.
    EXPECT_EQ(DataServidor(QStringLiteral("31/02/2024"), false, &ok), QString());
    EXPECT_FALSE(ok);
    ASSERT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_FALSE(roteiroErro().mostradas[0].repetirHabilitado);
    instalaRelogio(std::move(anterior));
}

// ---------------------------------------------------------------------------
// failures

TEST_F(DadosPg, FalhasChegamAoTratamentoComOsBotoesDeCadaOperacao) {
    // One row in each table is enough to provoke both constraint errors: a duplicate key when 1 is
    // inserted again into pai, and a broken reference when filho points to a missing 2 or pai 1 is
    // deleted.
    banco.executa(QStringLiteral("create table pai (cd int primary key); create table filho (cd int references pai(cd));"
                                 "insert into pai values (1); insert into filho values (1);"));
    ResultadoSql r;
    // The queued choices stand in for the user, so they must be there before the statement that
    // fails. The windows shown accumulate in mostradas throughout the test, which is why the
    // expected size grows from 1 to 3, 4 and 5.
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    EXPECT_FALSE(Executa_Select(r, QStringLiteral("nao_existe"), QStringLiteral("x")));
    ASSERT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_TRUE(roteiroErro().mostradas[0].cancelarHabilitado);
    EXPECT_FALSE(roteiroErro().mostradas[0].repetirHabilitado);
    EXPECT_FALSE(roteiroErro().mostradas[0].conexaoHabilitado);
    EXPECT_EQ(roteiroErro().mostradas[0].ultimaInstrucao, QStringLiteral("Select x From nao_existe"));

    // insert and update: Cancel and Repeat; Repeat runs it again
    roteiroErro().escolhas << QStringLiteral("REPETIR") << QStringLiteral("CANCELAR");
    // One call shows two windows: the first is answered with Repeat, the insert runs again and
    // fails on the same key, and the second is cancelled. Only then does the call return false,
    // taking the count from 1 to 3.
    EXPECT_FALSE(Executa_Insert(QStringLiteral("pai"), {QStringLiteral("cd")}, {1}));
    ASSERT_EQ(roteiroErro().mostradas.size(), 3);
    EXPECT_TRUE(roteiroErro().mostradas[1].cancelarHabilitado);
    EXPECT_TRUE(roteiroErro().mostradas[1].repetirHabilitado);
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    EXPECT_FALSE(Executa_Update(QStringLiteral("filho"), {QStringLiteral("cd")}, {2}));
    ASSERT_EQ(roteiroErro().mostradas.size(), 4);
    EXPECT_TRUE(roteiroErro().mostradas[3].repetirHabilitado);

    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    QListWidget lista;
    // The loader's result is not looked at here; the failure is seen through the window, which
    // offers no Repeat.
    CarregaListaSimples(&lista, QStringLiteral("nao_existe"), QStringLiteral("x"), QString(), QString(), QString());
    ASSERT_EQ(roteiroErro().mostradas.size(), 5);
    EXPECT_FALSE(roteiroErro().mostradas[4].repetirHabilitado);

    // delete and single value: messages
    EXPECT_FALSE(Executa_Delete(QStringLiteral("pai"), QStringLiteral("cd = ?"), 0, {1}));
    EXPECT_EQ(roteiro().ultimoTexto(),
              QStringLiteral("O Registro não pode ser excluido, pois está relacionado com outra tabela."));
    EXPECT_FALSE(Executa_Delete(QStringLiteral("nao_existe")));
    EXPECT_TRUE(roteiro().ultimoTexto().startsWith(QStringLiteral("Erro ao excluir registro.\rErro ")))
        << roteiro().ultimoTexto().toStdString();
    EXPECT_FALSE(BuscaValorCampo(QStringLiteral("nao_existe"), QStringLiteral("x"), QStringLiteral("1 = 1")).isValid());
    EXPECT_TRUE(roteiro().ultimoTexto().startsWith(
        QStringLiteral("Erro ao buscar valor do campo x na tabela nao_existe.\rErro ")));
    // Still 5: the deletes and the single value reported through messages and opened no error
    // window.
    EXPECT_EQ(roteiroErro().mostradas.size(), 5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pai")), QStringLiteral("1"));
}

TEST_F(DadosPg, BuscaValorCampoDevolveOPrimeiroValorOuVazio) {
    banco.executa(QStringLiteral("create table t (a int, b varchar(5)); insert into t values (1, 'um'), (2, null);"));
    EXPECT_EQ(BuscaValorCampo(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("a = ?"), {1}).toString(),
              QStringLiteral("um"));
    // A stored null (a = 2) and a missing row (a = 3) both give an invalid QVariant, so a caller
    // cannot tell them apart by the result.
    EXPECT_FALSE(BuscaValorCampo(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("a = ?"), {2}).isValid());
    EXPECT_FALSE(BuscaValorCampo(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("a = ?"), {3}).isValid());
    // "TOP 1" written by callers becomes the dialect's limit
    EXPECT_EQ(BuscaValorCampo(QStringLiteral("t"), QStringLiteral("TOP 1 a"), QStringLiteral("a > ? order by a desc"), {0})
                  .toInt(),
              2);
    EXPECT_EQ(estado().ultimaInstrucao, QStringLiteral("Select a From t Where a > ? order by a desc LIMIT 1"));
}

// ---------------------------------------------------------------------------
// broken connections

TEST_F(DadosPgReconexao, ConexaoPerdidaForaDeTransacaoEReabertaSemMensagem) {
    // The number of the first session is kept to be compared with the one that answers after the
    // loss.
    const qint64 antes = pidCentral();
    derruba(conexaoCentral());
    ResultadoSql r;
    // The select that meets the dead connection is not run again by itself: it returns false and
    // the caller has to ask once more. No choice is queued because no window is expected outside a
    // transaction.
    EXPECT_FALSE(ExecutaConsulta(r, QStringLiteral("select 1")));
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    EXPECT_NE(pidCentral(), antes); // a new session answers
}

TEST_F(DadosPgReconexao, InsertNuncaDizQueGravouOQueNaoGravou) {
    banco.executa(QStringLiteral("create table t (a int primary key);"));
    derruba(conexaoCentral());
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    // Unlike a select, a write that meets the lost connection opens the window even outside a
    // transaction, and offers Repeat. Cancelling returns false, which must agree with the table:
    // no row.
    EXPECT_FALSE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}));
    ASSERT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_TRUE(roteiroErro().mostradas[0].repetirHabilitado);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from t")), QStringLiteral("0"));

    // the next statement after the loss runs on a new session: no window
    EXPECT_TRUE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}));
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from t where a = 1")), QStringLiteral("1"));
}

TEST_F(DadosPgReconexao, ConexaoPerdidaDentroDeTransacaoEAvisadaENaoReabertaPelasCostas) {
    banco.executa(QStringLiteral("create table t (a int);"));
    {
        Transacao t(conexaoCentral());
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}));
        // The session ends with an unconfirmed row in it, and the server discards that row
        // together with the session.
        derruba(conexaoCentral());

        roteiroErro().escolhas << QStringLiteral("CANCELAR");
        ResultadoSql r;
        // The same loss that passes in silence outside a transaction is shown here, without
        // Repeat. The earlier insert is gone, so going on in a new session would complete only
        // part of the work.
        EXPECT_FALSE(ExecutaConsulta(r, QStringLiteral("select count(*) from t")));
        ASSERT_EQ(roteiroErro().mostradas.size(), 1);
        EXPECT_FALSE(roteiroErro().mostradas[0].repetirHabilitado);
        // not silently reopened: the session with the transaction is still the dead one
        QSqlQuery q(conexaoCentral());
        // A plain QSqlQuery does not pass through the program's reopening, so its failure shows
        // the connection is still the dead one.
        EXPECT_FALSE(q.exec(QStringLiteral("select 1")));

        // Although the session no longer exists, this must clear the program's record of an open
        // transaction. While that record stands, the connection counts as inside a transaction and
        // is not opened again.
        t.desfaz(); // the server already dropped the work
        EXPECT_FALSE(TransacaoAberta(conexaoCentral()));
    }
    // outside the transaction the lost connection is opened again before the
    // next statement, which runs; nothing was kept
    ResultadoSql r;
    // The count of 0 confirms that the insert made before the loss was not kept, and the number of
    // windows stays at 1.
    ASSERT_TRUE(ExecutaConsulta(r, QStringLiteral("select count(*) from t")));
    r.next();
    EXPECT_EQ(r.value(0).toInt(), 0);
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
}

// ---------------------------------------------------------------------------
// transactions

TEST_F(DadosPg, TransacaoDesfazSemConfirmarEPontoDeSalvamentoIsolaUmPassoQueFalha) {
    banco.executa(QStringLiteral("create table t (a int primary key);"));
    {
        // Leaving the block without confirma() undoes the insert, so the next transaction can use
        // key 1 again.
        Transacao t(conexaoCentral());
        ASSERT_TRUE(Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}));
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from t")), QStringLiteral("0"));

    Transacao t(conexaoCentral());
    // In PostgreSQL an error makes the server refuse further statements of the transaction until
    // it goes back to a savepoint. The step is passed as a function so that the savepoint can
    // surround it, and its own result is what the call returns.
    EXPECT_TRUE(t.comPontoSalvamento([] { return Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}); }));
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    // Key 1 is already there, so this step fails and false comes back after the window is
    // cancelled. Only this step is undone: the first 1 stays and 2 can still be added, giving
    // "1,2" once confirmed.
    EXPECT_FALSE(t.comPontoSalvamento([] { return Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {1}); }));
    // the transaction survived the failed step
    EXPECT_TRUE(t.comPontoSalvamento([] { return Executa_Insert(QStringLiteral("t"), {QStringLiteral("a")}, {2}); }));
    EXPECT_TRUE(t.confirma());
    EXPECT_EQ(valor(QStringLiteral("select string_agg(a::text, ',' order by a) from t")), QStringLiteral("1,2"));
}

// ---------------------------------------------------------------------------
// statement log

TEST_F(DadosPg, LogDeConsultasGravaSeparadorEInstrucaoSemValores) {
    PastaWindowsTeste pasta;
    QFile ini(pasta.ini());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Outros Parametros]\r\nGerar Log Consulta=1\r\n");
    ini.close();
    // The switch for the log is read from this file, so the path must be set before the first
    // statement to be logged.
    estado().caminhoIni = pasta.ini();
    // The title is part of the log's file name. A random one gives a new file, and the exact
    // comparison below cannot meet lines from another run.
    estado().tituloPrograma = QStringLiteral("Teste") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // The stopped clock fixes both the date in the file name, 31122024, and the time on each
    // logged line.
    auto anterior =
        instalaRelogio(std::make_unique<RelogioParado>(QDateTime(QDate(2024, 12, 31), QTime(14, 5, 9))));

    // the program's own folder is writable here
    EXPECT_EQ(PastaLogs(), QCoreApplication::applicationDirPath() + QStringLiteral("/Logs"));
    const QString arquivo = ArquivoLogConsulta();
    EXPECT_EQ(QFileInfo(arquivo).fileName(), QStringLiteral("Tarimo-") + estado().tituloPrograma + QStringLiteral("-31122024.log"));

    ResultadoSql r;
    // The value goes in as a parameter, and the log receives only the statement with its question
    // mark.
    ExecutaConsulta(r, QStringLiteral("select ? as segredo"), {QStringLiteral("senha-do-cliente")});
    ExecutaConsulta(r, QStringLiteral("select 2"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    f.close();
    // Removed once read, so that the last check can tell whether the statement run with the log
    // switched off created it again.
    QFile::remove(arquivo);
    const QString separador = QString(100, QLatin1Char('-'));
    EXPECT_EQ(texto, separador + QStringLiteral("\r\n2024-12-31 14:05:09 - select ? as segredo\r\n") + separador +
                         QStringLiteral("\r\n2024-12-31 14:05:09 - select 2\r\n"));
    EXPECT_FALSE(texto.contains(QStringLiteral("senha-do-cliente")));

    // switched off: nothing written
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Outros Parametros]\r\nGerar Log Consulta=0\r\n");
    ini.close();
    ExecutaConsulta(r, QStringLiteral("select 3"));
    EXPECT_FALSE(QFile::exists(arquivo));
    instalaRelogio(std::move(anterior));
}

// Selects sent together (one request, read without the driver's column
// look-ups) give exactly what one-by-one selects give: same columns, same
// types, same values and nulls, text with accents, exact numerics, bound
// values of every kind. A failure in any of them fails the whole call through
// the error window, and the connection goes on working.
TEST_F(DadosPg, ConsultasJuntasDaoOMesmoQueUmaAUma) {
    // The store the way stores are reached: the ANSI driver (text as UTF-8
    // bytes, no UTF-16) with the values bound by the driver itself.
    {
        QSqlDatabase loja = banco.abre(NomeConexaoLoja);
        // A connection string takes effect only when the connection is opened, so the store is
        // closed, given the string with the other driver, and opened again.
        loja.close();
        loja.setDatabaseName(banco.stringOdbc().replace(QStringLiteral("PostgreSQL Unicode"),
                                                        QStringLiteral("PostgreSQL ANSI")) +
                             QStringLiteral("UseServerSidePrepare=0;"));
        ASSERT_TRUE(loja.open()) << loja.lastError().text().toStdString();
        // This is a new session. The time-out remembered for the previous one no longer holds and
        // has to be forgotten, or the program might skip the SET that this session needs.
        EsqueceTempoLimite(loja);
    }
    // Row 1 fills a column of each type with awkward values: a number beyond 32 bits, a tiny
    // numeric, fractions of a second, accents, a char shorter than its width and a zero byte. Its
    // text holds quotes, a semicolon and a question mark, which must not be taken for a separator
    // or a placeholder. Row 2 is null in everything but i.
    banco.executa(QStringLiteral(
        "create table t (i int, s smallint, g bigint, n numeric(12,2), m numeric, d double precision, "
        "r real, dt date, ts timestamp, h time, v varchar(20), x text, c char(3), b boolean, y bytea);"
        "insert into t values (1, 2, 9000000000, 1234.50, 0.000001, 1.25, 0.5, '2026-11-20', "
        "'2026-11-20 13:45:07.250', '08:09:10', 'Conceição', 'ação ''aspas'' ; ?', 'ab', true, '\\x00ff'),"
        "(2, null, null, null, null, null, null, null, null, null, null, null, null, null, null);"));
    // The first select returns both rows, one by date and one by the null test. The second groups
    // row 1 alone. The third is given a null text, so "is null" holds for both rows. The last has
    // a column but no rows, and must still report that column and count as executed.
    const QList<ConsultaSql> consultas{
        {QStringLiteral("select * from t where i >= ? and (dt = ? or dt is null) order by i"),
         {1, QDate(2026, 11, 20)}},
        {QStringLiteral("select v, coalesce(sum(n * 2), 0) as soma, count(*) from t where v = ? or g = ? group by v"),
         {QStringLiteral("Conceição"), qlonglong(9000000000)}},
        {QStringLiteral("select i from t where x = ? or cast(? as varchar) is null order by i"),
         {QStringLiteral("ação 'aspas' ; ?"), QVariant(QMetaType::fromType<QString>())}},
        {QStringLiteral("select i from t where false"), {}},
    };
    // The same comparison runs on both drivers, the Unicode one of the central connection and the
    // ANSI one just set up for the store.
    for (const qint16 conexao : {ConexaoEscolhaCentral, ConexaoEscolhaLoja}) {
        SCOPED_TRACE(conexao);
        QList<ResultadoSql> juntas;
        ASSERT_TRUE(ExecutaConsultas(juntas, consultas, conexao));
        ASSERT_EQ(juntas.size(), consultas.size());
        for (int k = 0; k < consultas.size(); ++k) {
            SCOPED_TRACE(k);
            ResultadoSql uma;
            // The return value is not used; whether the select ran is taken from executado(),
            // which also holds for the one without rows.
            ExecutaConsulta(uma, consultas[k].instrucao, consultas[k].parametros, conexao);
            ASSERT_TRUE(uma.executado());
            EXPECT_TRUE(juntas[k].executado());
            ASSERT_EQ(juntas[k].colunas(), uma.colunas());
            for (int c = 0; c < uma.colunas(); ++c)
                EXPECT_EQ(juntas[k].nomeColuna(c), uma.nomeColuna(c));
            ASSERT_EQ(juntas[k].size(), uma.size());
            for (int l = 0; l < uma.size(); ++l)
                for (int c = 0; c < uma.colunas(); ++c) {
                    const QVariant a = juntas[k].linhas()[l][c], b = uma.linhas()[l][c];
                    // A null is a null QVariant either way (QODBC gives some untyped).
                    EXPECT_EQ(a.isNull(), b.isNull()) << uma.nomeColuna(c).toStdString();
                    // Nothing more is compared for a null, since its type may differ between the
                    // two ways of reading.
                    if (b.isNull())
                        continue;
                    // The type is checked apart from the value because QVariant compares numbers
                    // across types: an int 2 equals a 64-bit 2, and a changed type would go
                    // unnoticed.
                    EXPECT_EQ(a.metaType(), b.metaType()) << uma.nomeColuna(c).toStdString() << " " << a.typeName()
                                                          << " / " << b.typeName();
                    EXPECT_EQ(a, b) << uma.nomeColuna(c).toStdString() << ": " << a.toString().toStdString()
                                    << " / " << b.toString().toStdString();
                }
        }
        EXPECT_EQ(juntas[0].size(), 2);
        EXPECT_EQ(juntas[2].size(), 2); // the null parameter matched every row
    }

    QList<ResultadoSql> r;
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    // The first select is valid, yet its result is not delivered: the list comes back empty, so a
    // caller never works with part of the answers. One window appears for the whole call, and it
    // names the statement that failed.
    EXPECT_FALSE(ExecutaConsultas(r, {{QStringLiteral("select 1"), {}}, {QStringLiteral("select x from nao_existe"), {}}},
                                  ConexaoEscolhaLoja));
    EXPECT_TRUE(r.isEmpty());
    ASSERT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_TRUE(roteiroErro().mostradas[0].ultimaInstrucao.contains(QStringLiteral("nao_existe")));
    // The same connection is used again right after the failure. The results keep the order of the
    // statements, 7 and 8, which add up to 15.
    ASSERT_TRUE(ExecutaConsultas(r, {{QStringLiteral("select ?"), {7}}, {QStringLiteral("select 8"), {}}},
                                 ConexaoEscolhaLoja));
    EXPECT_EQ(r[0].linhas()[0][0].toInt() + r[1].linhas()[0][0].toInt(), 15);
}
