/*
 * Builds a fixed-size WAVE image in memory and sends its samples to one replaceable sound output
 * shared by all players. The image starts as silence under a ready header; Data and ClearData
 * touch the samples alone, and PlaySound hands a copy of them to the current output. The
 * production output tries the samples as they are and otherwise converts them to the device's
 * preferred format. Its sink then pulls from a buffer over its own copy, so that copy must outlive
 * both.
 */
#include "core/servicos/Player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QtEndian>
#include <cstring>

namespace tarimo {

namespace {

// WAVE header numbers are little-endian whatever the host; qToLittleEndian also copes with
// unaligned addresses.
void escreve32(char* p, quint32 v) { qToLittleEndian(v, p); }
void escreve16(char* p, quint16 v) { qToLittleEndian(v, p); }

// Turns the 8-bit unsigned interleaved samples into what the device prefers:
// nearest-sample rate change, channel copy or mix, sample width.
QByteArray converte(const QByteArray& origem, const FormatoSom& de, const QAudioFormat& para) {
    const int canaisDe = qMax(1, de.canais);
    const qint64 quadrosDe = origem.size() / canaisDe;
    const int canaisPara = qMax(1, para.channelCount());
    // A frame is one sample for each channel. 880156 bytes in 2 channels are 440078 frames; at
    // 48000 per second they become 440078 * 48000 / 110025 = 191990. The product passes 32 bits,
    // hence qint64.
    const qint64 quadrosPara = quadrosDe * para.sampleRate() / qMax(1, de.amostrasPorSegundo);
    const int bytes = para.bytesPerSample();
    QByteArray saida(quadrosPara * canaisPara * bytes, Qt::Uninitialized);
    char* p = saida.data();
    const auto* u = reinterpret_cast<const quint8*>(origem.constData());
    for (qint64 q = 0; q < quadrosPara; ++q) {
        // Maps each output frame back to a source frame, rounding down: at 48000 per second, frame
        // 1 reads source frame 110025 / 48000 = 2. Rounding down in both divisions keeps the index
        // inside the source.
        const qint64 qd = q * de.amostrasPorSegundo / qMax(1, para.sampleRate());
        for (int c = 0; c < canaisPara; ++c) {
            // Extra device channels repeat the last source channel; a device with fewer channels
            // gets just the first ones. Subtracting 128 centres silence on 0, so each width below
            // needs only a scale.
            const int v = int(u[qd * canaisDe + qMin(c, canaisDe - 1)]) - 128; // -128..127
            switch (para.sampleFormat()) {
            case QAudioFormat::UInt8: *reinterpret_cast<quint8*>(p) = quint8(v + 128); break;
            // The factor fills the wider range without overflow: -128 gives -32768 and 127 gives
            // 32512. The 32-bit case does the same with 2^24, and the float case gives -1.0 to
            // just under 1.0.
            case QAudioFormat::Int16: qToLittleEndian<qint16>(qint16(v * 256), p); break;
            case QAudioFormat::Int32: qToLittleEndian<qint32>(qint32(v) * 16777216, p); break;
            case QAudioFormat::Float: {
                const float f = float(v) / 128.0f;
                std::memcpy(p, &f, sizeof f);
                break;
            }
            default: std::memset(p, 0, bytes); break;
            }
            p += bytes;
        }
    }
    return saida;
}

class SaidaSomQt final : public SaidaSom {
public:
    bool toca(const FormatoSom& formato, const QByteArray& amostras, QString* motivo) override {
        // The previous sink and buffer must go before dados_ is replaced, because the buffer reads
        // straight from it.
        para();
        if (!QCoreApplication::instance()) {
            *motivo = QStringLiteral("Sem aplicação Qt: nada a tocar.");
            return false;
        }
        const QAudioDevice dispositivo = QMediaDevices::defaultAudioOutput();
        if (dispositivo.isNull()) {
            *motivo = QStringLiteral("Nenhum dispositivo de saída de áudio.");
            return false;
        }
        QAudioFormat f;
        f.setSampleRate(formato.amostrasPorSegundo);
        f.setChannelCount(formato.canais);
        f.setSampleFormat(QAudioFormat::UInt8);
        if (dispositivo.isFormatSupported(f)) {
            dados_ = amostras;
        } else {
            // Devices refuse 110025 samples per second: play in the device's own format.
            f = dispositivo.preferredFormat();
            dados_ = converte(amostras, formato, f);
        }
        buffer_ = std::make_unique<QBuffer>(&dados_);
        buffer_->open(QIODevice::ReadOnly);
        saida_ = std::make_unique<QAudioSink>(dispositivo, f);
        // Pull mode: the sink reads from the buffer as the device needs data, so this returns
        // while the sound is still playing. A refusal to start shows in error() right after.
        saida_->start(buffer_.get());
        if (saida_->error() != QAudio::NoError) {
            *motivo = QStringLiteral("O dispositivo de áudio recusou o som (erro %1).").arg(int(saida_->error()));
            para();
            return false;
        }
        return true;
    }
    void para() override {
        // The sink is stopped and destroyed before the buffer it reads from. Calling this with
        // nothing playing does nothing.
        if (saida_)
            saida_->stop();
        saida_.reset();
        buffer_.reset();
    }

private:
    // Declared first so that it is destroyed last: members go in reverse order, sink, then buffer,
    // then these bytes.
    QByteArray dados_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QAudioSink> saida_;
};

std::unique_ptr<SaidaSom>& saidaAtual() {
    static std::unique_ptr<SaidaSom> s;
    return s;
}

// Creates the production output on first use. An empty slot, also after installing a null output,
// is filled again at the next call.
SaidaSom& saida() {
    auto& s = saidaAtual();
    if (!s)
        s = saidaSomQt();
    return *s;
}

} // namespace

// Hands the previous output back to the caller, who can reinstall it later; it is null when none
// had been created yet. The old output is not stopped here.
std::unique_ptr<SaidaSom> instalaSaidaSom(std::unique_ptr<SaidaSom> nova) {
    auto anterior = std::move(saidaAtual());
    saidaAtual() = std::move(nova);
    return anterior;
}

std::unique_ptr<SaidaSom> saidaSomQt() { return std::make_unique<SaidaSomQt>(); }

// Filling everything with 128 first makes the samples silent; the header then overwrites the first
// 44 bytes.
Player::Player() : imagem_(TamanhoImagem, char(Silencio)) {
    char* p = imagem_.data();
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own 8 bytes of tag and length: 880200 - 8.
    escreve32(p + 4, 880192);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    escreve32(p + 16, 16);
    escreve16(p + 20, 1);                  // PCM
    escreve16(p + 22, 2);                  // channels
    escreve32(p + 24, AmostrasPorSegundo); // 110025, as the image always said
    // 110025 samples * 2 channels * 1 byte.
    escreve32(p + 28, 220050);             // byte rate
    escreve16(p + 32, 2);                  // block alignment
    escreve16(p + 34, 8);                  // bits per sample
    std::memcpy(p + 36, "data", 4);
    escreve32(p + 40, TamanhoDados);
}

Player::~Player() {
    if (tocando_)
        saida().para();
}

// Samples are interleaved, so even indexes are the first channel and odd ones the second. The
// highest accepted index, 880149, lands on image byte 880193; the last 6 data bytes stay silent.
void Player::Data(qint32 indice, quint8 valor) {
    if (indice < 0 || indice >= LimiteIndiceData)
        return;
    imagem_[TamanhoCabecalho + indice] = char(valor);
}

void Player::ClearData() { std::memset(imagem_.data() + TamanhoCabecalho, Silencio, TamanhoImagem - TamanhoCabecalho); }

void Player::PlaySound() {
    motivo_.clear();
    // mid() copies the samples without the header, so later Data calls do not alter a sound
    // already playing. tocando_ records that the start succeeded; it does not drop by itself when
    // the sound runs out.
    tocando_ = saida().toca(formato(), imagem_.mid(TamanhoCabecalho), &motivo_);
}

void Player::StopSound() {
    saida().para();
    tocando_ = false;
}

} // namespace tarimo
