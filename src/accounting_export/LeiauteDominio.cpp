/*
 * Keeps the record layout as one table and judges sequences of records against it. CamposDoTipo
 * and OrdemLeiaute both look a type up through tipoDe, so field counts and order come from the
 * same rows. ConfereArquivoDominio cuts a written file into lines and hands them to confereLinha,
 * which checks bytes, bars, field count and then order. One OrdemLeiaute serves the whole file:
 * aceita is called once per record in file order, and termina after the last one. Problems are
 * collected, not thrown, so one pass can report many.
 */
#include "accounting_export/LeiauteDominio.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace tarimo::dominio {

namespace {

// anteriores lists four-character types separated by one space. aceita walks it in fixed steps, so
// a type of another length or a second space would break the walk.
struct TipoLeiaute {
    const char* tipo;
    int campos;
    int grupo;              // position of its group in the file
    const char* anteriores; // records it may follow inside its group; "" opens the group
};

// One row per record type, in the file's order.
constexpr TipoLeiaute Leiaute[] = {
    {"0000", 2, 0, ""},
    {"0010", 27, 1, "0010 0020"},
    {"0020", 29, 1, "0010 0020"},
    {"0100", 78, 2, "0140"},
    {"0110", 31, 2, "0100"},
    {"0120", 3, 2, "0110"},
    {"0140", 5, 2, "0110 0120"},
    {"0150", 3, 3, "0150"},
    {"0160", 3, 4, "0160"},
    {"0200", 12, 5, "0200"},
    {"0220", 3, 6, "0220"},
    {"0240", 4, 7, "0240"},
    {"0300", 5, 8, "0300"},
    {"0420", 3, 9, "0420"},
    {"2000", 58, 10, "2030"},
    {"2020", 11, 10, "2000"},
    {"2030", 69, 10, "2020 2030"},
    {"4000", 12, 11, "4010 4015 4020 4700 4710"},
    {"4010", 5, 11, "4000 4010 4015"},
    {"4015", 5, 11, "4010 4015"},
    {"4020", 10, 11, "4010 4015 4020"},
    {"4700", 7, 11, "4010 4015 4020 4700 4710"},
    {"4710", 38, 11, "4700 4710"},
};

// Records that open their group (the first of a group must be one of them).
bool abreGrupo(const QString& tipo) {
    static const QSet<QString> s = {"0000", "0010", "0020", "0100", "0150", "0160", "0200",
                                    "0220", "0240", "0300", "0420", "2000", "4000"};
    return s.contains(tipo);
}

const TipoLeiaute* tipoDe(const QString& tipo) {
    // Built on the first call only; the pointers stay valid because Leiaute has static storage. A
    // type missing from the table gives nullptr, which callers must test.
    static const QHash<QString, const TipoLeiaute*> m = [] {
        QHash<QString, const TipoLeiaute*> r;
        for (const TipoLeiaute& t : Leiaute)
            r.insert(QLatin1String(t.tipo), &t);
        return r;
    }();
    return m.value(tipo, nullptr);
}

// Records that leave their group unfinished when nothing follows them.
QString abertoPor(const QString& tipo) {
    // Decides when the group changes or the file ends; inside a group the anteriores list already
    // refuses a wrong successor. After 0110, for example, a 0150 is refused because the product
    // still lacks its 0140.
    if (tipo == QLatin1String("4000"))
        return QStringLiteral("redução Z (4000) sem registro 4010");
    if (tipo == QLatin1String("0100") || tipo == QLatin1String("0110") || tipo == QLatin1String("0120"))
        return QStringLiteral("produto (0100) sem registro 0140");
    if (tipo == QLatin1String("2000") || tipo == QLatin1String("2020"))
        return QStringLiteral("nota fiscal (2000) sem itens 2030");
    return {};
}

} // namespace

int CamposDoTipo(const QString& tipo) {
    const TipoLeiaute* t = tipoDe(tipo);
    return t ? t->campos : 0;
}

QStringList TiposDoLeiaute() {
    QStringList r;
    for (const TipoLeiaute& t : Leiaute)
        r << QLatin1String(t.tipo);
    return r;
}

