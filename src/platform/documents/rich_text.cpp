/*
 * Reads RTF into a QTextDocument and writes such a document back as RTF, keeping font, size, bold,
 * italic, text colour and paragraphs. Reading is one pass over the bytes: plain characters gather
 * in a buffer, and each brace or control word first sends them out in the format of the current
 * group, then changes the state. A stack of group states gives braces their scope, and the state's
 * destination decides whether text goes into the document, the font table, the colour table or
 * nowhere. Writing walks the blocks first and puts the tables in front afterwards. Both directions
 * use code page 1251, with Unicode escapes for the rest.
 */
#include "platform/documents/rich_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kelmgz {

namespace {

// RTF gives sizes in half points, so this is 12 points.
constexpr int defaultHalfPoints = 24;

/// What a group of RTF sets; an inner group starts as a copy of the outer one.
struct GroupState {
    int font = 0;
    int halfPoints = defaultHalfPoints;
    bool bold = false;
    bool italic = false;
    int colour = 0;
    int skipAfterUnicode = 1;
    enum class Destination { Text, Skip, Fonts, Colours } destination = Destination::Text;
};

// Keeps a reference to the bytes, which must therefore outlive the reader. Meant for one call of
// read(), as the position and the tables are not reset.
class RichTextReader {
public:
    RichTextReader(const QByteArray& rtf, QTextDocument& document)
        : m_rtf(rtf)
        , m_cursor(&document)
    {
        document.clear();
        m_cursor = QTextCursor(&document);
    }

    void read()
    {
        // The base state stays on the stack for the whole run, so state() has something to return
        // even outside all braces.
        m_groups.push_back({});
        while (m_position < m_rtf.size()) {
            const char c = m_rtf[m_position++];
            if (c == '{') {
                // The text before a brace belongs to the group that was current until then, so it
                // goes out before the stack changes.
                flush();
                m_groups.push_back(m_groups.back());
            } else if (c == '}') {
                flush();
                endGroup();
            } else if (c == '\\') {
                // Line breaks in the file are mere layout; paragraphs come from the control word
                // "par".
                controlWord();
            } else if (c != '\r' && c != '\n') {
                m_bytes.append(c);
            }
        }
        flush();
    }

private:
    GroupState& state() { return m_groups.back(); }

    void endGroup()
    {
        // Takes in a font whose name was not closed by a semicolon. Otherwise insert() has stored
        // it already and the name is empty.
        if (state().destination == GroupState::Destination::Fonts && !m_fontName.isEmpty())
            addFont();
        // A closing brace too many leaves the base state in place.
        if (m_groups.size() > 1)
            m_groups.pop_back();
    }

    void addFont()
    {
        // "Arial;" is stored as "Arial" under the number that the last "f" word in the table gave.
        m_fonts[m_fontNumber] = m_fontName.trimmed().chopped(m_fontName.trimmed().endsWith(';') ? 1 : 0);
        m_fontName.clear();
    }

    /// Text gathered in code page 1251 goes out in the format of the group.
    void flush()
    {
        if (m_bytes.isEmpty())
            return;
        QString text = QStringDecoder("windows-1251").decode(m_bytes);
        m_bytes.clear();
        insert(text);
    }

    void insert(const QString& text)
    {
        switch (state().destination) {
        case GroupState::Destination::Text:
            m_cursor.insertText(text, format());
            break;
        case GroupState::Destination::Fonts:
            m_fontName += text;
            if (m_fontName.contains(';'))
                addFont();
            break;
        case GroupState::Destination::Colours:
            // Each semicolon ends one entry, and black is the start of the next. In "{\colortbl
            // ;\red255\green0\blue0;}" the first semicolon makes entry 0 and the second makes
            // entry 1, so "cf1" is red.
            for (const QChar c : text) {
                if (c == ';') {
                    m_colours.append(m_colour);
                    m_colour = QColor(Qt::black);
                }
            }
            break;
        case GroupState::Destination::Skip:
            break;
        }
    }

