// One record of a table, as a value.
#pragma once

#include "platform/tables/layout.h"

#include <QMap>

#include <functional>

namespace kelmgz {

class MemoFile;

/// The place of a record in its table, from 1. 0 is "no record".
using RecordNumber = int;

/// Names a field by its name, or by its index in the layout, which is faster in a long loop.
class FieldRef {
public:
    FieldRef(int index)
        : m_index(index)
    {
    }
    FieldRef(QString name)
        : m_name(std::move(name))
    {
    }
    FieldRef(const char* name)
        : m_name(name)
    {
    }

    int in(const Layout& layout) const { return m_index >= 0 ? m_index : layout.indexOf(m_name); }

private:
    int m_index = -1;
    QString m_name;
};

/// Changing a row changes no table until it is passed to Table::append, update or write.
/// Naming a field that the layout lacks throws Error.
class Row {
public:
    Row() = default;
    /// A blank row.
    explicit Row(Layout layout);
    Row(const Row& other);
    Row(Row&& other) noexcept = default;
    Row& operator=(const Row& other);
    Row& operator=(Row&& other) noexcept = default;

    const Layout& layout() const { return m_layout; }
    bool has(const QString& field) const { return m_layout.has(field); }
    RecordNumber recordNumber() const { return m_number; }
    bool isDeleted() const { return m_bytes.startsWith('*'); }
    void setDeleted(bool deleted);

    Value value(const FieldRef& field) const;
    /// The typed reads give the empty value for a null field and throw TypeMismatch, naming the table and the field,
    /// for a field of another type. A character field comes without its trailing blanks, a memo whole.
    QString text(const FieldRef& field) const;
    Decimal number(const FieldRef& field) const;
    int integer(const FieldRef& field) const { return static_cast<int>(number(field).toInteger()); }
    QDate date(const FieldRef& field) const;
    bool logical(const FieldRef& field) const;
    /// For a field that bases of older layouts keep as a number and newer ones as a text, or the other way round:
    /// a number as its digits, a text as it stands.
    QString textOrNumberAsText(const FieldRef& field) const { return value(field).toText(); }
    /// The field as the record holds it, or the bytes of a memo.
    QByteArray bytes(const FieldRef& field) const;
    /// The values of several fields, such as a key.
    QList<Value> values(const QStringList& fields) const;

    /// A number is rounded to the field's decimals; null blanks the field. Throws Error for a value of another type,
    /// a number that is too wide and a text that is too long.
    Row& set(const FieldRef& field, const Value& value);
    /// For the places where cutting a text to the width of its field is meant.
    Row& setCut(const FieldRef& field, const QString& text);
    Row& setMemoBytes(const FieldRef& field, const QByteArray& bytes);
    /// Whether set() would take the value.
    bool fits(const FieldRef& field, const Value& value) const;

    /// Takes every field that `source` has under the same name, converting between texts, numbers and dates.
    /// Throws Error, like set(), when a value would be lost.
    Row& copyFrom(const Row& source);
    /// Blanks every field; the record number and the deletion mark stay.
    void blank();

    /// Whether the fields and the deletion marks are equal.
    bool sameContent(const Row& other) const;

private:
    friend class RowAccess;
    friend class RowCopier;

    QByteArrayView raw(int index) const;
    QByteArray memoBytes(int index) const;
    void setRaw(int index, QByteArrayView bytes);
    /// Clears the field's null flag, once its bytes hold a value.
    void markSet(int index);
    bool isNull(int index) const;
    TypeMismatch mismatch(int index, const TypeMismatch& plain) const;
    template <typename Result>
    Result typed(const FieldRef& field, Result (Value::*read)() const) const;

    Layout m_layout;
    QByteArray m_bytes;
    RecordNumber m_number = 0;
    QMap<int, QByteArray> m_memos; ///< by field index; an empty memo has no entry

    /// A scan lends its rows: they point into its buffer and read memos on demand. A copy owns everything.
    bool m_lent = false;
    const MemoFile* m_memoFile = nullptr;
};

/// Row::copyFrom for many rows: the fields are matched once.
class RowCopier {
public:
    /// `takes`, when given, chooses among the fields of the target.
    RowCopier(const Layout& source, const Layout& target, const std::function<bool(const Field&)>& takes = {});
    void copy(const Row& source, Row& target) const;

private:
    struct Pair {
        int source;
        int target;
        bool sameFormat;
    };
    std::vector<Pair> m_pairs;
};

} // namespace kelmgz
