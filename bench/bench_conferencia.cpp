// One cash desk's day of the POS movement check at scale, on the throwaway
// cluster (scripts/pg-temporario -- build/bench/bench_conferencia):
//   piso        the two result sets the fiscal comparison needs (store coupons
//               with their service value; head-office coupons with sale and
//               pending record), fetched raw through the same ODBC connections
//   motor       ConfereFiscal, the engine the window and the command line share
//   janela      the whole search of PDV_MOV offscreen (four lists, grids filled)
//   por_cupom   for reference: the store coupons, then one head-office look-up
//               per coupon, as the window's first form did
//   piso_fresco / primeira_busca   the floor and ConfereFiscal on connections
//               opened for that one search (the first search of the day)
// Each runs five repetitions; the medians are printed as ratios to the floor
// and the verdict comes from them.
//
// Then the batch over a month like the demo's (stores 2 and 3, five cash
// desks, 30 days, 20 coupons per cash desk and day, the demo generators),
// serial (--paralelo 1) and parallel (8), every connection through
// ProxyAtraso.h, without delay and with TARIMO_BENCH_ATRASO_MS (default 10)
// each way: medians of three runs, the ratio delayed / undelayed (target <= 2),
// the round trips per store and the report's digest, the same in every run.
// TARIMO_BENCH_SO_LOTE=1 runs only the batch.
//
// Data: db/demo's generators for branch 2 on one day with TARIMO_BENCH_ESCALA
// fiscal coupons per cash desk (default 5000), items included; then a few
// percent of cash desk 2's coupons are made to differ at the head office.
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

#include "ProxyAtraso.h"

#include <tuple>
#include "SemTela.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "pos_check/Conferencia.h"
#include "pos_check/ConferenciaLote.h"
#include "pos_check/JanelaPdvMov.h"
#include "pos_check/LigacaoLoja.h"

using namespace tarimo;

