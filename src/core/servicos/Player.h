#pragma once
// One sound kept in memory as a complete WAVE image and played without
// waiting (the alert of the replenishment check-out).
//
// The image is 880200 bytes: a 44-byte header (PCM, 2 channels, 110025
// samples per second, 8 bits, 880156 data bytes) and the samples, 128 being
// silence. Playing goes through the SaidaSom seam: production plays through
// Qt Multimedia on the desktop's sound server; with no audio device PlaySound
// and StopSound return at once, no message, no beep, and keep the reason.
#include <QByteArray>
#include <QString>
#include <memory>

namespace tarimo {

// The format of the samples handed to the output.
struct FormatoSom {
    int amostrasPorSegundo = 0;
    int canais = 0;
    int bitsPorAmostra = 0;
};

class SaidaSom {
public:
    virtual ~SaidaSom() = default;
    // Starts playing the samples (interleaved, unsigned 8-bit when bits = 8)
    // and returns at once. false (and *motivo) when nothing plays.
    virtual bool toca(const FormatoSom& formato, const QByteArray& amostras, QString* motivo) = 0;
    virtual void para() = 0;
};

// The output every new Player uses; tests install a double.
std::unique_ptr<SaidaSom> instalaSaidaSom(std::unique_ptr<SaidaSom> nova);
// The production output (Qt Multimedia, default output device).
std::unique_ptr<SaidaSom> saidaSomQt();

class Player {
public:
    static constexpr int TamanhoImagem = 880200;
    static constexpr int TamanhoCabecalho = 44;
    static constexpr int TamanhoDados = 880156;
    static constexpr int LimiteIndiceData = 880150; // Data ignores indexes from here on
    static constexpr int AmostrasPorSegundo = 110025;
    static constexpr quint8 Silencio = 128;

    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Sets the sample at `indice` (from 0) when it is below 880150.
    void Data(qint32 indice, quint8 valor);
    // Every sample byte back to silence.
    void ClearData();
    // Starts playing the image from memory and returns at once.
    void PlaySound();
    // Stops any sound this player is playing.
    void StopSound();

    const QByteArray& imagem() const { return imagem_; }
    // Why the last PlaySound played nothing ("" when it played).
    const QString& motivo() const { return motivo_; }
    bool tocando() const { return tocando_; }

    // The format the header declares.
    static FormatoSom formato() { return {AmostrasPorSegundo, 2, 8}; }

private:
    QByteArray imagem_;
    QString motivo_;
    bool tocando_ = false;
};

} // namespace tarimo
