/*
 * Builds the alert tone in memory from a sine wave, loads it into the player byte by byte, and
 * makes the two status pictures from text constants. The tone is computed on first use and then
 * shared by later calls.
 */
#include "stock/AlertaConferencia.h"

#include <QtMath>

#include "core/servicos/Player.h"

namespace tarimo {

namespace {
// 12 x 12 pictures in the XPM form Qt reads directly.
const char* const Cruz[] = {"12 12 2 1",    ". c None",     "x c #C00000",  "x..........x", ".xx......xx.",
                            "..xx....xx..", "...xx..xx...", "....xxxx....", ".....xx.....", ".....xx.....",
                            "....xxxx....", "...xx..xx...", "..xx....xx..", ".xx......xx.", "x..........x"};
const char* const Certo[] = {"12 12 2 1",    ". c None",     "v c #008000",  "............", "..........vv",
                             ".........vv.", "........vv..", ".......vv...", "v.....vv....", "vv...vv.....",
                             ".vv.vv......", "..vvv.......", "...v........", "............", "............"};
} // namespace

const QByteArray& TomAlerta() {
    static const QByteArray tom = [] {
        const int quadros = Player::AmostrasPorSegundo / 2;
        // Two bytes per frame, one for each channel, starting from silence.
        QByteArray b(quadros * 2, char(Player::Silencio));
        for (int i = 0; i < quadros; ++i) {
            const double t = double(i) / Player::AmostrasPorSegundo;
            const double freq = i < quadros / 2 ? 880.0 : 660.0;
            // The volume rises over the first 500 frames and falls over the last 500: frame 250
            // plays at half strength.
            const double envelope = qMin(1.0, qMin(i, quadros - i) / 500.0); // no clicks at the edges
            // A swing of 90 around the middle value 128 stays between 38 and 218, inside an
            // unsigned byte.
            const auto v = char(quint8(128 + qRound(90.0 * envelope * qSin(2 * M_PI * freq * t))));
            b[2 * i] = v;
            b[2 * i + 1] = v;
        }
        return b;
    }();
    return tom;
}

void ReiniciaAlerta(Player& player) {
    // Playback stops before the buffer is cleared and rewritten.
    player.StopSound();
    player.ClearData();
    const QByteArray& tom = TomAlerta();
    for (int i = 0; i < tom.size(); ++i)
        player.Data(i, quint8(tom[i]));
    player.PlaySound();
}

QPixmap FiguraPendente() {
    return QPixmap(Cruz);
}
QPixmap FiguraValidado() {
    return QPixmap(Certo);
}

} // namespace tarimo
