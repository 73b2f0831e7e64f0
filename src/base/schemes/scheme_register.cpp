/*
 * Groups the register's rows by table code and picks one of them for a selection. The search looks
 * first for a scheme of the selection itself, then for one of the workplace's department, and last
 * takes the first row of the code whatever its scope. The origin returned with the scheme tells
 * which step answered. Rows stay in physical order, so the earliest of several equal fits wins.
 */
#include "base/schemes/scheme_register.h"

namespace kelmgz {

namespace {

using Origin = ResolvedScheme::Origin;

/// How closely a scheme's scope fits the selection, apart from the workplace's department.
Origin originWithin(const SchemeScope& scope, const SchemeScope& selection)
{
    if (scope.kod_ved != selection.kod_ved.trimmed())
        return Origin::Foreign;
    // A row with an institution is judged by department and institution alone; its group is not
    // compared.
    if (!scope.kod_org.isEmpty())
        return scope.kod_org == selection.kod_org.trimmed() ? Origin::Institution : Origin::Foreign;
    if (!scope.kod_gru.isEmpty())
        return scope.kod_gru == selection.kod_gru.trimmed() ? Origin::Group : Origin::Foreign;
    return Origin::Department;
}

const Row* firstRow(const std::vector<Row>& rows, const std::function<bool(const SchemeScope&)>& fits)
{
    const auto found = std::ranges::find_if(rows, fits, &SchemeScope::of);
    // The pointer leads into `rows`, so callers copy the row into a Scheme while that vector still
    // lives.
    return found == rows.end() ? nullptr : &*found;
}

ResolvedScheme schemeOfSelection(const std::vector<Row>& rows, const SchemeScope& selection)
{
    // One pass for each origin lets a closer fit win over an earlier row: an institution's scheme
    // is found even when the department's stands before it.
    for (const Origin origin : {Origin::Institution, Origin::Group, Origin::Department}) {
        if (const Row* row =
                firstRow(rows, [&](const auto& scope) { return originWithin(scope, selection) == origin; }))
            return {Scheme(*row), origin};
    }
    // A view over a whole department or group makes do with the scheme of any group of the department.
    const Row* row = firstRow(rows, [&](const SchemeScope& scope) {
        // With department 01, group 02 and no institution selected, a row of department 01 and
        // group 03 is accepted here, although originWithin calls it foreign.
        return selection.kod_org.trimmed().isEmpty() && scope.kod_org.isEmpty()
               && scope.kod_ved == selection.kod_ved.trimmed();
    });
    return row ? ResolvedScheme{Scheme(*row), Origin::Group} : ResolvedScheme();
}

} // namespace

SchemeRegister::SchemeRegister(const Table& gspku, const QString& onlyCode)
{
    const QString wanted = onlyCode.trimmed().toUpper();
    const int kod = gspku.layout().indexOf("kod");
    gspku.scan([&](const Row& row) {
        const QString code = row.text(kod).trimmed().toUpper();
        if (wanted.isEmpty() || code == wanted)
            m_rows[code].push_back(row);
    });
}

ResolvedScheme SchemeRegister::resolve(const QString& code, const SchemeScope& selection,
                                       const BaseSettings& settings) const
{
    const std::vector<Row> rows = rowsOf(code);
    const QString formved = settings.vvvrkr.trimmed();
    const bool otherDepartment = !formved.isEmpty() && formved != selection.kod_ved.trimmed();

    ResolvedScheme own = schemeOfSelection(rows, selection);
    const bool givesWay =
        otherDepartment && settings.vvvgrbs == 1 && !settings.vvvbot.trimmed().isEmpty() && own.scheme.vkl_bd();
    if (own.origin != Origin::None && !givesWay)
        return own;

    const SchemeScope workplace{formved, {}, {}};
    // Comparing the whole scope admits only a row for the department at large, not one for a group
    // or institution in it. `otherDepartment` also keeps an empty workplace code from matching
    // rows that have no department.
    if (const Row* row = firstRow(rows, [&](const auto& scope) { return otherDepartment && scope == workplace; }))
        return {Scheme(*row), Origin::WorkplaceDepartment};
    if (rows.empty())
        return {};
    return {Scheme(rows.front()), rows.size() == 1 ? Origin::OnlyForeign : Origin::Foreign};
}

ResolvedScheme resolveScheme(const Session& session, const QString& code, const SchemeScope& selection)
{
    const Table gspku = Table::open(session.folders.puth + "gspku.dbf", Access::ReadOnly);
    return SchemeRegister(gspku, code).resolve(code, selection, session.settings);
}

} // namespace kelmgz
