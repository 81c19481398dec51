// The in-memory alert sound: the WAVE image byte for byte, sample writes at
// the edge of the data, what the output seam receives, and the quiet return
// when the workstation has no audio device.
#include <QElapsedTimer>
#include <QList>
#include <QtEndian>
#include <gtest/gtest.h>

#include "core/servicos/Player.h"

using namespace tarimo;

namespace {

// Checks the WAVE image that Player builds in memory and how its samples reach a replaceable sound
// output. This recording output stores what it receives in variables owned by the fixture, so
// tests can read them without going through the output. The fixture installs it before each test
// and puts the previous output back afterwards, and the last test swaps in the real Qt output the
// same way. The tests of the image alone never start playback.
struct SaidaGravada final : SaidaSom {
    struct Chamada {
        FormatoSom formato;
        QByteArray amostras;
    };
    QList<Chamada>* chamadas;
    int* paradas;
    bool aceita = true;
    SaidaGravada(QList<Chamada>* c, int* p) : chamadas(c), paradas(p) {}
    bool toca(const FormatoSom& f, const QByteArray& a, QString* motivo) override {
        chamadas->append({f, a});
        if (!aceita)
            *motivo = QStringLiteral("sem dispositivo");
        return aceita;
    }
    void para() override { ++*paradas; }
};

class PlayerComSaida : public ::testing::Test {
protected:
    QList<SaidaGravada::Chamada> chamadas;
    int paradas = 0;
    std::unique_ptr<SaidaSom> anterior;
    SaidaGravada* saida = nullptr;
    void SetUp() override {
        auto s = std::make_unique<SaidaGravada>(&chamadas, &paradas);
        // The raw pointer is taken before ownership moves to the installed output; it is valid
        // only until TearDown replaces that output.
        saida = s.get();
        anterior = instalaSaidaSom(std::move(s));
    }
    void TearDown() override { instalaSaidaSom(std::move(anterior)); }
};

quint32 u32(const QByteArray& b, int pos) { return qFromLittleEndian<quint32>(b.constData() + pos); }
quint16 u16(const QByteArray& b, int pos) { return qFromLittleEndian<quint16>(b.constData() + pos); }

} // namespace

TEST(Player, ImagemWaveCabecalhoEAmostrasDeSilencio) {
    Player p;
    const QByteArray& b = p.imagem();
    // The size is a 44-byte header plus 880156 sample bytes; the RIFF length at offset 4 leaves
    // out the first 8 bytes, giving 880192.
    ASSERT_EQ(b.size(), 880200);
    EXPECT_EQ(b.left(4), "RIFF");
    EXPECT_EQ(u32(b, 4), 880192u);
    EXPECT_EQ(b.mid(8, 4), "WAVE");
    EXPECT_EQ(b.mid(12, 4), "fmt ");
    EXPECT_EQ(u32(b, 16), 16u);
    EXPECT_EQ(u16(b, 20), 1);
    EXPECT_EQ(u16(b, 22), 2);
    EXPECT_EQ(u32(b, 24), 110025u);
    // Bytes per second are 110025 samples times 2 channels times 1 byte, which is 220050.
    EXPECT_EQ(u32(b, 28), 220050u);
    EXPECT_EQ(u16(b, 32), 2);
    EXPECT_EQ(u16(b, 34), 8);
    EXPECT_EQ(b.mid(36, 4), "data");
    EXPECT_EQ(u32(b, 40), 880156u);
    // Samples of 8 bits are unsigned in WAVE, so silence is the midpoint 128, not 0.
    EXPECT_EQ(b.mid(44), QByteArray(880156, char(128)));
}

TEST(Player, DataGravaAbaixoDe880150EIgnoraDaliEmDiante) {
    Player p;
    p.Data(0, 7);
    p.Data(880149, 200);
    const QByteArray antes = p.imagem();
    // The last six sample bytes, 880150 to 880155, belong to the image but refuse writes, as does
    // a negative position.
    p.Data(880150, 9);
    p.Data(880155, 9);
    p.Data(-1, 9);
    EXPECT_EQ(p.imagem(), antes);
    // Data positions count from the first sample, so 44 header bytes are added to find them in the
    // image.
    EXPECT_EQ(quint8(p.imagem()[44]), 7);
    EXPECT_EQ(quint8(p.imagem()[44 + 880149]), 200);
    p.ClearData();
    EXPECT_EQ(p.imagem().mid(44), QByteArray(880156, char(128)));
    EXPECT_EQ(p.imagem().left(4), "RIFF");
}

TEST_F(PlayerComSaida, PlaySoundEntregaFormatoEAmostrasDaImagem) {
    Player p;
    p.Data(10, 255);
    p.PlaySound();
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].formato.amostrasPorSegundo, 110025);
    EXPECT_EQ(chamadas[0].formato.canais, 2);
    EXPECT_EQ(chamadas[0].formato.bitsPorAmostra, 8);
    ASSERT_EQ(chamadas[0].amostras.size(), 880156);
    EXPECT_EQ(quint8(chamadas[0].amostras[10]), 255);
    EXPECT_TRUE(p.tocando());
    EXPECT_TRUE(p.motivo().isEmpty());
    p.StopSound();
    EXPECT_FALSE(p.tocando());
    EXPECT_GE(paradas, 1);
}

TEST_F(PlayerComSaida, SaidaRecusadaGuardaOMotivoSemMensagem) {
    // The refusal text that the output writes must end up in motivo().
    saida->aceita = false;
    Player p;
    p.ClearData();
    p.PlaySound();
    EXPECT_FALSE(p.tocando());
    EXPECT_EQ(p.motivo(), QStringLiteral("sem dispositivo"));
}

// The real output on this machine: with no audio device (CI) it must return
// at once and say why; with one it plays. Either way nothing blocks.
TEST(Player, SaidaRealSemDispositivoVoltaNaHora) {
    auto anterior = instalaSaidaSom(saidaSomQt());
    {
        // The inner block destroys the player before the real output is swapped out.
        Player p;
        p.ClearData();
        QElapsedTimer t;
        t.start();
        p.PlaySound();
        EXPECT_LT(t.elapsed(), 3000);
        if (!p.tocando()) {
            EXPECT_FALSE(p.motivo().isEmpty());
        }
        p.StopSound();
        EXPECT_FALSE(p.tocando());
    }
    instalaSaidaSom(std::move(anterior));
}
