// The check-out alert: restarting it plays the built-in tone (about half a
// second, written through Data) followed by silence, never the silent buffer.
#include <gtest/gtest.h>

#include "core/servicos/Player.h"
#include "stock/AlertaConferencia.h"

using namespace tarimo;

namespace {
struct SaidaGuardada final : SaidaSom {
    QByteArray* amostras;
    int* paradas;
    SaidaGuardada(QByteArray* a, int* p) : amostras(a), paradas(p) {}
    bool toca(const FormatoSom&, const QByteArray& a, QString*) override {
        *amostras = a;
        return true;
    }
    void para() override { ++*paradas; }
};
} // namespace

TEST(AlertaConferencia, ReiniciaTocaOTomSeguidoDeSilencio) {
    QByteArray tocado;
    int paradas = 0;
    auto anterior = instalaSaidaSom(std::make_unique<SaidaGuardada>(&tocado, &paradas));
    {
        Player p;
        p.Data(500000, 7); // left over from an earlier alert: cleared
        ReiniciaAlerta(p);
        EXPECT_GE(paradas, 1); // any playing alert stopped first
        const QByteArray& tom = TomAlerta();
        EXPECT_NEAR(tom.size(), Player::AmostrasPorSegundo, 4); // half a second of two channels
        ASSERT_EQ(tocado.size(), Player::TamanhoDados);
        EXPECT_EQ(tocado.left(tom.size()), tom);
        EXPECT_GT(tom.count(char(Player::Silencio)), 0);
        EXPECT_LT(tom.count(char(Player::Silencio)), tom.size() / 4); // a tone, not silence
        EXPECT_EQ(tocado.mid(tom.size()), QByteArray(Player::TamanhoDados - tom.size(), char(Player::Silencio)));

        p.ClearData();
        p.PlaySound();
        EXPECT_EQ(tocado, QByteArray(Player::TamanhoDados, char(Player::Silencio)));
    }
    instalaSaidaSom(std::move(anterior));
}

TEST(AlertaConferencia, FigurasDeStatus) {
    EXPECT_EQ(FiguraPendente().size(), QSize(12, 12));
    EXPECT_EQ(FiguraValidado().size(), QSize(12, 12));
    EXPECT_NE(FiguraPendente().toImage(), FiguraValidado().toImage());
}
