/*
 * Describes how a table's fields lie in a record, whether the fields are given in code or come
 * with places already read from a file. Both ways end in completed(), which normalizes and indexes
 * the names and prepares a blank record. The result is constant and shared by all copies of a
 * layout.
 */
#include "platform/tables/layout.h"

#include "platform/tables/field_format.h"
#include "platform/values/error.h"

namespace kelmgz {

Value::Type Field::valueType() const
{
    switch (type) {
    case FieldType::Character:
    case FieldType::Memo:
        return Value::Type::Text;
    case FieldType::Logical:
        return Value::Type::Logical;
    case FieldType::Date:
        return Value::Type::Date;
    case FieldType::DateTime:
        return Value::Type::DateTime;
    // Null keeps a field of unknown type out of the default branch, which takes all the rest for
    // numbers.
    case FieldType::Other:
        return Value::Type::Null;
    default:
        return Value::Type::Number;
    }
}

Layout::Layout()
{
    static const auto none = completed({});
    m_data = none;
}

Layout::Layout(const Fields& fields)
{
    Data data;
    for (Field field : fields) {
        if (field.type == FieldType::Memo)
            field.width = 4; // older tables have 10, the format that we write does not
        if (!hasValidWidth(field))
            throw Error(QString("Недопустимый размер поля %1.").arg(field.name));
        data.fields << field;
        // Byte 0 of a record is the deletion mark, so places start at 1: widths 10 and 8 get
        // offsets 1 and 11, and the record takes 19 bytes.
        data.places.push_back({data.recordSize});
        data.recordSize += field.width;
    }
    m_data = completed(std::move(data));
}

Layout::Layout(std::initializer_list<Field> fields)
    : Layout(Fields(fields))
{
}

// `places` needs an element for each field, in the same order, and `recordSize` has to be at least
// 1, as completed() relies on both.
Layout::Layout(Fields fields, std::vector<FieldPlace> places, int recordSize, CodePage codePage, QString origin)
    : m_data(completed({std::move(fields), std::move(places), recordSize, codePage, std::move(origin)}))
{
}

std::shared_ptr<const Layout::Data> Layout::completed(Data data)
{
    data.blankRecord = QByteArray(data.recordSize, '\0');
    data.blankRecord[0] = ' ';
    for (int index = 0; index < data.fields.size(); ++index) {
        Field& field = data.fields[index];
        // Lowered before the check, so that "Name" and "NAME" count as a repetition.
        field.name = field.name.toLower();
        if (field.name.isEmpty() || data.indexes.contains(field.name))
            throw Error(QString("Имя поля \"%1\" пусто или повторяется.").arg(field.name));
        data.indexes.insert(field.name, index);
        if (field.type == FieldType::Memo)
            data.memoFields.push_back(index);
        // The blank value has to be exactly as wide as the field, or the bytes after it would
        // shift.
        data.blankRecord.replace(data.places[index].offset, field.width, blankField(field));
    }
    return std::make_shared<const Data>(std::move(data));
}

QStringList Layout::names() const
{
    QStringList result;
    for (const Field& field : fields())
        result << field.name;
    return result;
}

int Layout::find(const QString& name) const
{
    // The exact name is tried first, which spares a lower-case name the conversion.
    const int index = m_data->indexes.value(name, -1);
    return index >= 0 ? index : m_data->indexes.value(name.toLower(), -1);
}

int Layout::indexOf(const QString& name) const
{
    const int index = find(name);
    // An empty origin would leave two spaces in the message, hence the replacement.
    if (index < 0)
        throw Error(QString("В таблице %1 нет поля %2.").arg(origin(), name).replace("  ", " "));
    return index;
}

bool Layout::operator==(const Layout& other) const
{
    const auto samePlace = [](const FieldPlace& a, const FieldPlace& b) {
        return a.offset == b.offset && a.nullBit == b.nullBit;
    };
    // Layouts that share their data are equal at once. The origin does not count.
    return m_data == other.m_data
           || (recordSize() == other.recordSize() && codePage() == other.codePage() && fields() == other.fields()
               && std::ranges::equal(m_data->places, other.m_data->places, samePlace));
}

} // namespace kelmgz