    QTextCharFormat format()
    {
        QTextCharFormat format;
        const GroupState& group = state();
        // A font number that the table lacks leaves the family unset.
        if (m_fonts.contains(group.font))
            format.setFontFamilies({m_fonts.value(group.font)});
        format.setFontPointSize(group.halfPoints / 2.0);
        format.setFontWeight(group.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(group.italic);
        // Colour 0 is the automatic one, so it sets nothing, and neither does a number past the
        // table.
        if (group.colour > 0 && group.colour < m_colours.size())
            format.setForeground(m_colours[group.colour]);
        return format;
    }

    // Called with the position just behind the backslash. Escaped characters join the buffer
    // without a flush, so they stay in one run with the text around them; only real words flush.
    void controlWord()
    {
        if (m_position >= m_rtf.size())
            return;
        const char first = m_rtf[m_position];
        if (first == '\'') {
            m_bytes.append(char(m_rtf.mid(m_position + 1, 2).toInt(nullptr, 16)));
            // Passes the quote and two digits. In a file cut short this can go beyond the end,
            // which is why the loops test the position with "<".
            m_position += 3;
            return;
        }
        // The cast matters: isalpha() is undefined for negative values, and bytes from 128 up are
        // negative where char is signed.
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++m_position;
            if (first == '*')
                state().destination = GroupState::Destination::Skip;
            else if (first == '~')
                m_bytes.append('\xA0');
            else if (first == '\\' || first == '{' || first == '}')
                m_bytes.append(first);
            return;
        }
        QByteArray word;
        while (m_position < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_position])))
            word.append(m_rtf[m_position++]);
        QByteArray digits;
        if (m_position < m_rtf.size() && m_rtf[m_position] == '-')
            digits.append(m_rtf[m_position++]);
        while (m_position < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_position])))
            digits.append(m_rtf[m_position++]);
        // One space after a word only ends it and is not text: "\fs28 Text" gives the word "fs",
        // the number 28 and then "Text".
        if (m_position < m_rtf.size() && m_rtf[m_position] == ' ')
            ++m_position;
        // The word may change the format or the destination, so the text before it must go out
        // under the old state.
        flush();
        apply(word, digits.isEmpty() ? std::optional<int>() : digits.toInt());
    }

    void apply(const QByteArray& word, std::optional<int> parameter)
    {
        GroupState& group = state();
        // A switch without a number means on: "\b" gives 1 and "\b0" gives 0.
        const int value = parameter.value_or(1);
        if (word == "par") {
            if (group.destination == GroupState::Destination::Text)
                m_cursor.insertBlock();
        } else if (word == "line") {
            insert(QString(QChar::LineSeparator));
        } else if (word == "tab") {
            insert("\t");
        } else if (word == "b") {
            group.bold = value != 0;
        } else if (word == "i") {
            group.italic = value != 0;
        } else if (word == "f") {
            // Inside the font table the word numbers the entry being defined; elsewhere it picks a
            // font for the text.
            if (group.destination == GroupState::Destination::Fonts)
                m_fontNumber = value;
            else
                group.font = value;
        } else if (word == "fs") {
            group.halfPoints = value > 0 ? value : defaultHalfPoints;
        } else if (word == "cf") {
            group.colour = value;
        } else if (word == "plain") {
            group.bold = group.italic = false;
            group.colour = 0;
            group.halfPoints = defaultHalfPoints;
        } else if (word == "red" || word == "green" || word == "blue") {
            setColourPart(word, value);
        } else if (word == "uc") {
            group.skipAfterUnicode = value;
        } else if (word == "u") {
            // The number is a signed 16-bit one, so codes from 32768 up arrive negative: -3913 +
            // 65536 = 61623, which is U+F0B7.
            insert(QString(QChar(char16_t(value < 0 ? value + 65536 : value))));
            skipFallback(group.skipAfterUnicode);
        } else if (word == "fonttbl") {
            group.destination = GroupState::Destination::Fonts;
        } else if (word == "colortbl") {
            group.destination = GroupState::Destination::Colours;
            m_colour = QColor(Qt::black);
        } else if (isSkippedDestination(word)) {
            group.destination = GroupState::Destination::Skip;
        }
    }

    void setColourPart(const QByteArray& word, int parameter)
    {
        // A part outside 0 to 255 would be dropped with a warning; the nearest one is what the writer meant.
        const int value = std::clamp(parameter, 0, 255);
        if (word == "red")
            m_colour.setRed(value);
        else if (word == "green")
            m_colour.setGreen(value);
        else
            m_colour.setBlue(value);
    }

    /// After a Unicode character comes its stand-in for older readers: one character or one escape.
    void skipFallback(int count)
    {
        for (int skipped = 0; skipped < count && m_position < m_rtf.size(); ++skipped) {
            if (m_rtf[m_position] == '\\' && m_position + 1 < m_rtf.size() && m_rtf[m_position + 1] == '\'')
                m_position += 4;
            else if (m_rtf[m_position] == '{' || m_rtf[m_position] == '}')
                return;
            else
                ++m_position;
        }
    }

    // Inner groups copy the Skip destination from the outer one, so text nested in these is
    // dropped too, until the outer group closes.
    static bool isSkippedDestination(const QByteArray& word)
    {
        static const QList<QByteArray> skipped{"stylesheet", "info",      "pict",      "header",  "footer",
                                               "object",     "themedata", "listtable", "rsidtbl", "generator"};
        return skipped.contains(word);
    }

    const QByteArray& m_rtf;
    qsizetype m_position = 0;
    QTextCursor m_cursor;
    // Its last element is the current group.
    std::vector<GroupState> m_groups;
    // Text bytes not yet decoded; flush() empties it.
    QByteArray m_bytes;
    QMap<int, QString> m_fonts;
    int m_fontNumber = 0;
    QString m_fontName;
    QList<QColor> m_colours;
    QColor m_colour;
};

