/*
 * Builds the list of workplaces from two tables of the base: rabmest gives the pairs of department
 * and code, and parol gives the texts for each code. isOffered() decides which pairs the present
 * user gets to see, and findOwnWorkplace() then looks up the user's own row in the finished list.
 */
#include "shell/workplace_list.h"

#include "base/registration.h"

namespace kelmgz::shell {

namespace {

bool isOffered(const Session& session, const QString& code, const QString& department)
{
    // A user with the full-rights code sees every workplace, but one whose department starts with
    // otdel_u sees only that department in full. For the others, codes with the full-rights prefix
    // are hidden and the department must be their own, unless they have none.
    const QString own = session.workplace.grotdel.trimmed();
    if (session.rights().fullRightsCode && (!own.startsWith(otdel_u) || department == own))
        return true;
    return !Rights::of(code, session.installation).fullRightsPrefix && (department == own || own.isEmpty());
}

} // namespace

Table listWorkplaces(const Session& session)
{
    Table list = Table::inMemory({Field::character("otdel", 40), Field::character("parol", 15),
                                  Field::character("pril", 20), Field::character("pri", 50)});
    if (!session.hasTable("rabmest") || !session.hasTable("parol") || session.workplace.grparol.isEmpty())
        return list;
    Table rabmest = Table::open(session.tablePath("rabmest"));
    // Must come before the rows are read, so that a workplace added here is in the list at once. A
    // read-only table is listed as it stands.
    if (!rabmest.isReadOnly())
        ensureWorkplace(session, rabmest);

    const Table parol = Table::open(session.tablePath("parol"), Access::ReadOnly);
    std::vector<Row> rows;
    for (const Row& workplace : rabmest.rows()) {
        const QString code = workplace.text("parol").trimmed();
        const QString department = workplace.text("otdel").trimmed();
        if (!isOffered(session, code, department))
            continue;
        Row& row = rows.emplace_back(list.blankRow().set("otdel", department).set("parol", code));
        // A code that parol does not know is still listed, with both texts blank.
        if (const auto known = parol.first([&](const Row& entry) { return entry.text("parol").trimmed() == code; }))
            row.setCut("pri", known->text("pri")).setCut("pril", known->text("pril"));
    }
    // Stable, so workplaces with the same pri keep their order in rabmest.
    std::ranges::stable_sort(rows,
                             [](const Row& left, const Row& right) { return left.value("pri") < right.value("pri"); });
    for (const Row& row : rows)
        list.append(row);
    return list;
}

RecordNumber findOwnWorkplace(const Session& session, const Table& list)
{
    const std::vector<Row> rows =
        list.rows([&](const Row& row) { return row.text("parol") == session.workplace.grparol; });
    // A code can occur in several departments. The row of the user's own department is preferred,
    // then the first row with the code.
    const auto own =
        std::ranges::find(rows, session.workplace.grotdel, [](const Row& row) { return row.text("otdel"); });
    return rows.empty() ? 0 : (own != rows.end() ? *own : rows.front()).recordNumber();
}

} // namespace kelmgz::shell
