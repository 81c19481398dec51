// The central and the outside ERP connections against servers that do not
// answer (one that accepts and never speaks, one whose connect never
// completes): each open gives up within its time-out plus a second.
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"
#include "support/ServidorMudo.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

constexpr int TempoConfigurado = 2; // seconds; libpq waits at least 2

class TempoConexao : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Vazio, QStringLiteral("tmpc")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    ServidorMudo mudo;
    ServidorTeste s = servidorTeste();

    // The drivers' first load (libraries, their set-up) is no part of the
    // wait being measured: done once before the clocks start.
    void SetUp() override {
        central.abre(QStringLiteral("tarimo_aquecimento")).close();
        QSqlDatabase tds = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("tarimo_aquecimento_tds"));
        tds.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=1;TDS_Version=7.4"));
        tds.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=1"));
        tds.open();
        tds.close();
    }
    void TearDown() override {
        conexaoCentral().close();
        conexaoErp().close();
    }
    static QString dsnNovo() {
        // unique per test (unixODBC caches data sources), at most 32 characters
        return QStringLiteral("TM_") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    }
    void escreveIni(const QString& dsnCentral, const QString& secaoErp) {
        QFile ini(pasta.ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Banco de Dados]\nNome=POSTGRESQL\nServidor=127.0.0.1\nArquivo Dados=%1\n"
                                 "User Name=%2\nPassword=\nConexao=0\nTempo Conexao=%3\n%4")
                      .arg(dsnCentral, s.usuario)
                      .arg(TempoConfigurado)
                      .arg(secaoErp)
                      .toUtf8());
    }
};

} // namespace

TEST_F(TempoConexao, CentralQueNaoRespondeDesisteNoTempo) {
    for (const int porta : {mudo.portaSilenciosa(), mudo.portaCheia()}) {
        SCOPED_TRACE(porta);
        const QString dsn = dsnNovo();
        fonte.adicionaPorta(dsn, central.nome(), porta);
        escreveIni(dsn, QString());
        conexaoCentral().close();
        roteiroErro().escolhas << QStringLiteral("CANCELAR");
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")));
        EXPECT_LT(t.elapsed(), (TempoConfigurado + 1) * 1000);
        EXPECT_GE(t.elapsed(), TempoConfigurado * 1000 - 200); // it did wait: no refusal
    }
    EXPECT_EQ(roteiroErro().mostradas.size(), 2);
}

TEST_F(TempoConexao, ErpQueNaoRespondeDesisteNoTempoEDizQueEOErp) {
    struct Caso {
        const char* nome;
        QString tipo;
        bool porDsn; // PostgreSQL through a data source; SQL Server through FreeTDS
    };
    const QList<Caso> casos = {{"PostgreSQL", QStringLiteral("POSTGRESQL"), true},
                               {"SQL Server", QStringLiteral("SQL SERVER"), false}};
    const QString dsnCentral = dsnNovo();
    fonte.adiciona(dsnCentral, central.nome());
    for (const Caso& c : casos) {
        for (const int porta : {mudo.portaSilenciosa(), mudo.portaCheia()}) {
            SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(porta));
            QString servidor = QStringLiteral("127.0.0.1"), arquivo = QStringLiteral("PROTHEUS");
            if (c.porDsn) {
                arquivo = dsnNovo();
                fonte.adicionaPorta(arquivo, central.nome(), porta);
            } else {
                servidor = QStringLiteral("127.0.0.1,%1").arg(porta);
            }
            escreveIni(dsnCentral, QStringLiteral("[ERP Externo]\nNome=%1\nServidor=%2\nArquivo Dados=%3\n"
                                                  "User Name=leitor_erp\nPassword=senha-do-erp\nTempo Conexao=%4\n")
                                       .arg(c.tipo, servidor, arquivo)
                                       .arg(TempoConfigurado));
            conexaoErp().close();
            roteiro().mensagens.clear();
            QElapsedTimer t;
            t.start();
            EXPECT_FALSE(AbreConexaoErp());
            EXPECT_LT(t.elapsed(), (TempoConfigurado + 1) * 1000);
            EXPECT_GE(t.elapsed(), TempoConfigurado * 1000 - 200);
            ASSERT_EQ(roteiro().mensagens.size(), 1);
            EXPECT_TRUE(roteiro().mensagens[0].texto.startsWith(MsgErpInacessivel))
                << roteiro().mensagens[0].texto.toStdString();
            EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
        }
    }
}

// In a window the wait for the outside ERP can be given up at once, and an
// ERP that answers is opened after the wait as before.
TEST_F(TempoConexao, EsperaPeloErpPodeSerCancelada) {
    const QString dsnCentral = dsnNovo();
    fonte.adiciona(dsnCentral, central.nome());
    const QString mudoDsn = dsnNovo();
    fonte.adicionaPorta(mudoDsn, central.nome(), mudo.portaSilenciosa());
    escreveIni(dsnCentral, QStringLiteral("[ERP Externo]\nNome=POSTGRESQL\nServidor=127.0.0.1\nArquivo Dados=%1\n"
                                          "User Name=leitor_erp\nPassword=senha-do-erp\nTempo Conexao=3\n")
                               .arg(mudoDsn));
    conexaoErp().close();
    roteiro().cancelaEspera = true;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(AbreConexaoErp());
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(roteiro().esperas, QStringList{MsgConectandoErp});
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    EXPECT_EQ(roteiro().mensagens[0].texto, MsgErpInacessivel + MsgEsperaCancelada);
    EXPECT_FALSE(conexaoErp().isOpen());

    // an ERP that answers: waited for, then the window's own connection
    const QString vivoDsn = dsnNovo();
    fonte.adiciona(vivoDsn, central.nome());
    escreveIni(dsnCentral, QStringLiteral("[ERP Externo]\nNome=POSTGRESQL\nServidor=127.0.0.1\nArquivo Dados=%1\n"
                                          "User Name=%2\nPassword=%3\n")
                               .arg(vivoDsn, s.usuario, s.senha));
    roteiro().cancelaEspera = false;
    roteiro().esperas.clear();
    roteiro().mensagens.clear();
    EXPECT_TRUE(AbreConexaoErp()) << roteiro().textos().join('|').toStdString();
    EXPECT_EQ(roteiro().esperas, QStringList{MsgConectandoErp});
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    EXPECT_TRUE(conexaoErp().isOpen());
}