// Within the current group the type must find its predecessor in anteriores; a later group needs
// an opening record and a finished group behind it. Groups may be skipped, so 2000 may follow 0020
// directly. A refusal leaves grupo_ and anterior_ untouched, and the next record is judged against
// the last accepted one.
bool OrdemLeiaute::aceita(const QString& tipo, QString* motivo) {
    const TipoLeiaute* t = tipoDe(tipo);
    const auto recusa = [&](const QString& texto) {
        if (motivo)
            *motivo = texto;
        return false;
    };
    if (!t)
        return recusa(QStringLiteral("tipo de registro desconhecido \"%1\"").arg(tipo));
    if (grupo_ < 0 && tipo != QLatin1String("0000"))
        return recusa(QStringLiteral("o arquivo não começa pelo registro 0000"));
    if (grupo_ >= 0 && t->grupo < grupo_)
        return recusa(QStringLiteral("registro %1 depois do grupo do registro %2").arg(tipo, anterior_));
    const bool mesmoGrupo = grupo_ == t->grupo;
    if (mesmoGrupo) {
        bool permitido = false;
        // Moves five characters past a type and its space, or four onto the terminator: "0110
        // 0120" is read as 0110, then 0120, then the end.
        for (const char* a = t->anteriores; *a && !permitido; a += (a[4] == ' ' ? 5 : 4))
            permitido = anterior_.size() == 4 && anterior_ == QLatin1String(a, 4);
        if (!permitido) {
            if (anterior_ == QLatin1String("4000"))
                return recusa(QStringLiteral("redução Z (4000) sem registro 4010 antes do registro %1").arg(tipo));
            return recusa(QStringLiteral("registro %1 depois do registro %2").arg(tipo, anterior_));
        }
    } else {
        if (!abreGrupo(tipo))
            return recusa(QStringLiteral("registro %1 sem o registro que o abre").arg(tipo));
        const QString aberto = abertoPor(anterior_);
        if (!aberto.isEmpty())
            return recusa(aberto);
    }
    grupo_ = t->grupo;
    anterior_ = tipo;
    return true;
}

// The last accepted type decides: a sequence ending in 2020 is refused, one ending in 2030 passes.
// With no accepted record grupo_ is still -1 and the file fails too.
bool OrdemLeiaute::termina(QString* motivo) const {
    QString texto = grupo_ < 0 ? QStringLiteral("arquivo sem registros") : abertoPor(anterior_);
    if (texto.isEmpty())
        return true;
    if (motivo)
        *motivo = texto;
    return false;
}

namespace {

constexpr int MaxProblemas = 50;

// The list stops at 50 entries so that a file wrong on every line cannot flood it; from the 51st
// problem on only the counter grows.
void problema(ConferenciaArquivo& c, const QString& texto) {
    if (c.problemas.size() < MaxProblemas)
        c.problemas << texto;
    else
        ++c.problemasOmitidos;
}

// Bytes Windows-1252 leaves without a character.
bool indefinidoCp1252(unsigned char b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Length of the UTF-8 sequence starting at p (0 when it is none).
int sequenciaUtf8(const unsigned char* p, qsizetype resta) {
    // The lead byte gives the length and the bytes after it must have the form 10xxxxxx. C3 A3
    // gives 2; C7 C3, two accented capitals in Windows-1252, gives 0 because C3 is no continuation
    // byte.
    const unsigned char b = p[0];
    const int n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || n > resta)
        return 0;
    for (int i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return n;
}

// linha arrives without its LF. A line without its bars or of unknown type returns early and never
// reaches aceita, so it leaves the order where it was.
void confereLinha(ConferenciaArquivo& c, OrdemLeiaute& ordem, const QByteArray& linha, qint64 numero,
                  qint64& sequenciasUtf8, qint64& altosSoltos) {
    const QString onde = QStringLiteral("linha %1: ").arg(numero);
    if (!linha.endsWith('\r')) {
        problema(c, onde + QStringLiteral("termina só com LF (o leiaute pede CR LF)"));
    }
    const QByteArray corpo = linha.endsWith('\r') ? linha.left(linha.size() - 1) : linha;
    if (corpo.contains('\r'))
        problema(c, onde + QStringLiteral("CR no meio da linha"));
    const auto* p = reinterpret_cast<const unsigned char*>(corpo.constData());
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        if (p[i] < 0x80)
            continue;
        // Matched sequences are skipped whole further down, so a byte that gets here is not the
        // tail of one: in C3 81 the 81 is passed over and not reported as undefined.
        if (indefinidoCp1252(p[i])) {
            problema(c, onde + QStringLiteral("byte 0x%1 não existe no Windows-1252")
                                   .arg(int(p[i]), 2, 16, QLatin1Char('0'))
                                   .toUpper());
            continue;
        }
        const int n = sequenciaUtf8(p + i, corpo.size() - i);
        if (n > 0) {
            ++sequenciasUtf8;
            i += n - 1;
        } else {
            ++altosSoltos;
        }
    }
    if (!corpo.startsWith('|') || !corpo.endsWith('|') || corpo.size() < 2) {
        problema(c, onde + QStringLiteral("não começa e termina com \"|\""));
        return;
    }
    // In |0000|123| the second bar is at index 5, so mid(1, 4) takes 0000; three bars less one
    // give the 2 fields the table asks for.
    const QString tipo = QString::fromLatin1(corpo.mid(1, corpo.indexOf('|', 1) - 1));
    ++c.linhasPorTipo[tipo];
    const int esperado = CamposDoTipo(tipo);
    if (esperado == 0) {
        problema(c, onde + QStringLiteral("tipo de registro desconhecido \"%1\"").arg(tipo));
        return;
    }
    const int campos = int(corpo.count('|')) - 1;
    if (campos != esperado)
        problema(c, onde + QStringLiteral("registro %1 com %2 campo(s); o leiaute pede %3")
                               .arg(tipo)
                               .arg(campos)
                               .arg(esperado));
    // Checked even after a wrong field count; otherwise the records that follow would be judged
    // against an outdated predecessor.
    QString motivo;
    if (!ordem.aceita(tipo, &motivo))
        problema(c, onde + motivo);
}

} // namespace

