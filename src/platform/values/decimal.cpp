#include "platform/values/decimal.h"

#include "platform/values/error.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>

namespace kelmgz {
namespace {

using Units = __int128;

constexpr int maxDigits = 36;
constexpr int maxScale = 30;
constexpr int visibleScale = 18;

constexpr auto powers = [] {
    std::array<Units, 39> result{1};
    for (std::size_t i = 1; i < result.size(); ++i)
        result[i] = result[i - 1] * 10;
    return result;
}();

[[noreturn]] void overflow()
{
    throw Error("Слишком большое число.");
}

Units magnitude(Units units)
{
    return units < 0 ? -units : units;
}

/// Divides by a power of ten, rounding half away from zero.
Units dropDigits(Units units, int count)
{
    if (count >= static_cast<int>(powers.size()))
        return 0;
    const Units kept = (magnitude(units) + powers[count] / 2) / powers[count];
    return units < 0 ? -kept : kept;
}

/// `whole` + `rest` / `one`, where |rest| < `one`, rounded half away from zero to a whole number.
Units roundedWithRest(Units whole, Units rest, Units one)
{
    if (rest == 0)
        return whole;
    const Units step = rest > 0 ? 1 : -1;
    // Compared without doubling, which could overflow.
    const Units size = magnitude(rest);
    const bool sameSide = whole == 0 || (whole > 0) == (rest > 0);
    // Against the sign of `whole` the sum keeps that sign, so half of a unit rounds back to `whole`.
    const bool roundsUp = sameSide ? size >= one - size : size > one - size;
    return roundsUp ? whole + step : whole;
}

bool canAddDigits(Units units, int count)
{
    return units == 0 || (count <= maxDigits && magnitude(units) < powers[maxDigits + 1 - count]);
}

/// The product of two magnitudes with as many of its last digits dropped as it takes to fit; counts those in `dropped`.
Units wideProduct(Units left, Units right, int& dropped)
{
    const Units limb = powers[maxDigits / 2];
    const Units middle = left / limb * (right % limb) + left % limb * (right / limb);
    Units low = left % limb * (right % limb) + middle % limb * limb;
    const Units high = left / limb * (right / limb) + middle / limb + low / powers[maxDigits];
    low %= powers[maxDigits];
    for (dropped = 0; high >= powers[dropped];)
        ++dropped;
    return high * powers[maxDigits - dropped] + dropDigits(low, dropped);
}

std::string_view withoutBlanks(std::string_view text)
{
    // By hand: a search for either of two characters looks each one up in the pair with a call, and a numeric field
    // is mostly blanks before its digits.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool takeSign(std::string_view& text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

std::optional<int> parseExponent(std::string_view text)
{
    const bool negative = takeSign(text);
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    const int exponent = std::stoi(std::string(text));
    return negative ? -exponent : exponent;
}

} // namespace

Decimal Decimal::fromUnits(Units units, int scale)
{
    if (scale < 0) {
        if (!canAddDigits(units, -scale))
            overflow();
        units = units == 0 ? 0 : units * powers[-scale];
        scale = 0;
    }
    if (scale > maxScale) {
        units = dropDigits(units, scale - maxScale);
        scale = maxScale;
    }
    for (; magnitude(units) >= powers[maxDigits]; --scale) {
        if (scale == 0)
            overflow();
        units = dropDigits(units, 1);
    }
    Decimal result;
    result.m_units = units;
    result.m_scale = scale;
    return result;
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    text = withoutBlanks(text);
    const bool negative = takeSign(text);
    Units units = 0;
    int scale = 0;
    bool point = false;
    bool digits = false;
    bool full = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (!full && units < powers[maxDigits - 1]) {
                units = units * 10 + (c - '0');
                scale += point;
            } else if (!point) {
                return {};
            } else if (!full) {
                // Decimals beyond what a number holds: the first one decides the rounding.
                full = true;
                units += c >= '5';
                if (units >= powers[maxDigits])
                    return {};
            }
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else if (const auto exponent = parseExponent(text.substr(i + 1)); exponent && (c == 'e' || c == 'E')) {
            scale -= *exponent;
            break;
        } else {
            return {};
        }
    }
    if (!digits || (scale < 0 && !canAddDigits(units, 1 - scale)))
        return {};
    return fromUnits(negative ? -units : units, scale);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    // Numbers are short, and most are read on their own: they need no copy on the heap. A letter outside Latin-1
    // becomes "?", which no number holds.
    std::array<char, 64> bytes{};
    if (text.size() > qsizetype(bytes.size())) {
        const QByteArray latin = text.toLatin1();
        return parse(std::string_view(latin.constData(), latin.size()));
    }
    std::ranges::transform(text, bytes.begin(),
                           [](QChar letter) { return letter.unicode() < 256 ? char(letter.unicode()) : '?'; });
    return parse(std::string_view(bytes.data(), text.size()));
}

Decimal Decimal::leadingNumber(QStringView text)
{
    static const QRegularExpression number(R"(^\s*([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?))");
    const QString leading = number.match(text.toString()).captured(1);
    if (leading.isEmpty())
        return {};
    const auto parsed = parse(leading);
    if (!parsed)
        overflow();
    return *parsed;
}

Decimal Decimal::fromDouble(double number)
{
    if (!std::isfinite(number))
        overflow();
    // A spreadsheet rounds a tie of the sixteenth digit away from zero, the standard library to the even digit. A tie
    // shows as a 5 in the sixteenth digit, which is rare: only then the slower way of the spreadsheet's rounding.
    std::array<char, 32> digits{};
    const auto sixteen = std::to_chars(digits.begin(), digits.end(), number, std::chars_format::scientific, 15);
    const char* first = digits.data() + (digits[0] == '-');
    std::optional<Decimal> parsed;
    if (sixteen.ec == std::errc() && first[16] != '5') {
        const auto fifteen = std::to_chars(digits.begin(), digits.end(), number, std::chars_format::general, 15);
        parsed = parse(std::string_view(digits.data(), fifteen.ptr));
    } else {
        parsed = parse(QString::number(number, 'g', 15));
    }
    if (!parsed)
        overflow();
    return *parsed;
}

Decimal Decimal::roundedExactly(int decimals) const
{
    return m_scale <= decimals ? *this : fromUnits(dropDigits(m_units, m_scale - decimals), decimals);
}

Decimal Decimal::visible() const
{
    return roundedExactly(visibleScale);
}

Decimal Decimal::rounded(int decimals) const
{
    return visible().roundedExactly(std::max(decimals, -maxDigits - 1));
}

Decimal Decimal::truncated() const
{
    const Decimal number = visible();
    return fromUnits(number.m_units / powers[number.m_scale], 0);
}

int Decimal::sign() const
{
    const Units units = visible().m_units;
    return (units > 0) - (units < 0);
}

QString Decimal::toString() const
{
    Decimal number = visible();
    for (; number.m_scale > 0 && number.m_units % 10 == 0; --number.m_scale)
        number.m_units /= 10;
    return number.toString(number.m_scale);
}

QString Decimal::toString(int decimals) const
{
    const Decimal number = rounded(decimals);
    std::string reversed(std::max(0, decimals - number.m_scale), '0');
    const auto appendDigits = [&](auto rest) {
        for (int digit = 0; rest != 0 || digit <= number.m_scale; ++digit, rest /= 10) {
            if (digit == number.m_scale && decimals > 0)
                reversed += '.';
            reversed += static_cast<char>('0' + rest % 10);
        }
    };
    // Dividing 128 bits costs many times 64, and nearly every amount fits into 64.
    if (const Units whole = magnitude(number.m_units); whole <= std::numeric_limits<quint64>::max())
        appendDigits(static_cast<quint64>(whole));
    else
        appendDigits(whole);
    if (number.m_units < 0)
        reversed += '-';
    std::ranges::reverse(reversed);
    return QString::fromLatin1(reversed);
}

qint64 Decimal::toInteger() const
{
    const Units whole = truncated().m_units;
    if (magnitude(whole) > std::numeric_limits<qint64>::max())
        overflow();
    return static_cast<qint64>(whole);
}

Units Decimal::toUnits(int decimals) const
{
    const Decimal number = rounded(decimals);
    return fromUnits(number.m_units, number.m_scale - decimals).m_units;
}

double Decimal::toDouble() const
{
    // Both operands are exact below these bounds, so the quotient is the nearest double.
    if (magnitude(m_units) < powers[15] && m_scale <= 15)
        return static_cast<double>(m_units) / static_cast<double>(powers[m_scale]);
    return toString().toDouble();
}

Decimal operator+(const Decimal& left, const Decimal& right)
{
    if (left.m_scale > right.m_scale)
        return right + left;
    int scale = right.m_scale;
    while (!canAddDigits(left.m_units, scale - left.m_scale))
        --scale;
    // The exact sum is `whole` + `rest` / 10^`dropped` at `scale`, rounded once, so that neither the rounding of an
    // operand nor a second rounding can move its last place.
    int dropped = right.m_scale - scale;
    Units whole = left.m_units * powers[scale - left.m_scale] + right.m_units / powers[dropped];
    Units rest = right.m_units % powers[dropped];
    for (; magnitude(whole) >= powers[maxDigits]; --scale, ++dropped) {
        if (scale == 0 || dropped + 1 >= static_cast<int>(powers.size()))
            overflow();
        rest += whole % 10 * powers[dropped];
        whole /= 10;
    }
    return Decimal::fromUnits(roundedWithRest(whole, rest, powers[dropped]), scale);
}

Decimal operator*(const Decimal& left, const Decimal& right)
{
    const int scale = left.m_scale + right.m_scale;
    if (magnitude(left.m_units) < powers[maxDigits / 2] && magnitude(right.m_units) < powers[maxDigits / 2])
        return Decimal::fromUnits(left.m_units * right.m_units, scale);
    int dropped = 0;
    const Units product = wideProduct(magnitude(left.m_units), magnitude(right.m_units), dropped);
    return Decimal::fromUnits((left.m_units < 0) != (right.m_units < 0) ? -product : product, scale - dropped);
}

Decimal operator/(const Decimal& left, const Decimal& right)
{
    if (right.m_units == 0)
        throw Error("Деление на ноль.");
    const Units divisor = magnitude(right.m_units);
    Units quotient = magnitude(left.m_units) / divisor;
    Units rest = magnitude(left.m_units) % divisor;
    int scale = left.m_scale - right.m_scale;
    for (; rest != 0 && scale < maxScale && quotient < powers[maxDigits - 1]; ++scale) {
        quotient = quotient * 10 + rest * 10 / divisor;
        rest = rest * 10 % divisor;
    }
    quotient += rest * 2 >= divisor;
    return Decimal::fromUnits((left.m_units < 0) != (right.m_units < 0) ? -quotient : quotient, scale);
}

std::strong_ordering operator<=>(const Decimal& left, const Decimal& right)
{
    const Decimal a = left.visible();
    const Decimal b = right.visible();
    if (a.m_scale == b.m_scale)
        return a.m_units <=> b.m_units;
    const auto parts = [](const Decimal& number) {
        const Units one = powers[number.m_scale];
        return std::pair(number.m_units / one, number.m_units % one * powers[visibleScale - number.m_scale]);
    };
    return parts(a) <=> parts(b);
}

Decimal operator""_dec(const char* text, std::size_t size)
{
    return Decimal::parse(std::string_view(text, size)).value();
}

} // namespace kelmgz
