/*
 * Checks register records for the placeholder "*" and repairs names where a second name field can
 * supply the text. readFirstCodes gives the starting codes, completedCode deals with the record
 * the user has just left, and fillMissingDepartment writes a department code into rows that lack
 * one. Storing depends on the session's write right.
 */
#include "shell/first_codes.h"

#include "base/lookup.h"

namespace kelmgz::shell {

namespace {

bool isPlaceholder(const QString& text)
{
    // Trailing blanks aside, and only those: " *" is a value.
    QString value = text;
    while (value.endsWith(' '))
        value.chop(1);
    return value == "*";
}

QString lowestCode(const Session& session, const QString& table)
{
    try {
        const QString code = voc_temp(session, table, "kod").text().trimmed();
        // The text is trimmed on both sides here, so " *" counts as the placeholder, unlike in
        // isPlaceholder.
        return code == "*" ? QString() : code;
    } catch (const Error&) {
        return {};
    }
}

/// Where one name is the placeholder and the other is filled, the filled one stands for both.
struct NamePair {
    const char* table;
    const char* shortName;
    const char* fullName;
};
constexpr NamePair namePairs[] = {{"gspved", "im", "imp"}, {"gsporg", "korg", "org"}};

// In "gspved", an `im` of "*" beside an `imp` of "Finance" becomes "Finance", cut to the field.
// False when the field has no partner, as with `kod`, or the partner is "*" too.
bool repair(Row& row, const QString& table, const QString& field)
{
    for (const NamePair& pair : namePairs) {
        if (table != pair.table)
            continue;
        const QString other = field == pair.shortName ? pair.fullName : field == pair.fullName ? pair.shortName : "";
        if (other.isEmpty() || !row.has(other) || isPlaceholder(row.text(other)))
            return false;
        row.setCut(field, row.text(other).trimmed());
        return true;
    }
    return false;
}

} // namespace

FirstCodes readFirstCodes(const Session& session)
{
    return {lowestCode(session, "gspved"), lowestCode(session, "gspgu"), lowestCode(session, "gsporg"), {}};
}

bool isComplete(const Row& row)
{
    for (const Field& field : row.layout().fields()) {
        if (field.type == FieldType::Character && isPlaceholder(row.text(field.name)))
            return false;
    }
    return true;
}

QString completedCode(const Session& session, const QString& table, const Row& left)
{
    Row row = session.open(table).read(left.recordNumber()); // as the view left it stored
    bool repaired = false;
    for (const Field& field : row.layout().fields()) {
        if (field.type != FieldType::Character || !isPlaceholder(row.text(field.name)))
            continue;
        // Leaves before the update below, so a record that can be repaired only in part is not
        // stored at all.
        if (!repair(row, table, field.name))
            return {};
        repaired = true;
    }
    // Without the write right the repair stays in memory, yet the code is still returned.
    if (repaired && session.rights().write)
        session.open(table).update(row);
    return row.text("kod").trimmed();
}

void fillMissingDepartment(const Session& session, const QString& table, const QString& code)
{
    if (!session.rights().write || code.isEmpty() || !session.hasTable(table))
        return;
    Table rows = session.open(table);
    Transaction transaction(rows);
    for (Row& row : rows.rows([](const Row& row) { return row.text("kod_ved").trimmed().isEmpty(); }))
        rows.update(row.setCut("kod_ved", code));
    // Reached after the whole loop, so an update that throws leaves before anything is committed.
    transaction.commit();
}

} // namespace kelmgz::shell
