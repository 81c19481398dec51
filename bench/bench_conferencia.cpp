// One cash desk's day of the POS movement check at scale, on the throwaway
// cluster (scripts/pg-temporario -- build/bench/bench_conferencia):
//   piso        the two result sets the fiscal comparison needs (store coupons
//               with their service value; head-office coupons with sale and
//               pending record), fetched raw through the same ODBC connections
//   motor       ConfereFiscal, the engine the window and the command line share
//   janela      the whole search of PDV_MOV offscreen (four lists, grids filled)
//   por_cupom   for reference: the store coupons, then one head-office look-up
//               per coupon, as the window's first form did
// Each is printed at the end as a ratio to the floor.
//
// Data: db/demo's generators for branch 2 on one day with TARIMO_BENCH_ESCALA
// fiscal coupons per cash desk (default 5000), items included; then a few
// percent of cash desk 2's coupons are made to differ at the head office.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

#include "SemTela.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "pos_check/Conferencia.h"
#include "pos_check/JanelaPdvMov.h"
#include "pos_check/LigacaoLoja.h"

using namespace tarimo;

namespace {

const QDate Dia(2026, 11, 10);
constexpr int Filial = 2;
constexpr int Caixa = 2;

struct Ambiente {
    QString host, porta, usuario, senha;
    QString central, loja;
    int escala = 5000;
    std::unique_ptr<JanelaPdvMov> janela;
};
Ambiente* ambiente = nullptr;

[[noreturn]] void aborta(const QString& texto) {
    bench::escreve(QStringLiteral("bench_conferencia: ") + texto);
    std::exit(2);
}

void psql(const QString& banco, const QStringList& argumentos, const QString& senhaLoja = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    if (!senhaLoja.isEmpty())
        env.insert(QStringLiteral("TARIMO_DEMO_SENHA"), senhaLoja);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("psql"), QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", banco} + argumentos);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        aborta(QStringLiteral("psql falhou em ") + banco + QStringLiteral(": ") + argumentos.join(' '));
}

void aplicaEsquema(const QString& banco, const QString& pasta) {
    const QDir dir(QStringLiteral(TARIMO_RAIZ "/db/") + pasta);
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        psql(banco, {"-f", dir.filePath(f)});
}

void preparaDados(Ambiente& a) {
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
    psql(a.loja, {"-c", "ANALYZE"});
}

void apagaDados(const Ambiente& a) {
    for (const QString& b : {a.central, a.loja})
        psql(QStringLiteral("postgres"), {"-c", QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(b)});
}

// Reads every value of every row, as any consumer of the set must.
qint64 consome(QSqlQuery& q) {
    qint64 n = 0;
    while (q.next()) {
        for (int c = 0; c < q.record().count(); ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

QSqlQuery consulta(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

const char* const SqlLoja =
    "SELECT V.CD_VD, V.DT_VD, V.NR_ECF, V.VLR_LIQ_VD, V.ST_VD, V.NR_ECF_UUID, V.CD_USU_CANCEL, V.VLR_CONV, "
    "V.CD_CONV, V.CD_CLI, (SELECT SUM(I.VLR_IT * I.QT_IT) FROM PDV_VD_IT I INNER JOIN EST_PROD_CPL P "
    "ON P.CD_EMP = I.CD_EMP AND P.CD_FILIAL = I.CD_FILIAL AND P.CD_PROD = I.CD_PROD WHERE I.CD_EMP = V.CD_EMP "
    "AND I.CD_FILIAL = V.CD_FILIAL AND I.CD_VD = V.CD_VD AND I.ST_IT = 1 AND P.TP_PROD = 10) "
    "FROM PDV_VD V WHERE V.CD_EMP = 1 AND V.CD_FILIAL = ? AND V.CD_CX = ? AND V.NR_ECF > 0 AND V.DT_VD = ?";

void piso(benchmark::State& state) {
    qint64 linhas = 0;
    for (auto _ : state) {
        QSqlQuery loja = consulta(conexaoLoja());
        loja.prepare(QString::fromLatin1(SqlLoja));
        loja.addBindValue(Filial);
        loja.addBindValue(Caixa);
        loja.addBindValue(Dia);
        if (!loja.exec())
            aborta(loja.lastError().text());
        linhas = consome(loja);
        QSqlQuery matriz = consulta(conexaoCentral());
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
    state.counters["linhas"] = double(linhas);
}

FiltroConferencia filtro() {
    FiltroConferencia f;
    f.filial = Filial;
    f.caixa = Caixa;
    f.data = Dia;
    return f;
}

void motor(benchmark::State& state) {
    int linhas = 0, diferencas = 0;
    for (auto _ : state) {
        const ResultadoFiscal r = ConfereFiscal(filtro());
        if (r.situacao != Situacao::Ok)
            aborta(QStringLiteral("ConfereFiscal falhou"));
        linhas = int(r.linhas.size());
        diferencas = r.faltando + r.cancelamentoDivergente + r.pendentes + r.uuidDivergente;
    }
    state.counters["cupons"] = linhas;
    state.counters["diferencas"] = diferencas;
}

void janela(benchmark::State& state) {
    JanelaPdvMov& j = *ambiente->janela;
    auto* grade = j.findChild<Grade*>(QStringLiteral("MSHFCuponsFiscais"));
    for (auto _ : state) {
        j.findChild<QPushButton*>(QStringLiteral("CMD_PESQ"))->click();
        QApplication::processEvents();
    }
    state.counters["linhas_grade"] = grade->linhas() - 1;
}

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
        QList<std::pair<int, QDate>> cupons;
        while (loja.next())
            cupons.append({loja.value(2).toInt(), loja.value(1).toDate()});
        QSqlQuery m = consulta(conexaoCentral());
        m.prepare(QStringLiteral(
            "SELECT C.VLR_LIQ_VD, C.ST_VD, COALESCE(V.CD_VD, 0), COALESCE(C.NR_ECF_UUID, ''), "
            "COALESCE(V.NR_ECF_UUID, '') AS UUID_TARIMO, COALESCE(P.NR_ECF, 0) AS PEND "
            "FROM PDV_VD_CUPONS C LEFT JOIN PDV_VD V ON V.CD_EMP = C.CD_EMP AND V.CD_FILIAL = C.CD_FILIAL "
            "AND V.NR_ECF = C.NR_ECF AND V.CD_CX = C.CD_CX AND V.DT_VD = C.DT_VD "
            "LEFT JOIN PDV_CONSLD_VD_CUPOM_PENDENCIA P ON P.CD_EMP = C.CD_EMP AND P.CD_FILIAL = C.CD_FILIAL "
            "AND P.NR_ECF = C.NR_ECF AND P.CD_CX = C.CD_CX AND P.DT_VD = C.DT_VD AND P.TP_CUPOM = C.TP_CUPOM "
            "WHERE C.CD_EMP = 1 AND C.CD_FILIAL = ? AND C.CD_CX = ? AND C.NR_ECF = ? AND C.DT_VD = ? "
            "AND C.TP_CUPOM = 0"));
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
                ++achados;
            }
            m.finish();
        }
    }
    state.counters["achados"] = achados;
}

// Keeps the mean real time of each benchmark for the ratios.
class Relator : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> tempos;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                tempos[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::instalaSemTela();

    Ambiente a;
    a.host = qEnvironmentVariable("TARIMO_PG_HOST");
    a.porta = qEnvironmentVariable("TARIMO_PG_PORT");
    a.usuario = qEnvironmentVariable("TARIMO_PG_USER");
    a.senha = qEnvironmentVariable("TARIMO_PG_PASSWORD");
    if (a.porta.isEmpty())
        aborta(QStringLiteral(
            "sem PostgreSQL descartável: rode por scripts/pg-temporario -- build/bench/bench_conferencia"));
    bool ok = false;
    const int escala = qEnvironmentVariableIntValue("TARIMO_BENCH_ESCALA", &ok);
    if (ok && escala >= 10)
        a.escala = escala;
    ambiente = &a;
    preparaDados(a);

    int status = 0;
    {
        // The central connection the way the demo's data source opens it.
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        QSqlDatabase central = conexaoCentral();
        central.setDatabaseName(
            QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5}")
                .arg(a.host, a.porta, a.central, a.usuario, QString(a.senha).replace('}', "}}")));
        if (!central.open())
            aborta(central.lastError().text());

        // The window connects to the store through its settings, as the operator does.
        a.janela = std::make_unique<JanelaPdvMov>();
        if (!a.janela->carrega())
            aborta(QStringLiteral("a janela não carregou"));
        a.janela->resize(1366, 768);
        a.janela->show();
        a.janela->findChild<QLineEdit*>(QStringLiteral("TXT_FILIAL"))->setText(QString::number(Filial));
        a.janela->BuscaDadosFilial();
        a.janela->findChild<QPushButton*>(QStringLiteral("Cmd_Con"))->click();
        if (!a.janela->conectada())
            aborta(QStringLiteral("a janela não conectou na loja"));
        auto* cbo = a.janela->findChild<QComboBox*>(QStringLiteral("CBO_CAIXA"));
        cbo->setCurrentIndex(cbo->findData(Caixa));
        a.janela->findChild<QLineEdit*>(QStringLiteral("Msk_DT_Ini"))
            ->setText(Dia.toString(QStringLiteral("dd/MM/yyyy")));

        benchmark::RegisterBenchmark("piso", piso)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
        benchmark::RegisterBenchmark("motor", motor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
        benchmark::RegisterBenchmark("janela", janela)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
        benchmark::RegisterBenchmark("por_cupom", porCupom)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
        Relator relator;
        benchmark::RunSpecifiedBenchmarks(&relator);

        const auto base = relator.tempos.find("piso");
        if (base != relator.tempos.end() && base->second > 0) {
            std::printf("\nRazão ao piso (%d cupons fiscais no caixa):\n", a.escala);
            struct Meta {
                const char* nome;
                double limite;
            };
            for (const Meta& m : {Meta{"piso", 0}, Meta{"motor", 1.5}, Meta{"janela", 3.0}, Meta{"por_cupom", 0}}) {
                const auto t = relator.tempos.find(m.nome);
                if (t == relator.tempos.end())
                    continue;
                const double razao = t->second / base->second;
                std::printf("  %-10s %9.1f ms  %6.2f x piso", m.nome, t->second, razao);
                if (m.limite > 0) {
                    std::printf("  (meta <= %.1f: %s)", m.limite, razao <= m.limite ? "ok" : "ACIMA");
                    if (razao > m.limite)
                        status = 1;
                }
                std::printf("\n");
            }
        }
        a.janela.reset();
        DesconectaBancoLoja();
        central.close();
    }
    QSqlDatabase::removeDatabase(NomeConexaoCentral);
    QSqlDatabase::removeDatabase(NomeConexaoLoja);
    apagaDados(a);
    benchmark::Shutdown();
    return status;
}
