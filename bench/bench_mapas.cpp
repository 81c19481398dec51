// Saving missing summary maps at scale, on the throwaway cluster
// (scripts/pg-temporario -- build/bench/bench_mapas):
//   piso   one statement reading the sales view for every missing day, then
//          COPY of the resulting map and complement rows into the tables
//   motor  GravaMapasNaoGravados: codes under the table lock, continuity,
//          one transaction per branch and cash desk
// Data: TARIMO_BENCH_CAIXAS cash desks (default 20) x TARIMO_BENCH_DIAS days
// (default 100) of one branch, one coupon a day with three items at three
// rates, no map: 2,000 missing maps with 3 complement rows each. The ratio
// motor / piso is printed; the exit status is 1 above the target (10).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "SemTela.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "sped/MapasResumo.h"

using namespace tarimo;

namespace {

// Loads identical sales into two databases and times two ways of producing the summary maps from
// them. The floor reads the view into a CSV, splits it into map and complement rows in memory and
// copies them in with psql. The engine searches for the missing days and saves them through ODBC
// in the other database, so neither sees the other's rows. The verdict needs both a ratio within
// this limit and a map saved for each desk and day.
constexpr double Alvo = 10.0;

[[noreturn]] void aborta(const QString& texto) {
    bench::escreve(QStringLiteral("bench_mapas: ") + texto);
    std::exit(2);
}

// Returns the standard output, which -At reduces to bare values without headers or alignment.
QString psql(const QString& banco, const QStringList& argumentos) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("psql"), QStringList{"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-d", banco} + argumentos);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        aborta(QStringLiteral("psql falhou em ") + banco + QStringLiteral(": ") + argumentos.join(' '));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Unset, non-numeric, zero and negative values all give the default.
int inteiroAmbiente(const char* nome, int padrao) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(nome, &ok);
    return ok && v > 0 ? v : padrao;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::instalaSemTela();
    if (qEnvironmentVariableIsEmpty("TARIMO_PG_PORT"))
        aborta(QStringLiteral("rode sob scripts/pg-temporario"));
    const int caixas = inteiroAmbiente("TARIMO_BENCH_CAIXAS", 20);
    const int dias = inteiroAmbiente("TARIMO_BENCH_DIAS", 100);
    const QString banco = QStringLiteral("bench_mapas_%1").arg(QCoreApplication::applicationPid());
    const QString piso = banco + QStringLiteral("_piso");
    // Desk 2 on day 15 gets coupon 2015, so codes stay unique while there are fewer than 1000
    // days. The first item is 30 plus the day and the other two are 15 each, which adds up to the
    // coupon's 60 plus the day. Day 1 is 2025-01-02 and day 364 is 2025-12-31, the two ends of the
    // range searched below.
    const QString dados =
        QStringLiteral("INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_vd, vlr_desc_itens, "
                       "st_vd) SELECT 1, 5, c * 1000 + d, c, d, date '2025-01-01' + d, 60.00 + d, 0.10, 0 "
                       "FROM generate_series(1, %1) c, generate_series(1, %2) d;"
                       "INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, cd_trib_fc, tx_icms_it, "
                       "st_it) SELECT 1, 5, v.cd_vd, r.i, CASE r.i WHEN 1 THEN 30.00 + v.nr_ecf ELSE 15.00 END, "
                       "'000', r.t, 1 FROM pdv_vd v, (VALUES (1, 7), (2, 12), (3, 18)) r(i, t);"
                       "ANALYZE")
            .arg(caixas)
            .arg(dias);
    for (const QString& b : {banco, piso}) {
        // Clones a ready schema, so no SQL files are applied here. PostgreSQL refuses the copy
        // while another session is connected to the template.
        psql(QStringLiteral("postgres"),
             {"-c", QStringLiteral("CREATE DATABASE %1 TEMPLATE tarimo_modelo_central").arg(b)});
        psql(b, {"-c", dados});
    }

    // floor: the view read for every missing day, then COPY of the rows
    QTemporaryDir pasta;
    QElapsedTimer t;
    t.start();
    const QString lidos = pasta.filePath(QStringLiteral("view.csv"));
    // The order by desk, day and rate is what lets the loop below detect a new map by comparing
    // neighbouring rows. The literals join into one line, as \copy requires.
    psql(piso, {"-c", QStringLiteral("\\copy (SELECT v.* FROM v_pdv_vd_mapa_resumo_cx v WHERE v.cd_emp = 1 AND "
                                     "v.cd_filial = 5 AND v.dt_mov BETWEEN '2025-01-02' AND '2025-12-31' ORDER BY "
                                     "v.cd_cx, v.dt_mov, v.tx_icms_it) TO '%1' CSV")
                          .arg(lidos)});
    {
        // The files live in this block so that its end closes and flushes them before psql reads
        // them.
        QFile entrada(lidos), mapas(pasta.filePath(QStringLiteral("m.csv"))),
            cpl(pasta.filePath(QStringLiteral("c.csv")));
        if (!entrada.open(QIODevice::ReadOnly) || !mapas.open(QIODevice::WriteOnly) || !cpl.open(QIODevice::WriteOnly))
            aborta(QStringLiteral("arquivos temporários"));
        int ctr = 0, indice = 0;
        QString anterior;
        while (!entrada.atEnd()) {
            // Fields are taken by position, so the indexes below depend on the column order of the
            // view, and a comma inside a value would shift them.
            const QStringList c = QString::fromUtf8(entrada.readLine()).trimmed().split(QLatin1Char(','));
            const QString chave = c[2] + QLatin1Char('/') + c[3];
            // The three rates of desk 1 on 2025-01-02 share one key: they give map 1 with
            // complements 0, 1 and 2. The next day changes the key, which opens map 2 and restarts
            // the complements at 0.
            if (chave != anterior) {
                anterior = chave;
                ++ctr;
                indice = 0;
                mapas.write(QStringLiteral("1,5,%1,%2,%3,%4,%5\n").arg(ctr).arg(c[2], c[3], c[9], c[25]).toUtf8());
            }
            cpl.write(QStringLiteral("1,5,%1,%2,%3,%4\n").arg(ctr).arg(c[23], c[24]).arg(indice++).toUtf8());
        }
    }
    // Each \copy needs its own -c; psql runs them in order, maps before complements.
    psql(piso, {"-c",
                QStringLiteral("\\copy pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, cont_ord_op_fin, "
                               "vlr_vend_bruta) FROM '%1' CSV")
                    .arg(pasta.filePath(QStringLiteral("m.csv"))),
                "-c",
                QStringLiteral("\\copy pdv_mapa_resumo_cpl (cd_emp, cd_filial, cd_ctr, tx_icms, base_calc, "
                               "cd_totalizador_parcial) FROM '%1' CSV")
                    .arg(pasta.filePath(QStringLiteral("c.csv")))});
    const qint64 msPiso = t.elapsed();

    // the engine, through ODBC like the programs
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    estado().cdEmp = 1;
    estado().cdUsu = 1;
    QSqlDatabase c = conexaoCentral();
    c.setDatabaseName(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5}")
                          .arg(qEnvironmentVariable("TARIMO_PG_HOST"), qEnvironmentVariable("TARIMO_PG_PORT"), banco,
                               qEnvironmentVariable("TARIMO_PG_USER"), qEnvironmentVariable("TARIMO_PG_PASSWORD")));
    if (!c.open())
        aborta(QStringLiteral("conexão ODBC"));
    // Restarted after the connection is open, so connecting is not counted. The search is, because
    // the floor also pays for reading the view.
    t.restart();
    QList<DiaSemMapa> pendentes;
    // Same dates and branch as the floor's query; changing one alone would compare different work.
    if (!BuscaMapasNaoGravados(QDate(2025, 1, 2), QDate(2025, 12, 31), {5}, pendentes))
        aborta(QStringLiteral("busca"));
    const ResultadoMapas r = GravaMapasNaoGravados(pendentes);
    const qint64 msMotor = t.elapsed();
    // The DROP below has no FORCE, so it would fail with this session still open.
    c.close();

    // Read before the databases are dropped. The defaults should give 2000/6000; it is printed but
    // takes no part in the verdict.
    const QString contagem = psql(banco, {"-c", "SELECT (SELECT count(*) FROM pdv_mapa_resumo) || '/' || "
                                                "(SELECT count(*) FROM pdv_mapa_resumo_cpl)"});
    // Two separate -c options, because several statements in one would form a transaction, where
    // DROP DATABASE is not allowed.
    psql(QStringLiteral("postgres"),
         {"-c", QStringLiteral("DROP DATABASE %1").arg(banco), "-c", QStringLiteral("DROP DATABASE %1").arg(piso)});
    // Times are whole milliseconds, so a 0 is raised to 1 to avoid dividing by zero.
    const double razao = double(qMax<qint64>(msMotor, 1)) / double(qMax<qint64>(msPiso, 1));
    std::printf("mapas pendentes: %lld; gravados: %d; linhas (mapas/complementos): %s\n",
                static_cast<long long>(pendentes.size()), r.gravados, qPrintable(contagem));
    std::printf("piso  %6lld ms\nmotor %6lld ms\nmotor/piso = %.2f (alvo <= %.0f)\n", static_cast<long long>(msPiso),
                static_cast<long long>(msMotor), razao, Alvo);
    // With the defaults, 2,000 maps in 2600 ms against a floor of 400 ms give 6.5 and status 0.
    // One map fewer gives 1 however fast the run was.
    return r.gravados == caixas * dias && razao <= Alvo ? 0 : 1;
}
