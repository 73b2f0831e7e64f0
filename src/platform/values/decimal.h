// Exact decimal numbers: every amount and quantity of the program.
#pragma once

#include <QString>

#include <compare>
#include <concepts>
#include <optional>

namespace kelmgz {

/// A number of up to 36 significant digits. Sums and products are exact as long as they fit; what does not fit loses
/// its last decimals, and throws Error when that is not enough. Of the 30 decimals that a quotient carries only 18 are
/// ever seen, so that 1 / 3 * 1.5 is 0.5 and not a hair less, which would round to the wrong kopeck.
class Decimal {
public:
    Decimal() = default;
    template <std::integral Whole>
    Decimal(Whole whole)
        : m_units(whole)
    {
    }

    /// `units` / 10^`scale`: fromUnits(1250, 2) is 12.5.
    static Decimal fromUnits(__int128 units, int scale);
    /// Reads "-12.5", "12,5", ".5" or "1e3", with blanks around; nothing for any other text, the empty one included,
    /// and for a number that does not fit. Decimals beyond what fits are rounded off.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(std::string_view text);
    /// The number that the text begins with, else 0: "12 руб." gives 12, "1e3 шт." 1000. Only a point starts the
    /// decimals. Throws Error for a number that does not fit.
    static Decimal leadingNumber(QStringView text);
    /// The double to 15 significant digits, as a spreadsheet shows it. Throws for infinities and huge values.
    static Decimal fromDouble(double number);

    /// Rounded half away from zero; negative `decimals` round to tens, hundreds and so on.
    Decimal rounded(int decimals) const;
    Decimal truncated() const;
    Decimal abs() const { return m_units < 0 ? -*this : *this; }
    bool isZero() const { return sign() == 0; }
    int sign() const;

    /// Without trailing zeros: "12.5", "3".
    QString toString() const;
    /// Rounded and padded to exactly `decimals`: "12.50".
    QString toString(int decimals) const;
    /// The whole part. Throws when it does not fit.
    qint64 toInteger() const;
    /// The number in units of 10^-`decimals`, rounded: the reverse of fromUnits.
    __int128 toUnits(int decimals) const;
    /// Only for a workbook cell or a geometry; never calculate money with it.
    double toDouble() const;

    Decimal operator-() const { return fromUnits(-m_units, m_scale); }
    friend Decimal operator+(const Decimal& left, const Decimal& right);
    friend Decimal operator-(const Decimal& left, const Decimal& right) { return left + -right; }
    friend Decimal operator*(const Decimal& left, const Decimal& right);
    /// Throws Error for a zero divisor.
    friend Decimal operator/(const Decimal& left, const Decimal& right);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    friend std::strong_ordering operator<=>(const Decimal& left, const Decimal& right);
    friend bool operator==(const Decimal& left, const Decimal& right) { return std::is_eq(left <=> right); }

private:
    Decimal roundedExactly(int decimals) const;
    Decimal visible() const;

    __int128 m_units = 0;
    int m_scale = 0;
};

/// For constants: "12.50"_dec.
Decimal operator""_dec(const char* text, std::size_t size);

} // namespace kelmgz
