#include "imports/ArquivoClientes.h"

#include <QFile>
#include <QStringDecoder>

#include "core/erros/MotivoSistema.h"

namespace tarimo {

namespace {

// Windows-1252 characters of 0x80-0x9F; 0 where the code page leaves a hole
// (those bytes keep their C1 value, as the system's conversion does).
constexpr char16_t Cp1252Alto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QByteArray corpo = bytes;
        if (corpo.startsWith("\xEF\xBB\xBF"))
            corpo.remove(0, 3);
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

bool LinhaDeCliente(const QString& linha) {
    return !linha.trimmed().isEmpty() && ValorInicial(linha.left(6)) > 0 && linha.contains(QLatin1Char(';'));
}

LinhaCliente LeLinhaCliente(int numero, const QStringList& c) {
    LinhaCliente l;
    l.numero = numero;
    l.cartao = c.value(0).trimmed();
    l.nome = semApostrofos(c.value(1).trimmed().toUpper()).trimmed();
    const QString numeroCasa = c.value(2).toUpper();
    const QString complemento = c.value(4).trimmed().toUpper();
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

ArquivoClientes LeConteudoClientes(const QByteArray& bytes, CodificacaoArquivo codificacao) {
    ArquivoClientes a;
    bool ok = true;
    const QString texto = DecodificaArquivo(bytes, codificacao, &a.codificacao, &ok);
    if (!ok) {
        a.falha = QStringLiteral("O arquivo não está em UTF-8 válido.");
        return a;
    }
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast(); // the line break that ends the last line opens no line
    a.linhas = int(linhas.size());
    a.clientes.reserve(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas.at(i);
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (!LinhaDeCliente(linha)) {
            ++a.ignoradas;
            continue;
        }
        const QStringList campos = linha.split(QLatin1Char(';'));
        if (campos.size() < CamposCliente) {
            a.curtas << i + 1;
            continue;
        }
        a.clientes << LeLinhaCliente(i + 1, campos);
    }
    a.lido = true;
    return a;
}

ArquivoClientes LeArquivoClientes(const QString& caminho, CodificacaoArquivo codificacao) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ArquivoClientes a;
        a.falha = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, MotivoArquivo(f, false));
        return a;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        ArquivoClientes a;
        a.falha = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, MotivoArquivo(f, false));
        return a;
    }
    return LeConteudoClientes(bytes, codificacao);
}

} // namespace tarimo
