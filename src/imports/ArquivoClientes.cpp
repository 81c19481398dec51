/*
 * Turns a semicolon-separated customer file into records in two passes over the same source,
 * either a file on disk or bytes in memory. The first pass numbers the lines, sorts them into
 * refused, ignored, short and importable, and settles the encoding; its result also carries what
 * the second pass needs to find and decode the source. The second pass numbers the lines in the
 * same way, skips what the first one did not count as importable, and hands out parsed records in
 * batches. Both share the opening code, the line reader and the customer-line test, so a change to
 * how lines are split, counted or recognised must hold for both.
 */
#include "imports/ArquivoClientes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <sys/stat.h>

#include "core/erros/MotivoSistema.h"

namespace tarimo {

namespace {

// Windows-1252 characters of 0x80-0x9F; 0 where the code page leaves a hole
// (those bytes keep their C1 value, as the system's conversion does).
constexpr char16_t Cp1252Alto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One byte gives exactly one character, so the string is sized once and filled in place. Byte 0x80
// becomes U+20AC through the table, 0x81 is a hole and stays U+0081, and 0xE3 is outside the
// table's range and stays U+00E3.
QString deWindows1252(const QByteArray& bytes) {
    QString r;
    r.resize(bytes.size());
    QChar* d = r.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = b;
        if (b >= 0x80 && b <= 0x9F && Cp1252Alto[b - 0x80] != 0)
            u = Cp1252Alto[b - 0x80];
        *d++ = QChar(u);
    }
    return r;
}

QString semApostrofos(QString s) {
    return s.remove(QLatin1Char('\''));
}

} // namespace

QString DecodificaArquivo(const QByteArray& bytes, CodificacaoArquivo codificacao, QString* usada, bool* ok) {
    if (ok)
        *ok = true;
    if (codificacao != CodificacaoArquivo::Windows1252) {
        // Stateless makes a sequence cut off at the end of the bytes an error, instead of a state
        // kept for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QByteArray corpo = bytes;
        if (corpo.startsWith("\xEF\xBB\xBF"))
            corpo.remove(0, 3);
        // The conversion to QString is what runs the decoder, so hasError() means something only
        // after this line.
        QString texto = utf8.decode(corpo);
        if (!utf8.hasError()) {
            if (usada)
                *usada = QStringLiteral("utf-8");
            return texto;
        }
        if (codificacao == CodificacaoArquivo::Utf8) {
            if (ok)
                *ok = false;
            if (usada)
                *usada = QStringLiteral("utf-8");
            return {};
        }
    }
    if (usada)
        *usada = QStringLiteral("windows-1252");
    return deWindows1252(bytes);
}

// Collects the longest numeric prefix and converts that: "  12.5.3;" stops at the second point and
// gives 12.5, "1e5" stops at the letter and gives 1. With no digits, as in "Nome" or a lone "-",
// the conversion fails and the result is 0.
double ValorInicial(const QString& texto) {
    int i = 0;
    while (i < texto.size() && (texto.at(i) == QLatin1Char(' ') || texto.at(i) == QLatin1Char('\t')))
        ++i;
    QString numero;
    if (i < texto.size() && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+')))
        numero += texto.at(i++);
    bool ponto = false;
    for (; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // isDigit() also accepts digits of other scripts; the limit of 128 keeps the collected
        // text to ASCII.
        if (c.isDigit() && c.unicode() < 128)
            numero += c;
        else if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
            numero += c;
        } else
            break;
    }
    bool convertido = false;
    const double v = numero.toDouble(&convertido);
    return convertido ? v : 0.0;
}

// The cut comes before the conversion: "12;ANA" gives 12 and passes, while a line starting
// "0000001;" is judged on "000000", gives 0 and is not a customer line.
bool LinhaDeCliente(const QString& linha) {
    return !linha.trimmed().isEmpty() && ValorInicial(linha.left(6)) > 0 && linha.contains(QLatin1Char(';'));
}

