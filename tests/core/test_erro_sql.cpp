// Database failures from the real server through QODBC and psqlODBC keep the
// codes the rest of the system reads (lost connection, syntax, out of range).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "core/erros/Falha.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

TEST(FalhaDeSql, ComandosQueFalhamNoServidor) {
    BancoTeste banco;
    // The row with key 1 is there for the duplicate-key cases further down.
    banco.executa(QStringLiteral("create table u (a int primary key); insert into u values (1);"));
    QSqlDatabase db = banco.abre(QStringLiteral("classifica"));
    struct Caso {
        QString sql;
        qint32 codigo;
        QString sqlState;
        QString trecho;
    };
    // Several SQLSTATEs fold into one code: 42601, 42P01 and 42703 all count as syntax. For the
    // range cases, numeric(3,0) holds at most 999 and int4 at most 2147483647, so both casts
    // overflow. Division by zero and a duplicate key have no code of their own and fall into the
    // general database one.
    const QList<Caso> casos = {
        {"selec 1", CodigoFalha::Sintaxe, "42601", "syntax error"},
        {"select * from nao_existe", CodigoFalha::Sintaxe, "42P01", "nao_existe"},
        {"select nada from u", CodigoFalha::Sintaxe, "42703", "nada"},
        {"select 100000::numeric(3,0)", CodigoFalha::ForaDeFaixa, "22003", "numeric field overflow"},
        {"select 3000000000::int4", CodigoFalha::ForaDeFaixa, "22003", "out of range"},
        {"select 1/0", CodigoFalha::OutraFalhaBanco, "22012", "division by zero"},
        {"insert into u values (1)", CodigoFalha::OutraFalhaBanco, "23505", "duplicate key"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        // A new query for each row, so no error is carried over from the one before.
        QSqlQuery q(db);
        // Fatal, because a statement that succeeds would leave no error to classify.
        ASSERT_FALSE(q.exec(c.sql));
        // Built from the query, the failure carries the SQLSTATE and the origin given here.
        const Falha pelaConsulta = falhaDeSql(q, QStringLiteral("QODBC"));
        EXPECT_EQ(pelaConsulta.sqlState, c.sqlState);
        EXPECT_EQ(pelaConsulta.codigo, c.codigo);
        EXPECT_EQ(pelaConsulta.origem, QStringLiteral("QODBC"));
        EXPECT_TRUE(pelaConsulta.texto.contains(c.trecho)) << pelaConsulta.texto.toStdString();
        // from the error alone (no SQLSTATE in Qt 6.4's native code) the same code
        const Falha pelErro = falhaDeSql(q.lastError());
        EXPECT_EQ(pelErro.codigo, c.codigo);
        // Both ways of building the failure must give the same text, so what the user reads does
        // not depend on which one the caller used.
        EXPECT_EQ(pelErro.texto, pelaConsulta.texto);
    }
    // a prepared statement reports the same way
    QSqlQuery q(db);
    // Preparing succeeds; the failure comes at execution, when the bound value 1 meets the row
    // already in the table.
    ASSERT_TRUE(q.prepare(QStringLiteral("insert into u values (?)")));
    q.addBindValue(1);
    ASSERT_FALSE(q.exec());
    EXPECT_EQ(falhaDeSql(q).sqlState, QStringLiteral("23505"));
    EXPECT_EQ(falhaDeSql(q).codigo, CodigoFalha::OutraFalhaBanco);
    db.close();
}

TEST(FalhaDeSql, ConexaoDerrubadaPeloServidor) {
    BancoTeste banco;
    QSqlDatabase db = banco.abre(QStringLiteral("derrubada"));
    QSqlQuery q(db);
    // The server process number of this very connection, needed to end it from outside.
    ASSERT_TRUE(q.exec(QStringLiteral("select pg_backend_pid()")) && q.next());
    const QString pid = q.value(0).toString();
    // Releases the result so that the query object can be used again after the connection has been
    // cut.
    q.finish();
    // from a second connection, as an administrator would
    banco.executa(QStringLiteral("select pg_terminate_backend(%1);").arg(pid));

    // The first statement after the cut receives the server's own farewell, 57P01. It is a server
    // state and not a class 08 connection error, yet it must map to the same code as a lost
    // connection.
    ASSERT_FALSE(q.exec(QStringLiteral("select 1")));
    Falha f = falhaDeSql(q);
    EXPECT_EQ(f.sqlState, QStringLiteral("57P01"));
    EXPECT_EQ(f.codigo, CodigoFalha::Geral);
    EXPECT_TRUE(f.texto.contains(QStringLiteral("terminating connection"))) << f.texto.toStdString();
    // The error alone must lead to the same code, since some callers have no query to pass.
    EXPECT_EQ(falhaDeSql(q.lastError()).codigo, CodigoFalha::Geral);

    // the next statement on the dead connection
    ASSERT_FALSE(q.exec(QStringLiteral("select 1")));
    f = falhaDeSql(q);
    // Class 08 is the standard's group for connection errors. Only the class is compared, so the
    // driver may choose the exact member.
    EXPECT_TRUE(f.sqlState.startsWith(QStringLiteral("08"))) << f.sqlState.toStdString();
    EXPECT_EQ(f.codigo, CodigoFalha::Geral);
    EXPECT_EQ(falhaDeSql(q.lastError()).codigo, CodigoFalha::Geral);
    db.close();
}

TEST(FalhaDeSql, ConexaoRecusada) {
    BancoTeste banco;
    const ServidorTeste s = servidorTeste();

    QSqlDatabase senhaErrada = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("senha_errada"));
    // The x after the fifth placeholder is added to the real password, which makes it wrong
    // whatever the configured one is. The other values are right, so the login is the one thing
    // that can fail.
    senhaErrada.setDatabaseName(
        QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5x};")
            .arg(s.host, s.porta, banco.nome(), s.usuario, s.senha));
    ASSERT_FALSE(senhaErrada.open());
    // A failed open has no query, so the failure is built from the connection itself.
    Falha f = falhaDeSql(senhaErrada);
    EXPECT_EQ(f.codigo, CodigoFalha::Geral);
    EXPECT_TRUE(f.texto.contains(QStringLiteral("password authentication failed"))) << f.texto.toStdString();

    // a port nobody listens on
    QTcpServer livre;
    // Port 0 lets the system pick a free port. Its number must be read before the listener is
    // closed; after that, connecting to it is refused.
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
    const QString porta = QString::number(livre.serverPort());
    livre.close();
    QSqlDatabase semServidor = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("sem_servidor"));
    semServidor.setDatabaseName(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=%1;DATABASE=%2;"
                                               "UID=%3;PWD={%4};")
                                    .arg(porta, banco.nome(), s.usuario, s.senha));
    ASSERT_FALSE(semServidor.open());
    // Here the failure is built from the error object, the other way to report a failed open.
    f = falhaDeSql(semServidor.lastError());
    EXPECT_EQ(f.codigo, CodigoFalha::Geral);
    EXPECT_TRUE(f.texto.contains(QStringLiteral("refused"))) << f.texto.toStdString();
}

