// Import of the large fiscal memory fixture (5,000 coupons, 20,000 items) into
// an empty branch, and its re-run, on the throwaway cluster:
//   scripts/pg-temporario -- build/bench/bench_importa_memoria_fiscal
//   copy         floor: PostgreSQL COPY FROM of the same 25,000 rows into the
//                same tables (psql \copy of the rows the import wrote)
//   primeira     ImportaMemoriaFiscal into the empty branch (file read included)
//   reexecucao   the same file again: everything found, nothing written
//   leitura      the reader alone: the three tables of the file scanned and typed
// Each is the median of a few runs, printed as a ratio to the floor.
// Target: primeira <= 3 x copy (exit status 1 when above).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "SemTela.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "pos_check/ImportacaoMemoriaFiscal.h"
#include "pos_check/MemoriaFiscal.h"

using namespace tarimo;

namespace {

// Sets up a throwaway database with one branch and one cash desk, then runs five rounds of import,
// re-import, COPY and bare read on it. Each round empties the two sales tables before the import
// and again before the COPY, and the re-import must stay between them because it needs the rows
// just written. The COPY loads rows exported from the first import, so both write the same data.
// Every step appends its milliseconds to its own list, and the medians are divided by that of the
// COPY at the end.
constexpr int Filial = 9;
constexpr int Caixa = 1;
constexpr int Repeticoes = 5;

// Exit status 2 means the measure could not be taken, apart from 1, which means the target was
// missed.
[[noreturn]] void aborta(const QString& texto) {
    bench::escreve(QStringLiteral("bench_importa_memoria_fiscal: ") + texto);
    std::exit(2);
}

// Runs one psql process per call and waits for it without a time limit. A psql that does not start
// or returns non-zero ends the bench.
void psql(const QString& banco, const QString& comando) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Raises the message threshold so that notices stay out of the forwarded error channel.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    // -X ignores the user's psqlrc. The command is either SQL or a single backslash command, as
    // psql does not mix the two in one -c.
    p.start(QStringLiteral("psql"), {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", banco, "-c", comando});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        aborta(QStringLiteral("psql falhou em ") + banco + QStringLiteral(": ") + comando);
}

// Takes the list by value, so sorting leaves the caller's order alone. Five values give index 2,
// the middle one; an even count would give the upper of the middle two. The list must not be
// empty.
double mediana(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::instalaSemTela();
    const QString host = qEnvironmentVariable("TARIMO_PG_HOST"), porta = qEnvironmentVariable("TARIMO_PG_PORT"),
                  usuario = qEnvironmentVariable("TARIMO_PG_USER"), senha = qEnvironmentVariable("TARIMO_PG_PASSWORD");
    if (porta.isEmpty())
        aborta(QStringLiteral(
            "sem PostgreSQL descartável: rode por scripts/pg-temporario -- build/bench/bench_importa_memoria_fiscal"));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("memoria_fiscal_grande.mdb"));
    if (!QFile::copy(QStringLiteral(TARIMO_RAIZ "/../shared/fixtures/access/memoria_fiscal_grande.mdb"), arquivo))
        aborta(QStringLiteral("arquivo memoria_fiscal_grande.mdb não encontrado"));

    // The process id keeps the database names of simultaneous runs apart.
    const QString banco = QStringLiteral("bench_importa_") + QString::number(QCoreApplication::applicationPid());
    psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(banco));
    const QDir esquema(QStringLiteral(TARIMO_RAIZ "/db/central"));
    // Schema files are applied in name order, so a file may rely on those sorted before it.
    for (const QString& f : esquema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("psql"), {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", banco, "-f", esquema.filePath(f)});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            aborta(QStringLiteral("esquema ") + f);
    }
    // The first arg fills each %1 with branch 9, the next fills %2 with cash desk 1.
    psql(banco, QStringLiteral("INSERT INTO prc_filial (cd_emp, cd_filial, nm_fant) VALUES (1, %1, 'BENCH');"
                               "INSERT INTO pdv_cx (cd_emp, cd_filial, cd_cx) VALUES (1, %1, %2);"
                               "INSERT INTO rc_cli (cd_emp, cd_cli, rz_cli, cons_final) VALUES (1, 1, 'CF', 1)")
                    .arg(Filial)
                    .arg(Caixa));

    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    estado().cdEmp = 1;
    QSqlDatabase central = conexaoCentral();
    // A closing brace inside the braced password is doubled: a}b is sent as {a}}b}. The single arg
    // call with all five values keeps a percent sign in one of them from being read as a
    // placeholder.
    central.setDatabaseName(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5}")
                                .arg(host, porta, banco, usuario, QString(senha).replace('}', "}}")));
    if (!central.open())
        aborta(central.lastError().text());

