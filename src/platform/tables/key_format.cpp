/*
 * Turns the sort fields of a row into a fixed number of bytes that memcmp orders, and builds,
 * searches and merges flat arrays of such entries. The constructor settles the size of each part;
 * appendKey() then writes the parts both for stored entries and for search prefixes, so the two
 * can be compared directly. entriesWithPrefix() needs an array already in bytewise order, and so
 * does EntryOverrides::appliedTo(), which weaves changed entries into it.
 */
#include "platform/tables/key_format.h"

#include "platform/tables/field_format.h"
#include "platform/tables/row_access.h"

#include <QtEndian>

#include <numeric>

namespace kelmgz {
namespace {

constexpr int sortedMemoLength = 254;

// appendPart() and values() have to scale alike, so both ask here. With 4 decimals 12.5 becomes
// 125000 units.
int decimalsOf(const Field& field)
{
    return field.type == FieldType::Currency || field.type == FieldType::Double ? 4 : field.decimals;
}

int keySizeOf(const Field& field)
{
    // A number kept as text has at most width + decimals digits in units, and 18 digits still fit
    // in 8 signed bytes. Width 10 with 2 decimals gives 12 and takes 8 bytes; width 16 with 4
    // gives 20 and takes 16.
    switch (field.valueType()) {
    case Value::Type::Number:
        return field.type == FieldType::Double || field.type == FieldType::Currency || field.width + field.decimals > 18
                   ? 16
                   : 8;
    case Value::Type::Text:
        return field.type == FieldType::Memo ? sortedMemoLength : field.width;
    default:
        return field.width;
    }
}

/// Big-endian with the sign bit turned, so that bytes compare like numbers.
void appendOrdered(QByteArray& bytes, __int128 number, int size)
{
    // Shown in two bytes, 5 becomes 80 05 and -1 becomes 7F FF, so the negative number comes
    // first.
    for (int byte = size - 1; byte >= 0; --byte)
        bytes += static_cast<char>((number >> byte * 8) ^ (byte == size - 1 ? 0x80 : 0));
}

__int128 orderedNumber(QByteArrayView bytes)
{
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): the first byte carries the sign and is widened with it
    __int128 number = static_cast<signed char>(bytes.front() ^ 0x80);
    // 7F FF starts as -1 once the sign bit is turned back, and -1 * 256 + 255 is -1 again.
    for (const char byte : bytes.sliced(1))
        number = number * 256 + static_cast<quint8>(byte);
    return number;
}

// Has to append exactly `size` bytes, as appendKey() counts back that far to invert a part.
void appendPart(QByteArray& bytes, const Row& row, int index, int size)
{
    const Field& field = row.layout().field(index);
    if (field.valueType() == Value::Type::Number) {
        appendOrdered(bytes, row.number(index).toUnits(decimalsOf(field)), size);
    } else if (field.type == FieldType::DateTime) {
        appendOrdered(bytes, row.value(index).dateTime().toMSecsSinceEpoch(), size);
    } else if (field.type == FieldType::Logical) {
        bytes += row.logical(index) ? 'T' : 'F';
    } else if (field.type == FieldType::Memo) {
        // Cut or padded to the fixed size, so memos that agree in their first 254 bytes get the
        // same key.
        bytes += row.bytes(index).leftJustified(size, ' ', true);
    } else if (field.type == FieldType::Date && RowAccess::raw(row, index) == QByteArrayView("00000000")) {
        // A date stored as zeros gets the key of a blank one, so the two sort and match together.
        bytes += blankField(field);
    } else {
        bytes.append(RowAccess::raw(row, index));
        std::replace(bytes.end() - size, bytes.end(), '\0', ' ');
    }
}

} // namespace

KeyFormat::KeyFormat(Layout layout, const QList<SortField>& fields)
    : m_layout(std::move(layout))
{
    // Parts keep the order of `fields`: an earlier part outweighs all later ones in a bytewise
    // comparison.
    for (const SortField& field : fields) {
        const int index = m_layout.indexOf(field.name);
        m_parts.push_back({index, keySizeOf(m_layout.field(index)), field.descending});
        m_keySize += m_parts.back().size;
    }
}

int KeyFormat::prefixSize(int fieldCount) const
{
    // prefix() relies on this check before it indexes m_parts by the caller's number of values.
    if (fieldCount > std::ssize(m_parts))
        throw Error(QString("В ключе таблицы %1 меньше полей, чем требует поиск.").arg(m_layout.origin()));
    return std::accumulate(m_parts.begin(), m_parts.begin() + fieldCount, 0,
                           [](int size, const Part& part) { return size + part.size; });
}

QByteArray KeyFormat::signature() const
{
    QByteArray text;
    for (const Part& part : m_parts)
        text += QByteArray::number(m_layout.place(part.field).offset) + ':' + QByteArray::number(part.size) + ',';
    return text;
}

void KeyFormat::appendKey(QByteArray& bytes, const Row& row, int fieldCount) const
{
    // Inverting the bytes just appended reverses their order: 'A' and 'B', 41 and 42, become BE
    // and BD, so 'B' comes first.
    for (const Part& part : std::span(m_parts).first(fieldCount)) {
        appendPart(bytes, row, part.field, part.size);
        if (part.descending)
            std::for_each(bytes.end() - part.size, bytes.end(), [](char& byte) { byte = static_cast<char>(~byte); });
    }
}

