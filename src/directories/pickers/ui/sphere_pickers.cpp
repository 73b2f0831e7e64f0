/*
 * Opens the pickers of the departmental lists: institution, units of measurement, and the basic
 * list from which a whole service is taken. pickForDepartmentalList selects one by field name
 * after checking that its table exists, which the helpers that open the tables rely on. Each
 * picker shows its source through pickFrom and changes the grid through its model only when a row
 * was chosen. a_pereh2 merely shows a list and writes nothing.
 */
#include "directories/pickers/ui/sphere_pickers.h"

#include "directories/pickers/row_copies.h"
#include "directories/pickers/ui/code_picker.h"
#include "directories/registers/sphere_columns.h"

namespace kelmgz::directories {

namespace {

// Opens the table without testing for it, so the caller must have checked that it exists.
CodeSource namedCodes(const Session& session, const QString& table, const GridColumn& name, const QString& title)
{
    return {.name = table,
            .table = session.open(table),
            .columns = {{.field = "kod", .caption = "Код"}, name},
            .title = title,
            .hintsAtEscape = false};
}

CodeSource sphereList(const Session& session, const QString& table, const QString& title)
{
    CodeSource source{.name = table, .table = session.open(table), .title = title, .hintsAtEscape = false};
    // Set after the rest because the columns depend on the layout of the opened table.
    source.columns = sphereColumns(SphereColumns::Picker, source.table.layout());
    return source;
}

void a_kod_org(const Browsing& browsing, formgrid& grid)
{
    CodeSource source = namedCodes(browsing.session, "gsporg",
                                   {.field = "korg", .caption = "Организация", .characters = 50}, "Учереждения");
    if (const auto chosen = pickFrom(browsing, source, grid.currentRow()->text("kod_org"))) {
        grid.model().change(grid.currentRecord(), [&](Row& row) {
            // Code and name change together so that they keep describing the same institution.
            // Only the name may be cut to fit.
            row.set("kod_org", chosen->value("kod")).setCut("im_org", chosen->text("korg"));
        });
    }
}

/// The codes and the names are two lists side by side, so a unit that is there already is appended again.
void a_kod_edizm(const Browsing& browsing, formgrid& grid, const QString& codes)
{
    CodeSource source =
        namedCodes(browsing.session, "gspedizm", {.field = "im", .caption = "Наименование", .characters = 50},
                   "Классификатор кодов едениц измерения. ");
    if (const auto chosen = pickFrom(browsing, source)) {
        grid.model().change(grid.currentRecord(), [&](Row& row) {
            // Both lists grow in the same change, which keeps the third code beside the third
            // name. The name field shares the suffix of the code field: koded_18 goes with
            // imed_18.
            appendToList(row, codes, trimmedText(*chosen, "kod"));
            appendToList(row, "imed_" + codes.section('_', 1), trimmedText(*chosen, "im"));
        });
    }
}

void a_pereh(const Browsing& browsing, formgrid& grid)
{
    const Row current = *grid.currentRow();
    CodeSource source = sphereList(browsing.session, basicListOf(browsing.reg.name), "БАЗОВЫЙ ПЕРЕЧЕНЬ");
    // Text already typed as a code narrows the list to the codes containing it: 12 offers both
    // 0112 and 1204.
    if (const QString typed = trimmedText(current, "kod"); !typed.isEmpty())
        source.offered = [typed](const Row& row) { return row.text("kod").contains(typed); };
    const std::optional<Row> chosen = pickFrom(browsing, source);
    if (!chosen)
        return;

    const auto hasChosenCode = [&](const Row& row) { return row.value("kod") == chosen->value("kod"); };
    const auto isOtherListed = [&](const Row& row) {
        return row.recordNumber() != current.recordNumber() && hasChosenCode(row);
    };
    // A service should not be listed twice. If the current row already has the chosen code, or
    // else another row does, deleted ones included, that row is refreshed and keeps its own texts;
    // takeFromBasicList also clears its deletion mark. Only when no row has the code is the
    // current one overwritten completely.
    const std::optional<Row> listed =
        hasChosenCode(current) ? current : grid.model().table()->first(isOtherListed, Deleted::Shown);
    grid.model().change(listed.value_or(current).recordNumber(), [&](Row& row) {
        takeFromBasicList(browsing.session, *chosen, listed ? ListedTexts::KeepOwn : ListedTexts::Replace, row);
    });
}

} // namespace

bool pickForDepartmentalList(const Browsing& browsing, formgrid& grid, const QString& field)
{
    const bool isUnit = field == "koded_18" || field == "koded_19";
    // Tests the very table that the branch below will open; any field other than the institution
    // and the two units leads to the basic list.
    if (!browsing.session.hasTable(field == "kod_org" ? "gsporg"
                                   : isUnit           ? "gspedizm"
                                                      : basicListOf(browsing.reg.name)))
        return false;
    if (field == "kod_org")
        a_kod_org(browsing, grid);
    else if (isUnit)
        a_kod_edizm(browsing, grid, field);
    else
        a_pereh(browsing, grid);
    return true;
}

void a_pereh2(const Browsing& browsing, const formgrid& grid)
{
    if (!browsing.session.hasTable("gspervmk"))
        return;
    // An empty grid has no current row, so a blank one stands in and no notice appears.
    if (const QString activity = trimmedText(grid.currentRow().value_or(Row()), "c_2"); !activity.isEmpty())
        browsing.session.desktop.notice(activity);
    CodeSource source = sphereList(browsing.session, "gspervmk", "ВЕДОМСТВЕННЫЙ ПЕРЕЧЕНЬ");
    // The chosen row is dropped on purpose: the list is opened for reading only.
    pickFrom(browsing, source);
}

} // namespace kelmgz::directories
