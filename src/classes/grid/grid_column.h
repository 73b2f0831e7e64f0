// What a column of a grid shows and how its cells behave. No widgets are involved.
#pragma once

#include "platform/tables/row.h"

#include <QColor>

#include <functional>

namespace kelmgz {

enum class CellKind {
    ByType, ///< a tick for a logical value, a long text for a memo, else a text
    Text,
    Tick,
    List,
    Button,
    Spinner,
    LongText, ///< read and edited in a box of several lines; drawn as a button when the column has a `buttonIcon`
};

/// Invalid colours stand for black on white.
struct CellStyle {
    QColor background;
    QColor text;
    bool bold = false;
    bool italic = false;
    bool struckOut = false; ///< as a row marked deleted always is
};

using StyleRule = std::function<void(const Row&, CellStyle&)>;

struct ListItem {
    Value value;  ///< what a choice stores
    QString text; ///< what the list shows; empty: the value
};

using ListSource = std::function<QList<ListItem>(const Row&)>;

/// A list that is the same in every row.
ListSource fixedList(const QStringList& texts);

enum class Editing {
    WithGrid, ///< while the grid is writable
    Never,
    Always, ///< also in a read-only grid, though never in a read-only table
};

struct GridColumn {
    QString field; ///< in lower case; for a computed column only its name
    QString caption;
    std::function<Value(const Row&)> compute; ///< a computed column is read-only unless it has a `store`
    CellKind kind = CellKind::ByType;
    std::function<CellKind(const Row&)> kindIn; ///< takes the place of `kind` where that differs from row to row

    int width = 0;       ///< in pixels; 0: by the field's width and the caption's longest word
    int characters = 20; ///< the most characters that such a width makes room for
    bool hidden = false;
    int decimals = -1;    ///< of a number; -1: as the field has them
    bool grouped = false; ///< digits in threes: 1 234 567.00
    bool masked = false;  ///< one mask character for each character
    StyleRule style;      ///< applied after the grid's rule for the row
    QString headerIcon;
    std::function<Value(const Row&)> sortKey; ///< empty: the column sorts by its value

    Editing editing = Editing::WithGrid;
    std::function<bool(const Row&)> readOnlyIf;
    /// Takes the place of writing the entered value into the field: it may set other fields too, or throw Error
    /// (Cancelled when it has told the user itself) to refuse the value. The entry then stays open.
    std::function<void(Row&, const Value&)> store;

    ListSource items; ///< of a list; asked each time the list opens
    int minimum = 0;  ///< of a spinner
    int maximum = 99;
    QString buttonIcon;
    QString buttonText;

    Value valueIn(const Row& row) const { return compute ? compute(row) : row.value(field); }
    /// The field behind the column; null for a computed one.
    const Field* fieldIn(const Layout& layout) const { return compute ? nullptr : &layout.field(field); }
    /// The text of the cell.
    QString textIn(const Row& row) const;
    /// The text with which an entry starts: without groups, mask or rounding.
    QString entryIn(const Row& row) const;
};

using GridColumns = QList<GridColumn>;

/// Makes a column of a path field show the path with the system's separators and store what the user types in the
/// stored form, so that the table keeps what other workstations read.
GridColumn& showAsPath(GridColumn& column);

/// One column for each field, captioned with the field's name.
GridColumns columnsOfFields(const Layout& layout);

/// Reads what the user typed. Throws Error when it is no value of that type.
Value parseEntry(const QString& text, Value::Type type);

/// "1 234 567.50".
QString groupedNumber(const Decimal& number, int decimals);

} // namespace kelmgz
