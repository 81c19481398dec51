#pragma once
// The alert tone and the two status pictures of the check-out, built into the
// program (no file to install or lose).
#include <QByteArray>
#include <QPixmap>

namespace tarimo {

class Player;

// Half a second of a two-tone beep, interleaved stereo unsigned 8-bit at the
// player's sample rate.
const QByteArray& TomAlerta();
// Stops the player, writes the tone through Data with the rest silent, plays.
void ReiniciaAlerta(Player& player);

QPixmap FiguraPendente(); // cross
QPixmap FiguraValidado(); // check mark

} // namespace tarimo
