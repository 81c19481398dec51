/*
 * Turns text, Brazilian-formatted input and database values into amounts held as whole cents, and
 * writes them back as text. Parsing has two steps: one of two readers splits the text into sign,
 * integer digits and decimal digits, then paraCentavos() checks the size and rounds. Keeping
 * digits as characters until then avoids binary fractions in the amounts. Input that does not fit
 * gives an empty optional, never a partial value.
 */
#include "core/dados/Dinheiro.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace tarimo {

namespace {

// A number split into sign, integer digits and decimal digits, all as written.
struct Decomposto {
    bool negativo = false;
    QString inteiros;
    // Either part may be empty, as in ".5" or "12"; an empty part counts as zero.
    QString decimais;
};

// Accepts ASCII digits only, because later steps subtract '0' from each character. An empty text
// passes, so callers check for emptiness themselves.
bool soDigitos(QStringView s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Removes one sign at most: "--5" leaves "-5", which then fails the digit check.
QStringView tiraSinal(QStringView s, bool& negativo) {
    negativo = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negativo = s.front() == u'-';
        s = s.mid(1);
    }
    return s;
}

// "-1234.5", "12", ".5", and, only when asked, "1.5e-3" (doubles' text).
std::optional<Decomposto> decompoeComPonto(QStringView texto, bool aceitaExpoente) {
    Decomposto d;
    QStringView s = tiraSinal(texto.trimmed(), d.negativo);
    int expoente = 0;
    if (aceitaExpoente) {
        const qsizetype e = s.indexOf(u'e', 0, Qt::CaseInsensitive);
        if (e >= 0) {
            bool ok = false;
            expoente = s.mid(e + 1).toInt(&ok);
            // Doubles need far less than 400 either way; the bound limits how many zeros can be
            // added below.
            if (!ok || expoente > 400 || expoente < -400)
                return std::nullopt;
            s = s.left(e);
        }
    }
    const qsizetype ponto = s.indexOf(u'.');
    QStringView inteiros = ponto < 0 ? s : s.left(ponto);
    QStringView decimais = ponto < 0 ? QStringView() : s.mid(ponto + 1);
    // Refuses an empty text or a lone point or sign, while "5." and ".5" pass.
    if (inteiros.isEmpty() && decimais.isEmpty())
        return std::nullopt;
    if (!soDigitos(inteiros) || !soDigitos(decimais))
        return std::nullopt;
    if (expoente == 0) {
        d.inteiros = inteiros.toString();
        d.decimais = decimais.toString();
        return d;
    }
    // Move the point: digits stay, only where the point falls changes.
    const QString digitos = inteiros.toString() + decimais.toString();
    // Position of the point counted from the first digit. For "1.5e-3" the digits are "15" and the
    // position is 1 - 3 = -2, so two zeros go in front and the decimals are "0015". For "1.5e3" it
    // is 4, giving "1500".
    const qsizetype posicao = inteiros.size() + expoente;
    if (posicao <= 0) {
        d.decimais = QString(-posicao, u'0') + digitos;
    } else if (posicao >= digitos.size()) {
        d.inteiros = digitos + QString(posicao - digitos.size(), u'0');
    } else {
        d.inteiros = digitos.left(posicao);
        d.decimais = digitos.mid(posicao);
    }
    return d;
}

// "1.234,56", "1234,56", "-0,5", ",5", "12"; the dots must group by three.
std::optional<Decomposto> decompoePtBr(QStringView texto) {
    Decomposto d;
    QStringView s = tiraSinal(texto.trimmed(), d.negativo);
    const qsizetype virgula = s.indexOf(u',');
    QStringView inteiros = virgula < 0 ? s : s.left(virgula);
    QStringView decimais = virgula < 0 ? QStringView() : s.mid(virgula + 1);
    // A comma must be followed by digits, so "12," is refused although the reader with a point
    // accepts "12.".
    if (virgula >= 0 && decimais.isEmpty())
        return std::nullopt;
    if (inteiros.isEmpty() && decimais.isEmpty())
        return std::nullopt;
    if (!soDigitos(decimais))
        return std::nullopt;
    if (inteiros.contains(u'.')) {
        const auto grupos = inteiros.split(u'.');
        for (qsizetype i = 0; i < grupos.size(); ++i) {
            const QStringView g = grupos[i];
            // The first group has one to three digits and the others exactly three: "1.234" is
            // 1234, while "1.5" and "1234.567" are refused instead of being read with the dots
            // dropped.
            const bool tamanhoCerto = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
            if (!tamanhoCerto || !soDigitos(g))
                return std::nullopt;
            d.inteiros += g;
        }
    } else {
        if (!soDigitos(inteiros))
            return std::nullopt;
        d.inteiros = inteiros.toString();
    }
    d.decimais = decimais.toString();
    return d;
}

// Sixteen integer digits plus two for the cents give at most 18 digits, and a rounding carry
// reaches 10^18 at most, which fits in a qint64.
constexpr int maximoDigitosInteiros = 16;

std::optional<Dinheiro> paraCentavos(const Decomposto& d) {
    // Leading zeros are skipped first so that they do not count towards the limit.
    qsizetype inicio = 0;
    while (inicio < d.inteiros.size() && d.inteiros[inicio] == u'0')
        ++inicio;
    const QStringView inteiros = QStringView(d.inteiros).mid(inicio);
    if (inteiros.size() > maximoDigitosInteiros)
        return std::nullopt;
    qint64 c = 0;
    for (QChar ch : inteiros)
        c = c * 10 + (ch.unicode() - u'0');
    // Always appends two digits, using zero for a missing one: "12.5" goes 12, 125, 1250 cents.
    for (int i = 0; i < 2; ++i)
        c = c * 10 + (i < d.decimais.size() ? d.decimais[i].unicode() - u'0' : 0);
    // Half away from zero: what follows the cents is at least half a cent
    // exactly when its first digit is 5 or more.
    if (d.decimais.size() > 2 && d.decimais[2] >= u'5')
        ++c;
    // The sign is applied after rounding, so -1.005 gives -101 just as 1.005 gives 101.
    return Dinheiro::deCentavos(d.negativo ? -c : c);
}

} // namespace

