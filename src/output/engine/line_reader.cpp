/*
 * Hands out a stored text line by line, each call shortening what is left. Str_Get_String returns
 * a short rest whole and otherwise cuts at a blank or hyphen or, on request, inside a word by its
 * vowels. Every path takes something off, so repeated calls use the text up.
 */
#include "output/engine/line_reader.h"

namespace kelmgz::output {
namespace {

constexpr QStringView vowels = u"ауоыиэяюёе";

/// Whether any of the characters occurs in the text.
bool Str_In_List(QStringView text, QStringView characters)
{
    return std::ranges::any_of(text, [&](QChar character) { return characters.contains(character); });
}

bool mayBreakBetween(QStringView left, QStringView rest)
{
    if (Str_In_List(left.right(1), u"-.,:;!'\""))
        return true;
    // Both parts need a vowel, the left one by the caller's loop, and the right one must not begin
    // with a vowel or one of these letters.
    return !left.contains('-') && Str_In_List(rest, vowels) && !Str_In_List(rest.left(1), vowels)
           && !Str_In_List(rest.left(1), u"йыъь-");
}

} // namespace

void LineReader::Str_Set_String(const QString& text)
{
    m_str_string = QString(text).replace('\r', ' ').replace('\n', ' ');
}

QString LineReader::Str_Get_String(int size, Hyphenate hyphenate, int minimumPart)
{
    if (size <= 3 || m_str_string.size() <= size)
        return std::exchange(m_str_string, {});
    return hyphenate == Hyphenate::Yes ? hyphenatedLine(size, minimumPart) : plainLine(size);
}

QString LineReader::take(qsizetype length)
{
    QString line = m_str_string.left(length);
    m_str_string = m_str_string.mid(length).trimmed();
    return line;
}

QString LineReader::plainLine(int size)
{
    const qsizetype place = std::max(m_str_string.lastIndexOf(' ', size), m_str_string.lastIndexOf('-', size));
    // Without a blank or hyphen to cut at, "abcdefgh" with size 5 gives "abcd~" and leaves "efgh".
    return place > 0 ? take(place + 1).trimmed() : take(size - 1) + '~';
}

QString LineReader::hyphenatedLine(int size, int minimumPart)
{
    const qsizetype wordStart = m_str_string.lastIndexOf(' ', size) + 1;
    if (wordStart > 0 && size - wordStart <= minimumPart)
        return take(wordStart - 1);

    const QString word = m_str_string.left(size + 10).mid(wordStart).section(' ', 0, 0).toLower();
    // Tries the longest part first: "новая программа" with size 10 gives "новая прог-" and leaves
    // "рамма".
    for (qsizetype length = size - wordStart; length >= minimumPart && Str_In_List(word.left(length), vowels);
         --length) {
        if (mayBreakBetween(word.left(length), word.mid(length))) {
            const QString line = take(wordStart + length);
            return line.endsWith('-') ? line : line + '-';
        }
    }
    // An unbreakable first word must still give way, or the text would never end.
    return wordStart > 0 ? take(wordStart) : plainLine(size);
}

} // namespace kelmgz::output
