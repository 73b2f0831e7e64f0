#include "platform/workbook/geometry.h"

#include "platform/workbook/number_format.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtEndian>

#include <cmath>

namespace kelmgz::workbook {
namespace {

/// Screens and printers draw small text wider than its design, so a line is taken as full a little early.
constexpr double widthReserve = 1.04;
constexpr double cellPadding = 4;
constexpr double lineSpacing = 1.2;
/// A spreadsheet that sets text at the top of a cell leaves a margin above it: less would cut the descenders.
constexpr double rowPadding = 2.25;

/// Widths of the characters of one typeface, in units of its size.
class Typeface {
public:
    explicit Typeface(const Font& font)
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        QFont face(QString(font.name).remove(" Cyr", Qt::CaseInsensitive));
        face.setPixelSize(measuredSize);
        face.setBold(font.bold);
        face.setItalic(font.italic);
        face.setHintingPreference(QFont::PreferNoHinting);
        m_metrics.emplace(face);
    }

    double width(QChar character)
    {
        if (character.unicode() >= m_widths.size())
            m_widths.resize(character.unicode() + 1, -1);
        double& width = m_widths[character.unicode()];
        if (width < 0)
            width = m_metrics ? m_metrics->horizontalAdvance(character) / measuredSize : averageWidth;
        return width;
    }

private:
    static constexpr int measuredSize = 200;
    static constexpr double averageWidth = 0.55;

    std::optional<QFontMetricsF> m_metrics;
    std::vector<double> m_widths; ///< by character; negative until measured
};

Typeface& typefaceOf(const Font& font)
{
    // Never destroyed: fonts may not outlive the application object.
    static auto& known = *new std::map<std::tuple<bool, bool, QString>, Typeface, std::less<>>;
    const auto key = std::tie(font.bold, font.italic, font.name);
    const auto found = known.find(key);
    return (found != known.end() ? found : known.emplace(key, font).first)->second;
}

/// Fills lines word by word; a word longer than a line is cut.
class LineCounter {
public:
    explicit LineCounter(double limit)
        : m_limit(limit)
    {
    }

    void add(QChar character, double width)
    {
        if (character == '\n') {
            ++m_lines;
            m_line = m_word = 0;
            return;
        }
        const bool endsWord = character == ' ' && m_word > 0; // such a blank may hang over the edge
        if (!endsWord && m_line + width > m_limit && m_line > 0) {
            ++m_lines;
            m_line = m_word = m_word < m_line ? m_word : 0;
        }
        m_line += width;
        m_word = character == ' ' || character == '-' ? 0 : m_word + width;
        m_longest = std::max(m_longest, m_line);
    }

    int lines() const { return m_lines; }
    double longest() const { return m_longest; }

private:
    double m_limit;
    int m_lines = 1;
    double m_line = 0;
    double m_word = 0;
    double m_longest = 0;
};

bool wraps(const Style& style)
{
    return style.wrap || style.horizontal == Horizontal::Justify;
}

double digitsOf(const Sheet& sheet, int left, int right)
{
    double digits = 0;
    for (int column = left; column <= right; ++column)
        digits += sheet.column(column).hidden ? 0 : sheet.column(column).width;
    return digits;
}

/// At most how wide a number can show under a format, told from its digits alone; none where its text may be longer
/// than they tell, as under a format without digit places, which shows every decimal.
std::optional<double> widestShown(double number, const QString& format, const Font& font)
{
    const bool general = format.compare("General", Qt::CaseInsensitive) == 0;
    const NumberShape& shape = knownShape(format);
    const int decimals = general ? 0 : shape.decimals;
    const double size = std::abs(number) * (!general && shape.percent ? 100 : 1);
    if (!std::isfinite(size) || size >= 1e15 || (!general && !shape.placeholders))
        return std::nullopt;
    // The largest that the number can round to, with a margin for the error of a double.
    const double rounded = (size + 0.5 * std::pow(10.0, -decimals)) * (1 + 1e-12);
    const int digits = rounded < 10 ? 1 : static_cast<int>(std::floor(std::log10(rounded))) + 1;
    Typeface& typeface = typefaceOf(font);
    double digit = 0;
    for (char figure = '0'; figure <= '9'; ++figure)
        digit = std::max(digit, typeface.width(QChar(figure)));
    double width = digits * digit + (number < 0 ? typeface.width('-') : 0);
    if (!general) {
        width += (shape.grouped ? (digits - 1) / 3 * typeface.width(QChar(0x00A0)) : 0)
                 + (decimals > 0 ? typeface.width(',') + decimals * digit : 0)
                 + (shape.percent ? typeface.width('%') : 0);
    }
    return width * font.size * widthReserve + cellPadding;
}

/// What a cell must show at the least: under the general format a spreadsheet drops decimals to fit, never digits.
QString shownWhole(const Value& value, const QString& format)
{
    if (value.type() == Value::Type::Number && format.compare("General", Qt::CaseInsensitive) == 0)
        return value.number().rounded(0).toString(0);
    return displayText(value, format);
}

/// The values of the formulas that add and multiply figures of their own sheet, as a spreadsheet will show them: a
/// total is the widest figure of its column. Any other formula has no value here.
class FormulaValues {
public:
    explicit FormulaValues(const Sheet& sheet)
        : m_sheet(sheet)
    {
    }