    ParametrosImportacao p;
    p.arquivo = arquivo;
    p.filial = Filial;
    p.caixa = Caixa;
    const QString limpa = QStringLiteral("TRUNCATE pdv_vd_it, pdv_vd");
    QList<double> copy, primeira, reexecucao, leitura;
    const QString csvVendas = dir.filePath(QStringLiteral("vendas.csv")),
                  csvItens = dir.filePath(QStringLiteral("itens.csv"));
    for (int i = 0; i < Repeticoes; ++i) {
        psql(banco, limpa);
        QElapsedTimer t;
        t.start();
        ResultadoImportacao r = ImportaMemoriaFiscal(p);
        primeira << double(t.nsecsElapsed()) / 1e6;
        // The time is already stored, so this check costs the measure nothing. A partial import
        // would make the ratio meaningless.
        if (r.situacao != SituacaoImportacao::Confirmada || r.cuponsGravados != 5000 || r.itensGravados != 20000)
            aborta(QStringLiteral("importação: ") + r.mensagem);
        // No TRUNCATE comes before this second run; the rows of the first are what it has to find.
        t.restart();
        r = ImportaMemoriaFiscal(p);
        reexecucao << double(t.nsecsElapsed()) / 1e6;
        if (r.cuponsExistentes != 5000 || r.itensExistentes != 20000)
            aborta(QStringLiteral("reexecução gravou algo"));
        // The tables still hold the imported rows here. One export, outside the timings, serves
        // the COPY of all rounds.
        if (i == 0) {
            psql(banco, QStringLiteral("\\copy pdv_vd TO '%1' CSV").arg(csvVendas));
            psql(banco, QStringLiteral("\\copy pdv_vd_it TO '%1' CSV").arg(csvItens));
        }
        psql(banco, limpa);
        // Started after the TRUNCATE. The span includes launching and connecting the two psql
        // processes.
        t.restart();
        psql(banco, QStringLiteral("\\copy pdv_vd FROM '%1' CSV").arg(csvVendas));
        psql(banco, QStringLiteral("\\copy pdv_vd_it FROM '%1' CSV").arg(csvItens));
        copy << double(t.nsecsElapsed()) / 1e6;

        t.restart();
        MemoriaFiscal m;
        // The opening is tested first, so the tables are not asked for when it fails.
        if (!m.abre(arquivo) || m.cupons()->size() != 5000 || m.itens()->size() != 20000 || m.aliquotas()->size() != 7)
            aborta(QStringLiteral("leitura do arquivo"));
        leitura << double(t.nsecsElapsed()) / 1e6;
    }
    central.close();
    QSqlDatabase::removeDatabase(NomeConexaoCentral);
    // Issued from the postgres database because a session cannot drop the one it is connected to.
    // FORCE ends sessions still attached.
    psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco));

    const double piso = mediana(copy);
    std::printf("Razão ao piso (5.000 cupons, 20.000 itens; mediana de %d execuções):\n", Repeticoes);
    int status = 0;
    struct Medida {
        const char* nome;
        double ms;
        // Zero marks a row printed for reference, with no verdict.
        double meta;
    };
    for (const Medida& m : {Medida{"copy", piso, 0}, Medida{"primeira", mediana(primeira), 3.0},
                            Medida{"reexecucao", mediana(reexecucao), 0}, Medida{"leitura", mediana(leitura), 0}}) {
        // With a floor of 200 ms, a first import of 500 ms gives 2.50 and passes, while 700 ms
        // gives 3.50 and sets exit status 1. Exactly 3.0 passes.
        const double razao = m.ms / piso;
        std::printf("  %-11s %9.1f ms  %6.2f x piso", m.nome, m.ms, razao);
        if (m.meta > 0) {
            std::printf("  (meta <= %.1f: %s)", m.meta, razao <= m.meta ? "ok" : "ACIMA");
            if (razao > m.meta)
                status = 1;
        }
        std::printf("\n");
    }
    return status;
}
