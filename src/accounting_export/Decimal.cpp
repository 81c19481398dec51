/*
 * Holds a decimal as a 128-bit integer and a count of decimals, which keeps sums, differences and
 * products exact. Text from the driver tries a 64-bit route first and falls back to the general
 * parser for whatever that route does not accept. Sums, differences and comparisons first bring
 * both operands to one scale, and products drop their trailing zeros so that scales do not pile
 * up. Digits are rounded only in texto(), when the value is written out.
 */
#include "accounting_export/Decimal.h"

#include <QLocale>
#include <array>

namespace tarimo::dominio {

namespace {

// Division and remainder of 128-bit integers are library calls; the values
// of a file nearly always fit in 64 bits, where they are single instructions.
constexpr qint64 Limite64 = qint64(1) << 62;

// Both bounds are exclusive and well inside qint64, so a value accepted here can also be negated
// in 64 bits.
bool cabe64(__int128 v) {
    return v > -Limite64 && v < Limite64;
}

// The table ends at 10^38, the largest power of ten a signed 128-bit integer can hold.
__int128 potencia10(int n) {
    static const auto tabela = [] {
        std::array<__int128, 39> t{};
        t[0] = 1;
        for (size_t i = 1; i < t.size(); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n >= 0 && size_t(n) < tabela.size())
        return tabela[size_t(n)];
    // A negative n also arrives here and gives 1, since the loop does not run.
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The sign is not counted, and zero has one digit.
int digitos(__int128 v) {
    if (v < 0)
        v = -v;
    int n = 1;
    if (v < Limite64) {
        for (quint64 u = quint64(v); u >= 10; u /= 10)
            ++n;
        return n;
    }
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Trailing zeros of the decimals go.
void semZerosFinais(__int128& m, int& e) {
    // Stops at scale 0, so the zeros of 100 survive while 12.500 (12500, scale 3) becomes 125 with
    // scale 1. A zero mantissa runs down to scale 0.
    if (cabe64(m)) {
        qint64 v = qint64(m);
        while (e > 0 && v % 10 == 0) {
            v /= 10;
            --e;
        }
        m = v;
        return;
    }
    while (e > 0 && m % 10 == 0) {
        m /= 10;
        --e;
    }
}

// Both at the same scale (the greater one).
void alinha(__int128& a, int ea, __int128& b, int eb, int& escala) {
    // 1.5 and 0.25 become 150 and 25 at scale 2. One of the two factors is always 1, and the
    // values themselves do not change.
    escala = std::max(ea, eb);
    a *= potencia10(escala - ea);
    b *= potencia10(escala - eb);
}

} // namespace

// "12.50" becomes 1250 with scale 2. ".5" and "5." are accepted; a comma, an exponent or a second
// point gives no value.
template <typename Texto> std::optional<Decimal> Decimal::leTexto(Texto texto) {
    // Blanks around allowed (by hand: this runs once per value of a file).
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && QChar(texto[inicio]).isSpace())
        ++inicio;
    while (fim > inicio && QChar(texto[fim - 1]).isSpace())
        --fim;
    texto = texto.sliced(inicio, fim - inicio);
    if (texto.isEmpty())
        return std::nullopt;
    bool negativo = false;
    qsizetype i = 0;
    if (texto[0] == QLatin1Char('-') || texto[0] == QLatin1Char('+')) {
        negativo = texto[0] == QLatin1Char('-');
        ++i;
    }
    __int128 m = 0;
    int escala = 0, algarismos = 0;
    bool ponto = false;
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
            continue;
        }
        // An explicit range, because QChar::isDigit also accepts digits of other scripts, for
        // which subtracting '0' below would give a wrong number.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Leading zeros count towards the limit. Below 10^36 the mantissa still has room to be
        // scaled by 100 in 128 bits.
        if (++algarismos > 36)
            return std::nullopt;
        m = m * 10 + (c.unicode() - '0');
        if (ponto)
            ++escala;
    }
    // Reached by a lone sign or a lone point.
    if (algarismos == 0)
        return std::nullopt;
    return Decimal(negativo ? -m : m, escala);
}

std::optional<Decimal> Decimal::deTexto(QStringView texto) {
    return leTexto(texto);
}

std::optional<Decimal> Decimal::deTexto(QLatin1StringView texto) {
    // The driver's text of an exact numeric: the usual digits, point and
    // sign read straight from the bytes; anything else the general way.
    const char* p = texto.data();
    const char* fim = p + texto.size();
    const char* q = p;
    const bool negativo = q < fim && *q == '-';
    if (negativo)
        ++q;
    // Eighteen characters are at most eighteen digits, which fit in qint64 without a check inside
    // the loop. An empty text or a lone "-" goes to the general parser and is refused there.
    if (q == fim || fim - q > 18)
        return leTexto(texto);
    qint64 m = 0;
    int escala = 0;
    bool ponto = false, algarismo = false;
    for (; q < fim; ++q) {
        const char c = *q;
        if (c >= '0' && c <= '9') {
            m = m * 10 + (c - '0');
            algarismo = true;
            if (ponto)
                ++escala;
        } else if (c == '.' && !ponto) {
            ponto = true;
        } else {
            // The general parser starts again from the whole text, so the digits gathered so far
            // are discarded; " 12.5" and "+3" are read this way.
            return leTexto(texto);
        }
    }
    if (!algarismo)
        return std::nullopt;
    return Decimal(negativo ? -m : m, escala);
}

std::optional<Decimal> Decimal::deVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return inteiro(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // The double 0.1 becomes "0.1" and not its long binary expansion. Format 'f' never writes
        // an exponent, which the parser would refuse, and "nan" or "inf" ends up as no value.
        return deTexto(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
    default:
        // A type with no text form converts to an empty string, and so to no value.
        return deTexto(v.toString());
    }
}

Decimal Decimal::operator+(const Decimal& o) const {
    __int128 a = mantissa_, b = o.mantissa_;
    int e = 0;
    alinha(a, escala_, b, o.escala_, e);
    return Decimal(a + b, e);
}

Decimal Decimal::operator-(const Decimal& o) const {
    __int128 a = mantissa_, b = o.mantissa_;
    int e = 0;
    alinha(a, escala_, b, o.escala_, e);
    return Decimal(a - b, e);
}

// 18.00 x 12.50 is 1800 x 1250 = 2250000 at scale 4, reduced to 225 at scale 0.
Decimal Decimal::operator*(const Decimal& o) const {
    Decimal r(mantissa_ * o.mantissa_, escala_ + o.escala_);
    // Keep the scale small enough for the next operations.
    semZerosFinais(r.mantissa_, r.escala_);
    return r;
}

int Decimal::compara(const Decimal& o) const {
    __int128 a = mantissa_, b = o.mantissa_;
    int e = 0;
    alinha(a, escala_, b, o.escala_, e);
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString Decimal::texto() const {
    __int128 m = mantissa_;
    int e = escala_;
    const bool negativo = m < 0;
    if (negativo)
        m = -m;
    // Beyond 15 significant digits the decimals are rounded, half away from zero.
    const int excesso = std::min(digitos(m) - 15, e);
    // Only decimals are ever cut, so a 17-digit whole number is written in full. 1234567890123.456
    // has 16 digits: one is dropped, the remainder 6 rounds up, and the result is
    // 1234567890123,46.
    if (m != 0 && excesso > 0) {
        const __int128 p = potencia10(excesso);
        const __int128 resto = m % p;
        m /= p;
        if (resto * 2 >= p)
            ++m;
        e -= excesso;
    }
    // Must follow the rounding, whose carry can create zeros: sixteen nines after the point round
    // to 10^15 at scale 15, which is 1.
    semZerosFinais(m, e);
    // Returns before any sign is written, and the digit loops below would produce nothing for
    // zero.
    if (m == 0)
        return QStringLiteral("0");
    // Up to 80 decimals, the digits, the comma and the sign fit in the 128-byte buffer further
    // down; larger scales are built in a QString.
    if (e > 80) { // far beyond any column's scale
        QString r;
        for (__int128 t = m; t > 0; t /= 10)
            r.prepend(QChar(char('0' + int(t % 10))));
        if (r.size() <= e)
            r = QString(e - r.size() + 1, QLatin1Char('0')) + r;
        r.insert(r.size() - e, QLatin1Char(','));
        return negativo ? QLatin1Char('-') + r : r;
    }
    // Digits from the right, the comma among them, then the sign.
    char texto[128];
    char* p = texto + sizeof texto;
    int casas = 0;
    const auto algarismo = [&](int d) {
        *--p = char('0' + d);
        // With e at 0 this never matches, as casas is already 1 after the first digit, so whole
        // numbers get no comma.
        if (++casas == e)
            *--p = ',';
    };
    if (m < Limite64)
        for (quint64 u = quint64(m); u > 0; u /= 10)
            algarismo(int(u % 10));
    else
        for (__int128 t = m; t > 0; t /= 10)
            algarismo(int(t % 10));
    while (casas < e) // 0,05: zeros up to the comma
        algarismo(0);
    // The comma is written right after the last decimal, so a value below 1 begins with it and
    // still needs its zero.
    if (*p == ',')
        *--p = '0';
    if (negativo)
        *--p = '-';
    return QString::fromLatin1(p, qsizetype(texto + sizeof texto - p));
}

} // namespace tarimo::dominio