    std::optional<double> of(int row, int column)
    {
        const Cell& cell = m_sheet.cell(row, column);
        if (!cell.formula())
            return number(cell);
        const auto [known, added] = m_known.try_emplace({row, column});
        if (added && m_depth < maxDepth) { // a cell met again before its value is known stands in a loop
            ++m_depth;
            const std::optional<double> value = evaluate(*cell.formula());
            --m_depth;
            m_known[{row, column}] = value;
            return value;
        }
        return known->second;
    }

private:
    static constexpr int maxDepth = 64;
    static constexpr int sumNumber = 4;
    enum Code : char {
        Add = 0x03,
        Subtract,
        Multiply,
        Divide,
        Plus = 0x12,
        Minus,
        Percent,
        Brackets,
        Integer = 0x1E,
        Real,
        Attribute = 0x19
    };
    static constexpr char attributeSum = 0x10, attributeSpace = 0x40, variableCall = 0x02;

    static std::optional<double> number(const Cell& cell)
    {
        if (const double* value = std::get_if<double>(&cell.content))
            return *value;
        return cell.content.index() == 0 || cell.text() ? std::optional(0.0) : std::nullopt;
    }

    std::optional<double> sumOf(const Reference& reference)
    {
        if (reference.lost || reference.sheet != ownSheet)
            return std::nullopt;
        const Range& range = reference.range;
        double sum = 0;
        for (int row = range.top; row <= std::min(range.bottom, m_sheet.lastRow()); ++row) {
            for (int column = range.left; column <= std::min(range.right, m_sheet.cellCount(row)); ++column) {
                const std::optional<double> value = of(row, column);
                if (!value)
                    return std::nullopt;
                sum += *value;
            }
        }
        return sum;
    }

    /// Runs the formula on a stack of values; nothing for a token that it does not know.
    std::optional<double> evaluate(const Formula& formula)
    {
        std::vector<double> stack;
        const auto pop = [&stack] {
            const double top = stack.back();
            stack.pop_back();
            return top;
        };
        for (const Token& token : formula.tokens) {
            if (token.reference) {
                const std::optional<double> value = sumOf(*token.reference);
                if (!value)
                    return std::nullopt;
                stack.push_back(*value);
                continue;
            }
            const QByteArray& bytes = token.bytes;
            const char code = bytes.isEmpty() ? 0 : bytes[0];
            const bool leavesValue =
                code == Plus || code == Brackets
                || (code == Attribute && bytes.size() >= 2 && (bytes[1] == attributeSum || bytes[1] == attributeSpace));
            // A call of a varying count of operands, of any class: its code, the count, the function's number.
            const bool sums = (code & 0x1F) == variableCall && (code & 0x60) != 0 && bytes.size() >= 4
                              && qFromLittleEndian<quint16>(bytes.constData() + 2) == sumNumber;
            if (leavesValue && !stack.empty())
                continue;
            if (code >= Add && code <= Divide && stack.size() >= 2) {
                const double right = pop();
                const double left = pop();
                stack.push_back(code == Add        ? left + right
                                : code == Subtract ? left - right
                                : code == Multiply ? left * right
                                : right != 0       ? left / right
                                                   : 0);
            } else if ((code == Minus || code == Percent) && !stack.empty()) {
                stack.back() = code == Minus ? -stack.back() : stack.back() / 100;
            } else if (code == Integer && bytes.size() >= 3) {
                stack.push_back(qFromLittleEndian<quint16>(bytes.constData() + 1));
            } else if (code == Real && bytes.size() >= 9) {
                stack.push_back(qFromLittleEndian<double>(bytes.constData() + 1));
            } else if (const int count = sums ? bytes[1] & 0x7F : 0;
                       count > 0 && std::cmp_less_equal(count, stack.size())) {
                double sum = 0;
                for (int operand = 0; operand < count; ++operand)
                    sum += pop();
                stack.push_back(sum);
            } else {
                return std::nullopt;
            }
        }
        return stack.size() == 1 ? std::optional(stack.front()) : std::nullopt;
    }

    const Sheet& m_sheet;
    std::map<std::pair<int, int>, std::optional<double>> m_known;
    int m_depth = 0;
};

double linesHeight(int lines, double fontSize)
{
    return lines * fontSize * lineSpacing + rowPadding;
}

} // namespace

double digitWidth(const Sheet& sheet)
{
    const Font& normal = sheet.styles()[0].font;
    const double digit = typefaceOf(normal).width('0') * normal.size;
    return std::min(digit, std::round(digit / 0.75) * 0.75);
}