namespace {

// The day, branch and cash desk that every measured search uses. preparaDados() repeats branch and
// desk as literals in its SQL, so a change here has to be made there too.
const QDate Dia(2026, 11, 10);
constexpr int Filial = 2;
constexpr int Caixa = 2;

struct Ambiente {
    QString host, porta, usuario, senha;
    QString central, loja;
    int escala = 5000;
    std::unique_ptr<JanelaPdvMov> janela;
};
// Benchmark functions receive only their State, so they reach the settings and the window through
// this pointer to main's local variable.
Ambiente* ambiente = nullptr;

// std::exit does not unwind the stack, so the databases created so far are not dropped; they stay
// on the throwaway cluster.
[[noreturn]] void aborta(const QString& texto) {
    bench::escreve(QStringLiteral("bench_conferencia: ") + texto);
    std::exit(2);
}

// The server comes from the inherited environment, as no host is passed. The store password also
// travels in the environment, which keeps it out of the argument list that the error message
// prints.
void psql(const QString& banco, const QStringList& argumentos, const QString& senhaLoja = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    if (!senhaLoja.isEmpty())
        env.insert(QStringLiteral("TARIMO_DEMO_SENHA"), senhaLoja);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    // -X leaves out the user's psqlrc, and ON_ERROR_STOP turns a failed statement in a script into
    // a non-zero exit code, without which aborta() would not be reached.
    p.start(QStringLiteral("psql"), QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", banco} + argumentos);
    // No time limit, since generating a large scale can take long. A psql that could not be
    // started also returns false here.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        aborta(QStringLiteral("psql falhou em ") + banco + QStringLiteral(": ") + argumentos.join(' '));
}

void aplicaEsquema(const QString& banco, const QString& pasta) {
    const QDir dir(QStringLiteral(TARIMO_RAIZ "/db/") + pasta);
    // The scripts run in order of file name, so the names decide which objects exist when a later
    // script needs them.
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        psql(banco, {"-f", dir.filePath(f)});
}

// Builds one central and one store database and then makes some coupons differ. Of every 100
// consecutive numbers, those ending in 07 and 57 are deleted, 13 loses the sale's UUID, 29 becomes
// pending and 41 is cancelled: five separate coupons, none of them hit twice.
void preparaDados(Ambiente& a) {
    // The process id in the names lets two runs share a cluster without touching each other's
    // databases.
    const QString sufixo = QString::number(QCoreApplication::applicationPid());
    a.central = QStringLiteral("bench_central_") + sufixo;
    a.loja = QStringLiteral("bench_loja02_") + sufixo;
    const QString escala = QString::number(a.escala);
    bench::escreve(QStringLiteral("gerando %1 cupons fiscais por caixa em %2 e %3...").arg(escala, a.loja, a.central));
    for (const QString& b : {a.central, a.loja})
        psql(QStringLiteral("postgres"), {"-c", QStringLiteral("CREATE DATABASE %1").arg(b)});
    aplicaEsquema(a.central, QStringLiteral("central"));
    aplicaEsquema(a.loja, QStringLiteral("store"));
    const QStringList dia{"-v", "escala=" + escala,
                          "-v", "data_ini=" + Dia.toString(Qt::ISODate),
                          "-v", "data_fim=" + Dia.toString(Qt::ISODate)};
    psql(a.loja, dia + QStringList{"-v", "filial=2", "-f", QStringLiteral(TARIMO_RAIZ "/db/demo/gera_loja.sql")});
    // Only one store database exists here, so it is given for both stores that the script expects.
    psql(a.central,
         dia + QStringList{"-v", "loja_servidor=" + a.host, "-v", "loja_porta=" + a.porta, "-v",
                           "loja_usuario=" + a.usuario, "-v", "banco_loja02=" + a.loja, "-v", "banco_loja03=" + a.loja,
                           "-f", QStringLiteral(TARIMO_RAIZ "/db/demo/gera_central.sql")},
         a.senha);
    // About 5 % of cash desk 2's coupons differ at the head office: missing,
    // sale without UUID, pending, cancelled there only.
    psql(a.central,
         {"-c", QStringLiteral(
                    "DELETE FROM pdv_vd_cupons WHERE cd_filial = 2 AND cd_cx = 2 AND dt_vd = '%1' AND tp_cupom = 0 "
                    "AND nr_ecf % 50 = 7;"
                    "UPDATE pdv_vd SET nr_ecf_uuid = NULL WHERE cd_filial = 2 AND cd_cx = 2 AND dt_vd = '%1' "
                    "AND nr_ecf % 100 = 13;"
                    "INSERT INTO pdv_consld_vd_cupom_pendencia (cd_emp, cd_filial, dt_vd, nr_ecf, cd_cx, tp_cupom) "
                    "SELECT cd_emp, cd_filial, dt_vd, nr_ecf, cd_cx, 0 FROM pdv_vd_cupons WHERE cd_filial = 2 "
                    "AND cd_cx = 2 AND dt_vd = '%1' AND tp_cupom = 0 AND nr_ecf % 100 = 29 ON CONFLICT DO NOTHING;"
                    "UPDATE pdv_vd_cupons SET st_vd = 1 WHERE cd_filial = 2 AND cd_cx = 2 AND dt_vd = '%1' "
                    "AND tp_cupom = 0 AND nr_ecf % 100 = 41;"
                    "ANALYZE;")
                    .arg(Dia.toString(Qt::ISODate))});
    // Fresh statistics after the bulk load, so the planner does not choose its plans from guesses;
    // the central database gets the same at the end of the block above.
    psql(a.loja, {"-c", "ANALYZE"});
}

void apagaDados(const Ambiente& a) {
    // FORCE ends sessions still connected, which would otherwise make the DROP fail.
    for (const QString& b : {a.central, a.loja})
        psql(QStringLiteral("postgres"), {"-c", QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(b)});
}

// Reads every value of every row, as any consumer of the set must.
qint64 consome(QSqlQuery& q) {
    qint64 n = 0;
    const int colunas = q.record().count(); // once: record() copies the row's record
    while (q.next()) {
        for (int c = 0; c < colunas; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

// Forward-only reading spares the driver from keeping rows already passed, and high precision has
// decimals handed over as text instead of rounded through a double.
QSqlQuery consulta(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

// Used by the floor and by porCupom(). The parameters are branch, cash desk and day, bound in that
// order. porCupom() reads DT_VD and NR_ECF by position, 1 and 2, so new columns belong at the end.
// The inner sum is NULL for a coupon without matching items.
const char* const SqlLoja =
    "SELECT V.CD_VD, V.DT_VD, V.NR_ECF, V.VLR_LIQ_VD, V.ST_VD, V.NR_ECF_UUID, V.CD_USU_CANCEL, V.VLR_CONV, "
    "V.CD_CONV, V.CD_CLI, (SELECT SUM(I.VLR_IT * I.QT_IT) FROM PDV_VD_IT I INNER JOIN EST_PROD_CPL P "
    "ON P.CD_EMP = I.CD_EMP AND P.CD_FILIAL = I.CD_FILIAL AND P.CD_PROD = I.CD_PROD WHERE I.CD_EMP = V.CD_EMP "
    "AND I.CD_FILIAL = V.CD_FILIAL AND I.CD_VD = V.CD_VD AND I.ST_IT = 1 AND P.TP_PROD = 10) "
    "FROM PDV_VD V WHERE V.CD_EMP = 1 AND V.CD_FILIAL = ? AND V.CD_CX = ? AND V.NR_ECF > 0 AND V.DT_VD = ?";

FiltroConferencia filtro() {
    FiltroConferencia f;
    f.filial = Filial;
    f.caixa = Caixa;
    f.data = Dia;
    return f;
}

// Reads both result sets to the end without comparing anything. The comparison cannot do without
// these rows, so this time is the base of the ratios. Returns the rows of both sets together.
qint64 leituraPiso() {
    qint64 linhas = 0;
    {
        QSqlQuery loja = consulta(conexaoLoja());
        loja.prepare(QString::fromLatin1(SqlLoja));
        loja.addBindValue(Filial);
        loja.addBindValue(Caixa);
        loja.addBindValue(Dia);
        if (!loja.exec())
            aborta(loja.lastError().text());
        linhas = consome(loja);
        QSqlQuery matriz = consulta(conexaoCentral());
        // The left joins keep coupons that have no sale or no pending record. With inner joins
        // those rows would vanish, and the floor would read less than the comparison needs.
        matriz.prepare(QStringLiteral(
            "SELECT C.NR_ECF, C.DT_VD, C.VLR_LIQ_VD, C.ST_VD, V.CD_VD, C.NR_ECF_UUID, V.NR_ECF_UUID, P.NR_ECF "
            "FROM PDV_VD_CUPONS C LEFT JOIN PDV_VD V ON V.CD_EMP = C.CD_EMP AND V.CD_FILIAL = C.CD_FILIAL "
            "AND V.NR_ECF = C.NR_ECF AND V.CD_CX = C.CD_CX AND V.DT_VD = C.DT_VD "
            "LEFT JOIN PDV_CONSLD_VD_CUPOM_PENDENCIA P ON P.CD_EMP = C.CD_EMP AND P.CD_FILIAL = C.CD_FILIAL "
            "AND P.NR_ECF = C.NR_ECF AND P.CD_CX = C.CD_CX AND P.DT_VD = C.DT_VD AND P.TP_CUPOM = C.TP_CUPOM "
            "WHERE C.CD_EMP = 1 AND C.CD_FILIAL = ? AND C.CD_CX = ? AND C.TP_CUPOM = 0 AND C.DT_VD = ?"));
        matriz.addBindValue(Filial);
        matriz.addBindValue(Caixa);
        matriz.addBindValue(Dia);
        if (!matriz.exec())
            aborta(matriz.lastError().text());
        linhas += consome(matriz);
    }
    return linhas;
}

void piso(benchmark::State& state) {
    qint64 linhas = 0;
    for (auto _ : state)
        linhas = leituraPiso();
    // Holds the count of the last pass only, not a sum over the passes.
    state.counters["linhas"] = double(linhas);
}

// Both connections closed and opened again before the work: what the first
// search of the day pays. The store opens the way the window opens it.
void reabre() {
    QSqlDatabase c = conexaoCentral();
    c.close();
    // The handle c shares the connection registered in Qt, so whoever calls conexaoCentral() next
    // finds it open again.
    if (!c.open())
        aborta(c.lastError().text());
    const Ambiente& a = *ambiente;
    if (!ConectaBancoLoja(a.host, a.usuario, a.senha, a.loja, a.porta.toInt()))
        aborta(QStringLiteral("a loja não conectou"));
}

void pisoFresco(benchmark::State& state) {
    for (auto _ : state) {
        // Reconnecting is inside the timed loop on purpose. primeiraBusca() pays for it in the
        // same way, so the ratio of the two compares equal work.
        reabre();
        benchmark::DoNotOptimize(leituraPiso());
    }
}

void primeiraBusca(benchmark::State& state) {
    for (auto _ : state) {
        reabre();
        // A failed comparison could end quickly and look like a good time, so it stops the whole
        // run.
        if (ConfereFiscal(filtro()).situacao != Situacao::Ok)
            aborta(QStringLiteral("ConfereFiscal falhou"));
    }
}

void motor(benchmark::State& state) {
    int linhas = 0, diferencas = 0;
    for (auto _ : state) {
        const ResultadoFiscal r = ConfereFiscal(filtro());
        if (r.situacao != Situacao::Ok)
            aborta(QStringLiteral("ConfereFiscal falhou"));
        linhas = int(r.linhas.size());
        // Adds the four kinds of difference. Together with the coupon count it shows that the
        // engine met the altered data and did not compare two equal sets.
        diferencas = r.faltando + r.cancelamentoDivergente + r.pendentes + r.uuidDivergente;
    }
    state.counters["cupons"] = linhas;
    state.counters["diferencas"] = diferencas;
}

// Presses the search button as a user would. The controls are found by object name, so a rename in
// the window makes findChild() return null here.
void janela(benchmark::State& state) {
    JanelaPdvMov& j = *ambiente->janela;
    auto* grade = j.findChild<Grade*>(QStringLiteral("MSHFCuponsFiscais"));
    for (auto _ : state) {
        j.findChild<QPushButton*>(QStringLiteral("CMD_PESQ"))->click();
        // Handles the events the click left in the queue, so that their cost falls inside the
        // measured time.
        QApplication::processEvents();
    }
    state.counters["linhas_grade"] = grade->linhas() - 1;
}

// Runs one query for the list and one more for each coupon: 5000 coupons mean 5001 executions,
// against the two of the floor.
void porCupom(benchmark::State& state) {
    int achados = 0;
    for (auto _ : state) {
        QSqlQuery loja = consulta(conexaoLoja());
        loja.prepare(QString::fromLatin1(SqlLoja));
        loja.addBindValue(Filial);
        loja.addBindValue(Caixa);
        loja.addBindValue(Dia);
        if (!loja.exec())
            aborta(loja.lastError().text());
        // The list is read to the end first, so the look-ups below do not run while the store
        // query is still open.
        QList<std::pair<int, QDate>> cupons;
        while (loja.next())
            cupons.append({loja.value(2).toInt(), loja.value(1).toDate()});
        QSqlQuery m = consulta(conexaoCentral());
        // Prepared once and executed again with new values for each coupon, so the time shows the
        // repeated trips and not repeated parsing.
        m.prepare(QStringLiteral(
            "SELECT C.VLR_LIQ_VD, C.ST_VD, COALESCE(V.CD_VD, 0), COALESCE(C.NR_ECF_UUID, ''), "
            "COALESCE(V.NR_ECF_UUID, '') AS UUID_TARIMO, COALESCE(P.NR_ECF, 0) AS PEND "
            "FROM PDV_VD_CUPONS C LEFT JOIN PDV_VD V ON V.CD_EMP = C.CD_EMP AND V.CD_FILIAL = C.CD_FILIAL "
            "AND V.NR_ECF = C.NR_ECF AND V.CD_CX = C.CD_CX AND V.DT_VD = C.DT_VD "
            "LEFT JOIN PDV_CONSLD_VD_CUPOM_PENDENCIA P ON P.CD_EMP = C.CD_EMP AND P.CD_FILIAL = C.CD_FILIAL "
            "AND P.NR_ECF = C.NR_ECF AND P.CD_CX = C.CD_CX AND P.DT_VD = C.DT_VD AND P.TP_CUPOM = C.TP_CUPOM "
            "WHERE C.CD_EMP = 1 AND C.CD_FILIAL = ? AND C.CD_CX = ? AND C.NR_ECF = ? AND C.DT_VD = ? "
            "AND C.TP_CUPOM = 0"));
        // Started again in each pass, so the counter stands for one pass.
        achados = 0;
        for (const auto& [nrEcf, dia] : cupons) {
            m.addBindValue(Filial);
            m.addBindValue(Caixa);
            m.addBindValue(nrEcf);
            m.addBindValue(dia);
            if (!m.exec())
                aborta(m.lastError().text());
            if (m.next()) {
                for (int c = 0; c < 6; ++c)
                    benchmark::DoNotOptimize(m.value(c));
                // Falls short of the number of coupons, as those deleted at the head office return
                // no row.
                ++achados;
            }
            // Frees the result set but keeps the statement prepared for the next coupon.
            m.finish();
        }
    }
    state.counters["achados"] = achados;
}

// Keeps the median real time of each benchmark's repetitions for the ratios.
class Relator : public benchmark::ConsoleReporter {
public:
    // Keyed by the name given at registration, without the suffixes the library adds for
    // repetitions or real time, so main can look up "piso" directly. All are registered in
    // milliseconds, which makes the values comparable.
    std::map<std::string, double> tempos;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
                tempos[r.run_name.function_name] = r.GetAdjustedRealTime();
        // The base class still prints its usual table; this class only listens in.
        ConsoleReporter::ReportRuns(runs);
    }
};

// Works on a copy, so the caller's order stays. 30, 10, 20 gives 20; 10, 20, 30, 40 gives 25, the
// mean of the middle two; an empty list gives 0.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The batch over the demo month through the delaying relay. Returns 1 when the
// target is missed or a run's report differs.
int loteDoMes(const Ambiente& a) {
    const QString sufixo = QString::number(QCoreApplication::applicationPid());
    const QString central = QStringLiteral("bench_mes_central_") + sufixo,
                  loja02 = QStringLiteral("bench_mes_loja02_") + sufixo,
                  loja03 = QStringLiteral("bench_mes_loja03_") + sufixo;
    const QDate de(2026, 11, 1), ate(2026, 11, 30);
    bench::escreve(
        QStringLiteral("gerando o mês de demonstração (lojas 2 e 3) em %1, %2 e %3...").arg(central, loja02, loja03));
    for (const QString& b : {central, loja02, loja03})
        psql(QStringLiteral("postgres"), {"-c", QStringLiteral("CREATE DATABASE %1").arg(b)});
    aplicaEsquema(central, QStringLiteral("central"));
    aplicaEsquema(loja02, QStringLiteral("store"));
    aplicaEsquema(loja03, QStringLiteral("store"));
    const QStringList mes{
        "-v", "escala=20", "-v", "data_ini=" + de.toString(Qt::ISODate), "-v", "data_fim=" + ate.toString(Qt::ISODate)};
    psql(loja02, mes + QStringList{"-v", "filial=2", "-f", QStringLiteral(TARIMO_RAIZ "/db/demo/gera_loja.sql")});
    psql(loja03, mes + QStringList{"-v", "filial=3", "-f", QStringLiteral(TARIMO_RAIZ "/db/demo/gera_loja.sql")});

    // All three relays lead to the same PostgreSQL. They are separate so that delay and round
    // trips can be set and read for the central database and for each store. Declared outside the
    // block below, they outlive the connections that pass through them.
    bench::ProxyAtraso proxyCentral(a.porta.toInt()), proxy02(a.porta.toInt()), proxy03(a.porta.toInt());
    if (!proxyCentral.porta() || !proxy02.porta() || !proxy03.porta())
        aborta(QStringLiteral("o intermediário não escutou em 127.0.0.1"));
    // The generator receives the server's real port, so creating the data does not go through the
    // relays.
    psql(central,
         mes + QStringList{"-v", "loja_servidor=127.0.0.1", "-v", "loja_porta=" + a.porta, "-v",
                           "loja_usuario=" + a.usuario, "-v", "banco_loja02=" + loja02, "-v", "banco_loja03=" + loja03,
                           "-f", QStringLiteral(TARIMO_RAIZ "/db/demo/gera_central.sql")},
         a.senha);
    // From here on the stores' settings point to the relays. Every branch other than 2 takes the
    // port of store 3, which is enough for the two stores generated.
    psql(central,
         {"-c", QStringLiteral("UPDATE prc_filial_config SET valor = CASE cd_filial WHEN 2 THEN '%1' ELSE '%2' "
                               "END WHERE upper(cd_chave) = 'PORT_SERV_BD'")
                    .arg(proxy02.porta())
                    .arg(proxy03.porta())});

    int status = 0;
    {
        // The central connection as the programs open it (no driver options
        // beyond the log off); the stores through ConectaBancoLoja's own.
        QSqlDatabase c = conexaoCentral();
        // A new connection string takes effect only on the next open, so the connection is closed
        // first.
        c.close();
        // In an ODBC connection string, a closing brace inside a braced value is doubled: a}b is
        // written {a}}b}. All values go in through one arg() call, so a password containing %1 is
        // left as it is.
        c.setDatabaseName(
            QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=%1;DATABASE=%2;UID=%3;PWD={%4};CommLog=0")
                .arg(QString::number(proxyCentral.porta()), central, a.usuario, QString(a.senha).replace('}', "}}")));
        if (!c.open())
            aborta(c.lastError().text());
        bool ok = false;
        // Has to come after the ports were changed above, since the batch connects with the
        // parameters read here.
        const QList<ParametrosLoja> lojas = LeParametrosTodasLojas(&ok);
        if (!ok || lojas.size() != 2)
            aborta(QStringLiteral("configuração das lojas não lida"));

        // The delay applies to each direction, so 10 ms adds about 20 ms to every round trip. A
        // value that is not a number counts as 0.
        const int atraso = qEnvironmentVariableIsSet("TARIMO_BENCH_ATRASO_MS")
                               ? qEnvironmentVariableIntValue("TARIMO_BENCH_ATRASO_MS")
                               : 10;
        // Collects the digests of all 18 runs: three cases, two levels of parallelism, three
        // repetitions. One element at the end means that every report was the same.
        QSet<QByteArray> resumos;
        // Key: (delay of the stores, delay of the central, workers). The batch
        // runs at the head office beside the central database, so the case
        // judged is the stores' delay alone; the central one delayed too is
        // shown for reference.
        std::map<std::tuple<int, int, int>, double> medianas;
        long long voltas02 = 0, voltas03 = 0, voltasCentral = 0;
        int linhas = 0;
        // The first of each pair is the stores' delay, the second the central database's. The
        // undelayed case is the base of both ratios.
        const std::pair<int, int> casos[] = {{0, 0}, {atraso, 0}, {atraso, atraso}};
        for (const auto& [ms, msCentral] : casos)
            for (int paralelo : {1, 8}) {
                proxy02.defineAtraso(ms);
                proxy03.defineAtraso(ms);
                proxyCentral.defineAtraso(msCentral);
                std::vector<double> tempos;
                for (int rep = 0; rep < 3; ++rep) {
                    // Cleared before each run, so that voltas() below counts that run alone.
                    for (bench::ProxyAtraso* p : {&proxyCentral, &proxy02, &proxy03})
                        p->zera();
                    ConferenciaLote lote(lojas, de, ate);
                    lote.defineParalelo(paralelo);
                    QElapsedTimer t;
                    // Only executa() is timed; building the batch before it and hashing the report
                    // after it stay outside.
                    t.start();
                    const ResultadoLote r = lote.executa();
                    tempos.push_back(double(t.nsecsElapsed()) / 1e6);
                    // Timings of a batch with failures would say nothing about the delay, so the
                    // program stops.
                    if (r.houveFalha)
                        aborta(QStringLiteral("o lote falhou"));
                    // Each row ends with a line break inside the hash, so moving a value from one
                    // row to the next changes the digest, as does another row order. The first 16
                    // hex digits are kept.
                    QCryptographicHash h(QCryptographicHash::Sha1);
                    for (const QStringList& l : r.linhas)
                        h.addData(l.join(QLatin1Char(';')).toUtf8() + '\n');
                    resumos.insert(h.result().toHex().left(16));
                    linhas = int(r.linhas.size());
                    // The report itself, to compare two builds line by line.
                    if (const QString destino = qEnvironmentVariable("TARIMO_BENCH_RELATORIO");
                        !destino.isEmpty() && paralelo == 1 && ms == 0 && rep == 0) {
                        QFile f(destino);
                        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                            for (const QStringList& l : r.linhas)
                                f.write(l.join(QLatin1Char(';')).toUtf8() + '\n');
                    }
                    // Round trips are taken from the first serial run without delay only; the
                    // later runs do not change them.
                    if (paralelo == 1 && ms == 0 && rep == 0) {
                        voltas02 = proxy02.voltas();
                        voltas03 = proxy03.voltas();
                        voltasCentral = proxyCentral.voltas();
                    }
                }
                medianas[{ms, msCentral, paralelo}] = mediana(tempos);
            }
        std::printf("\nLote do mês (%d linhas caixa/dia, 2 lojas), medianas de 3 execuções:\n", linhas);
        for (int paralelo : {1, 8}) {
            const double sem = medianas[{0, 0, paralelo}], lojas = medianas[{atraso, 0, paralelo}],
                         todas = medianas[{atraso, atraso, paralelo}];
            // The check on sem avoids a division by zero. With 400 ms undelayed, 700 ms gives 1.75
            // and passes, while 900 ms gives 2.25, over the target, and sets the status to 1.
            const double razao = sem > 0 ? lojas / sem : 0, razaoTodas = sem > 0 ? todas / sem : 0;
            std::printf("  --paralelo %d  sem atraso %8.1f ms   lojas a %d ms cada sentido %8.1f ms   razão %5.2f  "
                        "(meta <= 2,0: %s)\n",
                        paralelo, sem, atraso, lojas, razao, razao <= 2.0 ? "ok" : "ACIMA");
            // Shown for comparison only; this ratio does not touch the status.
            std::printf("                 referência: também a central a %d ms %8.1f ms   razão %5.2f\n", atraso,
                        todas, razaoTodas);
            if (razao > 2.0)
                status = 1;
        }
        std::printf("  idas e voltas por loja (uma execução, --paralelo 1): loja 2 = %lld, loja 3 = %lld; "
                    "central = %lld (%.1f por loja)\n",
                    voltas02, voltas03, voltasCentral, double(voltasCentral) / 2);
        // The joined text is a temporary that lives until the end of the printf call, so its
        // constData() may be passed directly but not kept.
        std::printf("  resumo do relatório: %s (%s)\n", resumos.values().join(", ").constData(),
                    resumos.size() == 1 ? "idêntico em todas as execuções" : "DIFERENTE ENTRE EXECUÇÕES");
        // Differing reports fail the benchmark even when the times are within the target.
        if (resumos.size() != 1)
            status = 1;
        // Both connections are closed here, while the relays still exist and before the databases
        // are dropped.
        DesconectaBancoLoja();
        c.close();
    }
    for (const QString& b : {central, loja02, loja03})
        psql(QStringLiteral("postgres"), {"-c", QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(b)});
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is built. A platform already chosen in the environment is
    // kept, so the window can be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Takes the options it knows, such as --benchmark_filter, out of argc and argv.
    benchmark::Initialize(&argc, argv);
    // Installed before any window or connection exists, so that an early message cannot open a
    // dialog that nobody answers.
    bench::instalaSemTela();

    Ambiente a;
    a.host = qEnvironmentVariable("TARIMO_PG_HOST");
    a.porta = qEnvironmentVariable("TARIMO_PG_PORT");
    a.usuario = qEnvironmentVariable("TARIMO_PG_USER");
    a.senha = qEnvironmentVariable("TARIMO_PG_PASSWORD");
    // A missing port is taken as a sign that no throwaway cluster was started, and the run stops
    // before any database is created.
    if (a.porta.isEmpty())
        aborta(QStringLiteral(
            "sem PostgreSQL descartável: rode por scripts/pg-temporario -- build/bench/bench_conferencia"));
    bool ok = false;
    const int escala = qEnvironmentVariableIntValue("TARIMO_BENCH_ESCALA", &ok);
    // A missing, unreadable or smaller value leaves the 5000 of Ambiente.
    if (ok && escala >= 10)
        a.escala = escala;
    ambiente = &a;
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    const bool soLote = qEnvironmentVariableIntValue("TARIMO_BENCH_SO_LOTE") == 1;
    if (!soLote)
        preparaDados(a);

    int status = 0;
    if (!soLote) {
        // The central connection the way the demo's data source opens it.
        QSqlDatabase central = conexaoCentral();
        central.setDatabaseName(
            QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5}")
                .arg(a.host, a.porta, a.central, a.usuario, QString(a.senha).replace('}', "}}")));
        // Tested at once, because the window and the benchmarks below all depend on this
        // connection.
        if (!central.open())
            aborta(central.lastError().text());

        // The window connects to the store through its settings, as the operator does.
        a.janela = std::make_unique<JanelaPdvMov>();
        if (!a.janela->carrega())
            aborta(QStringLiteral("a janela não carregou"));
        a.janela->resize(1366, 768);
        a.janela->show();
        // setText() does not emit editingFinished as typing and leaving the field would, so
        // BuscaDadosFilial() is called directly. It comes before the click on Cmd_Con, which
        // connects to the branch chosen here.
        a.janela->findChild<QLineEdit*>(QStringLiteral("TXT_FILIAL"))->setText(QString::number(Filial));
        a.janela->BuscaDadosFilial();
        a.janela->findChild<QPushButton*>(QStringLiteral("Cmd_Con"))->click();
        // The piso benchmark opens no connection of its own, so the store has to be connected
        // before the runs start.
        if (!a.janela->conectada())
            aborta(QStringLiteral("a janela não conectou na loja"));
        auto* cbo = a.janela->findChild<QComboBox*>(QStringLiteral("CBO_CAIXA"));
        // Looks for the desk by the code stored with the entry and not by the text shown.
        cbo->setCurrentIndex(cbo->findData(Caixa));
        a.janela->findChild<QLineEdit*>(QStringLiteral("Msk_DT_Ini"))
            ->setText(Dia.toString(QStringLiteral("dd/MM/yyyy")));

        // The two that reconnect stand last, so piso, motor and janela run on the connections
        // opened above. Each reports only the aggregates of five repetitions, and Relator picks
        // the median from them.
        for (const auto& [nome, funcao] :
             {std::pair{"piso", &piso}, std::pair{"motor", &motor}, std::pair{"janela", &janela},
              std::pair{"piso_fresco", &pisoFresco}, std::pair{"primeira_busca", &primeiraBusca}})
            benchmark::RegisterBenchmark(nome, funcao)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        // A single pass in each of three repetitions, as one pass already makes thousands of
        // queries. It has no target and serves as a reference.
        benchmark::RegisterBenchmark("por_cupom", porCupom)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        Relator relator;
        benchmark::RunSpecifiedBenchmarks(&relator);

        // Without a time for piso, for instance when a filter left it out, no ratio can be formed;
        // the table and its targets are then skipped.
        const auto base = relator.tempos.find("piso");
        if (base != relator.tempos.end() && base->second > 0) {
            std::printf("\nMedianas e razão ao piso (%d cupons fiscais no caixa):\n", a.escala);
            struct Meta {
                const char* nome;
                // 0 means that no target applies: the ratio is printed but not judged.
                double limite;
            };
            for (const Meta& m : {Meta{"piso", 0}, Meta{"motor", 1.5}, Meta{"janela", 3.0}, Meta{"por_cupom", 0},
                                  Meta{"piso_fresco", 0}, Meta{"primeira_busca", 0}}) {
                const auto t = relator.tempos.find(m.nome);
                // A benchmark left out by a filter has no median and simply gets no line.
                if (t == relator.tempos.end())
                    continue;
                // With a floor of 40 ms, an engine at 50 ms gives 1.25 and meets its 1.5, while a
                // window at 130 ms gives 3.25, misses its 3.0 and sets the exit code to 1.
                const double razao = t->second / base->second;
                std::printf("  %-14s %9.1f ms  %6.2f x piso", m.nome, t->second, razao);
                if (std::string(m.nome) == "primeira_busca") {
                    // Set against the floor that also reconnects; the ratio to the plain floor
                    // would mostly show the cost of connecting.
                    const auto fresco = relator.tempos.find("piso_fresco");
                    if (fresco != relator.tempos.end() && fresco->second > 0)
                        std::printf("  %6.2f x piso_fresco", t->second / fresco->second);
                }
                if (m.limite > 0) {
                    std::printf("  (meta <= %.1f: %s)", m.limite, razao <= m.limite ? "ok" : "ACIMA");
                    if (razao > m.limite)
                        status = 1;
                }
                std::printf("\n");
            }
        }
        // The window goes first, while the connections it works with are still open.
        a.janela.reset();
        DesconectaBancoLoja();
        central.close();
    }
    // The larger value wins, so a target missed in either half ends the program with 1, and a good
    // batch cannot hide a bad first half.
    status = std::max(status, loteDoMes(a));
    // Qt wants no QSqlDatabase handle in use when a connection is removed; the local handles above
    // live in inner blocks and are gone by now.
    QSqlDatabase::removeDatabase(NomeConexaoCentral);
    QSqlDatabase::removeDatabase(NomeConexaoLoja);
    // Comes after the connections are closed and removed. The batch has already dropped its own
    // three databases.
    if (!soLote)
        apagaDados(a);
    benchmark::Shutdown();
    return status;
}
