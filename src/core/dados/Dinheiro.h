#pragma once
// Exact money and quantity values in integer cents.
//
// Values come from three places: NUMERIC columns read as text
// (QSql::HighPrecision: "1234.5", "-0.10"), text typed or shown in the
// Brazilian form ("1.234,56") and plain integers. They are always shown in the
// Brazilian form with a fixed pt_BR locale, whatever the workstation's locale.
//
// Rounding: text with more than two decimals is rounded to the cent half away
// from zero ("0.005" -> 0,01; "-0.005" -> -0,01; "1.2349" -> 1,23).
// Range: up to 16 integer digits (about 9 * 10^16 reais); longer text is refused.
#include <QLocale>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace tarimo {

class Dinheiro {
public:
    constexpr Dinheiro() = default;

    static constexpr Dinheiro deCentavos(qint64 centavos) { return Dinheiro(centavos); }
    static constexpr Dinheiro deInteiro(qint64 unidades) { return Dinheiro(unidades * 100); }

    // Decimal text with '.' as the point, as QODBC gives NUMERIC columns with
    // HighPrecision: optional sign, digits, optional point and decimals.
    // No grouping, no exponent; blanks around are allowed.
    static std::optional<Dinheiro> deTexto(QStringView texto);
    // Brazilian text: "1.234,56", "1234,56", "-12,3", "0,10", "12". A '.' is a
    // thousands separator and must group exactly three digits, so "1234.56"
    // (a dot used as a decimal point) is refused instead of being read as 123456.
    static std::optional<Dinheiro> dePtBr(QStringView texto);
    // A value from a query: integer types as they are; text as deTexto (the
    // HighPrecision form); double rounded to the cent through its shortest
    // decimal text. Null or anything else: no value.
    static std::optional<Dinheiro> deVariant(const QVariant& valor);

    constexpr qint64 centavos() const { return centavos_; }
    double paraDouble() const { return static_cast<double>(centavos_) / 100.0; }
    constexpr bool zero() const { return centavos_ == 0; }

    // "1.234,56", "0,00", "-12,30"
    QString ptBr() const;
    // "1234.56", "0.00", "-12.30": the form for SQL and files.
    QString texto() const;
    // Bound as a parameter: the decimal text. PostgreSQL (psqlODBC) and SQL
    // Server convert it to the NUMERIC column exactly, with no binary rounding.
    QVariant paraSql() const { return QVariant(texto()); }

    constexpr Dinheiro operator-() const { return Dinheiro(-centavos_); }
    constexpr Dinheiro& operator+=(Dinheiro o) {
        centavos_ += o.centavos_;
        return *this;
    }
    constexpr Dinheiro& operator-=(Dinheiro o) {
        centavos_ -= o.centavos_;
        return *this;
    }
    friend constexpr Dinheiro operator+(Dinheiro a, Dinheiro b) { return a += b; }
    friend constexpr Dinheiro operator-(Dinheiro a, Dinheiro b) { return a -= b; }
    friend constexpr auto operator<=>(Dinheiro, Dinheiro) = default;
    friend constexpr bool operator==(Dinheiro, Dinheiro) = default;

private:
    constexpr explicit Dinheiro(qint64 c) : centavos_(c) {}
    qint64 centavos_ = 0;
};

// The pt_BR locale used for every number shown by the system.
const QLocale& localeBrasil();

// Checks a Brazilian number ("1.234,567", "-0,5", "12") without limiting its
// size or decimals and gives it as a long double: for ordering grid columns,
// never for equality.
std::optional<long double> numeroPtBr(QStringView texto);

} // namespace tarimo
