/*
 * Matches the rows saved in `gu_tab` with a row template by their row code and sorts the
 * disagreements into two in-memory tables. scst_i_1() fills them for the institutions that the
 * scheme governs; the `record` it stores with a finding is how renumberSavedRows() later gets back
 * to the saved row. Codes pass through rowCode() on both sides, so they compare as integers.
 */
#include "directories/templates/row_check.h"

#include "classes/templates/saved_rows.h"
#include "directories/registers/register.h"

#include <QSet>

namespace kelmgz::directories {

namespace {

Table emptyFindings()
{
    return Table::inMemory({Field::integer("i_1"), Field::integer("gu_i_1"), Field::integer("scst"), Field::date("dv"),
                            Field::character("kod_org", 50), Field::character("kod_ku", 50),
                            Field::character("klient", 254), Field::character("basa", 254),
                            Field::character("cxema", 254), Field::integer("record")});
}

int rowCode(const Row& row)
{
    return static_cast<int>(row.number("scst").rounded(0).toInteger());
}

// A scheme for one institution governs just that one. Otherwise more specific rows of the same
// code take precedence: for `kod_ved` 01 without a group, a row for group 02 of 01 takes that
// group away and a row for institution 0105 takes away 0105, while the rest of 01 stays. A scheme
// with a group covers that group, less the institutions with a row of their own.
QSet<QString> governedInstitutions(const Session& session, const Scheme& scheme)
{
    const SchemeScope scope = scheme.scope();
    if (!scope.kod_org.isEmpty())
        return {scope.kod_org};

    QSet<QString> institutionsWithOwn;
    QSet<QString> groupsWithOwn;
    session.open("gspku").scan([&](const Row& other) {
        const SchemeScope own = SchemeScope::of(other);
        if (trimmedText(other, "kod") != scheme.kod())
            return;
        if (!own.kod_org.isEmpty())
            institutionsWithOwn.insert(own.kod_org);
        else if (!own.kod_gru.isEmpty() && own.kod_ved == scope.kod_ved)
            groupsWithOwn.insert(own.kod_gru);
    });

    QSet<QString> institutions;
    session.open("gsporg").scan([&](const Row& institution) {
        const SchemeScope own = SchemeScope::of(institution);
        const bool inGroup =
            scope.kod_gru.isEmpty() ? !groupsWithOwn.contains(own.kod_gru) : own.kod_gru == scope.kod_gru;
        if (own.kod_ved == scope.kod_ved && inGroup)
            institutions.insert(trimmedText(institution, "kod"));
    });
    return institutions.subtract(institutionsWithOwn);
}

} // namespace

RowCheck scst_i_1(const Session& session, const Scheme& scheme, const Table& rowTemplate)
{
    RowCheck check{emptyFindings(), emptyFindings()};
    const Layout& layout = rowTemplate.layout();
    if (scheme.scope().kod_ved.isEmpty() || !layout.has("scst") || !layout.has("i_1") || !session.hasTable("gu_tab"))
        return check;

    QHash<int, Row> byCode;
    // insert() replaces an earlier entry, so of several template rows with one code the last one
    // scanned counts.
    rowTemplate.scan([&](const Row& row) { byCode.insert(rowCode(row), row); });
    const QSet<QString> institutions = governedInstitutions(session, scheme);
    const auto compare = [&](const Row& saved) {
        Row finding = check.unknown.blankRow().copyFrom(saved);
        // `i_1` stays 0 where the template has no such code. Saved number 5 against template
        // number 7 under the same code ends as `gu_i_1` 5 and `i_1` 7.
        finding.set("i_1", 0).set("gu_i_1", saved.value("i_1")).set("record", saved.recordNumber());
        finding.setCut("basa", trimmedText(saved, "c_2"));
        const auto own = byCode.constFind(rowCode(saved));
        if (own == byCode.cend())
            check.unknown.append(finding);
        else if (own->number("i_1") != saved.number("i_1"))
            check.renumbered.append(finding.set("i_1", own->value("i_1")).setCut("cxema", trimmedText(*own, "c_2")));
    };
    visitSavedRows(
        session.open("gu_tab"), scheme.kod(), [&](const QString& code) { return institutions.contains(code); },
        compare);
    return check;
}

int renumberSavedRows(const Session& session, const Table& renumbered)
{
    Table gu_tab = session.open("gu_tab");
    const QStringList identity{"kod_org", "dv", "kod_ku"};
    int changed = 0;
    Transaction transaction(gu_tab);
    renumbered.scan([&](const Row& finding) {
        Row saved = gu_tab.read(finding.integer("record"));
        // The findings were on show in the meantime, so the record may have changed: unless its
        // identity fields and row code still match, it is skipped and not counted.
        if (saved.isDeleted() || saved.values(identity) != finding.values(identity)
            || rowCode(saved) != rowCode(finding))
            return;
        gu_tab.update(saved.set("i_1", finding.value("i_1")));
        ++changed;
    });
    transaction.commit();
    return changed;
}

int lastSavedRowCode(const Session& session, const QString& tableCode)
{
    // Stays 0 without `gu_tab` or without saved rows.
    int last = 0;
    if (session.hasTable("gu_tab"))
        visitSavedRows(session.open("gu_tab"), tableCode, {},
                       [&](const Row& row) { last = std::max(last, rowCode(row)); });
    return last;
}

} // namespace kelmgz::directories
