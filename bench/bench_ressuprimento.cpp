// The replenishment check-out at scale, on the throwaway cluster
// (scripts/pg-temporario -- build/bench/bench_ressuprimento):
//   piso_produto  one primary-key select of a product through the same driver
//   resolucao     BuscaCodigoProduto of a unit EAN-13 (one indexed statement)
//   leitura       a whole read: resolution, count written with its phase touch
//   leitura_transacao  reference: the same read written the general way
//   piso_itens    the 2,000 items of a replenishment by the simplest select
//   piso_itens_exibidos  reference: the load's own statement fetched raw
//   carga         CarregaRessuprimento of those items in EST_PROD_TRANSF_CONF offscreen
// Ratios: resolucao and leitura against piso_produto, carga against piso_itens,
// each from the median of repeated runs.
//
// Data: 300,000 products, 600,000 bar codes (unit and closed box), addresses
// and stock at branch 1, one replenishment of 2,000 items.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "SemTela.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "core/servicos/Player.h"
#include "stock/ConferenciaRessuprimento.h"
#include "stock/JanelaConferenciaRessuprimento.h"
#include "stock/ResolucaoCodigo.h"

using namespace tarimo;

namespace {

constexpr int Produtos = 300000;
constexpr int Ressuprimento = 9001;

struct Ambiente {
    QString banco;
    std::unique_ptr<ResolucaoCodigo> resolucao;
    std::unique_ptr<ConferenciaRessuprimento> conferencia, conferenciaGeral;
    std::unique_ptr<JanelaConferenciaRessuprimento> janela;
    int proximo = 0;
};
Ambiente* ambiente = nullptr;

[[noreturn]] void aborta(const QString& texto) {
    bench::escreve(QStringLiteral("bench_ressuprimento: ") + texto);
    std::exit(2);
}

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

// EAN-13 of product n: 789 + n in 9 digits + check digit (computed in SQL the same way).
QString eanDe(int n) {
    const QString base = QStringLiteral("789") + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
    int soma = 0;
    for (int i = base.size() - 1, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += (base[i].unicode() - '0') * peso;
    return base + QString::number((10 - soma % 10) % 10);
}

void preparaDados(Ambiente& a) {
    a.banco = QStringLiteral("bench_ressup_") + QString::number(QCoreApplication::applicationPid());
    bench::escreve(QStringLiteral("gerando %1 produtos e %2 códigos de barras em %3...")
                       .arg(Produtos)
                       .arg(2 * Produtos)
                       .arg(a.banco));
    psql(QStringLiteral("postgres"), {"-c", QStringLiteral("CREATE DATABASE %1").arg(a.banco)});
    const QDir dir(QStringLiteral(TARIMO_RAIZ "/db/central"));
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        psql(a.banco, {"-f", dir.filePath(f)});
    psql(a.banco, {"-v", QStringLiteral("produtos=%1").arg(Produtos), "-v",
                   QStringLiteral("ressuprimento=%1").arg(Ressuprimento), "-f",
                   QStringLiteral(TARIMO_RAIZ "/bench/ressuprimento_dados.sql")});
}

qint64 consome(QSqlQuery& q) {
    qint64 n = 0;
    while (q.next()) {
        for (int c = 0; c < q.record().count(); ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

int proximoProduto() {
    return 1 + (ambiente->proximo++ * 7919) % Produtos;
}

void pisoProduto(benchmark::State& state) {
    QSqlQuery q(conexaoCentral());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select cd_prod, ds_prod from est_prod where cd_emp = ? and cd_prod = ?"));
    for (auto _ : state) {
        q.addBindValue(1);
        q.addBindValue(proximoProduto());
        if (!q.exec())
            aborta(q.lastError().text());
        consome(q);
    }
}

void resolucao(benchmark::State& state) {
    for (auto _ : state) {
        const auto l = ambiente->resolucao->BuscaCodigoProduto(eanDe(proximoProduto()));
        if (l.size() != 1 || !l.first().existe)
            aborta(QStringLiteral("resolução não achou o produto"));
    }
}

void leituraEm(benchmark::State& state, ConferenciaRessuprimento& c) {
    const int antes = c.instrucoes() + ambiente->resolucao->instrucoes();
    for (auto _ : state) {
        const int n = 150 * (1 + ambiente->proximo++ % 2000); // items of the replenishment
        const auto l = ambiente->resolucao->BuscaCodigoProduto(eanDe(n));
        if (c.confirmaProduto(l.first().cdProd.toInt(), l.first().dsProd, Dinheiro::deInteiro(1)) !=
            ConferenciaRessuprimento::Resultado::Ok)
            aborta(QStringLiteral("leitura falhou: ") + c.falha().texto);
    }
    // statements of this run only (resolution included), per read
    state.counters["instrucoes_por_leitura"] =
        double(c.instrucoes() + ambiente->resolucao->instrucoes() - antes) / double(state.iterations());
}

void leitura(benchmark::State& state) {
    leituraEm(state, *ambiente->conferencia);
}

// Reference only: the same read the general way (a transaction of plain
// statements, as on databases without the one-statement write).
void leituraTransacao(benchmark::State& state) {
    leituraEm(state, *ambiente->conferenciaGeral);
}

// A statement over the replenishment's items (company, branch, replenishment)
// run through a plain query, every value read, nothing kept or shown.
void itensCrus(benchmark::State& state, const QString& sql) {
    QSqlQuery q(conexaoCentral());
    q.setForwardOnly(true);
    q.prepare(sql);
    qint64 n = 0;
    for (auto _ : state) {
        q.addBindValue(1);
        q.addBindValue(1);
        q.addBindValue(Ressuprimento);
        if (!q.exec())
            aborta(q.lastError().text());
        n = consome(q);
    }
    state.counters["itens"] = double(n);
}

void pisoItens(benchmark::State& state) {
    itensCrus(state, QStringLiteral("select cd_prod, qt_at from est_prod_transf_it where cd_emp = ? and cd_filial = ?"
                                    " and cd_ctr = ?"));
}

// Reference: what the window shows, fetched raw (the load's own statement).
void pisoItensExibidos(benchmark::State& state) {
    itensCrus(state, ConferenciaRessuprimento::InstrucaoItens(true) + QStringLiteral(" order by 2"));
}

void carga(benchmark::State& state) {
    auto& j = *ambiente->janela;
    auto* caixa = j.findChild<QLineEdit*>(QStringLiteral("TXT_CD_TRANSF"));
    const int antes = j.conferencia().instrucoes();
    for (auto _ : state) {
        caixa->setText(QString::number(Ressuprimento));
        j.CarregaRessuprimento();
        QApplication::processEvents();
    }
    state.counters["linhas_grade"] = j.findChild<Grade*>(QStringLiteral("MSHFlexGrid1"))->linhas() - 1;
    state.counters["instrucoes_por_carga"] = double(j.conferencia().instrucoes() - antes) / double(state.iterations());
}

class Relator : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> tempos;
    // the verdict is taken from the median of the repetitions of each measure
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
                tempos[r.run_name.function_name] = r.GetAdjustedRealTime() * multiplicador(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    static double multiplicador(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kNanosecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1;
        case benchmark::kMillisecond:
            return 1e3;
        default:
            return 1e6;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The repetitions of the measures and of their floors are shuffled over the
    // whole run, so that a change of load on a shared machine weighs on both
    // alike (a flag given on the command line wins).
    std::vector<char*> argumentos(argv, argv + argc);
    static char intercala[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(argumentos.begin(), argumentos.end(), [](const char* a) {
            return std::string_view(a).starts_with("--benchmark_enable_random_interleaving");
        }))
        argumentos.push_back(intercala);
    int quantos = int(argumentos.size());
    benchmark::Initialize(&quantos, argumentos.data());
    bench::instalaSemTela();
    // no sound card on a bench machine, and no sound wanted
    struct Mudo final : SaidaSom {
        bool toca(const FormatoSom&, const QByteArray&, QString*) override { return false; }
        void para() override {}
    };
    instalaSaidaSom(std::make_unique<Mudo>());

    const QString host = qEnvironmentVariable("TARIMO_PG_HOST"), porta = qEnvironmentVariable("TARIMO_PG_PORT"),
                  usuario = qEnvironmentVariable("TARIMO_PG_USER"), senha = qEnvironmentVariable("TARIMO_PG_PASSWORD");
    if (porta.isEmpty())
        aborta(QStringLiteral(
            "sem PostgreSQL descartável: rode por scripts/pg-temporario -- build/bench/bench_ressuprimento"));
    Ambiente a;
    ambiente = &a;
    preparaDados(a);

    int status = 0;
    {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        estado().cdFilial = 1;
        estado().cdUsu = 10;
        QSqlDatabase central = conexaoCentral();
        central.setDatabaseName(
            QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5}")
                .arg(host, porta, a.banco, usuario, QString(senha).replace('}', "}}")));
        if (!central.open())
            aborta(central.lastError().text());

        QTemporaryDir pasta;
        QFile ini(pasta.filePath(QStringLiteral("VELA2.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            aborta(QStringLiteral("sem pasta temporária"));
        ini.write("[Outros Parametros]\r\nFilial Default=1\r\nPesquisar Por PLU=1\r\n");
        ini.close();
        estado().caminhoIni = ini.fileName();

        a.resolucao = std::make_unique<ResolucaoCodigo>();
        a.resolucao->leModo();
        a.conferencia = std::make_unique<ConferenciaRessuprimento>();
        if (a.conferencia->carrega(Ressuprimento, true) != ConferenciaRessuprimento::Resultado::Ok)
            aborta(QStringLiteral("ressuprimento não carregou"));
        a.conferenciaGeral = std::make_unique<ConferenciaRessuprimento>();
        a.conferenciaGeral->defineSemInstrucaoUnica(true);
        if (a.conferenciaGeral->carrega(Ressuprimento, true) != ConferenciaRessuprimento::Resultado::Ok)
            aborta(QStringLiteral("ressuprimento não carregou"));
        a.janela = std::make_unique<JanelaConferenciaRessuprimento>();
        a.janela->defineLogin({});
        a.janela->resize(1366, 768);
        a.janela->show();
        a.janela->carrega();

        // Each measure is repeated (TARIMO_BENCH_REPETICOES, default 9) and
        // judged by its median: one slow run on a shared machine decides nothing.
        const int repeticoes = qMax(1, qEnvironmentVariableIntValue("TARIMO_BENCH_REPETICOES") > 0
                                           ? qEnvironmentVariableIntValue("TARIMO_BENCH_REPETICOES")
                                           : 9);
        const auto registra = [repeticoes](const char* nome, void (*funcao)(benchmark::State&),
                                           benchmark::TimeUnit unidade) {
            benchmark::RegisterBenchmark(nome, funcao)
                ->Unit(unidade)
                ->UseRealTime()
                ->MinTime(0.5)
                ->Repetitions(repeticoes)
                ->ReportAggregatesOnly(true);
        };
        registra("piso_produto", pisoProduto, benchmark::kMicrosecond);
        registra("resolucao", resolucao, benchmark::kMicrosecond);
        registra("leitura", leitura, benchmark::kMicrosecond);
        registra("leitura_transacao", leituraTransacao, benchmark::kMicrosecond);
        registra("piso_itens", pisoItens, benchmark::kMillisecond);
        registra("piso_itens_exibidos", pisoItensExibidos, benchmark::kMillisecond);
        registra("carga", carga, benchmark::kMillisecond);
        Relator relator;
        benchmark::RunSpecifiedBenchmarks(&relator);

        struct Meta {
            const char* nome;
            const char* piso;
            double limite;
        };
        std::printf("\nRazão ao piso (medianas):\n");
        for (const Meta& m : {Meta{"resolucao", "piso_produto", 1.5}, Meta{"leitura", "piso_produto", 8.0},
                              Meta{"carga", "piso_itens", 3.0}, Meta{"leitura_transacao", "piso_produto", 0},
                              Meta{"carga", "piso_itens_exibidos", 0}, Meta{"piso_itens_exibidos", "piso_itens", 0}}) {
            const auto t = relator.tempos.find(m.nome), p = relator.tempos.find(m.piso);
            if (t == relator.tempos.end() || p == relator.tempos.end() || p->second <= 0)
                continue;
            const double razao = t->second / p->second;
            if (m.limite <= 0) { // reference only
                std::printf("  %-18s %6.2f x %-12s (referência)\n", m.nome, razao, m.piso);
                continue;
            }
            std::printf("  %-18s %6.2f x %-12s (meta <= %.1f: %s)\n", m.nome, razao, m.piso, m.limite,
                        razao <= m.limite ? "ok" : "ACIMA");
            if (razao > m.limite)
                status = 1;
        }
        a.janela.reset();
        a.conferencia.reset();
        a.conferenciaGeral.reset();
        a.resolucao.reset();
        central.close();
    }
    QSqlDatabase::removeDatabase(NomeConexaoCentral);
    psql(QStringLiteral("postgres"), {"-c", QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(a.banco)});
    return status;
}
