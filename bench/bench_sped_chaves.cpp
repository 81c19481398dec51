// The access-key and ERP-cancellation searches at scale, on the throwaway
// cluster (scripts/pg-temporario -- build/bench/bench_sped_chaves):
//   chaves      TARIMO_BENCH_NOTAS (default 5,000) incoming invoices without
//               key, each looked up in the ERP (SF1010) and its key checked
//   canceladas  as many outgoing invoices cancelled in the ERP, each compared
//               with the central invoices (branch, number, value, participant)
// Floor of each: the rows of both sides fetched plainly through the same ODBC
// drivers and connections (the central invoices of the period, the ERP rows of
// the period). Floors and searches are timed in turns, TARIMO_BENCH_VEZES
// times each (default 7); the medians
// and the ratios search / floor are printed; exit 1 above the target (3).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

#include "SemTela.h"
#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "sped/CanceladasProtheus.h"
#include "sped/ChavesEletronicas.h"

using namespace tarimo;

namespace {

// Both ratios must stay at or below this value; the test uses <=, so exactly 3.0 still passes.
constexpr double Alvo = 3.0;
// The generated dates are 1 March plus i % 28 days, so they run from the 1st to the 28th and stay
// inside this period. The floor queries repeat the period as literals, '2024-03-01' and
// '20240301'; change both places together, or floor and search would read different rows.
const QDate De(2024, 3, 1), Ate(2024, 3, 31);

// Exit code 2 keeps a failed setup or a failed search apart from exit 1, which main returns for a
// ratio above the target or an incomplete result.
[[noreturn]] void aborta(const QString& texto) {
    bench::escreve(QStringLiteral("bench_sped_chaves: ") + texto);
    std::exit(2);
}

// Runs sql through the psql client in a process of its own. No host, port or user is passed, so
// these come from the inherited environment. Several statements in one -c string run as a single
// transaction, which CREATE DATABASE and DROP DATABASE do not accept; that is why main gives each
// of those a call of its own.
void psql(const QString& banco, const QString& sql) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Standard error is forwarded to the terminal; this keeps notices out of it while warnings and
    // errors still show.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("psql"), {"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-d", banco, "-c", sql});
    // The wait has no time limit, since loading many invoices may take long. It also returns false
    // when psql could not be started. ON_ERROR_STOP is what turns an SQL error into a non-zero
    // exit code.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        aborta(QStringLiteral("psql falhou em ") + banco);
}

// Unset, non-numeric, zero and negative values all give padrao: "0", "-3" and "abc" leave 5000 at
// 5000. The result is therefore at least 1 when padrao is, which mediana needs for the number of
// turns.
int inteiroAmbiente(const char* nome, int padrao) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(nome, &ok);
    return ok && v > 0 ? v : padrao;
}

// The handle is taken by value, but copies of a QSqlDatabase share one connection, so opening c
// opens the connection that the searches obtain from conexaoCentral() or conexaoErp().
void abre(QSqlDatabase c, const QString& banco) {
    // The five values go into one arg call, which fills all places in a single pass; with chained
    // calls a password holding "%1" would be replaced again. The braces around PWD let it hold a
    // semicolon without ending the attribute.
    c.setDatabaseName(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5}")
                          .arg(qEnvironmentVariable("TARIMO_PG_HOST"), qEnvironmentVariable("TARIMO_PG_PORT"), banco,
                               qEnvironmentVariable("TARIMO_PG_USER"), qEnvironmentVariable("TARIMO_PG_PASSWORD")));
    if (!c.open())
        aborta(QStringLiteral("conexão ODBC com ") + banco);
}

