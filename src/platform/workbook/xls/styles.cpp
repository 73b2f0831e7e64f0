/*
 * Translates between Style values and the records for fonts, number formats and cell formats. The
 * reader keeps fonts and styles in the order of their records, and a cell format looks up its font
 * and number format at once, so these must have been read before it. The writer gives a style its
 * index when it is first asked for. It turns the styles into records only in write(), which must
 * therefore come after the last indexOf() for a cell, row or column. readCellFormat() and
 * cellFormat() use the same bit layout and have to be changed together.
 */
#include "platform/workbook/xls/styles.h"

#include "platform/values/error.h"

namespace kelmgz::workbook::xls {
namespace {

/// The formats of named styles come first; this is the first one for cells.
constexpr int normalCellFormat = 15;
// Indexes stay below this, so with 15 taken by named styles there is room for 4035 different
// styles of cells.
constexpr int maxCellFormats = 4050;
// Lower numbers are left to the built-in formats; those a workbook brings along are counted from
// here.
constexpr int firstOwnNumberFormat = 164;
/// No font has this index: the fifth is number 5.
constexpr int skippedFont = 4;
// Colour 1 of the palette is stored as 8.
constexpr int paletteOffset = 7;
// These stand for a colour that was not chosen. Lines, backgrounds and texts each have their own
// value, so storedColour() gets the fitting one from its caller.
constexpr int automaticLine = 64, automaticBackground = 65, automaticText = 0x7FFF;

/// Those that follow the locale are given as a Russian spreadsheet shows them.
const std::map<int, QString>& builtInNumberFormats()
{
    static const std::map<int, QString> formats{{0, "General"},
                                                {1, "0"},
                                                {2, "0.00"},
                                                {3, "#,##0"},
                                                {4, "#,##0.00"},
                                                {9, "0%"},
                                                {10, "0.00%"},
                                                {11, "0.00E+00"},
                                                {12, "# ?/?"},
                                                {14, "dd.mm.yyyy"},
                                                {15, "d-mmm-yy"},
                                                {16, "d-mmm"},
                                                {17, "mmm-yy"},
                                                {18, "h:mm AM/PM"},
                                                {19, "h:mm:ss AM/PM"},
                                                {20, "h:mm"},
                                                {21, "h:mm:ss"},
                                                {22, "dd.mm.yyyy h:mm"},
                                                {37, "#,##0;-#,##0"},
                                                {38, "#,##0;[Red]-#,##0"},
                                                {39, "#,##0.00;-#,##0.00"},
                                                {40, "#,##0.00;[Red]-#,##0.00"},
                                                {45, "mm:ss"},
                                                {46, "[h]:mm:ss"},
                                                {47, "mm:ss.0"},
                                                {49, "@"}};
    return formats;
}

// Takes count bits from position first upwards: bits(0xA3, 4, 4) is 10. The count must stay below
// 32, since a shift by the full width is undefined.
int bits(quint32 word, int first, int count)
{
    return static_cast<int>((word >> first) & ((1U << count) - 1));
}

Colour colourOf(int stored)
{
    // Stored 0 to 7 mean the same as the first eight colours of the palette, so both 2 and 10
    // become colour 3. From 64 on the colour is automatic, which is 0 here.
    if (stored <= paletteOffset)
        return stored + 1;
    return stored < automaticLine ? stored - paletteOffset : 0;
}

// Returns 64 bits so that callers can shift the value high into a 32-bit field without touching
// the sign of an int.
qint64 storedColour(Colour colour, int automatic)
{
    return colour > 0 ? colour + paletteOffset : automatic;
}

Border borderOf(int line, int colour)
{
    // Without a line the stored colour is dropped, so borders that show nothing compare equal.
    return line == 0 ? Border() : Border{static_cast<Line>(line), colourOf(colour)};
}

qint64 storedLine(const Border& border)
{
    return static_cast<int>(border.line);
}

qint64 storedColour(const Border& border)
{
    return border.line == Line::None ? 0 : storedColour(border.colour, automaticLine);
}

Bytes fontRecord(const Font& font)
{
    constexpr int cyrillic = 204;
    // The flag bits are those readFont() takes apart; a font name is cut to 31 characters.
    return Bytes()
        .u16(qRound(font.size * twipsPerPoint))
        // Bold is both the first flag and the weight: readers go by either.
        .u16(font.bold | font.italic << 1 | font.struckOut << 3 | font.outline << 4 | font.shadow << 5)
        .u16(storedColour(font.colour, automaticText))
        .u16(font.bold ? 700 : 400)
        .u16(static_cast<int>(font.script))
        .u16(static_cast<int>(font.underline))
        .u16(cyrillic)
        .shortText(font.name.left(31));
}

} // namespace

void StyleReader::read(const Record& record)
{
    if (record.id() == Id::Font) {
        readFont(record.body());
    } else if (record.id() == Id::CellFormat) {
        readCellFormat(record.body());
    } else if (record.id() == Id::NumberFormat) {
        Cursor body = record.body();
        const int index = body.u16();
        const QString format = body.longText();
        // Any spelling of General is brought to the one in the built-in table, so the writer finds
        // it there as number 0.
        m_numberFormats[index] = format.compare("General", Qt::CaseInsensitive) == 0 ? "General" : format;
    }
}

const Font& StyleReader::font(int index) const
{
    requireSound(!m_fonts.empty());
    // Since index 4 is left out, index 5 is the font at place 4. An index past the end falls back
    // to the first font; only a workbook without fonts is refused.
    const int place = index > skippedFont ? index - 1 : index;
    return m_fonts[place < std::ssize(m_fonts) ? place : 0];
}

Style StyleReader::normal() const
{
    return {.font = font(0)};
}

void StyleReader::readFont(Cursor body)
{
    Font& font = m_fonts.emplace_back();
    // A size of zero or next to it is raised to one point.
    font.size = std::max(1.0, body.u16() / twipsPerPoint);
    const int flags = body.u16();
    font.italic = bits(flags, 1, 1);
    font.struckOut = bits(flags, 3, 1);
    font.outline = bits(flags, 4, 1);
    font.shadow = bits(flags, 5, 1);
    font.colour = colourOf(body.u16());
    // Boldness is taken from the weight alone: 400 is regular and 700 is bold, with the line drawn
    // at 600.
    font.bold = body.u16() >= 600;
    font.script = static_cast<Script>(body.u16());
    // One byte only. fontRecord() writes two, and the upper one falls into the three bytes skipped
    // next.
    font.underline = static_cast<Underline>(body.u8());
    font.name = body.skip(3).shortText();
}

void StyleReader::readCellFormat(Cursor body)
{
    // Formats of named styles are kept as well, because cells refer to a format by its place among
    // all of them.
    Style& style = m_styles.emplace_back();
    style.font = font(body.u16());
    const int format = body.u16();
    // A format from the workbook goes before a built-in one of the same number. If neither is
    // known, the style keeps its default.
    if (m_numberFormats.contains(format))
        style.numberFormat = m_numberFormats[format];
    else if (builtInNumberFormats().contains(format))
        style.numberFormat = builtInNumberFormats().at(format);
    const int type = body.u16();
    style.locked = bits(type, 0, 1);
    style.literal = bits(type, 3, 1);
    const quint32 alignment = body.u32();
    // The word holds several fields side by side. 0x20009, for example, gives horizontal 1, wrap
    // on and, from bit 16, an indent of 2.
    style.horizontal = static_cast<Horizontal>(bits(alignment, 0, 3));
    style.wrap = bits(alignment, 3, 1);
    style.vertical = static_cast<Vertical>(bits(alignment, 4, 3));
    style.rotation = bits(alignment, 8, 8);
    style.indent = bits(alignment, 16, 4);
    style.shrink = bits(alignment, 20, 1);
    // This word holds all four line kinds and the colours of left and right; the next one has the
    // colours of top and bottom and, in its upper six bits, the fill pattern.
    const quint32 lines = body.u32();
    const quint32 more = body.u32();
    style.left = borderOf(bits(lines, 0, 4), bits(lines, 16, 7));
    style.right = borderOf(bits(lines, 4, 4), bits(lines, 23, 7));
    style.top = borderOf(bits(lines, 8, 4), bits(more, 0, 7));
    style.bottom = borderOf(bits(lines, 12, 4), bits(more, 7, 7));
    const int colours = body.u16();
    // Pattern 0 is no fill, and its two colours are then ignored.
    if (const int pattern = bits(more, 26, 6))
        style.fill = {pattern, colourOf(bits(colours, 0, 7)), colourOf(bits(colours, 7, 7))};
}

// The first four fonts are all that of style 0, so places 0 to 3 are taken and the next new font
// gets index 5, past the one that does not exist. Style 0 is numbered at once and thus always has
// index 15, the first for cells.
StyleWriter::StyleWriter(const StylePool& pool)
    : m_pool(pool)
    , m_fonts(skippedFont, pool[0].font)
{
    indexOf(0);
}

int StyleWriter::indexOf(StyleId style)
{
    if (style >= std::ssize(m_indexes))
        m_indexes.resize(style + 1);
    // Zero can mean "no index yet" because real ones start at 15. The first new style after style
    // 0 gets 16, and asking again gives the same number.
    if (m_indexes[style] == 0) {
        m_indexes[style] = normalCellFormat + static_cast<int>(m_used.size());
        if (m_indexes[style] >= maxCellFormats)
            throw Error("В книге слишком много различных форматов ячеек.");
        m_used.push_back(style);
    }
    return m_indexes[style];
}

int StyleWriter::indexOf(const Font& font)
{
    if (!m_fonts.contains(font))
        m_fonts += font;
    // Equal fonts share the first place they are found at, so the font of style 0 gives 0 despite
    // its four copies.
    const auto place = static_cast<int>(m_fonts.indexOf(font));
    return place < skippedFont ? place : place + 1;
}

int StyleWriter::indexOfNumberFormat(const QString& format)
{
    for (const auto& [index, builtIn] : builtInNumberFormats()) {
        // A format such as "dd.mm.yyyy" therefore becomes one of the workbook's own, with number
        // 164 if it is the first.
        if (builtIn == format && !format.contains("yy")) // built-in dates change with the reader's locale
            return index;
    }
    if (!m_numberFormats.contains(format))
        m_numberFormats += format;
    return firstOwnNumberFormat + static_cast<int>(m_numberFormats.indexOf(format));
}

Bytes StyleWriter::cellFormat(const Style& style, int type)
{
    // Type 0 is a format for cells. The bits say that its own attributes count, not those of the
    // named style it is based on.
    const int ownAttributes = type == 0 ? 0xFC : 0;
    // Asking for the font and number format may add them to their lists, so this is more than a
    // conversion. The indent is clamped to its four bits: 20 becomes 15 and does not spill into
    // the shrink flag. The pattern is widened to 64 bits because its top bit would reach the sign
    // of an int.
    return Bytes()
        .u16(indexOf(style.font))
        .u16(indexOfNumberFormat(style.numberFormat))
        .u16(type | style.locked | style.literal << 3)
        .u8(static_cast<int>(style.horizontal) | style.wrap << 3 | static_cast<int>(style.vertical) << 4)
        .u8(style.rotation)
        .u8(std::clamp(style.indent, 0, 15) | style.shrink << 4)
        .u8(ownAttributes)
        .u32(storedLine(style.left) | storedLine(style.right) << 4 | storedLine(style.top) << 8
             | storedLine(style.bottom) << 12 | storedColour(style.left) << 16 | storedColour(style.right) << 23)
        .u32(storedColour(style.top) | storedColour(style.bottom) << 7 | qint64(style.fill.pattern) << 26)
        .u16(storedColour(style.fill.colour, automaticLine)
             | storedColour(style.fill.background, automaticBackground) << 7);
}

void StyleWriter::write(Records& records)
{
    constexpr int ofNamedStyle = 0xFFF4;
    Records cellFormats; // made first: they bring in the fonts and number formats that must stand before them
    // These fill the places of the named styles. Their number must equal normalCellFormat, or each
    // index given out by indexOf() would point to the wrong record.
    for (int index = 0; index < normalCellFormat; ++index)
        cellFormats.add(Id::CellFormat, cellFormat(m_pool[0], ofNamedStyle));
    // m_used has the order in which the indexes were given out, so record and index agree.
    for (const StyleId style : m_used)
        cellFormats.add(Id::CellFormat, cellFormat(m_pool[style], 0));

    // Readers number fonts by their order, so the four equal ones at the front are all written.
    for (const Font& font : std::as_const(m_fonts))
        records.add(Id::Font, fontRecord(font));
    for (int place = 0; place < m_numberFormats.size(); ++place)
        records.add(Id::NumberFormat,
                    Bytes().u16(firstOwnNumberFormat + place).longText(m_numberFormats[place].left(255)));
    // Added only now, behind the fonts and number formats, since StyleReader resolves both while
    // it reads a cell format.
    records.raw(cellFormats.view());
    records.add(Id::NamedStyle, Bytes().u16(0x8000).u8(0).u8(0xFF)); // the built-in normal style
}

} // namespace kelmgz::workbook::xls
