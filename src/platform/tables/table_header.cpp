/*
 * Turns the header bytes of a table file into a Layout and back. readLayout() checks the fixed
 * first block, hands it out as a HeaderStart and walks the field descriptions after it, adding up
 * widths to place each field; descriptions that do not add up make the table Damaged. makeHeader()
 * goes the other way for a new table, leaving the write date and record count at zero.
 * afterWrite() fills those in on a copy, which the caller must write back to the file.
 */
#include "platform/tables/table_header.h"

#include "platform/tables/field_format.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace kelmgz {
namespace {

// Offsets in the first 32 bytes.
enum Header {
    Version = 0,
    LastWrite = 1,
    RecordCount = 4,
    HeaderSize = 8,
    RecordSize = 10,
    OurMark = 16,
    // Eight bytes, 20 to 27, between the four of the mark and the flags.
    ChangeCount = 20,
    Flags = 28,
    CodePageMark = 29,
};

// Offsets in the description of a field.
enum Description { Type = 11, Offset = 12, Width = 16, Decimals = 17, FieldFlags = 18, DescriptionSize = 32 };

constexpr QByteArrayView ourMark = "KGZ1";
constexpr char endOfFields = 0x0D;
constexpr int containerLinkSize = 263;
// With its closing zero a name fills the 11 bytes before Type.
constexpr int maxNameLength = 10;
constexpr char hasMemoFlag = 0x02;
constexpr char nullableFlag = 0x02;
constexpr char nullFlagsType = '0';
constexpr quint8 windowsMark = 0xC9;

// Where char is signed, a width of 200 would otherwise come out as -56, and version 0x83 would
// never match.
int byteAt(QByteArrayView bytes, int offset)
{
    return static_cast<quint8>(bytes[offset]);
}

Field describedField(QByteArrayView description, CodePage page)
{
    const char letter = description[Type];
    Field field{decode(description.first(qstrnlen(description.data(), maxNameLength + 1)), page).trimmed(),
                QByteArrayView("CNILDMFBYT").contains(letter) ? static_cast<FieldType>(letter) : FieldType::Other,
                byteAt(description, Width), byteAt(description, Decimals)};
    if (field.valueType() != Value::Type::Number)
        field.decimals = 0;
    return field;
}

/// Throws Error with the reason when the descriptions make no layout.
Layout describedLayout(const HeaderStart& start, QByteArrayView descriptions, const QString& path)
{
    const CodePage page =
        start.codePageMark() == 0x65 || start.codePageMark() == 0x26 ? CodePage::Dos866 : CodePage::Windows1251;
    Fields fields;
    std::vector<FieldPlace> places;
    // Byte 0 of a record is its deletion mark, so the first field starts at 1.
    int offset = 1;
    int nullBits = 0;
    int nullFlagsOffset = 0;
    int nullFlagsWidth = 0;
    for (; descriptions.size() >= DescriptionSize && descriptions.front() != endOfFields;
         descriptions = descriptions.sliced(DescriptionSize)) {
        const Field field = describedField(descriptions, page);
        if (!hasValidWidth(field))
            throw Error("Недопустимый размер поля.");
        // The null flags are no field for callers, but their width still counts towards the
        // offsets and the record size.
        if (descriptions[Type] == nullFlagsType) {
            nullFlagsOffset = offset;
            nullFlagsWidth = field.width;
        } else {
            // This bit comes before the field's own null bit: after a 'V' field that is not
            // nullable, which takes bit 0, the next nullable field gets bit 1.
            nullBits += descriptions[Type] == 'V' || descriptions[Type] == 'Q'; // their "is shorter" bit
            fields << field;
            places.push_back({offset, descriptions[FieldFlags] & nullableFlag ? nullBits++ : -1});
        }
        offset += field.width;
    }
    // The loop also stops when fewer than 32 bytes are left, so the end mark has to be checked
    // here; it may be the very last byte of the header.
    if (fields.isEmpty() || offset != start.recordSize() || !descriptions.startsWith(endOfFields))
        throw Error("Описание полей не соответствует длине записи.");
    // Turns a bit within the null flags into one counted from the start of the record: bit 3 of
    // flags at offset 20 becomes 163. This waits for the loop to end, as the flags may follow the
    // fields they serve. A bit beyond the flags' width, or without any flags, becomes -1.
    for (FieldPlace& place : places)
        place.nullBit =
            place.nullBit >= 0 && place.nullBit < nullFlagsWidth * 8 ? place.nullBit + nullFlagsOffset * 8 : -1;
    return {fields, places, offset, page, path};
}

QByteArray describe(const Field& field, int offset)
{
    const QByteArray name = encode(field.name.toUpper());
    if (name.size() > maxNameLength || field.width > 255 || field.type == FieldType::Other)
        throw Error(QString("Поле %1 нельзя записать в таблицу: недопустимы имя, тип или размер.").arg(field.name));
    // The name is at most 10 bytes here, so padding gives exactly 32 bytes and leaves a zero after
    // the name.
    QByteArray description = name.leftJustified(DescriptionSize, '\0');
    description[Type] = static_cast<char>(field.type);
    qToLittleEndian<quint32>(offset, description.data() + Offset);
    description[Width] = static_cast<char>(field.width);
    description[Decimals] = static_cast<char>(field.decimals);
    return description;
}

} // namespace

