/*
 * Brings the rows of an imported document into a table. Where the table has numbered and named
 * rows, they stay and only their editable columns are filled; otherwise the document's rows are
 * taken as they come. The matching runs in three passes from the surest sign to the weakest: name
 * with number for repeated names, name alone, number alone. A row that one pass has marked is left
 * alone by the next, so the passes must keep this order.
 */
#include "workbench/table/imported_rows.h"

#include "exchange/import/import_rows.h"

#include <QHash>

namespace kelmgz::workbench {
namespace {

constexpr int nameLength = 150;

/// A name is matched without blanks and without what the cleaning of a document removes.
bool isDropped(QChar letter)
{
    return letter.unicode() == 0 || letter == ' ' || exchange::isRemovedByCleaning(letter);
}

/// Stores a document's text into a field of the table: a number by its value, 0 when it is none.
void put(Row& row, const QString& field, const QString& text)
{
    if (row.layout().field(field).valueType() == Value::Type::Number)
        row.set(field, exchange::numberOfText(text));
    else
        row.setCut(field, text);
}

/// The fields of the scheme's editable columns, from the third on, that the document has as texts.
QStringList importedColumns(const Scheme& scheme, const Layout& layout, const Layout& imported)
{
    QStringList fields;
    // The first two fields, the row number and the name, serve for the matching and are not filled
    // as columns.
    for (int index = 2; index < layout.count(); ++index) {
        const QString name = layout.field(index).name;
        if (!name.startsWith("c_") && !name.startsWith("n_"))
            continue;
        bool isNumber = false;
        // For "n_5" this gives column 5. A name with no number after the prefix fails the
        // conversion, and `isNumber` is tested first, so the scheme is not asked about it.
        const int column = name.mid(2).toInt(&isNumber);
        if (isNumber && scheme.column(column).descriptor.vkl_iz && imported.has(name)
            && imported.field(name).type == FieldType::Character)
            fields << name;
    }
    return fields;
}

std::vector<Row> asTheyAre(const Layout& layout, const Table& imported)
{
    std::vector<Row> rows;
    imported.scan([&](const Row& source) {
        Row row(layout);
        for (const Field& field : layout.fields()) {
            if (!imported.layout().has(field.name))
                continue;
            // Texts may have to become numbers and go through put(); a field of another type hands
            // over its value directly.
            if (imported.layout().field(field.name).type == FieldType::Character)
                put(row, field.name, source.text(field.name));
            else
                row.set(field.name, source.value(field.name));
        }
        rows.push_back(row);
    });
    return rows;
}

} // namespace

QString matchingName(const QString& text)
{
    // "Fuel oil" and "FUEL  OIL" both become "FUELOIL" and so match.
    QString name = text;
    name.removeIf(isDropped);
    return name.toUpper();
}

std::vector<Row> importedRows(const Scheme& scheme, const Layout& layout, const std::vector<Row>& rows,
                              const Table& imported)
{
    // Matching needs rows to match against, with the number and the name as the first two fields.
    // The count is tested before field(1) is read.
    const bool matches = !rows.empty() && layout.count() >= 2 && layout.field(0).name == "i_1"
                         && layout.field(1).name == "c_2" && scheme.column(2).descriptor.rezult != "Искл. итог";
    if (!matches)
        return asTheyAre(layout, imported);
    const QStringList fields = importedColumns(scheme, layout, imported.layout());
    // This comes before any cell is emptied, so a document with no usable column leaves the rows
    // as they were.
    if (fields.isEmpty())
        return rows;

    struct Source {
        Row row;
        QString name;
    };
    // The names are worked out once, as the passes compare them with each row again.
    std::vector<Source> sources;
    imported.scan([&](const Row& row) {
        sources.push_back({row, row.has("c_2") ? matchingName(row.text("c_2")) : ""});
    });
    const auto take = [&](Row& row, const Row& source) {
        for (const QString& field : fields)
            put(row, field, source.text(field));
    };

    std::vector<Row> result = rows;
    std::vector<QString> names;
    QHash<QString, int> counts;
    for (Row& row : result) {
        // The columns are emptied before the matching, so a row that the document lacks ends up
        // blank and does not keep its old figures.
        for (const QString& field : fields)
            row.set(field, Value::empty(row.layout().field(field).valueType()));
        names.push_back(matchingName(row.text("c_2")));
        // Names are counted by the same beginning that the second pass compares. Two that differ
        // only after 150 characters therefore count as repeated, and the first pass, which
        // compares them in full, tells them apart.
        ++counts[names.back().left(nameLength)];
    }
    std::vector<bool> marked(result.size(), false);
    // A repeated name is matched together with the row number.
    for (size_t index = 0; index < result.size(); ++index) {
        if (counts.value(names[index].left(nameLength)) < 2)
            continue;
        for (const Source& source : sources) {
            if (source.name == names[index] && source.row.number("i_1") == result[index].number("i_1")) {
                take(result[index], source.row);
                marked[index] = true;
                break;
            }
        }
    }
    // The first source with the name wins, and sources are not used up, so one may fill several
    // rows. A repeated name whose number was not found also ends here. Empty names would match
    // each other and are left to the number.
    for (size_t index = 0; index < result.size(); ++index) {
        const QString name = names[index].left(nameLength);
        if (marked[index] || name.isEmpty())
            continue;
        for (const Source& source : sources) {
            if (source.name.left(nameLength) == name) {
                take(result[index], source.row);
                marked[index] = true;
                break;
            }
        }
    }
    // A row matched by number alone has a name that the document spells differently or lacks.
    // Where names may be edited, the document's name is taken over with the figures.
    const bool namesAreEditable = scheme.column(2).descriptor.vkl_iz;
    for (size_t index = 0; index < result.size(); ++index) {
        if (marked[index])
            continue;
        for (const Source& source : sources) {
            if (source.row.number("i_1") == result[index].number("i_1")) {
                take(result[index], source.row);
                if (namesAreEditable && source.row.has("c_2"))
                    result[index].setCut("c_2", source.row.text("c_2"));
                // No mark is needed here, as no further pass follows.
                break;
            }
        }
    }
    return result;
}

} // namespace kelmgz::workbench
