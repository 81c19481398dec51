// The store link: settings of a branch, the connection string's two forms,
// and the classification of failed opens against the real server.
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QUuid>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/TemposLoja.h"
#include "pos_check/LigacaoLoja.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"
#include "support/ServidorMudo.h"

using namespace tarimo;
using namespace tarimo::teste;

TEST(LigacaoLoja, ParametrosDaFilial) {
    BancoTeste central(Modelo::Central, QStringLiteral("lgc"));
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    central.abre(NomeConexaoCentral);
    central.executa(QStringLiteral(
        "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 3, 'LOJA TRES'), (1, 4, 'LOJA QUATRO'),"
        "(1, 5, 'LOJA CINCO'), (2, 3, 'OUTRA EMPRESA');"
        "insert into prc_filial_config values (1, 3, 'ip_serv_bd', '10.0.0.3'), (1, 3, 'BASE_SERV_BD', 'loja3'),"
        "(1, 3, 'USER_SERV_BD', 'pdv'), (1, 3, 'PASS_SERV_BD', 's;e}cr{'), (1, 3, 'OUTRA', 'x'),"
        "(1, 4, 'IP_SERV_BD', '10.0.0.4'), (1, 4, 'BASE_SERV_BD', 'loja4'), (1, 4, 'USER_SERV_BD', 'pdv'),"
        "(1, 4, 'PORT_SERV_BD', '54x'),"
        "(1, 5, 'IP_SERV_BD', '10.0.0.5'), (1, 5, 'BASE_SERV_BD', 'loja5'), (1, 5, 'USER_SERV_BD', 'pdv'),"
        "(1, 5, 'PASS_SERV_BD', 'p5'), (1, 5, 'PORT_SERV_BD', '6543'),"
        "(2, 3, 'IP_SERV_BD', '192.168.9.9')"));

    const ParametrosLoja tres = LeParametrosLoja(3);
    EXPECT_TRUE(tres.encontrada);
    EXPECT_EQ(tres.nmFant, "LOJA TRES");
    EXPECT_EQ(tres.servidor, "10.0.0.3"); // key in lower case, other company ignored
    EXPECT_EQ(tres.senha, "s;e}cr{");
    EXPECT_TRUE(tres.completos());
    EXPECT_EQ(tres.porta(), 5432); // no port
    const ParametrosLoja quatro = LeParametrosLoja(4);
    EXPECT_FALSE(quatro.completos()); // no password
    EXPECT_EQ(quatro.porta(), 5432);  // letters in the port
    EXPECT_EQ(LeParametrosLoja(5).porta(), 6543);
    EXPECT_FALSE(LeParametrosLoja(9).encontrada);

    // All branches: branch 4 does not inherit branch 3's password.
    bool ok = false;
    const QList<ParametrosLoja> todas = LeParametrosTodasLojas(&ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(todas.size(), 3);
    EXPECT_EQ(todas[1].cdFilial, 4);
    EXPECT_TRUE(todas[1].senha.isEmpty());
    EXPECT_FALSE(todas[1].completos());
    EXPECT_EQ(todas[2].senha, "p5");
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    conexaoCentral().close();
}

TEST(LigacaoLoja, FormasDaStringDeConexao) {
    StringsConexaoLoja s = MontaStringsConexaoLoja("10.1.1.1", "pdv", "abc", "loja", 5433);
    EXPECT_EQ(s.chaves, "driver={PostgreSQL ANSI};server=10.1.1.1;uid=pdv;database=loja;Port=5433;Pwd={abc}");
    EXPECT_EQ(s.simples, "driver={PostgreSQL ANSI};server=10.1.1.1;uid=pdv;database=loja;Port=5433;Pwd=abc");
    // A password that could add keywords is never written bare, and its "}" is doubled in braces.
    s = MontaStringsConexaoLoja("h", "u", "x};Driver={Outro", "b", 1);
    EXPECT_TRUE(s.simples.isEmpty());
    EXPECT_TRUE(s.chaves.endsWith("Pwd={x}};Driver={Outro}"));
    // settings of the central database holding ";" are braced too
    s = MontaStringsConexaoLoja("h;Pwd=1", "u", "p", "b", 1);
    EXPECT_TRUE(s.chaves.contains("server={h;Pwd=1};"));
    EXPECT_EQ(OcultaSenha(s.chaves), "driver={PostgreSQL ANSI};server={h;Pwd=1};uid=u;database=b;Port=1;Pwd=****");
    // a password that itself looks like more keywords is hidden whole
    s = MontaStringsConexaoLoja("h", "u", "x;Pwd=y}", "b", 1);
    EXPECT_EQ(OcultaSenha(s.chaves), "driver={PostgreSQL ANSI};server=h;uid=u;database=b;Port=1;Pwd=****");
}

TEST(LigacaoLoja, ClassificacaoDosTextos) {
    struct Caso {
        QString descricao, sqlState, titulo;
    };
    const QList<Caso> casos = {
        {"FATAL:  password authentication failed for user \"x\"", "", "Erro de Login"},
        {"qualquer", "28P01", "Erro de Login"},
        {"qualquer", "28000", "Erro de Login"},
        {"could not connect to server: Connection refused", "", "Erro de Conexão"},
        {"connection to server at \"10.0.0.1\", port 5432 failed: Connection timed out", "", "Erro de Conexão"},
        {"timeout expired", "", "Erro de Conexão"},
        {"FATAL:  database \"x\" does not exist", "", "Erro de Banco"},
        {"connection to server at \"h\" failed: FATAL: database \"x\" does not exist", "", "Erro de Banco"},
        {"qualquer", "3D000", "Erro de Banco"},
        {"algo diferente", "", "Erro"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao.toStdString());
        EXPECT_EQ(ClassificaFalhaLoja(c.descricao, c.sqlState).titulo, c.titulo);
    }
    EXPECT_EQ(ClassificaFalhaLoja("algo diferente").texto, "Erro ao conectar ao banco:\r\nalgo diferente");
}

TEST(LigacaoLoja, FalhasContraOServidorReal) {
    BancoTeste loja(Modelo::Loja, QStringLiteral("lgl"));
    const ServidorTeste s = servidorTeste();
    QTcpServer livre; // a port nobody listens on once closed
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const int portaFechada = livre.serverPort();
    livre.close();

    struct Caso {
        QString senha, banco;
        int porta;
        QString titulo;
    };
    const QList<Caso> casos = {
        {s.senha + "errada", loja.nome(), s.porta.toInt(), "Erro de Login"},
        {s.senha, loja.nome(), portaFechada, "Erro de Conexão"},
        {s.senha, loja.nome() + "_nao_existe", s.porta.toInt(), "Erro de Banco"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo.toStdString());
        roteiro().mensagens.clear();
        EXPECT_FALSE(ConectaBancoLoja(s.host, s.usuario, c.senha, c.banco, c.porta));
        ASSERT_EQ(roteiro().mensagens.size(), 1);
        EXPECT_EQ(roteiro().mensagens[0].titulo, c.titulo) << roteiro().mensagens[0].texto.toStdString();
        EXPECT_EQ(roteiro().mensagens[0].icone, Icone::Erro);
        EXPECT_FALSE(LojaConectada());
        EXPECT_FALSE(roteiro().mensagens[0].texto.contains(c.senha));
        EXPECT_FALSE(estado().stringConexao.contains(c.senha));
        EXPECT_TRUE(estado().stringConexao.endsWith(";Pwd=****"));
    }

    // A good open after failures, and an open that replaces the previous store.
    ASSERT_TRUE(ConectaBancoLoja(s.host, s.usuario, s.senha, loja.nome(), s.porta.toInt()));
    EXPECT_TRUE(LojaConectada());
    EXPECT_EQ(estado().stringConexao,
              QStringLiteral("driver={PostgreSQL ANSI};server=%1;uid=%2;database=%3;Port=%4;Pwd=****")
                  .arg(s.host, s.usuario, loja.nome(), s.porta));
    BancoTeste outra(Modelo::Loja, QStringLiteral("lgo"));
    ASSERT_TRUE(ConectaBancoLoja(s.host, s.usuario, s.senha, outra.nome(), s.porta.toInt()));
    EXPECT_TRUE(conexaoLoja().databaseName().contains(outra.nome()));
    // The driver's log stays off; parameters are bound by the driver, without
    // the prepare and describe round trips of a server-side prepare.
    EXPECT_TRUE(conexaoLoja().databaseName().contains(QStringLiteral(";CommLog=0;")));
    EXPECT_TRUE(conexaoLoja().databaseName().contains(QStringLiteral(";UseServerSidePrepare=0;")));
    DesconectaBancoLoja();
    EXPECT_FALSE(LojaConectada());
}

TEST(LigacaoLoja, SenhaComPontoEVirgulaEChaves) {
    // A store user whose password holds ";" and "}" connects through the
    // braced form; the bare form is never tried with it.
    BancoTeste loja(Modelo::Loja, QStringLiteral("lgs"));
    const ServidorTeste s = servidorTeste();
    const QString papel = QStringLiteral("pdv_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    const QString senha = QStringLiteral("a;b}c{d");
    psql(QStringLiteral("postgres"),
         QStringLiteral("create role %1 login password 'a;b}c{d'; grant connect on database %2 to %1;")
             .arg(papel, loja.nome()));
    const bool abriu = ConectaBancoLoja(s.host, papel, senha, loja.nome(), s.porta.toInt());
    EXPECT_TRUE(abriu) << roteiro().textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(estado().stringConexao.contains(QStringLiteral("b}c")));
    DesconectaBancoLoja();
    QSqlDatabase::removeDatabase(NomeConexaoLoja);
    psql(QStringLiteral("postgres"),
         QStringLiteral("revoke connect on database %2 from %1; drop role %1;").arg(papel, loja.nome()));
}

// A store that accepts and never answers, and one whose connect never
// completes, each give up within the configured time-out plus a second, with
// one form tried (the second only follows an authentication failure).
TEST(LigacaoLoja, LojaQueNaoRespondeDesisteNoTempoConfigurado) {
    PastaWindowsTeste pasta;
    {
        QFile f(pasta.ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Outros Parametros]\nTempo Conexao Loja=2\n");
    }
    estado().caminhoIni = pasta.ini();
    EXPECT_EQ(TempoConexaoLoja(), 2);
    LojaMuda muda;
    for (const int porta : {muda.portaSilenciosa(), muda.portaCheia()}) {
        SCOPED_TRACE(porta);
        roteiro().mensagens.clear();
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(ConectaBancoLoja(QStringLiteral("127.0.0.1"), QStringLiteral("pdv"), QStringLiteral("senha"),
                                      QStringLiteral("loja"), porta));
        EXPECT_LT(t.elapsed(), 3000);
        ASSERT_EQ(roteiro().mensagens.size(), 1);
        EXPECT_EQ(roteiro().mensagens[0].titulo, QStringLiteral("Erro de Conexão"))
            << roteiro().mensagens[0].texto.toStdString();
    }
}
