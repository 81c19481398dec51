#pragma once
// Exact decimal numbers for the Domínio file: values read from NUMERIC
// columns as text, and the products and quotients the records compute
// (rate x value / 100). Never a double: the accounting side adds these
// values up again and a binary fraction shows as a wrong cent.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace tarimo::dominio {

class Decimal {
public:
    Decimal() = default;
    static Decimal inteiro(qint64 v) { return Decimal(v, 0); }
    // "12.50", "-0.1", "100", "1.65E2" is refused; blanks around allowed.
    static std::optional<Decimal> deTexto(QStringView texto);
    // The same from ASCII bytes (a driver's text of an exact numeric).
    static std::optional<Decimal> deTexto(QLatin1StringView texto);
    // Integers as they are, text as deTexto, a double through its shortest
    // decimal text; null or anything else: no value.
    static std::optional<Decimal> deVariant(const QVariant& v);

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Division by 100 is exact: the scale grows by two.
    Decimal centesimo() const { return Decimal(mantissa_, escala_ + 2); }
    int compara(const Decimal& o) const;
    bool positivo() const { return mantissa_ > 0; }
    bool zero() const { return mantissa_ == 0; }
    bool operator==(const Decimal& o) const { return compara(o) == 0; }

    // The file's form: decimal comma, no grouping, no exponent, no leading or
    // trailing zeros, at most 15 significant digits (half away from zero
    // beyond them), never "-0": 12,5  100  0  1,65  -0,01.
    QString texto() const;

private:
    template <typename Texto> static std::optional<Decimal> leTexto(Texto texto);
    Decimal(__int128 m, int e) : mantissa_(m), escala_(e) {}
    __int128 mantissa_ = 0;
    int escala_ = 0; // value = mantissa / 10^escala
};

} // namespace tarimo::dominio
