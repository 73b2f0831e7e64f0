/*
 * Replaces font tags inside cell texts with fonts for the characters between them. applyFontTags
 * takes the cells one by one: StyledText spreads the cell's font and runs over single characters,
 * the tags change those fonts and are cut out, and store() joins equal neighbours into runs again.
 * Text and font list must keep the same length throughout, which is why both are shortened
 * together in remove().
 */
#include "output/engine/font_tags.h"

namespace kelmgz::output {
namespace {

using namespace workbook;
using FontChange = std::function<void(Font&)>;

// Sets both properties, so the later tag in fixedTags wins where two overlap: a <Ж> part inside
// <Кур> ends up bold and upright.
FontChange weightAndSlant(bool bold, bool italic)
{
    return [=](Font& font) {
        font.bold = bold;
        font.italic = italic;
    };
}

FontChange underlined(Underline underline)
{
    return [=](Font& font) { font.underline = underline; };
}

/// In the order in which they are applied, after the size.
const std::vector<std::pair<QString, FontChange>>& fixedTags()
{
    static const std::vector<std::pair<QString, FontChange>> tags{{"<Об>", weightAndSlant(false, false)},
                                                                  {"<Кур>", weightAndSlant(false, true)},
                                                                  {"<Ж>", weightAndSlant(true, false)},
                                                                  {"<ЖКур>", weightAndSlant(true, true)},
                                                                  {"<Зач>", [](Font& font) { font.struckOut = true; }},
                                                                  {"<Под0>", underlined(Underline::None)},
                                                                  {"<Под1>", underlined(Underline::Single)},
                                                                  {"<Под2>", underlined(Underline::Double)},
                                                                  {"<Под3>", underlined(Underline::SingleAccounting)},
                                                                  {"<Под4>", underlined(Underline::DoubleAccounting)}};
    return tags;
}

/// A cell's text with the font of each character.
class StyledText {
public:
    StyledText(const Cell& cell, const Font& cellFont)
        : m_text(*cell.text())
        , m_fonts(m_text.size(), cellFont)
    {
        // Each run fills to the end of the text and the next one overwrites its tail, so the runs
        // must come in ascending order of their starts.
        for (const TextRun& run : cell.runs() ? *cell.runs() : TextRuns())
            std::fill(m_fonts.begin() + std::min<qsizetype>(run.start, m_fonts.size()), m_fonts.end(), run.font);
    }

    const QString& text() const { return m_text; }

    // Ends because each round removes at least the opening tag.
    void applyAll(const QString& tag, const FontChange& change)
    {
        while (m_text.contains(tag))
            applyFirst(tag, change);
    }

    // The tag must occur in the text, which both callers check first. In "ab<Ж>cd</Ж>ef" the tag
    // starts at 2 and its closing at 7: characters 2 to 6 become bold, and after both cuts
    // "abcdef" has "cd" in bold.
    void applyFirst(const QString& tag, const FontChange& change)
    {
        // For a size the closing tag repeats the number, since the whole opening tag is passed in.
        const QString closing = "</" + tag.sliced(1);
        const qsizetype start = m_text.indexOf(tag);
        const qsizetype end = m_text.indexOf(closing, start + tag.size());
        std::for_each(m_fonts.begin() + start, end < 0 ? m_fonts.end() : m_fonts.begin() + end, change);
        // The closing tag goes first; cutting the opening one would shift the position in `end`.
        if (end >= 0)
            remove(end, closing.size());
        remove(start, tag.size());
    }

    /// The cell takes the font of the first character, so that a uniform text needs no runs.
    void store(Sheet& sheet, Address cell) const
    {
        TextRuns runs;
        // A run starts where the font changes: "abcdef" with "cd" in bold gets runs at 2 and 4.
        for (int place = 1; place < m_fonts.size(); ++place) {
            if (m_fonts[place] != m_fonts[place - 1])
                runs.push_back({place, m_fonts[place]});
        }
        sheet.setRichText(cell.row, cell.column, m_text, runs);
        sheet.restyle({cell.row, cell.column}, [&](Style& style) {
            // A cell that held nothing but tags has no characters left and keeps its font.
            style.font = m_fonts.value(0, style.font);
            style.literal |= m_text.startsWith('<'); // taking tags away must not make a table tag for a later pass
        });
    }

private:
    void remove(qsizetype start, qsizetype length)
    {
        m_text.remove(start, length);
        m_fonts.remove(start, length);
    }

    QString m_text;
    QList<Font> m_fonts;
};

void applySizeTags(StyledText& styled)
{
    static const QRegularExpression sizeTag("<ШрРазмер=([^>]*)>");
    for (auto match = sizeTag.match(styled.text()); match.hasMatch(); match = sizeTag.match(styled.text())) {
        // A decimal comma is accepted, so "10,5" gives 10.5. Words give 0, and a value outside 1
        // to 409 leaves the size alone, but the tag is still removed and the loop moves on.
        const double size = match.captured(1).replace(',', '.').toDouble();
        styled.applyFirst(match.captured(),
                          [&](Font& font) { font.size = size >= 1 && size <= 409 ? size : font.size; });
    }
}

} // namespace

void applyFontTags(Sheet& sheet)
{
    for (const Address cell : sheet.findTexts([](const QString& text) { return text.contains('<'); })) {
        StyledText styled(sheet.cell(cell.row, cell.column), sheet.style(cell.row, cell.column).font);
        applySizeTags(styled);
        for (const auto& [tag, change] : fixedTags())
            styled.applyAll(tag, change);
        // Cells with a plain "<", as in "a < b", are not written back.
        if (styled.text() != sheet.text(cell.row, cell.column))
            styled.store(sheet, cell);
    }
}

} // namespace kelmgz::output
