// The block read of a large result gives exactly what QSqlQuery gives (same
// types, values, nulls, accents, exact numerics) on both PostgreSQL drivers,
// with and without the cursor fetches of the sequential connection, across
// block and cache boundaries; what it cannot read goes through QSqlQuery, and
// a value too long for its buffer fails the read instead of arriving cut.
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <thread>
#include <gtest/gtest.h>

#include "core/dados/Dialeto.h"
#include "core/dados/LeitorSequencial.h"
#include "core/dados/LeituraOdbcBlocos.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

struct Conexao {
    const char* driver;
    const char* extra;
};

class LeituraBlocos : public ::testing::TestWithParam<Conexao> {
protected:
    void SetUp() override {
        banco.executa(QStringLiteral(
            "create table t (i int, s smallint, g bigint, n numeric(12,2), m numeric, d double precision, "
            "dt date, ts timestamp, h time, v varchar(20), x text, c char(3), b boolean);"
            "insert into t select k, (k % 7)::smallint, 9000000000 + k, k * 1.25, k / 3.0, k * 0.5, "
            "date '2026-11-01' + (k % 30), timestamp '2026-11-20 13:45:07.250' + k * interval '1 minute', "
            "time '08:09:10', case when k % 5 = 0 then null else 'Conceição ' || k end, "
            "case when k % 3 = 0 then null else repeat('ação ', k % 40) end, 'ab', k % 2 = 0 "
            "from generate_series(1, 2500) k;"
            "insert into t values (0, null, null, null, null, null, null, null, null, null, null, null, null);"));
        for (const QString& nome : {QStringLiteral("blocos_a"), QStringLiteral("blocos_b")}) {
            QSqlDatabase c = banco.abre(nome);
            c.close();
            c.setDatabaseName(banco.stringOdbc().replace(QStringLiteral("PostgreSQL Unicode"),
                                                         QLatin1String(GetParam().driver)) +
                              QLatin1String(GetParam().extra));
            ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        }
    }
    void TearDown() override {
        for (const QString& nome : {QStringLiteral("blocos_a"), QStringLiteral("blocos_b")})
            QSqlDatabase::database(nome, false).close();
    }
    BancoTeste banco{Modelo::Vazio};
};

// Reads `sql` both ways at once, one connection each, comparing every value.
void comparaLeituras(const QString& sql, const QVariantList& parametros, int linhasEsperadas, int colunas) {
    LeitorSequencial blocos(QSqlDatabase::database(QStringLiteral("blocos_a"), false), dialetoPostgres());
    LeitorSequencial consulta(QSqlDatabase::database(QStringLiteral("blocos_b"), false), dialetoPostgres());
    blocos.leEmBlocos(true);
    ASSERT_TRUE(blocos.abre(sql, parametros)) << blocos.falha().texto.toStdString();
    ASSERT_TRUE(consulta.abre(sql, parametros)) << consulta.falha().texto.toStdString();
    int linhas = 0;
    for (;;) {
        const bool a = blocos.proxima(), b = consulta.proxima();
        ASSERT_EQ(a, b) << "linha " << linhas << ": " << blocos.falha().texto.toStdString();
        if (!a)
            break;
        // In the result's order: QODBC reads a forward-only row once, left to right.
        for (int coluna = 0; coluna < colunas; ++coluna) {
            const QVariant x = blocos.valor(coluna), y = consulta.valor(coluna);
            const int nome = coluna;
            SCOPED_TRACE(testing::Message() << "linha " << linhas << " coluna " << nome);
            EXPECT_EQ(x.isNull(), y.isNull());
            if (y.isNull())
                continue; // QODBC leaves some nulls untyped; the callers read them as null
            EXPECT_EQ(x.metaType(), y.metaType());
            EXPECT_EQ(x, y) << x.toString().toStdString() << " <> " << y.toString().toStdString();
        }
        ++linhas;
    }
    EXPECT_TRUE(blocos.falha().vazia()) << blocos.falha().texto.toStdString();
    EXPECT_EQ(linhas, linhasEsperadas);
    EXPECT_EQ(blocos.instrucoes(), 1);
}

} // namespace

TEST_P(LeituraBlocos, MesmosValoresQueQSqlQuery) {
    comparaLeituras(QStringLiteral("select t.*, round(n * m, 2) as r from t where i >= ? and (dt >= ? or dt is null) "
                                   "order by i"),
                    {qint16(0), QDate(2026, 11, 1)}, 2501, 14);
    // bytea has no block read: the same statement through QSqlQuery.
    comparaLeituras(QStringLiteral("select i, decode('00ff', 'hex') as y, v from t where i < ? order by i"), {10}, 10, 3);
}