// Every row and column of a statement read, as a plain reader does.
qint64 le(QSqlDatabase c, const QString& sql) {
    QSqlQuery q(c);
    // Forward only spares the result from being cached for scrolling, so the floor stays the
    // cheapest way to read the rows.
    q.setForwardOnly(true);
    // Numeric columns arrive as text instead of being converted to double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql))
        aborta(QStringLiteral("leitura do piso: ") + sql);
    qint64 n = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        // The value is dropped on purpose: asking for it is what makes the ODBC driver deliver the
        // column. Counting rows alone would make the floor look faster than a real read.
        for (int i = 0; i < colunas; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

// The list is a copy, so sorting leaves the caller's order alone. Index size / 2 is the 4th of 7
// values; with an even count it is the upper of the middle two, so {3, 8} gives 8. An empty list
// is not allowed.
qint64 mediana(QList<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Whole milliseconds per call of f. main passes vezes = 1, where the median is simply that one
// time, and takes the real medians from its own lists after the turns.
template <typename F> qint64 mede(int vezes, F&& f) {
    QList<qint64> tempos;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        tempos << t.elapsed();
    }
    return mediana(tempos);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::instalaSemTela();
    if (qEnvironmentVariableIsEmpty("TARIMO_PG_PORT"))
        aborta(QStringLiteral("rode sob scripts/pg-temporario"));
    // The number i, from 1 to notas, ties both databases together. For i = 1 the incoming invoice
    // 100001 of 2 March, value 10.01, meets f1_doc '000100001', f1_dtdigit '20240302' and
    // f1_valmerc 10.01. Outgoing invoices do the same from 200000 and 20. zz1010 pairs branch '2'
    // with '0102', and sa1010 pairs customer 909 with '000009'.
    const int notas = inteiroAmbiente("TARIMO_BENCH_NOTAS", 5000);
    const int vezes = inteiroAmbiente("TARIMO_BENCH_VEZES", 7);
    // The process id in the name lets two runs share a cluster without meeting in the same
    // database.
    const QString central = QStringLiteral("bench_chaves_%1").arg(QCoreApplication::applicationPid());
    const QString erp = central + QStringLiteral("_erp");
    // Each database starts as a copy of a template that already has the tables. In the inserts
    // that follow, "%%" is not an escape for QString::arg; it is folded into a single "%" after
    // the number of invoices has been put in.
    psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE tarimo_modelo_central").arg(central));
    psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE tarimo_modelo_erp").arg(erp));
    // the central side: incoming invoices without key, active outgoing twins
    psql(central,
         QStringLiteral(
             "INSERT INTO prc_filial (cd_emp, cd_filial, rz_filial, cgc) VALUES (1, 2, 'FILIAL', "
             "'11444777000161') ON CONFLICT DO NOTHING;"
             "INSERT INTO glb_mov_op (cd_mov_op, dest_orig) VALUES (10, 1), (20, 0);"
             "INSERT INTO est_nf_serie (cd_nf_serie, cd_emp, serie) VALUES (1, 1, '1');"
             "INSERT INTO pg_forn (cd_emp, cd_forn, rz_forn, cgc_cpf) VALUES (1, 501, 'FORNECEDOR', "
             "'33400054000101');"
             "INSERT INTO rc_cli (cd_emp, cd_cli, rz_cli) VALUES (1, 909, 'CLIENTE');"
             "INSERT INTO est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, sts_nf, "
             "cd_forn, cd_nt_mov, cd_nf_serie) SELECT 1, 2, i, 100000 + i, date '2024-03-01' + i %% 28, "
             "date '2024-03-01' + i %% 28, 10 + i / 100.0, 0, 501, 10, 1 FROM generate_series(1, %1) i;"
             "INSERT INTO est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, vlr_tot_prod, "
             "sts_nf, cd_cli, cd_nt_mov, cd_nf_serie) SELECT 1, 2, i, 200000 + i, date '2024-03-01' + i %% 28, "
             "20 + i / 100.0, 20 + i / 100.0, 0, 909, 20, 1 FROM generate_series(1, %1) i;"
             // the outgoing invoices have their keys: only the incoming ones are looked up
             "INSERT INTO est_nf_sai_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) SELECT 1, 2, i, "
             "'CHAVE' || i FROM generate_series(1, %1) i;"
             "ANALYZE")
             .arg(notas)
             .replace(QStringLiteral("%%"), QStringLiteral("%")));
    // the ERP side: the keys of the incoming invoices and the cancellations
    psql(erp, QStringLiteral(
                  "INSERT INTO zz1010 (zz1_filtrm, zz1_filpro) VALUES ('2', '0102');"
                  "INSERT INTO sa1010 (a1_cod, a1_nome, a1_xcodant) VALUES ('000009', 'CLIENTE', '909');"
                  "INSERT INTO sf1010 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit, f1_chvnfe) "
                  "SELECT '0102', lpad((100000 + i)::text, 9, '0'), '000001', 10 + i / 100.0, "
                  "to_char(date '2024-03-01' + i %% 28, 'YYYYMMDD'), '4124033340005400010155001' || "
                  "lpad((100000 + i)::text, 9, '0') || '1123456780' FROM generate_series(1, %1) i;"
                  "INSERT INTO sf2010 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_valmerc, f2_emissao, d_e_l_e_t_) "
                  "SELECT '0102', lpad((200000 + i)::text, 9, '0'), '1', '000009', 20 + i / 100.0, "
                  "to_char(date '2024-03-01' + i %% 28, 'YYYYMMDD'), '*' FROM generate_series(1, %1) i;"
                  "ANALYZE")
                  .arg(notas)
                  .replace(QStringLiteral("%%"), QStringLiteral("%")));

    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    // Company 1 is the cd_emp of the rows inserted above.
    estado().cdEmp = 1;
    abre(conexaoCentral(), central);
    abre(conexaoErp(), erp);

    // floors (both sides' rows read plainly) and searches, taken in turns so
    // that the load of a shared machine weighs on both alike; medians
    qint64 linhasPiso = 0;
    // linhasPiso is assigned, not added to, so the printed figure belongs to one turn: with 5,000
    // invoices the inserted rows give 5,000 from each side, 10,000 together.
    auto pisoDeChaves = [&] {
        linhasPiso = le(conexaoCentral(),
                        "SELECT n.cd_filial, n.cd_nf, n.nr_nf, n.dt_ent, n.dt_emi_nf, n.vlr_nf, n.cd_forn, "
                        "n.cd_nt_mov, n.cd_nf_serie FROM est_nf_ent n WHERE n.cd_emp = 1 AND n.cd_filial = 2 AND "
                        "n.dt_ent BETWEEN '2024-03-01' AND '2024-03-31'") +
                     le(conexaoErp(), "SELECT f1_filial, f1_doc, f1_valmerc, f1_chvnfe FROM sf1010 WHERE f1_dtdigit "
                                      "BETWEEN '20240301' AND '20240331'");
    };
    // The central side is read for the whole branch with no date condition, which for the inserted
    // rows is the same as the period. The row counts are not kept.
    auto pisoDeCanceladas = [&] {
        le(conexaoErp(), "SELECT * FROM v_est_nf_sai_protheus_cancela WHERE cd_filial = 2 AND dt_emi_nf BETWEEN "
                         "'20240301' AND '20240331'");
        le(conexaoCentral(), "SELECT cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_tot_prod, sts_nf, cd_cli FROM est_nf_sai "
                             "WHERE cd_emp = 1 AND cd_filial = 2");
    };
    // The results live outside the loop because the counts left by the last turn are printed and
    // checked after the databases are gone.
    BuscaChaves chaves;
    FiltrosChaves fc;
    // Branch 2 is the one the inserts use on the central side, here and in the cancellation filter
    // below.
    fc.filiais = {2};
    fc.de = De;
    fc.ate = Ate;
    fc.origem = OrigemChave::Erp;
    BuscaCanceladas canceladas;
    FiltrosCanceladas fk;
    fk.filiais = {2};
    fk.de = De;
    fk.ate = Ate;
    QList<qint64> tPisoChaves, tChaves, tPisoCanceladas, tCanceladas;
    for (int i = 0; i < vezes; ++i) {
        tPisoChaves << mede(1, pisoDeChaves);
        // A search that fails ends the program, so a quick failure can never enter the list as a
        // good time.
        tChaves << mede(1, [&] {
            if (!BuscaNotasSemChave(fc, chaves))
                aborta(QStringLiteral("busca de chaves"));
        });
        tPisoCanceladas << mede(1, pisoDeCanceladas);
        tCanceladas << mede(1, [&] {
            if (!BuscaNotasCanceladasProtheus(fk, canceladas))
                aborta(QStringLiteral("busca de canceladas"));
        });
    }
    const qint64 pisoChaves = mediana(tPisoChaves), motorChaves = mediana(tChaves);
    const qint64 pisoCanceladas = mediana(tPisoCanceladas), motorCanceladas = mediana(tCanceladas);
    // PostgreSQL refuses to drop a database that still has sessions, so both connections are
    // closed before the two DROP statements.
    conexaoErp().close();
    conexaoCentral().close();
    psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE %1").arg(central));
    psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE %1").arg(erp));

    // Times under a millisecond count as 1 ms, which avoids a division by zero: 0 ms against 0 ms
    // gives 1.00, and 30 ms against 12 ms gives 2.50.
    const double rChaves = double(qMax<qint64>(motorChaves, 1)) / double(qMax<qint64>(pisoChaves, 1));
    const double rCanceladas = double(qMax<qint64>(motorCanceladas, 1)) / double(qMax<qint64>(pisoCanceladas, 1));
    std::printf("notas: %d; linhas do piso de chaves: %lld; medianas de %d vezes\n", notas,
                static_cast<long long>(linhasPiso), vezes);
    std::printf("chaves:     %lld notas, %d chaves localizadas; piso %5lld ms, busca %5lld ms, busca/piso = %.2f "
                "(alvo <= %.0f)\n",
                static_cast<long long>(chaves.notas.size()), chaves.chavesEncontradas,
                static_cast<long long>(pisoChaves), static_cast<long long>(motorChaves), rChaves, Alvo);
    std::printf("canceladas: %lld notas, %d encontradas; piso %5lld ms, busca %5lld ms, busca/piso = %.2f "
                "(alvo <= %.0f)\n",
                static_cast<long long>(canceladas.notas.size()), canceladas.encontradas,
                static_cast<long long>(pisoCanceladas), static_cast<long long>(motorCanceladas), rCanceladas, Alvo);
    // Speed alone is not enough: a search that missed rows would also be fast. Every incoming
    // invoice must be listed and its key found, and every cancellation must be matched.
    const bool certo =
        chaves.notas.size() == notas && chaves.chavesEncontradas == notas && canceladas.encontradas == notas;
    if (!certo)
        std::printf("resultado inesperado: as buscas não acharam todas as notas\n");
    // && binds tighter than ?:, so 0 is returned only when the result is complete and both ratios
    // are within the target.
    return certo && rChaves <= Alvo && rCanceladas <= Alvo ? 0 : 1;
}
