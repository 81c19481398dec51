// The configuration scramble: every character moves forward by an amount that
// depends on its place in a cycle of six, plus that place. It keeps casual eyes
// off the settings; it is not encryption.
//
// The shift works inside the printable Latin-1 characters (blank to tilde, and
// no-break space to y-diaeresis), so a scrambled printable text stays printable
// and the configuration file stays a text file. Characters outside that set
// (controls, anything beyond Latin-1) are left as they are, which keeps the
// two operations inverse for every input.
#include <array>

#include "core/configuracao/Conexao.h"

namespace tarimo {

namespace {

// Fixed for every installation that shares a configuration file: changing them
// makes every scrambled file unreadable.
constexpr std::array<int, 6> Deslocamentos = {7, 3, 11, 5, 2, 13};

constexpr int InicioAscii = 0x20, FimAscii = 0x7E;   // 95 characters
constexpr int InicioLatin1 = 0xA0, FimLatin1 = 0xFF; // 96 characters
constexpr int TamanhoAlfabeto = (FimAscii - InicioAscii + 1) + (FimLatin1 - InicioLatin1 + 1);

int indiceNoAlfabeto(char16_t c) {
    if (c >= InicioAscii && c <= FimAscii)
        return c - InicioAscii;
    if (c >= InicioLatin1 && c <= FimLatin1)
        return (FimAscii - InicioAscii + 1) + (c - InicioLatin1);
    return -1;
}

char16_t caractereDoIndice(int i) {
    const int ascii = FimAscii - InicioAscii + 1;
    return i < ascii ? char16_t(InicioAscii + i) : char16_t(InicioLatin1 + (i - ascii));
}

QString desloca(const QString& texto, int sentido) {
    QString r = texto;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const int indice = indiceNoAlfabeto(r[i].unicode());
        if (indice < 0)
            continue;
        const int posicao = int(i % 6);
        const int passo = (Deslocamentos[posicao] + posicao) * sentido;
        const int novo = ((indice + passo) % TamanhoAlfabeto + TamanhoAlfabeto) % TamanhoAlfabeto;
        r[i] = QChar(caractereDoIndice(novo));
    }
    return r;
}

} // namespace

QString CodificaTexto(const QString& texto) {
    return desloca(texto, +1);
}

QString DecodificaTexto(const QString& texto) {
    return desloca(texto, -1);
}

} // namespace tarimo
