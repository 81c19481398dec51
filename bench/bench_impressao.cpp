// The print service's poll at scale, on the throwaway cluster
// (scripts/pg-temporario -- build/bench/bench_impressao):
//   piso    one select of a replenishment header by its primary key, through
//           the same ODBC connection
//   busca   BuscaRessuprimentosPendentes: what the poll runs every 6 seconds
//           (the server's time, then today's unprinted replenishments)
// Data: TARIMO_BENCH_PASSADOS past replenishments (default 1,000,000), all
// printed, and 50 of today not printed yet. Target: busca <= 3 x piso.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

#include "SemTela.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "stock/ServicoImpressao.h"

using namespace tarimo;

namespace {

// Fills a throwaway database with printed past replenishments and fifty unprinted ones of today,
// then times two Google Benchmark functions on it over the same ODBC connection. One fetches a
// single header by key, the other runs the service's search. A custom reporter keeps both times
// while printing as usual, and main divides them for the exit status. The connection has to be
// open and the session adjusted before the benchmarks run, since both functions count on it. A
// failure at any step leaves through here with status 2, distinct from 1 for a missed target.
[[noreturn]] void aborta(const QString& texto) {
    bench::escreve(QStringLiteral("bench_impressao: ") + texto);
    std::exit(2);
}

// The arguments follow the fixed options, so the same helper runs a command with -c or a file with
// -f.
void psql(const QString& banco, const QStringList& argumentos) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("psql"), QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", banco} + argumentos);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        aborta(QStringLiteral("psql falhou em ") + banco);
}

void piso(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        // The query is built and prepared inside the loop, so the floor pays for preparation on
        // each pass and not just for execution.
        QSqlQuery q(conexaoCentral());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT CD_EMP, CD_FILIAL, CD_CTR, DT_CAD, TP_TRANSF FROM EST_PROD_TRANSF"
                                 " WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CTR = ?"));
        // Walks through 1,000 consecutive codes, so that one row is not read over and over. The
        // branch repeats the formula of the data generator: 500000 % 3 is 2, which gives branch 3.
        // Changing one formula without the other would make the select find nothing and abort.
        const int codigo = 500000 + (n++ % 1000);
        q.addBindValue(1 + codigo % 3);
        q.addBindValue(codigo);
        if (!q.exec() || !q.next())
            aborta(q.lastError().text());
        benchmark::DoNotOptimize(q.value(2));
    }
}

void busca(benchmark::State& state) {
    qsizetype achados = 0;
    OpcoesServicoImpressao opcoes;
    for (auto _ : state) {
        // The flag tells a failed search from one that found nothing, since the size alone could
        // be zero in both cases.
        bool ok = false;
        achados = BuscaRessuprimentosPendentes(opcoes, &ok).size();
        if (!ok)
            aborta(QStringLiteral("a busca falhou"));
    }
    // Holds the count of the last iteration, as a check on what the search returned.
    state.counters["achados"] = double(achados);
}

class Relator : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> tempos;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates and failed runs are left out. With repetitions, each run overwrites the one
        // before it under the same name, so the last one counts.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                tempos[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// Both measures use the same unit, which lets the reporter's times be divided without conversion.
BENCHMARK(piso)->Unit(benchmark::kMicrosecond);
BENCHMARK(busca)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Has to be set before QApplication is built, which is when Qt picks its platform. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::instalaSemTela();
    const QString host = qEnvironmentVariable("TARIMO_PG_HOST"), porta = qEnvironmentVariable("TARIMO_PG_PORT"),
                  usuario = qEnvironmentVariable("TARIMO_PG_USER"), senha = qEnvironmentVariable("TARIMO_PG_PASSWORD");
    if (porta.isEmpty())
        aborta(QStringLiteral(
            "sem PostgreSQL descartável: rode por scripts/pg-temporario -- build/bench/bench_impressao"));
    bool ok = false;
    int passados = qEnvironmentVariableIntValue("TARIMO_BENCH_PASSADOS", &ok);
    // An unset variable, one that is not a number and one below 1000 all fall back to a million.
    if (!ok || passados < 1000)
        passados = 1000000;
    const QString banco = QStringLiteral("bench_impressao_%1").arg(QCoreApplication::applicationPid());
    bench::escreve(
        QStringLiteral("gerando %1 ressuprimentos impressos e 50 de hoje em %2...").arg(passados).arg(banco));
    psql(QStringLiteral("postgres"), {"-c", QStringLiteral("CREATE DATABASE %1").arg(banco)});
    const QDir dir(QStringLiteral(TARIMO_RAIZ "/db/central"));
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        psql(banco, {"-f", dir.filePath(f)});
    // The past rows are marked as printed before today's are inserted, so the fifty stay
    // unprinted. Past dates run from 1 to 730 days back and never reach today: code 500000 leaves
    // 680 and lands 681 days ago. Today's codes start right above the past ones. The space after
    // each modulo sign matters, as %3 or %730 without it would be a placeholder for arg.
    psql(banco, {"-c", QStringLiteral("INSERT INTO est_prod_transf (cd_emp, cd_filial, cd_ctr, dt_cad, tp_transf)"
                                      " SELECT 1, 1 + g % 3, g, current_date - 1 - (g % 730), g % 2"
                                      " FROM generate_series(1, %1) g;"
                                      "INSERT INTO est_prod_transf_imp (cd_emp, cd_filial, cd_ctr)"
                                      " SELECT cd_emp, cd_filial, cd_ctr FROM est_prod_transf;"
                                      "INSERT INTO est_prod_transf (cd_emp, cd_filial, cd_ctr, dt_cad, tp_transf)"
                                      " SELECT 1, 1, %1 + g, current_date, g % 2 FROM generate_series(1, 50) g;"
                                      "ANALYZE;")
                           .arg(passados)});
    int status = 0;
    {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        QSqlDatabase central = conexaoCentral();
        central.setDatabaseName(
            QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5}")
                .arg(host, porta, banco, usuario, QString(senha).replace('}', "}}")));
        if (!central.open())
            aborta(central.lastError().text());
        // As the service does once its connection is open.
        AjustaSessaoServico();
        Relator relator;
        benchmark::RunSpecifiedBenchmarks(&relator);
        central.close();
        // A benchmark filter on the command line can leave one of them out; then no ratio is
        // printed and the status stays 0.
        if (relator.tempos.count("piso") && relator.tempos.count("busca")) {
            const double razao = relator.tempos["busca"] / relator.tempos["piso"];
            std::printf("\nbusca / piso = %.2f (meta <= 3)\n", razao);
            if (razao > 3)
                status = 1;
        }
    }
    // Runs after the block above has ended, because Qt expects no live handle to a connection that
    // is being removed.
    QSqlDatabase::removeDatabase(NomeConexaoCentral);
    psql(QStringLiteral("postgres"), {"-c", QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco)});
    return status;
}
