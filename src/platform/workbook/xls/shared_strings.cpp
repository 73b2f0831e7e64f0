#include "platform/workbook/xls/shared_strings.h"

namespace kelmgz::workbook::xls {
namespace {

enum Flag { Wide = 1, Phonetic = 4, Rich = 8 };
constexpr int maxTextLength = 32767;
constexpr int runSize = 4;

Cell readString(Cursor& body, const StyleReader& styles)
{
    const int length = body.u16();
    const int flags = body.u8();
    const int runCount = flags & Rich ? body.u16() : 0;
    const qsizetype phoneticSize = flags & Phonetic ? body.u32() : 0;
    Cell cell;
    if (length > 0)
        cell.content = body.characters(length, flags & Wide);
    TextRuns runs;
    for (int count = 0; count < runCount; ++count) {
        const int start = body.u16();
        const Font& font = styles.font(body.u16());
        if (start < length && (runs.empty() || runs.back().start < start))
            runs.push_back({start, font});
    }
    if (!runs.empty())
        cell.detail = std::make_shared<Cell::Detail>(std::move(runs));
    body.skip(phoneticSize);
    return cell;
}

/// Fills the table's record and its continuations, which may be cut only at certain places.
class TableRecords {
public:
    explicit TableRecords(Records& records)
        : m_records(records)
    {
    }

    /// The body to add to, with room for `size` bytes.
    Bytes& room(qsizetype size)
    {
        if (m_body.size() + size > maxRecordSize)
            flush();
        return m_body;
    }

    void addCharacters(QStringView text)
    {
        while (true) {
            qsizetype length = std::min(text.size(), (maxRecordSize - m_body.size()) / 2);
            if (length < text.size() && length > 0 && text[length].isLowSurrogate())
                --length;
            m_body.characters(text.first(length));
            text = text.sliced(length);
            if (text.isEmpty())
                return;
            flush();
            m_body.u8(Wide);
        }
    }

    void flush()
    {
        m_records.add(std::exchange(m_id, Id::Continue), m_body);
        m_body.clear();
    }

private:
    Records& m_records;
    Id m_id = Id::SharedStrings;
    Bytes m_body;
};

} // namespace

std::vector<Cell> readSharedStrings(const Record& record, const StyleReader& styles)
{
    Cursor body = record.body();
    const quint32 count = body.skip(4).u32();
    std::vector<Cell> strings;
    while (strings.size() < count && body.remaining() > 0)
        strings.push_back(readString(body, styles));
    return strings;
}

SharedStringWriter::SharedStringWriter(StyleWriter& styles)
    : m_styles(styles)
{
}

int SharedStringWriter::indexOf(const Cell& cell)
{
    ++m_uses;
    const auto next = static_cast<int>(m_entries.size());
    const QString text = cell.text()->left(maxTextLength);
    Bytes runs;
    if (cell.runs()) {
        for (const TextRun& run : *cell.runs()) {
            if (run.start < text.size())
                runs.u16(run.start).u16(m_styles.indexOf(run.font));
        }
    } else if (int& known = m_plainNumbers[text]; known > 0) {
        return known - 1;
    } else {
        known = next + 1;
    }
    m_entries.push_back({text, runs});
    return next;
}

qsizetype SharedStringWriter::sizeBound() const
{
    qsizetype size = maxRecordSize;
    for (const Entry& entry : m_entries)
        size += 2 * entry.text.size() + entry.runs.size() + 8;
    return size;
}

void SharedStringWriter::write(Records& records) const
{
    constexpr int headAndFirstCharacter = 9;
    const qsizetype stringsPerBucket = std::max<qsizetype>(8, std::ssize(m_entries) / 128 + 1);
    Bytes index = Bytes().u16(stringsPerBucket);
    TableRecords table(records);
    table.room(8).u32(m_uses).u32(std::ssize(m_entries));
    for (qsizetype number = 0; const Entry& entry : m_entries) {
        Bytes& body = table.room(headAndFirstCharacter);
        if (number++ % stringsPerBucket == 0)
            index.u32(records.size() + 4 + body.size()).u32(4 + body.size());
        body.u16(entry.text.size()).u8(entry.runs.isEmpty() ? Wide : Wide | Rich);
        if (!entry.runs.isEmpty())
            body.u16(entry.runs.size() / runSize);
        table.addCharacters(entry.text);
        for (qsizetype place = 0; place < entry.runs.size(); place += runSize)
            table.room(runSize).raw(entry.runs.sliced(place, runSize));
    }
    table.flush();
    records.add(Id::StringIndex, index);
}

} // namespace kelmgz::workbook::xls