void KeyFormat::appendEntry(QByteArray& entries, const Row& row) const
{
    appendKey(entries, row, static_cast<int>(m_parts.size()));
    // The record number orders entries with equal keys, so it is big-endian too: record 258 gives
    // 00 00 01 02.
    char suffix[suffixSize];
    qToBigEndian<qint32>(row.recordNumber(), suffix);
    suffix[suffixSize - 1] = row.isDeleted();
    entries.append(suffix, suffixSize);
}

QByteArray KeyFormat::entry(const Row& row) const
{
    QByteArray bytes;
    bytes.reserve(entrySize());
    appendEntry(bytes, row);
    return bytes;
}

std::optional<QByteArray> KeyFormat::prefix(const Key& values) const
{
    const int count = static_cast<int>(values.size());
    QByteArray bytes;
    bytes.reserve(prefixSize(count));
    // The values go through a scratch row, so a prefix gets the same padding and encoding as a
    // stored entry. In a field with 2 decimals the row cannot hold 1.005, and the search returns
    // nothing, unlike an empty prefix, which matches every entry.
    Row row(m_layout);
    for (int index = 0; index < count; ++index) {
        const int field = m_parts[index].field;
        // A value that is too long matches nothing; one of the wrong type is a mistake that set() reports.
        if (values[index].type() == m_layout.field(field).valueType() && !row.fits(field, values[index]))
            return {};
        row.set(field, values[index]);
        // A number with more decimals than the field keeps matches no stored one.
        if (m_layout.field(field).valueType() == Value::Type::Number && row.number(field) != values[index].number())
            return {};
    }
    appendKey(bytes, row, count);
    return bytes;
}

Key KeyFormat::values(QByteArrayView entry, int fieldCount) const
{
    Key key;
    for (const Part& part : std::span(m_parts).first(fieldCount)) {
        const Field& field = m_layout.field(part.field);
        const QByteArrayView bytes = entry.first(part.size);
        if (field.valueType() == Value::Type::Number)
            key << Decimal::fromUnits(orderedNumber(bytes), decimalsOf(field));
        else if (field.type == FieldType::DateTime)
            key << QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(orderedNumber(bytes)));
        else
            key << decodeField(field, bytes, m_layout.codePage()).value_or(Value());
        entry = entry.sliced(part.size);
    }
    return key;
}

QByteArray KeyFormat::sorted(const QByteArray& entries) const
{
    const int size = entrySize();
    std::vector<const char*> order;
    order.reserve(entries.size() / size);
    for (qsizetype offset = 0; offset < entries.size(); offset += size)
        order.push_back(entries.constData() + offset);
    // Pointers are sorted and each entry is copied once, at the end. They point into `entries`,
    // which has to stay unchanged until then.
    std::ranges::sort(order, [size](const char* a, const char* b) { return std::memcmp(a, b, size) < 0; });
    QByteArray result;
    result.reserve(entries.size());
    for (const char* entry : order)
        result.append(entry, size);
    return result;
}

RecordNumber KeyFormat::recordOf(QByteArrayView entry)
{
    return qFromBigEndian<qint32>(entry.end() - suffixSize);
}

void EntryOverrides::put(const QByteArray& entry)
{
    // The record's former entry may have another key, and the set would then keep both.
    remove(KeyFormat::recordOf(entry));
    m_byRecord.insert(KeyFormat::recordOf(entry), entry);
    m_sorted.insert(entry);
}

void EntryOverrides::remove(RecordNumber number)
{
    // For a record without an override take() returns an empty array, which equals no entry, so
    // nothing is erased.
    m_sorted.erase(m_byRecord.take(number));
}

QByteArray EntryOverrides::appliedTo(const QByteArray& entries, const QByteArray& prefix) const
{
    if (m_sorted.empty())
        return entries;
    const qsizetype size = m_sorted.begin()->size();
    // A prefix sorts before everything that begins with it, so this is the first override that can
    // match.
    auto next = m_sorted.lower_bound(prefix);
    const auto nextMatches = [&] { return next != m_sorted.end() && next->startsWith(prefix); };
    QByteArray result;
    result.reserve(entries.size());
    // With entries A1 and C2 and the override B2, A1 stays, B2 goes in before C2, and C2 is
    // dropped because record 2 has an override. When a record's new key lacks the prefix, its old
    // entry is dropped and nothing takes its place.
    for (qsizetype offset = 0; offset < entries.size(); offset += size) {
        const QByteArrayView entry(entries.constData() + offset, size);
        while (nextMatches() && std::memcmp(next->constData(), entry.data(), size) < 0)
            result += *next++;
        if (!m_byRecord.contains(KeyFormat::recordOf(entry)))
            result.append(entry);
    }
    while (nextMatches())
        result += *next++;
    return result;
}

QByteArrayView entriesWithPrefix(QByteArrayView entries, int entrySize, QByteArrayView prefix)
{
    if (prefix.isEmpty())
        return entries;
    const qsizetype count = entries.size() / entrySize;
    const auto order = [&](qsizetype at) {
        return std::memcmp(entries.data() + at * entrySize, prefix.data(), prefix.size());
    };
    // Matching entries form one run. Prefix B in A1, B1, B2, C1 gives 1 and 3, a slice of two
    // entries.
    const qsizetype first = partitionPoint(count, [&](qsizetype at) { return order(at) < 0; });
    const qsizetype end = partitionPoint(count, [&](qsizetype at) { return order(at) <= 0; });
    return entries.sliced(first * entrySize, (end - first) * entrySize);
}

} // namespace kelmgz
