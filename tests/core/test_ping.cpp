// Server reachability and address conversion.
#include <QTcpServer>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {
// Checks the conversion of dotted addresses to 32-bit numbers, the echo sent to a server and the
// yes-or-no reachability answer. The port of the test database server serves as one that is known
// to listen. This fixture turns on a global switch that leaves only the TCP probe, and turns it
// off again so that other tests keep the normal path.
class SondaTcp : public ::testing::Test {
protected:
    void SetUp() override { UsaSomenteSondaTcp(true); }
    void TearDown() override { UsaSomenteSondaTcp(false); }
};

// A port nothing listens on (taken from the system, then released).
quint16 portaFechada() {
    // Port 0 lets the system choose a free port, whose number must be read before the socket
    // closes.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}
} // namespace

TEST(EnderecoIp, Tabela) {
    struct Caso {
        const char* texto;
        quint32 esperado;
    };
    const Caso casos[] = {
        {"10.0.0.1", 0x0100000Au},
        {"192.168.1.254", 0xFE01A8C0u},
        {"127.0.0.1", 0x0100007Fu},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"1.2.3", 0},
        {"1.2.3.4.5", 0},
        {"servidor", 0},
        {"", 0},
        {"256.1.1.1", 0},
        {"a.b.c.d", 0},
        {"1..2.3", 0},
        {"-1.2.3.4", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(quint32(EnderecoIp(c.texto)), c.esperado) << c.texto;
}

TEST(PingServidor, EcoNoProprioComputador) {
    RespostaEco r;
    // Failures come back as a negated status, so zero or more means an answer.
    EXPECT_GE(EnviaEco("127.0.0.1", r), 0);
    EXPECT_EQ(r.status, StatusEco::Sucesso);
    EXPECT_EQ(r.endereco, 0x0100007Fu);
    if (!r.dados.isEmpty()) { // an ICMP echo (not the TCP probe) brings the data back
        EXPECT_EQ(r.dados, QByteArray("Echo This"));
    }

    const quint16 porta = quint16(servidorTeste().porta.toUInt());
    EXPECT_TRUE(PingServidor("127.0.0.1", porta));
    EXPECT_TRUE(PingServidor("localhost", porta)); // names are resolved first
}

TEST(PingServidor, SemResposta) {
    // a label longer than 63 characters is refused by the resolver itself
    EXPECT_FALSE(PingServidor(QString(70, QLatin1Char('a')) + ".invalid"));
    EXPECT_FALSE(PingServidor(""));
    EXPECT_FALSE(PingServidor("0.0.0.0"));
    RespostaEco r;
    // EnviaEco takes only a numeric address, while PingServidor also accepts names.
    EXPECT_EQ(EnviaEco("servidor", r), -StatusEco::DestinoInvalido);
}

TEST_F(SondaTcp, SemSocketIcmpConectaNaPortaDoBanco) {
    const quint16 porta = quint16(servidorTeste().porta.toUInt());
    EXPECT_TRUE(PingServidor("127.0.0.1", porta));
    RespostaEco r;
    EXPECT_EQ(EnviaEco("127.0.0.1", r, portaFechada()), -StatusEco::DestinoInalcancavel);
    EXPECT_FALSE(PingServidor("127.0.0.1", portaFechada()));
}
