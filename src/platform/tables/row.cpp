/*
 * Keeps a record as the bytes it has in the file, with the contents of its memos in a map beside
 * them, and decodes or encodes a field at each call. A read looks at the null flag first, then
 * takes a memo through memoBytes() or decodes the field's bytes; a write puts the encoded value in
 * place and clears the flag. A lent row borrows its bytes and memos, and copying it makes it
 * independent of the scan. RowCopier moves fields between layouts, as raw bytes where the formats
 * agree and through converted() and set() elsewhere.
 */
#include "platform/tables/row.h"

#include "platform/tables/field_format.h"
#include "platform/tables/memo_file.h"
#include "platform/values/dates.h"

#include <QDir>

namespace kelmgz {
namespace {

FileError garbled(const Row& row, int index)
{
    return {FileError::Kind::Damaged, row.layout().origin(),
            QString("Запись %1, поле %2.").arg(row.recordNumber()).arg(row.layout().field(index).name)};
}

Error refusal(const Field& field, const Value& value)
{
    const QString shown = value.toText().size() > 80 ? value.toText().left(80) + "..." : value.toText();
    const QString reason = value.type() == field.valueType() ? "не помещается в поле" : "не подходит по типу к полю";
    // One arg() call with all three fills the places in a single pass, so a "%2" inside the
    // refused text stays as it is.
    return Error(QString("Значение \"%1\" %2 %3.").arg(shown, reason, field.name));
}

/// The value in the type of another field where that loses nothing; else as it is, for the field to refuse.
Value converted(const Value& value, Value::Type type)
{
    if (value.type() == type)
        return value;
    if (value.isEmpty())
        return {};
    if (type == Value::Type::Text)
        return value.toText();
    if (type == Value::Type::Number && value.type() == Value::Type::Logical)
        return 1;
    // Only 1 turns into true: a 2 goes on unchanged, since a logical field could not give it back.
    if (type == Value::Type::Logical && value == Value(1))
        return true;
    if (value.type() != Value::Type::Text)
        return value;
    // A text of digits meant for a date may parse as a number too, so the wanted type is tested as
    // well and such a text goes on to parseDate().
    if (const auto number = Decimal::parse(value.text()); number && type == Value::Type::Number)
        return *number;
    if (const QDate date = parseDate(value.text()); date.isValid())
        return date;
    return value;
}

} // namespace

Row::Row(Layout layout)
    : m_layout(std::move(layout))
    , m_bytes(m_layout.blankRecord())
{
}

Row::Row(const Row& other)
    : m_layout(other.m_layout)
    , m_bytes(other.m_bytes)
    , m_number(other.m_number)
    , m_memos(other.m_memos)
{
    if (!other.m_lent)
        return;
    // The bytes taken over still point into the scan's buffer, which this row does not own;
    // detaching copies them.
    m_bytes.detach();
    // m_lent and m_memoFile keep their defaults in the copy, so it has no file to ask later and
    // every memo is read now.
    for (const int index : m_layout.memoFields()) {
        if (QByteArray memo = other.memoBytes(index); !memo.isEmpty())
            m_memos.insert(index, memo);
    }
}

Row& Row::operator=(const Row& other)
{
    // The copy is complete before anything is moved in, so a memo that cannot be read leaves this
    // row as it was.
    return *this = Row(other);
}

// The mark is byte 0 of the record, so the row needs a layout: a default-made one has no bytes. On
// a lent row the write detaches the bytes first and leaves the scan's buffer alone.
void Row::setDeleted(bool deleted)
{
    m_bytes[0] = deleted ? '*' : ' ';
}

QByteArrayView Row::raw(int index) const
{
    return {m_bytes.constData() + m_layout.place(index).offset, m_layout.field(index).width};
}

QByteArray Row::memoBytes(int index) const
{
    return m_lent ? m_memoFile->read(memoBlockIn(raw(index))) : m_memos.value(index);
}

bool Row::isNull(int index) const
{
    const int bit = m_layout.place(index).nullBit;
    // Null bits are counted from the start of the record: bit 803 is bit 3 of byte 100. A field
    // without one has a negative nullBit and is never null.
    return bit >= 0 && (m_bytes[bit / 8] >> bit % 8 & 1);
}

// Copies as many bytes as it is given without a look at the field's width, so the caller must
// bring a whole field of the same format.
void Row::setRaw(int index, QByteArrayView bytes)
{
    std::memcpy(m_bytes.data() + m_layout.place(index).offset, bytes.data(), bytes.size());
    markSet(index);
}

void Row::markSet(int index)
{
    if (const int bit = m_layout.place(index).nullBit; bit >= 0)
        m_bytes.data()[bit / 8] &= static_cast<char>(~(1 << bit % 8));
}

Value Row::value(const FieldRef& field) const
{
    const int index = field.in(m_layout);
    // The flag decides before the bytes are looked at, so those of a null field are never decoded.
    if (isNull(index))
        return {};
    if (m_layout.field(index).type == FieldType::Memo)
        return decode(memoBytes(index), m_layout.codePage());
    auto value = decodeField(m_layout.field(index), raw(index), m_layout.codePage());
    if (!value)
        throw garbled(*this, index);
    return std::move(*value);
}

TypeMismatch Row::mismatch(int index, const TypeMismatch& plain) const
{
    return plain.at(QDir::toNativeSeparators(m_layout.origin()), m_layout.field(index).name);
}

// The reads of Value know nothing of the table, so a mismatch is caught here and thrown again with
// the table's path and the field's name.
template <typename Result>
Result Row::typed(const FieldRef& field, Result (Value::*read)() const) const
{
    const int index = field.in(m_layout);
    const Value held = value(index);
    try {
        return (held.*read)();
    } catch (const TypeMismatch& plain) {
        throw mismatch(index, plain);
    }
}

QString Row::text(const FieldRef& field) const
{
    return typed(field, &Value::text);
}

QDate Row::date(const FieldRef& field) const
{
    return typed(field, &Value::date);
}

bool Row::logical(const FieldRef& field) const
{
    return typed(field, &Value::logical);
}

Decimal Row::number(const FieldRef& field) const
{
    const int index = field.in(m_layout);
    if (isNull(index))
        return {};
    const Field& described = m_layout.field(index);
    // A number is decoded without making a Value on the way; a field of another type goes through
    // typed(), which names it in the mismatch.
    if (described.valueType() != Value::Type::Number)
        return typed(index, &Value::number);
    const auto number = decodeNumber(described, raw(index));
    if (!number)
        throw garbled(*this, index);
    return *number;
}

QByteArray Row::bytes(const FieldRef& field) const
{
    const int index = field.in(m_layout);
    return m_layout.field(index).type == FieldType::Memo ? memoBytes(index) : raw(index).toByteArray();
}

QList<Value> Row::values(const QStringList& fields) const
{
    QList<Value> result;
    for (const QString& field : fields)
        result << value(field);
    return result;
}

Row& Row::set(const FieldRef& field, const Value& value)
{
    const int index = field.in(m_layout);
    const Field& described = m_layout.field(index);
    if (described.type == FieldType::Character && value.type() == Value::Type::Text) {
        // Straight into the record: every text of an import or a copy comes this way.
        char* target = m_bytes.data() + m_layout.place(index).offset;
        if (!encodeTextInto(described, value.text(), m_layout.codePage(), target))
            throw refusal(described, value);
        markSet(index);
        return *this;
    }
    // For a memo these bytes serve only as the test that the value is taken; its text goes to the
    // map through setMemoBytes().
    const auto bytes = encodeField(described, value, m_layout.codePage());
    if (!bytes)
        throw refusal(described, value);
    if (described.type == FieldType::Memo)
        return setMemoBytes(index, encode(value.text(), m_layout.codePage()));
    setRaw(index, *bytes);
    return *this;
}

Row& Row::setCut(const FieldRef& field, const QString& text)
{
    const Field& described = m_layout.field(field.in(m_layout));
    return set(field, described.type == FieldType::Character ? text.left(described.width) : text);
}

Row& Row::setMemoBytes(const FieldRef& field, const QByteArray& bytes)
{
    const int index = field.in(m_layout);
    // Other fields take the bytes as a text through set(), which comes back here for memos only,
    // so the two never call each other in a circle.
    if (m_layout.field(index).type != FieldType::Memo)
        return set(index, decode(bytes, m_layout.codePage()));
    setRaw(index, blankField(m_layout.field(index)));
    if (bytes.isEmpty())
        m_memos.remove(index);
    else
        m_memos.insert(index, bytes);
    return *this;
}

bool Row::fits(const FieldRef& field, const Value& value) const
{
    return encodeField(m_layout.field(field.in(m_layout)), value, m_layout.codePage()).has_value();
}

Row& Row::copyFrom(const Row& source)
{
    RowCopier(source.m_layout, m_layout).copy(source, *this);
    return *this;
}

void Row::blank()
{
    const bool deleted = isDeleted();
    m_bytes = m_layout.blankRecord();
    m_memos.clear();
    setDeleted(deleted);
}

bool Row::sameContent(const Row& other) const
{
    if (isDeleted() != other.isDeleted() || m_layout.count() != other.m_layout.count())
        return false;
    for (int index = 0; index < m_layout.count(); ++index) {
        // Equal bytes spare the decoding. Different bytes may still hold equal values, and a
        // memo's bytes in the record do not tell its contents, so those are compared as values.
        const bool sameBytes = m_layout.field(index).type != FieldType::Memo && raw(index) == other.raw(index)
                               && isNull(index) == other.isNull(index);
        if (!sameBytes && value(index) != other.value(index))
            return false;
    }
    return true;
}

RowCopier::RowCopier(const Layout& source, const Layout& target, const std::function<bool(const Field&)>& takes)
{
    for (int index = 0; index < target.count(); ++index) {
        const Field& field = target.field(index);
        // A target field that the source lacks gets no pair and keeps what it holds; `takes` is
        // asked only about fields that were found.
        if (const int found = source.find(field.name); found >= 0 && (!takes || takes(field)))
            m_pairs.push_back({found, index, source.field(found) == field && source.codePage() == target.codePage()});
    }
}

void RowCopier::copy(const Row& source, Row& target) const
{
    for (const Pair& pair : m_pairs) {
        const Field& field = target.m_layout.field(pair.target);
        // A null field takes the way through set() even in the same format: setRaw() would clear
        // the flag and turn the bytes under it into a value. The deletion mark and the record
        // number are not copied.
        if (!pair.sameFormat || source.isNull(pair.source))
            target.set(pair.target, converted(source.value(pair.source), field.valueType()));
        else if (field.type == FieldType::Memo)
            target.setMemoBytes(pair.target, source.memoBytes(pair.source));
        else
            target.setRaw(pair.target, source.raw(pair.source));
    }
}

} // namespace kelmgz
