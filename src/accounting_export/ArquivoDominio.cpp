/*
 * Builds a text file of pipe-delimited, CRLF-ended records in Windows-1252, checking each record's
 * field count against the layout. A run starts with abre, or with abreSemArquivo for a check that
 * writes nothing, then takes one escreve per record. Lines gather in buffer_ and go to the
 * ArquivoSaida in blocks; publica writes the rest and publishes the file. A failure goes through
 * falhou, which records the error and drops the unpublished file, while altered characters only
 * add a notice.
 */
#include "accounting_export/ArquivoDominio.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

#include "core/erros/MotivoSistema.h"

namespace tarimo::dominio {

namespace {

// Notices past this number are only counted; publica then adds one line with that count, so the
// list can reach 201 entries.
constexpr int MaxAvisos = 200;
// A threshold, not a fixed block size: the buffer is tested after a whole line is added, so a
// write can be somewhat larger than 65536 bytes.
constexpr qsizetype TamanhoBloco = 1 << 16;

// Windows-1252 for 0x80..0x9F; the rest of 0x00..0xFF is Latin-1.
constexpr char16_t Cp1252Alto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Reverse of the table above, built on first use. Index 0 holds U+20AC, so that character maps to
// byte 0x80. Zero entries are positions without a character and stay out of the map.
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

// A field that is plain ASCII with no separator or line break, the usual one,
// goes straight into the line; false leaves `destino` as it was.
bool CopiaCampoSimples(const QString& campo, std::string& destino) {
    const qsizetype n = campo.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(campo.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (u >= 0x80 || u == u'|' || u == u'\r' || u == u'\n')
            return false;
    }
    // The destination grows only after the whole field has passed the scan, which is what lets a
    // refusal leave it untouched.
    const size_t antes = destino.size();
    destino.resize(antes + size_t(n));
    char* saida = destino.data() + antes;
    for (qsizetype i = 0; i < n; ++i)
        saida[i] = char(p[i]);
    return true;
}

// Returns one byte per character. `trocados` may be null; otherwise it is incremented for each
// character replaced by "?", never reset, so the caller sets it to zero first.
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
    // Composition comes first because a letter followed by a combining accent has no single-byte
    // form: "a" plus U+0303 becomes U+00E3, written as byte 0xE3 instead of "a?".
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

ArquivoDominio::ArquivoDominio(QString caminho, ArquivoSaida::Existente existente)
    : caminho_(std::move(caminho)), existente_(existente) {}

ArquivoDominio::~ArquivoDominio() {
    descarta();
}

// Keeps the first error, since later ones may only follow from it. The message is built before the
// call, so callers can still read the file's error string before descarta releases the file.
// Always returns false, to be returned directly.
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

// A new file, or a new check, starts from nothing.
void ArquivoDominio::reinicia(bool semArquivo) {
    descarta();
    semArquivo_ = semArquivo;
    erro_.clear();
    avisos_.clear();
    avisosOmitidos_ = 0;
    linhas_ = 0;
    porTipo_.clear();
    ordem_ = OrdemLeiaute();
    publicado_ = false;
    jaExiste_ = false;
}

// In this mode escreve validates and collects notices without keeping any output, and publica
// returns false.
void ArquivoDominio::abreSemArquivo() {
    reinicia(true);
}

bool ArquivoDominio::abre() {
    reinicia(false);
    arquivo_ = std::make_unique<ArquivoSaida>(caminho_, existente_);
    if (!arquivo_->abre()) {
        jaExiste_ = arquivo_->jaExiste();
        // Copied before the reset below destroys the object that holds it.
        const QString motivo = arquivo_->erro();
        arquivo_.reset();
        return falhou(motivo);
    }
    return true;
}

bool ArquivoDominio::gravaBytes(const QByteArray& bytes) {
    return arquivo_->arquivo().write(bytes) == bytes.size();
}

bool ArquivoDominio::gravaBuffer() {
    // fromRawData does not copy, so buffer_ must stay unchanged until the write returns; it is
    // cleared only after a full write.
    if (!gravaBytes(QByteArray::fromRawData(buffer_.data(), qsizetype(buffer_.size()))))
        return false;
    buffer_.clear();
    return true;
}

// `campos` includes the record type as its first element, and that element counts towards the
// expected number. After a failure in file mode arquivo_ is null, so later calls return false at
// once.
bool ArquivoDominio::escreve(const QStringList& campos) {
    if (!arquivo_ && !semArquivo_)
        return false;
    const QString tipo = campos.value(0);
    const int esperado = CamposDoTipo(tipo);
    // Counted before validation, so that a refused record is reported under its own line number.
    ++linhas_;
    if (esperado == 0 || campos.size() != esperado)
        return falhou(QStringLiteral("Registro %1 na linha %2 com %3 campo(s); o leiaute pede %4.")
                          .arg(tipo)
                          .arg(linhas_)
                          .arg(campos.size())
                          .arg(esperado));
    QString motivo;
    // A check skips the records it found faulty, so only a file is held to
    // the order.
    if (!semArquivo_ && !ordem_.aceita(tipo, &motivo))
        return falhou(QStringLiteral("Linha %1 fora da ordem do leiaute: %2.").arg(linhas_).arg(motivo));
    ++porTipo_[tipo];
    // Remembered so that a check can cut the finished line off again and the buffer does not grow.
    const size_t inicioLinha = buffer_.size();
    // Every field is closed by a separator and the line also opens with one: fields A and B give
    // "|A|B|" before the line break.
    buffer_ += '|';
    for (int i = 0; i < campos.size(); ++i) {
        const QString& campo = campos[i];
        if (!CopiaCampoSimples(campo, buffer_)) {
            QByteArray bytes;
            // No escape exists in the layout: a separator or a line break
            // inside a value would shift every later field of the line.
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
                bytes = CodificaCampo(limpo);
            } else {
                int trocados = 0;
                bytes = CodificaCampo(campo, &trocados);
                if (trocados)
                    aviso(QStringLiteral("Linha %1, registro %2, campo %3: caractere fora do Windows-1252 trocado "
                                         "por \"?\".")
                              .arg(linhas_)
                              .arg(tipo)
                              .arg(i + 1));
            }
            buffer_.append(bytes.constData(), size_t(bytes.size()));
        }
        buffer_ += '|';
    }
    buffer_.append("\r\n", 2);
    if (semArquivo_)
        buffer_.resize(inicioLinha);
    else if (buffer_.size() >= size_t(TamanhoBloco) && !gravaBuffer())
        return falhou(QStringLiteral("Falha ao gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(caminho_), arquivo_->arquivo().errorString()));
    return true;
}

bool ArquivoDominio::publica() {
    if (!arquivo_)
        return false;
    QString motivo;
    // Completeness is tested before the last write and the publication, so a file that ends too
    // early in the layout is discarded, not published.
    if (!ordem_.termina(&motivo))
        return falhou(QStringLiteral("Arquivo incompleto: %1.").arg(motivo));
    if (!buffer_.empty() && !gravaBuffer())
        return falhou(QStringLiteral("Falha ao gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(caminho_), arquivo_->arquivo().errorString()));
    if (!arquivo_->publica()) {
        jaExiste_ = arquivo_->jaExiste();
        const QString motivo = arquivo_->erro();
        arquivo_.reset();
        return falhou(motivo);
    }
    arquivo_.reset();
    publicado_ = true;
    if (avisosOmitidos_ > 0)
        avisos_ << QStringLiteral("... e mais %1 aviso(s).").arg(avisosOmitidos_);
    avisosOmitidos_ = 0;
    return true;
}

// Leaves the error, notices and counters alone, so they can still be read after a failure;
// reinicia clears those.
void ArquivoDominio::descarta() {
    arquivo_.reset(); // the temporary file goes with it
    buffer_.clear();
}

} // namespace tarimo::dominio
