// The customer-file import at scale, on the throwaway cluster
// (scripts/pg-temporario -- build/bench/bench_importa_clientes):
//   piso        COPY FROM of the same customer and card rows (psql \copy)
//   primeira    the import of a generated file into an empty customer master
//   repeticao   the same file again (every line an update)
// Each repetition (TARIMO_BENCH_REPETICOES, default 3) uses a fresh database;
// the medians are printed as ratios to the floor's median. Lines:
// TARIMO_BENCH_LINHAS (default 100000). Target: primeira <= 3 x piso (exit 1
// when exceeded).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "imports/ExecucaoClientes.h"

using namespace tarimo;

namespace {

// Exits with status 2, so a broken run stays distinct from the 0 or 1 that main returns as the
// verdict. It never returns, which lets callers go on without handling the failed case.
[[noreturn]] void aborta(const QString& texto) {
    std::fprintf(stderr, "bench_importa_clientes: %s\n", texto.toUtf8().constData());
    std::exit(2);
}

// Runs one psql process to completion with no time limit. ON_ERROR_STOP turns a failed SQL
// statement into a nonzero exit code, -X keeps a personal psqlrc from changing the session, and
// only stderr reaches the terminal. No host or user is passed, so psql takes them from its
// environment or defaults.
void psql(const QString& banco, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("psql"), QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", banco} + argumentos);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        aborta(QStringLiteral("psql falhou em ") + banco + QStringLiteral(": ") + argumentos.join(' '));
}

// Builds an 11-digit document number, distinct for each row number, with valid check digits. For n
// = 1 the base is 100000001; the first sum is 1*10 + 1*2 = 12, remainder 1, so digit 0; the second
// is 1*11 + 1*3 = 14, remainder 3, so digit 8, giving 10000000108.
QString cpf(int n) {
    QList<int> d;
    const QString base = QStringLiteral("%1").arg(100000000 + n, 9, 10, QLatin1Char('0')).right(9);
    for (const QChar c : base)
        d << c.digitValue();
    // The weight drops by one per digit and ends at 2, so the starting weight must be one more
    // than the number of digits: 10 for nine digits, 11 for ten.
    auto dv = [](const QList<int>& b, int peso) {
        int s = 0;
        for (int x : b)
            s += x * peso--;
        const int r = s % 11;
        return r < 2 ? 0 : 11 - r;
    };
    d << dv(d, 10);
    // The second digit also covers the first, which the line above has already appended.
    d << dv(d, 11);
    QString r;
    for (int x : d)
        r += QString::number(x);
    return r;
}

// CPU seconds of this process (the client: file, engine, driver).
double cpuCliente() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the server process serving the connection (same machine).
double cpuServidor(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray linha = f.readAll();
    // The process name sits in parentheses and may itself contain spaces, so splitting starts
    // after the last ')'. Index 0 is then the state field, and 11 and 12 are user and system time
    // in clock ticks.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return 0;
    return double(campos.at(11).toLongLong() + campos.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Takes the list by value because sorting reorders it. With 3 values it returns index 1; with 4,
// the mean of indexes 1 and 2. The list must not be empty, which holds here because at least one
// repetition runs.
double mediana(QList<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto variavel = [](const char* nome, int padrao) {
        // An unset or non-numeric variable reads as 0, so it gets the default just like zero or a
        // negative number.
        const int v = qEnvironmentVariableIntValue(nome);
        return v > 0 ? v : padrao;
    };
    const int linhas = variavel("TARIMO_BENCH_LINHAS", 100000);
    const int repeticoes = variavel("TARIMO_BENCH_REPETICOES", 3);
    const int lote = qEnvironmentVariableIntValue("TARIMO_BENCH_LOTE"); // 0: the import's own
    const QString host = qEnvironmentVariable("TARIMO_PG_HOST"), porta = qEnvironmentVariable("TARIMO_PG_PORT"),
                  usuario = qEnvironmentVariable("TARIMO_PG_USER"), senha = qEnvironmentVariable("TARIMO_PG_PASSWORD");
    if (porta.isEmpty())
        aborta(QStringLiteral("rode por scripts/pg-temporario"));

    // The file and, for the floor, the same rows as COPY input.
    QTemporaryDir pasta;
    QByteArray arquivo, copiaClientes, copiaCartoes;
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    for (int i = 1; i <= linhas; ++i) {
        const QString doc = cpf(i);
        arquivo +=
            QStringLiteral("%1;Cliente %1;%2;RUA DAS FLORES;APTO %3;CENTRO;SAO PAULO;SP;01000-000;%4;11 5555-%5;;\n")
                .arg(i)
                .arg(i % 999)
                .arg(i % 50)
                .arg(doc)
                .arg(i % 10000, 4, 10, QLatin1Char('0'))
                .toUtf8();
        // Tab-separated fields in exactly the order of the rc_cli column list given to \copy
        // below; change both together. Street, number and apartment, separate in the import file,
        // are one field here: row 1 gives "RUA DAS FLORES 1 APTO 1".
        copiaClientes += QStringLiteral("1\t1\t%1\tCLIENTE %1\tCLIENTE %1\t%2\t0\tISENTO\t3550308\t01000-000\t11 "
                                        "5555-%3\t%4\t3550308\t1\tISENTO\tRUA DAS FLORES %5 APTO %6\tCENTRO\t11 "
                                        "5555-%3\n")
                             .arg(i)
                             .arg(doc)
                             .arg(i % 10000, 4, 10, QLatin1Char('0'))
                             .arg(hoje)
                             .arg(i % 999)
                             .arg(i % 50)
                             .toUtf8();
        copiaCartoes += QStringLiteral("1\t%1\t1\t%2\t%1\n").arg(i).arg(hoje).toUtf8();
    }
    // The file is closed, and so flushed, when the lambda returns, so the readers that open it by
    // the returned path see all of it.
    auto grava = [&](const QString& nome, const QByteArray& b) {
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
            aborta(QStringLiteral("não gravou ") + nome);
        return f.fileName();
    };
    const QString fc = grava("clientes.tsv", copiaClientes), fk = grava("cartoes.tsv", copiaCartoes);
    const QString fa = grava("clientes.csv", arquivo);

    // Shared state is set once, before the first import; cdEmp matches the 1 that the COPY rows
    // carry in cd_emp.
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    estado().cdEmp = 1;
    QList<double> pisos, primeiras, repeticoesMedidas;
    std::printf("linhas     %d (repetições %d; cada uma num banco novo)\n", linhas, repeticoes);
    for (int r = 1; r <= repeticoes; ++r) {
        // The floor and the import each get a fresh database: empty tables with
        // their indexes and no statistics, as a master that never held a customer.
        const QString bancoPiso =
            QStringLiteral("bench_clientes_%1_%2_piso").arg(QCoreApplication::applicationPid()).arg(r);
        const QString banco = QStringLiteral("bench_clientes_%1_%2").arg(QCoreApplication::applicationPid()).arg(r);
        for (const QString& b : {bancoPiso, banco}) {
            psql(QStringLiteral("postgres"),
                 {"-c", QStringLiteral("CREATE DATABASE %1 TEMPLATE tarimo_modelo_central").arg(b)});
            // The customer rows carry 3550308 as their city code, so both databases get that city
            // before any load.
            psql(b, {"-c", "insert into glb_cid (cd_cid, ds_cid) values (3550308, 'SAO PAULO')"});
        }

        QElapsedTimer t;
        t.start();
        // Each \copy needs its own -c, since psql does not accept a backslash command mixed with
        // others there. The measured floor includes starting psql and connecting, and covers both
        // tables.
        psql(bancoPiso,
             {"-c",
              QStringLiteral("\\copy rc_cli (cd_emp, cd_filial, cd_cli, rz_cli, nm_fant, cgc_cpf, pessoa, "
                             "insc_muni, cd_cid, cep, tel, dt_cad, cd_cid_cob, cd_tp_cli, insc_est, end_cli, "
                             "bairro, telefone1) from '%1'")
                  .arg(fc),
              "-c",
              QStringLiteral("\\copy rc_cli_fideli_cartao (cd_emp, cd_cli, cd_usu, dt_cad, nr_cartao) from '%1'")
                  .arg(fk)});
        pisos << double(t.nsecsElapsed()) / 1e9;
        psql(QStringLiteral("postgres"), {"-c", QStringLiteral("DROP DATABASE %1").arg(bancoPiso)});

        QSqlDatabase central = conexaoCentral();
        // The braces protect special characters in the password, and a '}' inside must be doubled:
        // a}b becomes {a}}b}. Passing all values in one arg call keeps a percent sign in one of
        // them from being taken as a placeholder.
        central.setDatabaseName(
            QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5}")
                .arg(host, porta, banco, usuario, QString(senha).replace('}', "}}")));
        if (!central.open())
            aborta(central.lastError().text());
        QSqlQuery pidQ(central);
        // A failed query leaves 0, for which cpuServidor reports no time; the benchmark itself
        // carries on.
        const qint64 pidServidor =
            pidQ.exec(QStringLiteral("select pg_backend_pid()")) && pidQ.next() ? pidQ.value(0).toLongLong() : 0;
        pidQ.finish();
        auto roda = [&](const char* nome, QList<double>& medidas) {
            const double cpu0 = cpuCliente(), srv0 = cpuServidor(pidServidor);
            QElapsedTimer m;
            m.start();
            // Reading the file happens inside the timed expression, so the measured time covers
            // reading as well as importing.
            const ExecucaoClientes x =
                ImportaArquivoClientes(central, LeArquivoClientes(fa, CodificacaoArquivo::Automatica), false, {}, lote);
            const double s = double(m.nsecsElapsed()) / 1e9;
            // A single refused line aborts the run, because a partial import would be timed for
            // less work than the floor.
            if (!x.gravou() || x.resultado.recusados != 0)
                aborta(QStringLiteral("%1: importação falhou: %2").arg(QLatin1String(nome), x.falha.texto));
            const double cpu = cpuCliente() - cpu0, srv = cpuServidor(pidServidor) - srv0;
            medidas << s;
            // The ratio here uses this repetition's own floor, unlike the closing summary, which
            // compares medians.
            std::printf("  %d %-10s %8.3f s  %5.2f x piso  (novos %d, alterados %d; cpu cliente %.2f s, "
                        "servidor %.2f s)\n",
                        r, nome, s, s / pisos.last(), x.resultado.novos, x.resultado.alterados, cpu, srv);
            std::fflush(stdout);
        };
        std::printf("  %d %-10s %8.3f s\n", r, "piso", pisos.last());
        std::fflush(stdout);
        roda("primeira", primeiras);
        // Must follow the first import on the same database, since it relies on the customers
        // already being there.
        roda("repeticao", repeticoesMedidas);
        central.close();
        // Qt expects no live handle when a connection is removed, so the local one is reset first.
        // Removing it lets the next repetition start with a new connection to another database.
        central = QSqlDatabase();
        QSqlDatabase::removeDatabase(NomeConexaoCentral);
        // PostgreSQL refuses to drop a database with open sessions, so this comes after the close.
        psql(QStringLiteral("postgres"), {"-c", QStringLiteral("DROP DATABASE %1").arg(banco)});
    }
    const double piso = mediana(pisos), primeira = mediana(primeiras), repeticao = mediana(repeticoesMedidas);
    std::printf("medianas\npiso       %8.3f s  (COPY FROM de clientes e cartões)\n", piso);
    std::printf("primeira   %8.3f s  %5.2f x piso  (alvo <= 3)\n", primeira, primeira / piso);
    std::printf("repeticao  %8.3f s  %5.2f x piso\n", repeticao, repeticao / piso);
    // Only the first import decides the status: with a floor median of 2.0 s, 6.0 s passes and 6.1
    // s fails. The repeated import is just reported.
    return primeira <= 3 * piso ? 0 : 1;
}