const QLocale& localeBrasil() {
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

std::optional<Dinheiro> Dinheiro::deTexto(QStringView texto) {
    const auto d = decompoeComPonto(texto, false);
    return d ? paraCentavos(*d) : std::nullopt;
}

std::optional<Dinheiro> Dinheiro::dePtBr(QStringView texto) {
    const auto d = decompoePtBr(texto);
    return d ? paraCentavos(*d) : std::nullopt;
}

std::optional<Dinheiro> Dinheiro::deVariant(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid())
        return std::nullopt;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qint64 v = valor.toLongLong();
        // Keeps the value times 100 within a qint64. Integers do not pass through paraCentavos(),
        // so this is their only size check.
        if (v > std::numeric_limits<qint64>::max() / 100 || v < std::numeric_limits<qint64>::min() / 100)
            return std::nullopt;
        return deInteiro(v);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 v = valor.toULongLong();
        if (v > static_cast<quint64>(std::numeric_limits<qint64>::max() / 100))
            return std::nullopt;
        return deInteiro(static_cast<qint64>(v));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = valor.toDouble();
        if (!std::isfinite(v))
            return std::nullopt;
        // The shortest text that reads back as the same double: 1.005 stays
        // "1.005" (and rounds to 1,01) instead of 1.00499999999999989...
        const auto d = decompoeComPonto(QString::number(v, 'g', QLocale::FloatingPointShortest), true);
        return d ? paraCentavos(*d) : std::nullopt;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Text is read with a decimal point, never as Brazilian format: "1.234" is 1.23 here, not
        // 1234.
        return deTexto(valor.toString());
    default:
        return std::nullopt;
    }
}

// The locale groups the thousands and supplies the separators: 123456 cents give "1.234,56". The
// sign is added separately because -5 cents has an integer part of 0, which would lose it; the
// result is "-0,05".
QString Dinheiro::ptBr() const {
    const QLocale& l = localeBrasil();
    const bool negativo = centavos_ < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    const quint64 absoluto = negativo ? 0 - static_cast<quint64>(centavos_) : static_cast<quint64>(centavos_);
    QString s = l.toString(static_cast<qulonglong>(absoluto / 100));
    s += l.decimalPoint();
    s += QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
    return negativo ? l.negativeSign() + s : s;
}

// Has no grouping and uses a point whatever the locale, the form deTexto() reads: -5 cents give
// "-0.05".
QString Dinheiro::texto() const {
    const bool negativo = centavos_ < 0;
    const quint64 absoluto = negativo ? 0 - static_cast<quint64>(centavos_) : static_cast<quint64>(centavos_);
    return QStringLiteral("%1%2.%3")
        .arg(negativo ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// Shares the strict Brazilian reader but neither rounds to cents nor limits the number of digits,
// so "1.234,567" keeps its third decimal. The result is a binary fraction and may be only close to
// the text.
std::optional<long double> numeroPtBr(QStringView texto) {
    const auto d = decompoePtBr(texto);
    if (!d)
        return std::nullopt;
    long double v = 0;
    for (QChar ch : d->inteiros)
        v = v * 10 + (ch.unicode() - u'0');
    long double escala = 1;
    for (QChar ch : d->decimais) {
        escala /= 10;
        v += escala * (ch.unicode() - u'0');
    }
    return d->negativo ? -v : v;
}

} // namespace tarimo