// The bytes must hold the whole first block, as the accessors read at fixed offsets without
// checking the length.
HeaderStart::HeaderStart(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
}

bool HeaderStart::isDbase3() const
{
    return byteAt(m_bytes, Version) == 0x03 || byteAt(m_bytes, Version) == 0x83;
}

qint64 HeaderStart::recordCount() const
{
    return qFromLittleEndian<quint32>(m_bytes.constData() + RecordCount);
}

int HeaderStart::headerSize() const
{
    return qFromLittleEndian<quint16>(m_bytes.constData() + HeaderSize);
}

int HeaderStart::recordSize() const
{
    return qFromLittleEndian<quint16>(m_bytes.constData() + RecordSize);
}

int HeaderStart::codePageMark() const
{
    return byteAt(m_bytes, CodePageMark);
}

// Zero stands for a table without our mark; afterWrite() then leaves these bytes alone, as they
// may mean something else there.
quint64 HeaderStart::changeCount() const
{
    const bool ours = QByteArrayView(m_bytes).sliced(OurMark).startsWith(ourMark);
    return ours ? qFromLittleEndian<quint64>(m_bytes.constData() + ChangeCount) : 0;
}

HeaderStart HeaderStart::afterWrite(int recordCount) const
{
    QByteArray bytes = m_bytes;
    const QDate today = QDate::currentDate();
    // The year is one byte: 2025 is stored as 125 in dBASE III and as 25 in the other formats.
    bytes[LastWrite] = static_cast<char>(isDbase3() ? today.year() - 1900 : today.year() % 100);
    bytes[LastWrite + 1] = static_cast<char>(today.month());
    bytes[LastWrite + 2] = static_cast<char>(today.day());
    qToLittleEndian<quint32>(recordCount, bytes.data() + RecordCount);
    if (changeCount() != 0)
        qToLittleEndian<quint64>(changeCount() + 1, bytes.data() + ChangeCount);
    return HeaderStart(bytes);
}

Layout readLayout(const File& file, qint64 size, HeaderStart& start)
{
    // The largest header of 255 fields comes in the one read that every opening makes of it; of a smaller file, as
    // much as it holds, so that no read has to find its end.
    constexpr int largestHeader = HeaderStart::size + 255 * 32 + 1 + 263;
    if (size < HeaderStart::size)
        throw FileError(FileError::Kind::Damaged, file.path(), "Файл обрывается раньше времени.");
    QByteArray header = file.read(0, std::min<qint64>(size, largestHeader));
    start = HeaderStart(header.first(HeaderStart::size));
    if (!QByteArrayView("\x03\x83\x30\x31\x32\xF5").contains(start.bytes()[Version])
        || start.headerSize() <= HeaderStart::size)
        throw FileError(FileError::Kind::Damaged, file.path(), "Это не таблица.");
    // Needed only when the header is longer than the first read, which stops at 8456 bytes.
    if (header.size() < start.headerSize())
        header += file.read(header.size(), start.headerSize() - header.size());
    // The first read may run on into the records; only what the header size covers is parsed.
    const QByteArray descriptions = header.sliced(HeaderStart::size, start.headerSize() - HeaderStart::size);
    try {
        return describedLayout(start, descriptions, file.path());
    } catch (const Error& error) {
        throw FileError(FileError::Kind::Damaged, file.path(), error.message());
    }
}

QByteArray makeHeader(const Layout& layout)
{
    // The record size is stored in two bytes, hence 0xFFFF. Even with 255 fields the header is
    // 8456 bytes, which fits its own two-byte size.
    if (layout.count() == 0 || layout.count() > 255 || layout.recordSize() > 0xFFFF)
        throw Error("В таблице должно быть от 1 до 255 полей общей длиной не более 65535 знаков.");
    QByteArray header(HeaderStart::size, '\0');
    for (int index = 0; index < layout.count(); ++index)
        header += describe(layout.field(index), layout.place(index).offset);
    header.append(endOfFields).append(containerLinkSize, '\0');

    header[Version] = 0x30;
    // Taken only after the descriptions, end mark and link area have been appended, as it must
    // cover them all.
    qToLittleEndian<quint16>(header.size(), header.data() + HeaderSize);
    qToLittleEndian<quint16>(layout.recordSize(), header.data() + RecordSize);
    header.replace(OurMark, ourMark.size(), ourMark);
    // A random start keeps the index of a replaced table from passing for this one's.
    qToLittleEndian<quint64>((QRandomGenerator::system()->generate64() >> 1) | 1, header.data() + ChangeCount);
    header[Flags] = layout.memoFields().empty() ? '\0' : hasMemoFlag;
    header[CodePageMark] = static_cast<char>(windowsMark);
    return header;
}

} // namespace kelmgz
