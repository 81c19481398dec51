/*
 * Parses text and database values into exact decimals, calculates with them and prints them with a
 * decimal comma. A value is a 128-bit integer plus a count of decimals, so 12.50 is held as 1250
 * with scale 2. Database values that are not integers pass through the text parser. Sums and
 * comparisons first bring both operands to one scale, while a product adds the scales. Rounding is
 * left to the final conversion to text, so intermediate results keep their digits.
 */
#include "accounting_export/Decimal.h"

#include <QLocale>

namespace tarimo::dominio {

namespace {

// For n of zero or less the loop does not run and the result is 1. The largest power that fits a
// signed 128-bit integer is 10^38.
__int128 potencia10(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Zero counts as one digit.
int digitos(__int128 v) {
    if (v < 0)
        v = -v;
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Both at the same scale (the greater one).
void alinha(__int128& a, int ea, __int128& b, int eb, int& escala) {
    // One of the two factors is 10^0 = 1. For 12.5 and 0.25 the mantissas 125 and 25 become 1250
    // and 25 at scale 2.
    escala = std::max(ea, eb);
    a *= potencia10(escala - ea);
    b *= potencia10(escala - eb);
}

} // namespace

std::optional<Decimal> Decimal::deTexto(QStringView texto) {
    texto = texto.trimmed();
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
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // The limit holds the mantissa below 10^36, while the type ends near 1.7 x 10^38. Leading
        // zeros count towards the 36 too.
        if (++algarismos > 36)
            return std::nullopt;
        m = m * 10 + (c.unicode() - '0');
        if (ponto)
            ++escala;
    }
    // A lone sign or a lone point gets this far without a digit.
    if (algarismos == 0)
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
        // The 'f' format avoids an exponent, which deTexto would refuse.
        return deTexto(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
    default:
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

Decimal Decimal::operator*(const Decimal& o) const {
    // 150.00 x 18.00 gives 27000000 at scale 4, which the loop reduces to 2700 at scale 0.
    Decimal r(mantissa_ * o.mantissa_, escala_ + o.escala_);
    // Keep the scale small enough for the next operations: trailing zeros go.
    while (r.escala_ > 0 && r.mantissa_ % 10 == 0) {
        r.mantissa_ /= 10;
        --r.escala_;
    }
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
    // The excess is capped at the scale, so whole digits are not rounded. 1234567890123.4567 has
    // 17 digits: two go, the remainder 67 rounds up, and the text is 1234567890123,46.
    if (m != 0 && excesso > 0) {
        const __int128 p = potencia10(excesso);
        const __int128 resto = m % p;
        m /= p;
        if (resto * 2 >= p)
            ++m;
        e -= excesso;
    }
    while (e > 0 && m % 10 == 0) {
        m /= 10;
        --e;
    }
    if (m == 0)
        return QStringLiteral("0");
    QString s;
    __int128 t = m;
    while (t > 0) {
        s.prepend(QChar(char('0' + int(t % 10))));
        t /= 10;
    }
    if (e > 0) {
        // For 0.01 the digits are "1" and the scale is 2: two zeros in front give "001", and the
        // comma then makes "0,01".
        if (s.size() <= e)
            s = QString(e - s.size() + 1, QLatin1Char('0')) + s;
        s.insert(s.size() - e, QLatin1Char(','));
    }
    return negativo ? QLatin1Char('-') + s : s;
}

} // namespace tarimo::dominio
