/*
 * Holds the values for the text tags of a template and puts them into sheets. The Set methods fill
 * numbered text and list slots and a series of named tags; expandTexts then replaces dates, slots,
 * named tags and lists, in that order, and can be run on several sheets because it changes none of
 * the stored values. Text that goes through writeData and looks like a table tag is marked as
 * literal, so that data cannot bring in a table.
 */
#include "output/engine/template_texts.h"

#include "output/amount_in_words.h"
#include "platform/workbook/number_format.h"

namespace kelmgz::output {
namespace {

using workbook::Address;
using workbook::Sheet;

/// Slots can hold each other's tags many times over; beyond this many replacements in one cell the rest stays text.
constexpr int replacementsPerCell = 2000;

const char* const m_amontharray[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                     "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
// The genitive forms, as they stand after a day: 5 марта.
const char* const m_amontharray_ok[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                        "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
// Starts with Monday, to match QDate::dayOfWeek() less one.
const char* const m_aweekarray[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};

bool looksLikeTableTag(const QString& text)
{
    return text.startsWith("<Table");
}

std::vector<Address> cellsWith(const Sheet& sheet, const QString& tag)
{
    return sheet.findTexts([&](const QString& text) { return text.contains(tag); });
}

// A cell that was a table tag before the replacement stays one, so slots can supply parts of its
// argument. In other cells a result that begins like a table tag becomes literal.
void rewriteCellsWith(Sheet& sheet, const QString& tag, const std::function<QString(QString)>& rewrite)
{
    for (const Address cell : cellsWith(sheet, tag)) {
        const QString text = sheet.text(cell.row, cell.column);
        if (looksLikeTableTag(text))
            sheet.setValue(cell.row, cell.column, rewrite(text));
        else
            writeData(sheet, cell, rewrite(text));
    }
}

/// The next words, each with a blank behind it, as long as they stay shorter than the limit; at least one.
QString takeWords(QStringList& words, qsizetype limit)
{
    QString piece;
    // With a limit of 10, "alpha beta" gives only "alpha ", as 6 + 4 is not below 10. A first word
    // longer than the limit is taken whole, so each call makes progress.
    while (!words.isEmpty() && (piece.isEmpty() || piece.size() + words.first().size() < limit))
        piece += words.takeFirst() + ' ';
    return piece;
}

} // namespace

TemplateTexts::TemplateTexts(int slotCount, QDate reportDate)
    : m_dcurdate(reportDate)
{
    SetMaxTEXT(slotCount);
}

// A null or a date with time still fills the slot, with an error text that shows up in the
// document; only a number outside the slots returns false.
bool TemplateTexts::SetText(int number, const Value& value, int decimals)
{
    if (number < 1 || number > m_atext.size())
        return false;
    QString text = value.type() == Value::Type::Number ? value.number().toString(decimals) : value.toText();
    if (value.isNull() || value.type() == Value::Type::DateTime)
        text = QString("Ошибка, тип данных ") + (value.isNull() ? 'X' : 'T');
    // Upper case comes first, so that a lower-case form of the slot's own tag is removed as well.
    m_atext[number - 1] = (m_text_upper ? text.toUpper() : text).remove(QString("<TEXT%1>").arg(number)).trimmed();
    return true;
}

// The width applies to all lists and is set even if the number is then refused. Values of 0 or
// less are ignored, because spreadList advances by this width.
bool TemplateTexts::SetList(int number, const Value& value, int charactersPerCell)
{
    if (charactersPerCell > 0)
        m_ilistsize = charactersPerCell;
    if (number < 1 || number > m_alist.size())
        return false;
    QString text = value.type() == Value::Type::Number ? value.number().toString(0) : value.toText();
    m_alist[number - 1] = text.remove(QString("<LIST%1>").arg(number)).trimmed();
    return true;
}

// Slots are only ever added, and those already filled keep their values. False means that there
// were enough.
bool TemplateTexts::SetMaxTEXT(int size)
{
    if (size <= m_atext.size())
        return false;
    m_atext.resize(size);
    m_alist.resize(size);
    return true;
}

// Entries are appended, not replaced. expandTexts works through them in order, so of two with the
// same name the first takes effect, and a value may contain the name of a later one.
bool TemplateTexts::Set_Teg_Param(const QString& name, const Value& value, const TagFormat& format)
{
    QString text;
    switch (value.type()) {
    case Value::Type::Text:
        text = value.text();
        break;
    case Value::Type::Number:
        text = value.number().toString(format.decimals);
        break;
    case Value::Type::Logical:
        text = value.logical() ? format.yes : format.no;
        break;
    case Value::Type::Date:
        text = GetDateStr(format.dateMask, value.date());
        break;
    case Value::Type::Null:
        text = "   <Ж>__NULL__</Ж>   ";
        break;
    case Value::Type::DateTime:
        return false;
    }
    m_alistteg.append({name, text});
    return true;
}

// Spreads a text over numbered tags. "addr#" from 1 to 3 with step 1 and length 10 sets addr,
// addr1, addr2 and addr3; "alpha beta gamma" puts one word into each of the first three and
// empties the last. Without a length the first tag takes the whole text.
bool TemplateTexts::Set_Teg_List_Param(const QString& name, const std::optional<TagSeries>& series, const Value& text,
                                       const TagFormat& format)
{
    if (name.isEmpty())
        return false;
    const QString firstName = QString(name).remove('#');
    if (!series || !name.contains('#') || text.type() != Value::Type::Text)
        return Set_Teg_Param(firstName, text, format);

    QStringList words = text.text().split(' ', Qt::SkipEmptyParts);
    const int step = std::max(series->nstep, 1);
    const int first = series->nstart - 1;
    // The first round runs even if the range is empty, so the unnumbered tag is set in any case.
    for (int number = first; number == first || number <= series->nfinish; number += step) {
        const bool isLast = number + step > series->nfinish;
        QString piece = number == first ? text.text() : QString();
        // The last tag takes all remaining words, so that none are lost.
        if (series->nstrleng > 0)
            piece = takeWords(words, isLast ? INT_MAX : series->nstrleng);
        Set_Teg_Param(number == first ? firstName : QString(name).replace('#', QString::number(number)), piece);
    }
    return true;
}

// Without a date the report date is used. An invalid date turns each placeholder into a blank;
// today then only stands in to keep the month and weekday indexes within their arrays. For 5 March
// 2024 the mask "d0 MM2 YY" gives "05 марта 2024".
QString TemplateTexts::GetDateStr(const QString& mask, std::optional<QDate> date) const
{
    const QDate given = date.value_or(m_dcurdate);
    const QDate day = given.isValid() ? given : QDate::currentDate();
    const auto month = [&](const char* const* names) {
        const QString name = names[day.month() - 1];
        return m_text_upper ? name.toUpper() : name;
    };
    const std::pair<const char*, QString> placeholders[] = {{"DD", m_aweekarray[day.dayOfWeek() - 1]},
                                                            {"dd", day.toString("d")},
                                                            {"d0", day.toString("dd")},
                                                            {"mm", day.toString("MM")},
                                                            {"MM1", month(m_amontharray)},
                                                            {"MM2", month(m_amontharray_ok)},
                                                            {"YY", day.toString("yyyy")},
                                                            {"yy", day.toString("yy")}};
    QString text = QString(mask).remove("<DATE>=");
    for (const auto& [placeholder, value] : placeholders)
        text.replace(placeholder, given.isValid() ? value : " ");
    return text;
}

// Zero or fewer decimals mean two. The result is padded on the left to 20 characters; a longer one
// is not cut.
QString TemplateTexts::cSetNumToStr(const Decimal& number, int decimals, const QString& point, const QString& separator)
{
    return workbook::groupedNumber(number, decimals > 0 ? decimals : 2, point.isEmpty() ? "," : point, separator)
        .rightJustified(20);
}

QString TemplateTexts::GetPropis(const Decimal& amount, ZeroKopecks zeroKopecks)
{
    // Rounding comes before the split, so that 1.999 becomes 2 roubles and 00 kopecks rather than
    // 1 and 100.
    const Decimal rounded = amount.rounded(2);
    const Decimal roubles = rounded.truncated();
    const qint64 kopecks = ((rounded - roubles).abs() * 100).toInteger();
    // The sign is taken from the rounded amount, since the roubles of -0.05 are 0 and have lost
    // it.
    QString words = rounded.sign() < 0 ? "Минус " + propis(-roubles).toLower() : propis(roubles);
    if (kopecks == 0 && zeroKopecks == ZeroKopecks::LeftOut)
        return words;
    return QString("%1 %2 копе%3")
        .arg(words)
        .arg(kopecks, 2, 10, QChar('0'))
        .arg(formAfter(kopecks, {"йка", "йки", "ек"}));
}

// Returns the old count and stores the next: at 4 with delta 0 it returns 4 and keeps 5. A given
// value replaces the count, and delta is then ignored.
int TemplateTexts::iGetCount(std::optional<int> value, int delta)
{
    return std::exchange(m_icount, value.value_or(m_icount + delta + 1));
}

void TemplateTexts::expandTexts(Sheet& sheet) const
{
    // The whole cell is the mask. Dates go before the slots, so that letters such as "dd" in a
    // slot's value are not taken for placeholders.
    rewriteCellsWith(sheet, "<DATE>=", [&](const QString& mask) { return GetDateStr(mask); });
    rewriteCellsWith(
        sheet, "<DATE1>=", [&](QString mask) { return GetDateStr(mask.remove("<DATE1>="), QDate::currentDate()); });
    rewriteCellsWith(sheet, "<TEXT", [&](const QString& text) {
        QList<int> open;
        int budget = replacementsPerCell;
        return _Cut_Teg(text, open, budget);
    });
    for (const auto& tag : m_alistteg) {
        // Each text contains the empty string, so an empty name would match every cell and be
        // inserted throughout its text.
        if (!tag.first.isEmpty())
            rewriteCellsWith(sheet, tag.first, [&](QString text) { return text.replace(tag.first, tag.second); });
    }
    for (const Address cell : cellsWith(sheet, "<LIST"))
        spreadList(sheet, cell);
}

// Expands slots within slots. `open` lists those being expanded: if slot 1 is "a<TEXT2>" and slot
// 2 is "b<TEXT1>", then <TEXT1> becomes "ab<TEXT1>" and stops there. The budget is shared by all
// levels of one cell. A tag without a valid slot number, even a bare "<TEXT", is replaced by
// nothing.
QString TemplateTexts::_Cut_Teg(const QString& text, QList<int>& open, int& budget) const
{
    static const QRegularExpression tag(R"(<TEXT(?: *(\d*)[^>]*>)?)");
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : tag.globalMatch(text)) {
        result += text.sliced(done, match.capturedStart() - done);
        done = match.capturedEnd();
        const int number = match.captured(1).toInt();
        if (open.contains(number) || --budget < 0) {
            result += match.captured();
            continue;
        }
        open.append(number);
        result += _Cut_Teg(m_atext.value(number - 1), open, budget);
        // Closed again, so that the same slot can be used a second time side by side.
        open.removeLast();
    }
    return result + text.sliced(done);
}

// Writes the first valid list of the cell into it and the cells to its right: 45 characters at a
// width of 20 fill three cells with 20, 20 and 5. Other text in the cell is dropped, and without a
// valid list number it ends up empty.
void TemplateTexts::spreadList(Sheet& sheet, Address cell) const
{
    static const QRegularExpression tag(R"(<LIST(\d+)>)");
    const QString text = sheet.text(cell.row, cell.column);
    if (!text.contains("<LIST")) // a list to its left has run over it
        return;
    sheet.setValue(cell.row, cell.column, {});
    for (const QRegularExpressionMatch& match : tag.globalMatch(text)) {
        const int number = match.captured(1).toInt();
        if (number < 1 || number > m_alist.size())
            continue;
        for (qsizetype place = 0; place < m_alist[number - 1].size(); place += m_ilistsize, ++cell.column)
            writeData(sheet, cell, m_alist[number - 1].mid(place, m_ilistsize));
        return;
    }
}

void writeData(Sheet& sheet, Address cell, const Value& value)
{
    const bool isText = value.type() == Value::Type::Text;
    // The pair goes first, or "\r\n" would turn into two line breaks.
    sheet.setValue(cell.row, cell.column, isText ? value.text().replace("\r\n", "\n").replace('\r', '\n') : value);
    if (isText && looksLikeTableTag(value.text()))
        sheet.restyle({cell.row, cell.column}, [](workbook::Style& style) { style.literal = true; });
}

} // namespace kelmgz::output
