#include "accounting_export/ArquivoDominio.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

#include "core/erros/MotivoSistema.h"

namespace tarimo::dominio {

namespace {

constexpr int MaxAvisos = 200;
constexpr qsizetype TamanhoBloco = 1 << 16;

// Windows-1252 for 0x80..0x9F; the rest of 0x00..0xFF is Latin-1.
constexpr char16_t Cp1252Alto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const QHash<char16_t, char>& mapaAlto() {
    static const QHash<char16_t, char> m = [] {
        QHash<char16_t, char> r;
        for (int i = 0; i < 32; ++i)
            if (Cp1252Alto[i])
                r.insert(Cp1252Alto[i], char(0x80 + i));
        return r;
    }();
    return m;
}

} // namespace

int CamposDoTipo(const QString& tipo) {
    static const QHash<QString, int> n = {
        {"0000", 2},  {"0010", 27}, {"0020", 29}, {"0100", 78}, {"0110", 31}, {"0120", 3}, {"0140", 5},  {"0150", 3},
        {"0160", 3},  {"0200", 12}, {"0220", 3},  {"0240", 4},  {"0300", 5},  {"0420", 3}, {"2000", 58}, {"2020", 11},
        {"2030", 69}, {"4000", 12}, {"4010", 5},  {"4015", 5},  {"4020", 10}, {"4700", 7}, {"4710", 38}};
    return n.value(tipo, 0);
}

QByteArray CodificaCampo(const QString& texto, int* trocados) {
    QByteArray r;
    r.reserve(texto.size());
    bool ascii = true;
    for (QChar c : texto)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        r = texto.toLatin1();
        return r;
    }
    const QString nfc = texto.normalized(QString::NormalizationForm_C);
    for (qsizetype i = 0; i < nfc.size(); ++i) {
        const char16_t u = nfc[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.append(char(u));
            continue;
        }
        const auto it = mapaAlto().constFind(u);
        if (it != mapaAlto().constEnd()) {
            r.append(*it);
            continue;
        }
        // A surrogate pair is one character.
        if (QChar::isHighSurrogate(u) && i + 1 < nfc.size() && nfc[i + 1].isLowSurrogate())
            ++i;
        r.append('?');
        if (trocados)
            ++*trocados;
    }
    return r;
}

ArquivoDominio::ArquivoDominio(QString caminho) : caminho_(std::move(caminho)) {}

ArquivoDominio::~ArquivoDominio() {
    descarta();
}

bool ArquivoDominio::falhou(const QString& texto) {
    if (erro_.isEmpty())
        erro_ = texto;
    descarta();
    return false;
}

void ArquivoDominio::aviso(const QString& texto) {
    if (avisos_.size() < MaxAvisos)
        avisos_ << texto;
    else
        ++avisosOmitidos_;
}

bool ArquivoDominio::abre() {
    descarta();
    erro_.clear();
    avisos_.clear();
    avisosOmitidos_ = 0;
    linhas_ = 0;
    publicado_ = false;
    buffer_.clear();
    arquivo_ = std::make_unique<QSaveFile>(caminho_);
    // Never write in place: without the temporary file there is no atomic
    // replacement.
    arquivo_->setDirectWriteFallback(false);
    if (!arquivo_->open(QIODevice::WriteOnly))
        return falhou(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(caminho_), MotivoArquivo(*arquivo_, true)));
    return true;
}

bool ArquivoDominio::gravaBytes(const QByteArray& bytes) {
    return arquivo_->write(bytes) == bytes.size();
}

bool ArquivoDominio::escreve(const QStringList& campos) {
    if (!arquivo_)
        return false;
    const QString tipo = campos.value(0);
    const int esperado = CamposDoTipo(tipo);
    ++linhas_;
    if (esperado == 0 || campos.size() != esperado)
        return falhou(QStringLiteral("Registro %1 na linha %2 com %3 campo(s); o leiaute pede %4.")
                          .arg(tipo)
                          .arg(linhas_)
                          .arg(campos.size())
                          .arg(esperado));
    buffer_.append('|');
    for (int i = 0; i < campos.size(); ++i) {
        const QString& campo = campos[i];
        // No escape exists in the layout: a separator or a line break inside a
        // value would shift every later field of the line.
        if (campo.contains(QLatin1Char('|')) || campo.contains(QLatin1Char('\r')) ||
            campo.contains(QLatin1Char('\n'))) {
            QString limpo = campo;
            limpo.replace(QLatin1Char('|'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            aviso(QStringLiteral("Linha %1, registro %2, campo %3: \"|\" ou quebra de linha trocado por espaço.")
                      .arg(linhas_)
                      .arg(tipo)
                      .arg(i + 1));
            buffer_.append(CodificaCampo(limpo));
        } else {
            int trocados = 0;
            buffer_.append(CodificaCampo(campo, &trocados));
            if (trocados)
                aviso(QStringLiteral("Linha %1, registro %2, campo %3: caractere fora do Windows-1252 trocado por "
                                     "\"?\".")
                          .arg(linhas_)
                          .arg(tipo)
                          .arg(i + 1));
        }
        buffer_.append('|');
    }
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= TamanhoBloco) {
        if (!gravaBytes(buffer_))
            return falhou(QStringLiteral("Falha ao gravar o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(caminho_), MotivoArquivo(*arquivo_, true)));
        buffer_.clear();
    }
    return true;
}

bool ArquivoDominio::publica() {
    if (!arquivo_)
        return false;
    if (!buffer_.isEmpty() && !gravaBytes(buffer_))
        return falhou(QStringLiteral("Falha ao gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(caminho_), MotivoArquivo(*arquivo_, true)));
    buffer_.clear();
    if (!arquivo_->flush() || ::fsync(arquivo_->handle()) != 0)
        return falhou(QStringLiteral("Falha ao gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(caminho_), MotivoArquivo(*arquivo_, true)));
    if (!arquivo_->commit()) {
        const QString motivo = MotivoArquivo(*arquivo_, true);
        arquivo_.reset();
        return falhou(
            QStringLiteral("Falha ao publicar o arquivo %1: %2").arg(QDir::toNativeSeparators(caminho_), motivo));
    }
    arquivo_.reset();
    publicado_ = true;
    if (avisosOmitidos_ > 0)
        avisos_ << QStringLiteral("... e mais %1 aviso(s).").arg(avisosOmitidos_);
    avisosOmitidos_ = 0;
    return true;
}

void ArquivoDominio::descarta() {
    if (arquivo_) {
        arquivo_->cancelWriting();
        arquivo_.reset(); // the temporary file goes with it
    }
    buffer_.clear();
}

} // namespace tarimo::dominio
