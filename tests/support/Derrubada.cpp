/*
 * Holds a table lock in a psql child process and terminates the first client session that blocks
 * on it. The constructor returns once the lock is confirmed, the test then starts its writer, and
 * derrubou() waits for the script to end and reads the verdict. The outcome is collected once and
 * kept in terminou_ and derrubou_, so later calls answer at once. Giving up, directly or through
 * the destructor, kills psql.
 */
#include "support/Derrubada.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace tarimo::teste {

DerrubadaNaInstrucao::DerrubadaNaInstrucao(const BancoTeste& banco, const QString& tabela, const QString& modo,
                                           int esperaSegundos)
    : processo_(std::make_unique<QProcess>()) {
    const ServidorTeste s = servidorTeste();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), s.senha);
    processo_->setProcessEnvironment(env);
    processo_->start(QStringLiteral("psql"),
                     {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-tA"), QStringLiteral("-v"),
                      QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), s.host, QStringLiteral("-p"), s.porta,
                      QStringLiteral("-U"), s.usuario, QStringLiteral("-d"), banco.nome()});
    // The names are the test's own fixed text.
    const QString sql =
        QStringLiteral(
            // a watcher whose test gave up is noticed by the server and ends
            "SET client_connection_check_interval = '100ms';\n"
            "BEGIN;\n"
            "LOCK TABLE %1 IN %2 MODE;\n"
            "SELECT 'travada';\n"
            "DO $$ DECLARE alvo int; fim timestamptz := clock_timestamp() + interval '%3 seconds'; BEGIN\n"
            "  LOOP\n"
            "    PERFORM pg_stat_clear_snapshot();\n" // sessions that started after this transaction
            // only a client's session: the server's own autovacuum may queue on the lock too
            "    SELECT l.pid INTO alvo FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid\n"
            // databases made from one template share their tables' oids: this database's only
            "      WHERE l.database = (SELECT oid FROM pg_database WHERE datname = current_database())\n"
            "      AND l.relation = '%1'::regclass AND NOT l.granted AND a.backend_type = 'client backend'\n"
            "      AND l.pid <> pg_backend_pid() LIMIT 1;\n"
            "    IF alvo IS NOT NULL THEN\n"
            "      PERFORM pg_terminate_backend(alvo, 5000);\n"
            "      RAISE NOTICE 'derrubada';\n"
            "      RETURN;\n"
            "    END IF;\n"
            "    EXIT WHEN clock_timestamp() > fim;\n"
            "    PERFORM pg_sleep(0.01);\n"
            "  END LOOP;\n"
            "END $$;\n"
            "COMMIT;\n")
            .arg(tabela, modo)
            .arg(esperaSegundos);
    processo_->write(sql.toUtf8());
    processo_->closeWriteChannel();
    QByteArray lido;
    // Output may arrive in pieces, so it is gathered until the marker is complete. If psql ends
    // first, for instance because the table does not exist, the loop stops and the test fails
    // below.
    while (!lido.contains("travada") && processo_->state() != QProcess::NotRunning) {
        processo_->waitForReadyRead(100);
        lido += processo_->readAllStandardOutput();
    }
    if (!lido.contains("travada"))
        ADD_FAILURE() << "a trava de " << tabela.toStdString()
                      << " não foi obtida: " << processo_->readAllStandardError().toStdString();
}

bool DerrubadaNaInstrucao::derrubou() {
    if (!terminou_) {
        terminou_ = true;
        // The limit of two minutes leaves ample room beyond the default 20 seconds the script
        // itself waits for a writer.
        processo_->waitForFinished(120000);
        const QByteArray erro = processo_->readAllStandardError();
        derrubou_ = erro.contains("derrubada");
        // A failed script is reported apart from the result, so false is not mistaken for "nobody
        // came".
        if (processo_->exitCode() != 0)
            ADD_FAILURE() << "a sessão que derruba falhou: " << erro.toStdString();
    }
    return derrubou_;
}

void DerrubadaNaInstrucao::desiste() {
    if (terminou_)
        return;
    // With this set and derrubou_ still false, a later derrubou() returns false without waiting.
    terminou_ = true;
    // The server notices the lost client within its 100 ms check interval, rolls back and so frees
    // the lock.
    processo_->kill();
    processo_->waitForFinished(10000);
}

DerrubadaNaInstrucao::~DerrubadaNaInstrucao() {
    if (!terminou_)
        desiste();
}

} // namespace tarimo::teste
