/*
 * Collects the saved rows behind a cell into a table in memory, either for a link to another table
 * or for a row of the consolidated table. In both cases the versions that count are chosen first
 * by institution, service and date, and then their rows are filtered by row number. For a link,
 * the wiring in the source's template widens that number to the rows that add up to it.
 */
#include "workbench/table/drill_down.h"

#include "base/schemes/table_layout.h"
#include "platform/files/file_system.h"
#include "platform/values/dates.h"
#include "workbench/calculation/value_columns.h"

namespace kelmgz::workbench {
namespace {

/// The row, those that add up to it on any level, and their parts on the first.
QSet<int> rowWithParts(const QString& templateFile, int number)
{
    // Without a template there is no wiring to follow, and the row stands alone.
    QSet<int> numbers{number};
    if (!fileExists(templateFile))
        return numbers;
    const std::vector<Row> rows = Table::open(templateFile, Access::ReadOnly).rows();
    // The passes repeat until one adds nothing, because a part may stand before its total. If row
    // 12 adds to 11, row 11 adds to 10, and 12 comes first, a search from 10 finds 11 in the first
    // pass and 12 in the second. The third finds nothing new and ends the loop.
    for (qsizetype known = 0; known != numbers.size();) {
        known = numbers.size();
        for (const Row& row : rows) {
            for (int level = 1; level <= wiringLevels; ++level) {
                // The sign is dropped, so a row wired with -10 counts as a part of row 10 as well.
                const int total = std::abs(row.integer(QString("it%1").arg(level)));
                // On the first level the search goes on through parts already found. The other
                // levels count only when they name the starting row itself.
                if (total == number || (level == 1 && numbers.contains(total)))
                    numbers << rowNumberOf(row);
            }
        }
    }
    return numbers;
}

QList<VersionKey> sourceVersions(const Workbench& bench, const QString& code, VersionRule rule)
{
    const VersionKey own = bench.version();
    QList<VersionKey> versions = bench.stored().versionsOf(code, QStringList{own.kod_org});
    // One rule keeps only the versions of the working date, the other also takes the earlier ones.
    versions.removeIf([&](const VersionKey& version) {
        return rule == VersionRule::WorkingDate ? version.dv != own.dv : version.dv > own.dv;
    });
    if (own.kod_gu.isEmpty())
        return versions;
    // The same services as the link itself reads.
    if (sameCode(code, own.kod_ku)) {
        // A table linked to itself reads the other services, so its own service is left out.
        versions.removeIf([&](const VersionKey& version) { return version.kod_gu == own.kod_gu; });
        return versions;
    }
    // The table of the own service is preferred, and the one that belongs to no service stands in
    // for it. This is settled after the dates are filtered, so an own version at an unfitting date
    // does not count, and before the removal, which would change the answer.
    const bool hasOwn = std::ranges::find(versions, own.kod_gu, &VersionKey::kod_gu) != versions.end();
    versions.removeIf([&](const VersionKey& version) { return version.kod_gu != (hasOwn ? own.kod_gu : QString()); });
    return versions;
}

bool covers(const Selection& selection, const Selection& scope)
{
    // An empty code in the selection agrees with any node. A node without an institution code is
    // not covered, since it has no versions of its own to look up.
    const auto agrees = [](const QString& chosen, const QString& code) { return chosen.isEmpty() || chosen == code; };
    return !scope.kod_org.isEmpty() && agrees(selection.kod_ved, scope.kod_ved)
           && agrees(selection.kod_gru, scope.kod_gru) && agrees(selection.kod_org, scope.kod_org);
}

} // namespace

SourceRows is_dan(const Workbench& bench, int column, const CellLink& link)
{
    // The sum is shown for the open table's column, so its decimals apply and not those of the
    // linked column.
    const int decimals = bench.table()->layout().field(numberField(column)).decimals;
    const Scheme source = resolveScheme(bench.session(), link.source, bench.selection()).scheme;
    const QSet<int> numbers =
        rowWithParts(source.isNull() ? QString() : templatePath(bench.session().folders.puth, source.row()), link.row);
    SourceRows result{
        Table::inMemory({Field::integer("i_1"), Field::numeric("summa", 30, decimals), Field::character("c_2", 254),
                         Field::character("gu_col", 300), Field::character("im", 254), Field::character("kod_org", 20),
                         Field::date("dv"), Field::logical("calc_mark")},
                        {}, "q05")};
    const VersionRule rule = bench.table()->scheme().column(column).descriptor.versionRule();
    for (const VersionKey& version : sourceVersions(bench, link.source, rule)) {
        for (const Row& saved : bench.stored().rowsOf(version)) {
            if (!numbers.contains(saved.integer("i_1")))
                continue;
            Row row = result.rows.blankRow().copyFrom(saved);
            // The linked column differs from link to link, so its value is put under the fixed
            // name `summa`.
            row.set("summa", saved.value(numberField(link.column))).set("im", source.im());
            result.rows.append(row.setCut("gu_col", version.kod_gu + "  " + source.column(link.column).caption));
            // Totals are listed but add nothing, because their parts are in the list too. A total
            // of 30 with parts 10 and 20 gives 30, not 60.
            result.sum += row.logical("calc_mark") ? Decimal() : row.number("summa");
        }
    }
    return result;
}

Table is_svod(const Workbench& bench, const Row& consolidated)
{
    const VersionKey own = bench.version();
    struct Line {
        const InstitutionNode* institution;
        Row saved;
    };
    // The lines are gathered before any row is built, because the text in `c_2` depends on how
    // many groups turn up in the end. They point to the institution nodes, which must stay in
    // place until then.
    std::vector<Line> lines;
    QSet<QString> groups;
    for (const InstitutionNode& node : bench.institutions()) {
        if (!covers(bench.selection(), node.scope))
            continue;
        for (const VersionKey& version : bench.stored().versionsOf(own.kod_ku, QStringList{node.scope.kod_org})) {
            // A year-to-date table takes in the earlier dates as well, so one institution can give
            // several lines.
            if (version.kod_gu != own.kod_gu || (bench.isYearToDate() ? version.dv > own.dv : version.dv != own.dv))
                continue;
            for (const Row& saved : bench.stored().rowsOf(version)) {
                // In a table without `i_1` the rows are numbered by `scst`, and the saved rows are
                // compared by the same field.
                if (saved.integer(consolidated.has("i_1") ? "i_1" : "scst") != rowNumberOf(consolidated)
                    || textOf(saved, "usltab") != textOf(consolidated, "usltab"))
                    continue;
                lines.push_back({&node, saved});
                groups << node.scope.kod_ved + ' ' + node.scope.kod_gru;
            }
        }
    }

    // The institution's name goes into `c_2`, so a layout without that field gets one.
    Fields fields = consolidated.layout().fields();
    if (!consolidated.has("c_2"))
        fields << Field::character("c_2", 254);
    Table rows = Table::inMemory(fields, {}, "q05");
    // These fields are taken from the consolidated row and not from the saved one, so the copying
    // must come after copyFrom() below.
    const RowCopier codes(consolidated.layout(), rows.layout(), [](const Field& field) {
        return field.name == "iskl_exl" || budgetCodeFields().contains(field.name);
    });
    for (const auto& [institution, saved] : lines) {
        const Selection& scope = institution->scope;
        // The codes of several groups go before the name to tell them apart. Within a single group
        // a year-to-date table shows the date there instead.
        const QString start = groups.size() > 1      ? scope.kod_ved + ' ' + scope.kod_gru + ' '
                              : bench.isYearToDate() ? formatDate(saved.date("dv")) + ' '
                                                     : QString();
        Row row = rows.blankRow().copyFrom(saved);
        codes.copy(consolidated, row);
        rows.append(row.setCut("c_2", start + institution->im));
    }
    return rows;
}

} // namespace kelmgz::workbench