// value() answers an empty string for an index past the end, so a short list leaves fields empty
// instead of reading out of bounds.
LinhaCliente LeLinhaCliente(int numero, const QStringList& c) {
    LinhaCliente l;
    l.numero = numero;
    l.cartao = c.value(0).trimmed();
    // The second trim is needed because removing an apostrophe can expose a blank: "' Ana" becomes
    // " ANA" and then "ANA".
    l.nome = semApostrofos(c.value(1).trimmed().toUpper()).trimmed();
    const QString numeroCasa = c.value(2).toUpper();
    const QString complemento = c.value(4).trimmed().toUpper();
    // The street comes from field 3, followed by the number from field 2 and the complement from
    // field 4: "10", "Rua A" and "ap 2" give "RUA A 10 AP 2". The cut to 49 characters applies to
    // the joined text, so the complement is lost first.
    l.endereco =
        (c.value(3).toUpper().trimmed() + QLatin1Char(' ') + (numeroCasa + QLatin1Char(' ') + complemento).trimmed())
            .left(49);
    l.bairro = semApostrofos(c.value(5).trimmed().toUpper()).left(49);
    l.cidade = c.value(6).trimmed().toUpper();
    l.cep = semApostrofos(c.value(8).trimmed().toUpper());
    l.documentoLido = c.value(9).trimmed();
    l.documento = LeDocumentoCpfCnpj(c.value(9));
    l.telefone1 = c.value(10).trimmed().toUpper();
    l.telefone2 = c.value(11).trimmed().toUpper();
    l.telefone3 = c.value(12).trimmed().toUpper();
    return l;
}

namespace {

// The lines of a device, one at a time, each at most TamanhoMaximoLinha bytes:
// a longer line is skipped to its end and only said to be long.
class LinhasDoArquivo {
public:
    explicit LinhasDoArquivo(QIODevice& d) : d_(d) {}

    // false at the end of the file or on a read fault (erro()).
    bool proxima(QByteArray& linha, bool& longa) {
        longa = false;
        if (d_.atEnd())
            return false;
        // The two extra bytes leave room for "\r\n", so a line of exactly the maximum length still
        // arrives whole with its ending.
        linha = d_.readLine(TamanhoMaximoLinha + 2);
        // A blank line still brings its "\n", so an empty result before the end means that the
        // read failed.
        if (linha.isEmpty() && !d_.atEnd()) {
            erro_ = true;
            return false;
        }
        // No line break, yet more to read: the size limit cut the line. The remainder is consumed
        // up to its break, so that the next call starts on a real line and the caller's numbering
        // stays right.
        if (!linha.endsWith('\n') && !d_.atEnd()) {
            longa = true;
            // the rest of the line, never kept
            while (!d_.atEnd()) {
                const QByteArray resto = d_.readLine(TamanhoMaximoLinha);
                if (resto.isEmpty()) {
                    erro_ = !d_.atEnd();
                    break;
                }
                if (resto.endsWith('\n'))
                    break;
            }
            linha.clear();
        }
        if (linha.endsWith('\n'))
            linha.chop(1);
        if (linha.endsWith('\r'))
            linha.chop(1);
        // Catches a line that fitted the read but not the limit: 65537 characters and a "\n" come
        // in whole, and are one too many once the break is removed.
        if (linha.size() > TamanhoMaximoLinha) {
            longa = true;
            linha.clear();
        }
        // A fault met while skipping a long line ends the reading here too, instead of passing for
        // an ordinary long line.
        return !erro_;
    }
    bool erro() const { return erro_; }

private:
    // Not owned: the device must stay open and outlive this reader.
    QIODevice& d_;
    bool erro_ = false;
};

// Checking line by line is sound because the byte 0x0A never occurs inside a UTF-8 multibyte
// sequence, so splitting at it cannot break a character. `multibyte` reports any byte from 0x80
// up, valid or not, and so says something about UTF-8 only when the result is true.
bool Utf8Valido(const QByteArray& bytes, bool* multibyte) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(bytes); // decoding happens on conversion
    Q_UNUSED(texto);
    if (multibyte)
        *multibyte = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c >= 0x80; });
    return !utf8.hasError();
}

QString TextoLinhaLonga() {
    return QStringLiteral("Linha com mais de %1 KB.").arg(TamanhoMaximoLinha / 1024);
}

QString TextoLinhaNula() {
    return QStringLiteral("Linha com caractere nulo (o arquivo não é texto?).");
}

