/*
 * Replaces the live rows of a register by the rows of an imported table, all in one transaction.
 * The family of the table's name decides which fields are copied: a fixed list for each of the two
 * list families, and for any other table a choice made from both layouts. Each imported row then
 * goes into a record marked deleted, or into a new record once those run out, and its values are
 * converted to the type of the column that receives them.
 */
#include "directories/registers/document_rows.h"

#include "directories/registers/register.h"
#include "exchange/import/import_rows.h"
#include "platform/values/dates.h"

namespace kelmgz::directories {
namespace {

const QStringList basicFields{
    "I_1",      "C_2",      "C_3",      "C_4",      "C_5",      "C_6",      "C_7",     "C_8",     "C_9",     "C_10",
    "C_11",     "C_12",     "C_13",     "C_14",     "C_15",     "C_16",     "C_17",    "C_18",    "C_19",    "C_20",
    "C_21",     "C_22",     "C_23",     "C_24",     "C_5_MEM",  "C_6_MEM",  "C_7_MEM", "C_8_MEM", "C_9_MEM", "C_10_MEM",
    "C_16_MEM", "C_17_MEM", "C_18_MEM", "C_19_MEM", "C_20_MEM", "C_21_MEM", "C_22_MEM"};
const QStringList departmentalFields{
    "I_1",     "C_2",     "KOD",      "C_4",      "C_5",      "C_14",     "KOD_VED",  "KOD_ORG", "IM_ORG",  "C_6",
    "C_7",     "C_8",     "C_9",      "C_10",     "C_12",     "C_13",     "C_15",     "C_16",    "VID_D",   "C_17",
    "C_18",    "IMED_18", "C_19",     "C_20",     "C_21",     "IMED_19",  "NPA",      "C_5_MEM", "C_6_MEM", "C_7_MEM",
    "C_8_MEM", "C_9_MEM", "C_10_MEM", "C_16_MEM", "C_17_MEM", "C_18_MEM", "C_19_MEM", "NPA_MEM"};

bool isBasicList(const QString& name)
{
    return familyOf(name) == "gsperb";
}

bool isDepartmentalList(const QString& name)
{
    return familyOf(name) == "gspervm";
}

QStringList fieldsToImport(const QString& name, const Layout& target, const Layout& imported)
{
    QStringList fields = isBasicList(name)          ? basicFields
                         : isDepartmentalList(name) ? departmentalFields
                                                    : QStringList();
    // A template has no fixed list. Its `C_` and `N_` columns are fed where the import holds them
    // as text; its `I_` columns are taken whatever their type.
    if (fields.isEmpty()) {
        for (const Field& field : target.fields()) {
            const QString upper = field.name.toUpper();
            const bool fedText = (upper.startsWith("C_") || upper.startsWith("N_")) && imported.has(field.name)
                                 && imported.field(field.name).type == FieldType::Character;
            if (fedText || upper.startsWith("I_"))
                fields << field.name;
        }
    }
    // `put` looks each field up in both layouts without asking, so names that either side lacks
    // must go here, including the `I_` names taken above unchecked.
    fields.removeIf([&](const QString& field) { return !target.has(field) || !imported.has(field); });
    return fields;
}

void put(Row& row, const QString& field, const Row& source)
{
    const Field& from = source.layout().field(field);
    if (row.layout().field(field).valueType() == Value::Type::Number && from.type == FieldType::Character)
        row.set(field, exchange::numberOfText(source.text(field)));
    else if (row.layout().field(field).valueType() == Value::Type::Text)
        row.setCut(field, source.text(field));
    else
        row.set(field, source.value(field));
}

} // namespace

QString listStamp(const Session& session, const QDateTime& moment)
{
    return session.workplace.machine + moment.toString("dd/MM/yyyy hh:mm");
}

bool putImportedRows(Table& target, const QString& name, const Table& imported, const QString& stamp)
{
    const QStringList fields = fieldsToImport(name, target.layout(), imported.layout());
    const bool isList = isBasicList(name) || isDepartmentalList(name);
    Transaction transaction(target);
    const std::vector<RecordNumber> live = target.select();
    for (const RecordNumber number : live)
        target.markDeleted(number);
    // Taken after the marking, so the records of the old rows are free as well. Those that the
    // import does not fill stay marked deleted.
    std::vector<RecordNumber> free =
        target.select(View{.filter = [](const Row& row) { return row.isDeleted(); }, .deleted = Deleted::Shown});
    // Reversed so that the first free record is at the back, where it is cheap to remove: records
    // 2, 5, 9 become 9, 5, 2, and 2 is used first.
    std::ranges::reverse(free);
    imported.scan(
        [&](const Row& source) {
            Row row = free.empty() || isList ? target.blankRow() : target.read(free.back());
            row.setDeleted(false);
            for (const QString& field : fields)
                put(row, field, source);
            // Must follow the copying, since it passes on the `i_1` that has just arrived.
            if (row.has("scst") && !isList && row.has("i_1"))
                row.set("scst", row.value("i_1"));
            if (isBasicList(name) && row.has("kod"))
                row.setCut("kod", row.text("c_3"));
            if (isList && row.has("klient"))
                row.setCut("klient", stamp);
            // `free` has not changed since the row was built, so a row read from a record goes
            // back to that same record.
            if (free.empty()) {
                target.append(row);
            } else {
                target.write(free.back(), row);
                free.pop_back();
            }
        },
        Deleted::Shown);
    transaction.commit();
    return !live.empty();
}

} // namespace kelmgz::directories