// lido stays false when opening or reading fails, with the reason in problemas. A true lido says
// only that the file was read to its end; whether it follows the layout is told by problemas.
ConferenciaArquivo ConfereArquivoDominio(const QString& caminho) {
    ConferenciaArquivo c;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        c.problemas << QStringLiteral("Não foi possível ler o arquivo: %1").arg(f.errorString());
        return c;
    }
    OrdemLeiaute ordem;
    QByteArray resto;
    qint64 sequenciasUtf8 = 0, altosSoltos = 0;
    bool inicio = true;
    for (;;) {
        const QByteArray bloco = f.read(1 << 16);
        if (bloco.isEmpty()) {
            if (f.error() != QFileDevice::NoError) {
                c.problemas << QStringLiteral("Falha ao ler o arquivo: %1").arg(f.errorString());
                return c;
            }
            break;
        }
        resto += bloco;
        if (inicio && resto.size() >= 3) {
            if (resto.startsWith("\xEF\xBB\xBF"))
                problema(c, QStringLiteral("linha 1: marca de UTF-8 (BOM) no início; o leiaute pede Windows-1252"));
            inicio = false;
        }
        // Takes the complete lines out of resto and keeps the unfinished tail, so a line cut by a
        // block boundary is checked whole once the next block arrives.
        qsizetype de = 0;
        for (qsizetype fim = resto.indexOf('\n'); fim >= 0; fim = resto.indexOf('\n', de)) {
            ++c.linhas;
            confereLinha(c, ordem, resto.mid(de, fim - de), c.linhas, sequenciasUtf8, altosSoltos);
            de = fim + 1;
        }
        resto.remove(0, de);
    }
    if (!resto.isEmpty()) {
        ++c.linhas;
        problema(c, QStringLiteral("linha %1: última linha sem CR LF").arg(c.linhas));
        confereLinha(c, ordem, resto, c.linhas, sequenciasUtf8, altosSoltos);
    }
    // Accented letters written as UTF-8 read as two Windows-1252 characters
    // each; a file whose every high byte forms a UTF-8 sequence is UTF-8.
    if (sequenciasUtf8 > 0 && altosSoltos == 0)
        problema(c, QStringLiteral("o texto está em UTF-8 (%1 caractere(s) acentuado(s)); o leiaute pede Windows-1252")
                        .arg(sequenciasUtf8));
    QString motivo;
    if (!ordem.termina(&motivo))
        problema(c, QStringLiteral("fim do arquivo: ") + motivo);
    c.lido = true;
    return c;
}

} // namespace tarimo::dominio