double lineWidth(const Font& font, const QString& text)
{
    Typeface& typeface = typefaceOf(font);
    double width = 0;
    for (const QChar character : text)
        width += typeface.width(character) * font.size;
    return width * widthReserve + cellPadding;
}

double columnsWidth(const Sheet& sheet, int left, int right)
{
    return digitsOf(sheet, left, right) * digitWidth(sheet);
}

double textHeight(const Sheet& sheet, int row, int column, double width)
{
    const Style& style = sheet.style(row, column);
    const QString text = sheet.text(row, column);
    if (text.isEmpty())
        return linesHeight(1, style.font.size);
    const TextRuns* runs = sheet.cell(row, column).runs();
    const bool upright = style.rotation == 90 || style.rotation == 180;
    const double indent = style.indent * style.font.size;
    LineCounter counter(wraps(style) && !upright ? (width - cellPadding - indent) / widthReserve : HUGE_VAL);

    const Font* font = &style.font;
    Typeface* typeface = &typefaceOf(*font);
    double largest = font->size;
    std::size_t nextRun = 0;
    for (int place = 0; place < text.size(); ++place) {
        for (; runs && nextRun < runs->size() && (*runs)[nextRun].start <= place; ++nextRun) {
            font = &(*runs)[nextRun].font;
            typeface = &typefaceOf(*font);
            largest = std::max(largest, font->size);
        }
        counter.add(text[place], typeface->width(text[place]) * font->size);
    }
    if (upright)
        return counter.longest() * widthReserve + cellPadding;
    return linesHeight(wraps(style) ? counter.lines() : 1, largest);
}

double fittedHeight(const Sheet& sheet, int row)
{
    const std::vector<Range> merges = sheet.merges({row, 1, row, maxColumns});
    const double digit = digitWidth(sheet);
    double height = 0;
    for (int column = 1; column <= sheet.cellCount(row); ++column) {
        const auto merge = std::ranges::find_if(merges, [&](const Range& range) {
            return range.intersects({row, column});
        });
        const Range area = merge == merges.end() ? Range{row, column} : *merge;
        const double width = digitsOf(sheet, area.left, area.right) * digit;
        if (area.top == area.bottom && width > 0 && !sheet.cell(row, column).isEmpty())
            height = std::max(height, textHeight(sheet, row, column, width));
        column = area.right;
    }
    return std::min(height > 0 ? height : linesHeight(1, sheet.style(row, 1).font.size), maxRowHeight);
}

double rowHeight(const Sheet& sheet, int row)
{
    const RowFormat& format = sheet.rowFormat(row);
    if (format.hidden)
        return 0;
    return format.height ? *format.height : fittedHeight(sheet, row);
}

void fitMergedRows(Sheet& sheet)
{
    for (const Range& merge : sheet.merges()) {
        if (merge.top == merge.bottom && !sheet.rowFormat(merge.top).height
            && wraps(sheet.style(merge.top, merge.left)))
            sheet.editRow(merge.top).height = fittedHeight(sheet, merge.top);
    }
}

void widenForNumbers(Sheet& sheet)
{
    const double digit = digitWidth(sheet);
    FormulaValues formulas(sheet);
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        const std::vector<Range> merges = sheet.merges({row, 1, row, maxColumns});
        for (int column = 1; column <= sheet.cellCount(row); ++column) {
            // What the file holds for a formula is what it showed when it was written, not what it will show.
            const Cell& cell = sheet.cell(row, column);
            const std::optional<double> total = cell.formula() ? formulas.of(row, column) : std::nullopt;
            if (!total && !std::holds_alternative<double>(cell.content))
                continue;
            const auto merge = std::ranges::find_if(merges, [&](const Range& range) {
                return range.intersects({row, column});
            });
            const Range area = merge == merges.end() ? Range{row, column} : *merge;
            const Style& style = sheet.style(row, column);
            if (area.top != row || area.left != column || style.shrink || style.rotation != 0
                || style.numberFormat == "@")
                continue;
            const double room = columnsWidth(sheet, area.left, area.right) - style.indent * style.font.size;
            // Most figures fit with room to spare, and their texts need not be made to tell so.
            const std::optional<double> widest =
                total || !sheet.styles().showsDate(cell.style)
                    ? widestShown(total ? *total : std::get<double>(cell.content), style.numberFormat, style.font)
                    : std::nullopt;
            if (widest && *widest < room - 1e-6)
                continue;
            const double missing =
                lineWidth(style.font, shownWhole(total ? Value(Decimal::fromDouble(*total)) : sheet.value(row, column),
                                                 style.numberFormat))
                - room;
            int widened = area.right;
            while (widened > area.left && sheet.column(widened).hidden)
                --widened;
            if (missing > 0 && !sheet.column(widened).hidden)
                sheet.editColumn(widened).width += std::ceil(missing / digit * 4) / 4;
        }
    }
}

} // namespace kelmgz::workbook