// Opens the source of either pass: the file (a regular one only) or the bytes.
bool AbreOrigem(const ArquivoClientes& a, QFile& arquivo, QBuffer& memoria, QIODevice*& d, QString& falha) {
    // An empty path selects the bytes in memory. In both cases `d` points at an object of the
    // caller, which must keep it alive while reading.
    if (a.caminho.isEmpty()) {
        memoria.setData(a.conteudo);
        memoria.open(QIODevice::ReadOnly);
        d = &memoria;
        return true;
    }
    // A device, a pipe or a folder has no end a first pass could count to.
    const QFileInfo info(a.caminho);
    // Tested before opening, since opening a pipe can block until something writes to it. A path
    // that does not exist passes on to open(), which supplies the reason.
    if (info.exists() && !info.isFile()) {
        falha = info.isDir() ? QStringLiteral("O caminho %1 é uma pasta, não um arquivo.").arg(a.caminho)
                             : QStringLiteral("O caminho %1 não é um arquivo comum.").arg(a.caminho);
        return false;
    }
    arquivo.setFileName(a.caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        falha = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(a.caminho, MotivoArquivo(arquivo, false));
        return false;
    }
    struct stat st {};
    // Repeats the test on the open handle, because the path may have come to name something else
    // since the first one.
    if (::fstat(arquivo.handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        falha = QStringLiteral("O caminho %1 não é um arquivo comum.").arg(a.caminho);
        return false;
    }
    d = &arquivo;
    return true;
}

QString FalhaDeLeitura(const ArquivoClientes& a, const QIODevice& d) {
    return QStringLiteral("Não foi possível ler o arquivo %1: %2")
        .arg(a.caminho, MotivoArquivo(a.caminho, d.errorString(), false));
}

void PrimeiraPassagem(ArquivoClientes& a, CodificacaoArquivo codificacao) {
    QFile arquivo;
    QBuffer memoria;
    QIODevice* d = nullptr;
    if (!AbreOrigem(a, arquivo, memoria, d, a.falha))
        return;
    LinhasDoArquivo linhas(*d);
    QByteArray bytes;
    bool longa = false;
    QList<int> invalidas; // not valid UTF-8
    bool utf8Multibyte = false;
    int numero = 0;
    while (linhas.proxima(bytes, longa)) {
        ++numero;
        if (numero == 1 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        if (longa) {
            a.ocorrencias << OcorrenciaCliente{numero, QStringLiteral("RECUSADA"), TextoLinhaLonga()};
            ++a.recusadas;
            continue;
        }
        if (bytes.contains('\0')) {
            a.ocorrencias << OcorrenciaCliente{numero, QStringLiteral("RECUSADA"), TextoLinhaNula()};
            ++a.recusadas;
            ++a.nulas;
            continue;
        }
        bool multibyte = false;
        if (!Utf8Valido(bytes, &multibyte))
            invalidas << numero;
        else if (multibyte)
            utf8Multibyte = true;
        // Whether it is a customer line, and its field count, never depend on
        // the encoding: the leading number and the ";" are the same bytes in both.
        const QString texto = QString::fromLatin1(bytes);
        // Together with the refusals above, each line lands in exactly one of four groups:
        // refused, ignored, short or importable. Twelve ";" make 13 fields, the fewest accepted.
        if (!LinhaDeCliente(texto))
            ++a.ignoradas;
        else if (texto.count(QLatin1Char(';')) + 1 < CamposCliente)
            a.curtas << numero;
        else
            ++a.linhasDeCliente;
    }
    // The loop ends in the same way at the end of the file and on a fault, so the two are told
    // apart here, before any total is trusted.
    if (linhas.erro() || (arquivo.isOpen() && arquivo.error() != QFileDevice::NoError)) {
        a.falha = FalhaDeLeitura(a, *d);
        return;
    }
    a.linhas = numero;
    if (codificacao == CodificacaoArquivo::Utf8 && !invalidas.isEmpty()) {
        a.falha = QStringLiteral("O arquivo não está em UTF-8 válido (linha %1).").arg(invalidas.first());
        return;
    }
    if (codificacao == CodificacaoArquivo::Windows1252 ||
        (codificacao == CodificacaoArquivo::Automatica && !invalidas.isEmpty() && !utf8Multibyte)) {
        a.codificacao = QStringLiteral("windows-1252");
    } else {
        a.codificacao = QStringLiteral("utf-8");
        // A UTF-8 file but for a few bytes: those lines only are read as
        // Windows-1252, each one named.
        a.emWindows1252 = invalidas;
        for (int n : invalidas)
            a.ocorrencias << OcorrenciaCliente{n, QStringLiteral("AVISO"),
                                               QStringLiteral("Linha fora do padrão UTF-8 do arquivo, lida como "
                                                              "Windows-1252: confira os acentos.")};
    }
    // Bytes that are no text (NUL bytes, no importable line) can look like a
    // short customer line by chance: that is no structural fault of a customer
    // file, only more refused lines of a file that is not one.
    if (a.nulas > 0 && a.linhasDeCliente == 0) {
        for (int n : a.curtas)
            a.ocorrencias << OcorrenciaCliente{
                n, QStringLiteral("RECUSADA"),
                QStringLiteral("Linha %1 com menos de %2 campos.").arg(n).arg(CamposCliente)};
        // The short lines move to the refused count, so the groups still add up to the number of
        // lines.
        a.recusadas += int(a.curtas.size());
        a.curtas.clear();
    }
    // Warnings were appended after the refusals, so line order has to be restored. Being stable,
    // the sort keeps a line's warning ahead of its refusal when it has both.
    std::stable_sort(a.ocorrencias.begin(), a.ocorrencias.end(),
                     [](const OcorrenciaCliente& x, const OcorrenciaCliente& y) { return x.linha < y.linha; });
}

} // namespace

// Needs the result of a successful first pass, whose encoding and line numbers decide how each
// line is decoded. With 250 customers and batches of 100, `porLote` gets 100, 100 and 50. On a
// read fault, batches already delivered stay delivered and the unfinished one is dropped.
bool PercorreClientes(const ArquivoClientes& a, int tamanhoLote,
                      const std::function<bool(const QList<LinhaCliente>&)>& porLote, QString* falha) {
    QFile arquivo;
    QBuffer memoria;
    QIODevice* d = nullptr;
    QString motivo;
    if (!AbreOrigem(a, arquivo, memoria, d, motivo)) {
        if (falha)
            *falha = motivo;
        return false;
    }
    const bool windows = a.codificacao == QLatin1String("windows-1252");
    const QSet<int> emWindows(a.emWindows1252.begin(), a.emWindows1252.end());
    LinhasDoArquivo linhas(*d);
    QByteArray bytes;
    bool longa = false;
    int numero = 0;
    QList<LinhaCliente> lote;
    lote.reserve(tamanhoLote);
    while (linhas.proxima(bytes, longa)) {
        ++numero;
        if (numero == 1 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        if (longa || bytes.contains('\0'))
            continue; // refused in the first pass
        const QString linha = windows || emWindows.contains(numero) ? deWindows1252(bytes) : QString::fromUtf8(bytes);
        if (!LinhaDeCliente(linha))
            continue;
        const QStringList campos = linha.split(QLatin1Char(';'));
        if (campos.size() < CamposCliente)
            continue;
        lote << LeLinhaCliente(numero, campos);
        if (lote.size() >= tamanhoLote) {
            // Stopping at the callback's request is not a failure, hence true and no reason given.
            if (!porLote(lote))
                return true;
            lote.clear();
        }
    }
    if (linhas.erro() || (arquivo.isOpen() && arquivo.error() != QFileDevice::NoError)) {
        if (falha)
            *falha = FalhaDeLeitura(a, *d);
        return false;
    }
    // The last, partly filled batch; its answer is not needed, as nothing is left to stop.
    if (!lote.isEmpty())
        porLote(lote);
    return true;
}

namespace {

ArquivoClientes Le(ArquivoClientes a, CodificacaoArquivo codificacao) {
    PrimeiraPassagem(a, codificacao);
    // An empty reason is the sole sign of success, so each failure in the first pass must set one.
    a.lido = a.falha.isEmpty();
    return a;
}

} // namespace

ArquivoClientes LeConteudoClientes(const QByteArray& bytes, CodificacaoArquivo codificacao) {
    ArquivoClientes a;
    // The bytes stay in the result because the second pass reads them again.
    a.conteudo = bytes;
    return Le(std::move(a), codificacao);
}

ArquivoClientes LeArquivoClientes(const QString& caminho, CodificacaoArquivo codificacao) {
    ArquivoClientes a;
    a.caminho = caminho;
    return Le(std::move(a), codificacao);
}

} // namespace tarimo
