/*
 * Converts cell ranges and column names between text and numbers, tests ranges for overlap and
 * adjusts spans of rows to insertions and deletions.
 */
#include "platform/workbook/address.h"

#include <QRegularExpression>

namespace kelmgz::workbook {

std::optional<Range> Range::parse(const QString& text)
{
    static const QRegularExpression form(R"(^([A-Za-z]+)(\d{1,7})(?::([A-Za-z]+)(\d{1,7}))?$)");
    const auto match = form.match(text.trimmed());
    // A single cell serves as both corners, and minmax sorts them, so "K2:A1" gives A1:K2. Text
    // that does not match captures nothing, which reads as row 0 and is refused below.
    const int last = match.hasCaptured(3) ? 3 : 1;
    const auto [top, bottom] = std::minmax({match.captured(2).toInt(), match.captured(last + 1).toInt()});
    const auto [left, right] = std::minmax({columnNumber(match.captured(1)), columnNumber(match.captured(last))});
    if (top < 1 || left < 1)
        return {};
    return Range{top, left, bottom, right};
}

QString Range::toString() const
{
    const QString first = columnLetters(left) + QString::number(top);
    return top == bottom && left == right ? first : first + ':' + columnLetters(right) + QString::number(bottom);
}

bool Range::intersects(const Range& other) const
{
    return top <= other.bottom && other.top <= bottom && left <= other.right && other.left <= right;
}

QString columnLetters(int column)
{
    QString letters;
    // The digits run from 1 to 26 without a zero, hence the - 1: 28 gives "B" from 27 % 26, then
    // "A" from 27 / 26, together "AB".
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar('A' + (column - 1) % 26));
    return letters;
}

int columnNumber(QStringView letters)
{
    int column = 0;
    for (const QChar letter : letters) {
        const int digit = letter.toUpper().unicode() - 'A' + 1;
        column = column * 26 + digit;
        if (digit < 1 || digit > 26 || column > maxColumns)
            return 0;
    }
    return column;
}

bool RowShift::apply(int& top, int& bottom) const
{
    // With row 5 and count -3, rows 5 to 7 go: the span 3..10 becomes 3..7, while 6..6 becomes
    // 5..4 and gives false. Both arguments are changed even then.
    if (top >= row)
        top = std::max(top + count, row);
    if (bottom >= row)
        bottom = std::max(bottom + count, row - 1);
    return top <= bottom;
}

} // namespace kelmgz::workbook