// Gives pure ASCII that the reader above turns back into the same text. The space after "tab" and
// "line" ends the word and is swallowed on reading.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    QStringEncoder encoder("windows-1251");
    for (const QChar c : text) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c.unicode());
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator || c == '\n') {
            out += "\\line ";
        } else if (c.unicode() < 128) {
            out += char(c.unicode());
        } else {
            const QByteArray encoded = encoder.encode(QString(c));
            if (encoded.size() == 1 && QStringDecoder("windows-1251").decode(encoded) == QString(c))
                out += "\\'" + QByteArray::number(uchar(encoded[0]), 16).rightJustified(2, '0');
            else
                out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        }
    }
    return out;
}

} // namespace

void readRichText(const QByteArray& rtf, QTextDocument& document)
{
    // Bytes that do not begin as RTF are taken as plain text in code page 1251. Either way the
    // document's former content is replaced.
    if (!rtf.trimmed().startsWith("{\\rtf")) {
        document.setPlainText(QStringDecoder("windows-1251").decode(rtf));
        return;
    }
    RichTextReader(rtf, document).read();
}

// Fonts and colours are collected while the body is built, because their tables must stand before
// the text yet are known only once every fragment has been seen.
QByteArray writeRichText(const QTextDocument& document)
{
    QStringList fonts;
    QList<QColor> colours;
    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += "\\pard\\sa120 "; // a little room after each paragraph, as word processors keep it
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QString family = format.fontFamilies().toStringList().value(0, document.defaultFont().family());
            if (!fonts.contains(family))
                fonts.append(family);
            int colour = 0;
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor value = format.foreground().color();
                if (!colours.contains(value))
                    colours.append(value);
                // One more than the index, as entry 0 of the table is the empty one for the
                // automatic colour. The first colour found is written as "cf1".
                colour = int(colours.indexOf(value)) + 1;
            }
            // The size is 0 when the format sets none in points; the document's default then
            // applies.
            const double points =
                format.fontPointSize() > 0 ? format.fontPointSize() : document.defaultFont().pointSizeF();
            // Each fragment gets a group of its own, so its bold, italic or colour ends with the
            // brace and need not be switched off. The space ends the last control word.
            body += "{\\f" + QByteArray::number(fonts.indexOf(family)) + "\\fs" + QByteArray::number(qRound(points * 2))
                    + (format.fontWeight() >= QFont::Bold ? "\\b" : "") + (format.fontItalic() ? "\\i" : "")
                    + (colour ? "\\cf" + QByteArray::number(colour) : "") + ' ' + escaped(fragment.fragment().text())
                    + '}';
        }
        // Written between paragraphs only. The reader starts a new block at each "par", so one
        // after the last block would add an empty paragraph.
        if (block.next().isValid())
            body += "\\par\n";
    }
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl";
    // The numbers are the positions in the list, the same that the body used for "f".
    for (qsizetype index = 0; index < fonts.size(); ++index)
        rtf += "{\\f" + QByteArray::number(index) + "\\fnil\\fcharset204 " + escaped(fonts[index]) + ";}";
    rtf += "}{\\colortbl ;";
    for (const QColor& colour : std::as_const(colours))
        rtf += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green()) + "\\blue"
               + QByteArray::number(colour.blue()) + ';';
    return rtf + "}\n" + body + "}";
}

} // namespace kelmgz
