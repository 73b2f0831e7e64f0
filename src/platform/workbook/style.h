// How a cell looks. The values of the enumerations are those of the file format.
#pragma once

#include <QRgb>
#include <QString>

#include <array>
#include <deque>
#include <map>

namespace kelmgz::workbook {

/// A colour index of the workbook's palette, 1 to 56; 0 is the automatic colour.
using Colour = int;
using Palette = std::array<QRgb, 56>;
const Palette& standardPalette();

enum class Underline { None = 0, Single = 1, Double = 2, SingleAccounting = 0x21, DoubleAccounting = 0x22 };
enum class Script { Normal, Superscript, Subscript };
enum class Horizontal { General, Left, Centre, Right, Fill, Justify, CentreAcross, Distributed };
enum class Vertical { Top, Centre, Bottom, Justify, Distributed };
enum class Line { None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair };

struct Font {
    QString name = "Arial";
    double size = 10; ///< points
    bool bold = false;
    bool italic = false;
    bool struckOut = false;
    bool outline = false;
    bool shadow = false;
    Underline underline = Underline::None;
    Script script = Script::Normal;
    Colour colour = 0;

    auto key() const
    {
        return std::tie(size, bold, italic, struckOut, outline, shadow, underline, script, colour, name);
    }
    bool operator==(const Font&) const = default;
    bool operator<(const Font& other) const { return key() < other.key(); }
};

struct Border {
    Line line = Line::None;
    Colour colour = 0;
    // NOLINTNEXTLINE(modernize-use-nullptr): the checker takes the defaulted comparison for a literal 0
    auto operator<=>(const Border&) const = default;
};

struct Fill {
    int pattern = 0; ///< 0 none, 1 solid, higher ones hatched
    Colour colour = 0;
    Colour background = 0;

    /// No fill for the colour 0.
    static Fill solid(Colour colour) { return {colour > 0 ? 1 : 0, colour}; }
    // NOLINTNEXTLINE(modernize-use-nullptr): the checker takes the defaulted comparison for a literal 0
    auto operator<=>(const Fill&) const = default;
};

struct Style {
    Font font;
    QString numberFormat = "General";
    Horizontal horizontal = Horizontal::General;
    Vertical vertical = Vertical::Bottom;
    bool wrap = false;
    bool shrink = false;
    int rotation = 0; ///< 1 to 90 degrees up, 91 to 180 for 1 to 90 degrees down, 255 for stacked letters
    int indent = 0;
    Border left, right, top, bottom;
    Fill fill;
    bool locked = true;
    bool literal = false; ///< the text was entered behind an apostrophe: it is a text and nothing more

    void setBorders(Line line) { left = right = top = bottom = Border{line}; }
    auto key() const
    {
        return std::tie(horizontal, vertical, wrap, shrink, rotation, indent, left, right, top, bottom, fill, locked,
                        literal, numberFormat, font);
    }
    bool operator==(const Style&) const = default;
    bool operator<(const Style& other) const { return key() < other.key(); }
};

using StyleId = int;
/// Of a cell or a row that has no style of its own.
constexpr StyleId noStyle = -1;

/// Holds each different style of a workbook once. Style 0 is the workbook's normal one. References stay valid.
class StylePool {
public:
    explicit StylePool(const Style& normal) { add(normal); }

    StyleId add(const Style& style);
    const Style& operator[](StyleId id) const { return m_styles[id]; }
    /// Whether the style's number format shows a date or a time.
    bool showsDate(StyleId id) const { return m_showsDate[id]; }

private:
    std::deque<Style> m_styles;
    std::vector<bool> m_showsDate;
    std::map<Style, StyleId> m_ids;
};

} // namespace kelmgz::workbook