TEST_P(LeituraBlocos, ValorLongoDemaisFalhaSemCortar) {
    LeitorSequencial l(QSqlDatabase::database(QStringLiteral("blocos_a"), false), dialetoPostgres());
    l.leEmBlocos(true);
    ASSERT_TRUE(l.abre(QStringLiteral("select i, case when i = 1500 then repeat('x', 40000) else 'curto' end as x "
                                      "from t where i > 0 order by i")));
    int linhas = 0;
    while (l.proxima()) {
        EXPECT_EQ(l.valor(1).toString(), QStringLiteral("curto"));
        ++linhas;
    }
    EXPECT_FALSE(l.falha().vazia());
    EXPECT_LT(linhas, 1500);
    l.fecha();
    // The connection goes on working.
    ASSERT_TRUE(l.abre(QStringLiteral("select count(*) from t")));
    ASSERT_TRUE(l.proxima());
    EXPECT_EQ(l.valor(0).toLongLong(), 2501);
}

// More rows than the reader keeps ahead of its caller: read to the end it
// gives every row in order; closed after a few rows, it stops its fetches and
// the connection goes on working.
TEST_P(LeituraBlocos, LeituraAdiantadaLimitadaEInterrompivel) {
    const QString sql = QStringLiteral("select k, repeat('x', 300) as x from generate_series(1, 20000) k order by k");
    LeitorSequencial l(QSqlDatabase::database(QStringLiteral("blocos_a"), false), dialetoPostgres());
    l.leEmBlocos(true);
    ASSERT_TRUE(l.abre(sql));
    int linhas = 0;
    while (l.proxima()) {
        ++linhas;
        if (l.valor(0).toInt() != linhas) {
            ADD_FAILURE() << "linha " << linhas << ": " << l.valor(0).toInt();
            break;
        }
    }
    EXPECT_TRUE(l.falha().vazia()) << l.falha().texto.toStdString();
    EXPECT_EQ(linhas, 20000);
    ASSERT_TRUE(l.abre(sql));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(l.proxima());
    l.fecha();
    ASSERT_TRUE(l.abre(QStringLiteral("select count(*) from t")));
    ASSERT_TRUE(l.proxima());
    EXPECT_EQ(l.valor(0).toLongLong(), 2501);
}

// A statement cancelled from another thread while the server runs it ends at
// once, and the connection goes on working.
TEST_P(LeituraBlocos, CancelarInterrompeAInstrucaoNoServidor) {
    QSqlDatabase c = QSqlDatabase::database(QStringLiteral("blocos_a"), false);
    LeituraOdbcBlocos b;
    void* h = LeituraOdbcBlocos::Handle(c);
    QString texto, estado;
    auto aberta = std::async(std::launch::async, [&] {
        return b.abre(h, QStringLiteral("select pg_sleep(60) as espera, 1 as x"), {}, texto, estado);
    });
    // Until the server is running it, seen from the other connection.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("blocos_b"), false));
    bool rodando = false;
    for (int i = 0; i < 500 && !rodando; ++i) {
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from pg_stat_activity where state = 'active' and "
                                          "query like '%pg_sleep(60)%' and pid <> pg_backend_pid()")));
        rodando = q.next() && q.value(0).toInt() > 0;
        if (!rodando)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(rodando);
    b.cancela();
    ASSERT_EQ(aberta.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(aberta.get());
    EXPECT_FALSE(texto.isEmpty());
    b.fecha();
    LeitorSequencial l(c, dialetoPostgres());
    ASSERT_TRUE(l.abre(QStringLiteral("select count(*) from t"))) << l.falha().texto.toStdString();
    ASSERT_TRUE(l.proxima());
    EXPECT_EQ(l.valor(0).toLongLong(), 2501);
}

INSTANTIATE_TEST_SUITE_P(Drivers, LeituraBlocos,
                         ::testing::Values(Conexao{"PostgreSQL Unicode", ""}, Conexao{"PostgreSQL ANSI", ""},
                                           Conexao{"PostgreSQL Unicode", "UseDeclareFetch=1;Fetch=2000;"},
                                           Conexao{"PostgreSQL ANSI", "UseDeclareFetch=1;Fetch=2000;"}));
