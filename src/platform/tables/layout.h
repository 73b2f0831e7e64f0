// The fields of a table and their places in a record.
#pragma once

#include "platform/values/code_page.h"
#include "platform/values/value.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace kelmgz {

/// The values are the type letters of the file format. The last five occur only in other programs' tables.
enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Integer = 'I',
    Logical = 'L',
    Date = 'D',
    Memo = 'M',
    Float = 'F',
    Double = 'B',
    Currency = 'Y',
    DateTime = 'T',
    Other = '?',
};

struct Field {
    QString name; ///< up to 10 characters; a Layout keeps it in lower case
    FieldType type = FieldType::Character;
    int width = 0;
    int decimals = 0;

    static Field character(const QString& name, int width) { return {name, FieldType::Character, width}; }
    /// `width` counts the sign and the point too.
    static Field numeric(const QString& name, int width, int decimals = 0)
    {
        return {name, FieldType::Numeric, width, decimals};
    }
    static Field integer(const QString& name) { return {name, FieldType::Integer, 4}; }
    static Field logical(const QString& name) { return {name, FieldType::Logical, 1}; }
    static Field date(const QString& name) { return {name, FieldType::Date, 8}; }
    static Field memo(const QString& name) { return {name, FieldType::Memo, 4}; }

    Value::Type valueType() const;
    bool operator==(const Field&) const = default;
};

using Fields = QList<Field>;

/// Where a field lies in a record.
struct FieldPlace {
    int offset = 0;
    int nullBit = -1; ///< its bit among the record's null flags, counted from the start of the record; -1 for none
};

/// Immutable and cheap to copy. Field names ignore letter case.
class Layout {
public:
    Layout();
    /// Throws Error for a repeated name or an impossible width.
    Layout(const Fields& fields);
    Layout(std::initializer_list<Field> fields);
    /// The layout that the header of the file `origin` describes.
    Layout(Fields fields, std::vector<FieldPlace> places, int recordSize, CodePage codePage, QString origin);

    const Fields& fields() const { return m_data->fields; }
    const Field& field(int index) const { return m_data->fields[index]; }
    /// Throws Error, naming the field, when there is none.
    const Field& field(const QString& name) const { return field(indexOf(name)); }
    int count() const { return static_cast<int>(m_data->fields.size()); }
    QStringList names() const;

    bool has(const QString& name) const { return find(name) >= 0; }
    /// -1 when there is no such field.
    int find(const QString& name) const;
    /// Throws Error, naming the field, when there is none.
    int indexOf(const QString& name) const;

    const FieldPlace& place(int index) const { return m_data->places[index]; }
    int recordSize() const { return m_data->recordSize; }
    CodePage codePage() const { return m_data->codePage; }
    /// The file that the layout was read from, for messages; empty for any other layout.
    const QString& origin() const { return m_data->origin; }
    const std::vector<int>& memoFields() const { return m_data->memoFields; }
    const QByteArray& blankRecord() const { return m_data->blankRecord; }

    bool operator==(const Layout& other) const;

private:
    struct Data {
        Fields fields;
        std::vector<FieldPlace> places;
        int recordSize = 1;
        CodePage codePage = CodePage::Windows1251;
        QString origin;
        QHash<QString, int> indexes;
        std::vector<int> memoFields;
        QByteArray blankRecord;
    };
    static std::shared_ptr<const Data> completed(Data data);

    std::shared_ptr<const Data> m_data;
};

} // namespace kelmgz