TEST(FalhaDeSql, ErrosSemServidor) {
    struct Caso {
        QSqlError erro;
        qint32 codigo;
    };
    // When the native code holds SQLSTATEs they decide, and in a list such as "HY000;08S01" the
    // specific one wins over the generic one. Codes such as "35" or "1" are not SQLSTATEs, so the
    // text is read instead. The row with "qualquer" has neither clue and is recognised by its
    // ConnectionError type. "invalid input syntax" must not be taken for a syntax failure just
    // because of the word, and an empty error falls into the general code.
    const QList<Caso> casos = {
        // SQLSTATEs in the native code, as other drivers or Qt versions give them
        {QSqlError("QODBC: x", "falhou", QSqlError::StatementError, "42S02"), CodigoFalha::Sintaxe},
        {QSqlError("QODBC: x", "falhou", QSqlError::StatementError, "HY000;08S01"), CodigoFalha::Geral},
        {QSqlError("QODBC: x", "tempo esgotado", QSqlError::StatementError, "HYT00"), CodigoFalha::Geral},
        {QSqlError("QODBC: x", "falhou", QSqlError::StatementError, "57P03"), CodigoFalha::Geral},
        {QSqlError("QODBC: x", "falhou", QSqlError::StatementError, "22003"), CodigoFalha::ForaDeFaixa},
        {QSqlError("QODBC: x", "falhou", QSqlError::StatementError, "22012"), CodigoFalha::OutraFalhaBanco},
        // psqlODBC's texts for a connection that is gone
        {QSqlError("QODBC: x", "could not send data to server: Broken pipe", QSqlError::StatementError, "35"),
         CodigoFalha::Geral},
        {QSqlError("QODBC: x", "server closed the connection unexpectedly", QSqlError::StatementError, "1"),
         CodigoFalha::Geral},
        {QSqlError("QODBC: x", "no connection to the server", QSqlError::TransactionError, ""), CodigoFalha::Geral},
        {QSqlError("QODBC: Unable to connect", "qualquer", QSqlError::ConnectionError, "101"), CodigoFalha::Geral},
        {QSqlError("QODBC: x", "ERROR: invalid input syntax", QSqlError::StatementError, "1"),
         CodigoFalha::OutraFalhaBanco},
        {QSqlError(), CodigoFalha::OutraFalhaBanco},
    };
    // The text and native code are printed on failure, as many rows share the same driver text.
    for (const Caso& c : casos)
        EXPECT_EQ(falhaDeSql(c.erro).codigo, c.codigo)
            << c.erro.text().toStdString() << " / " << c.erro.nativeErrorCode().toStdString();
    // A list of states is returned whole, not cut to its first entry.
    EXPECT_EQ(sqlStateDe(QSqlError("d", "t", QSqlError::StatementError, "HY000;08S01")), QStringLiteral("HY000;08S01"));
    // A native code that is not an SQLSTATE gives an empty string.
    EXPECT_EQ(sqlStateDe(QSqlError("d", "t", QSqlError::StatementError, "35")), QString());
    // The first argument is the driver's text and the second the database's; the failure takes the
    // second.
    EXPECT_EQ(falhaDeSql(QSqlError("d", "the text", QSqlError::StatementError)).texto, QStringLiteral("the text"));
}
