// `Bcvib`: the one place where a cell or an act of the workbench leads somewhere else.
#include "base/lock_level.h"
#include "classes/cells/act_documents.h"
#include "classes/ui/grid_panes.h"
#include "classes/ui/table_view.h"
#include "directories/registers/ui/register_browser.h"
#include "platform/files/file_system.h"
#include "workbench/calculation/linked_values.h"
#include "workbench/service_choice.h"
#include "workbench/table/drill_down.h"
#include "workbench/table_commands.h"
#include "workbench/ui/form.h"

namespace kelmgz::workbench {
namespace {

using directories::BrowsePurpose;
using directories::BrowseRequest;

// The code is captured by value, since the filter is used after this function has returned.
RowFilter withCode(const QString& code)
{
    return [code](const Row& row) { return textOf(row, "kod") == code; };
}

// Lives for one press of the button: it looks at what is current in the work area, leads there and
// is discarded. Whether a register opens for choosing or only for viewing is settled in choose(),
// so most branches need not ask for the edit mode.
class Choice {
public:
    explicit Choice(const Form& form)
        : m_form(form)
        , m_bench(form.bench)
        , m_area(form.area)
        , m_words(form.session.wording())
    {
    }

    void run()
    {
        const formgrid* grid = m_area.currentGrid();
        // Open details are tested first, so a second press closes what the first one opened,
        // whichever grid lies beneath.
        if (m_area.detailGrid())
            m_area.closeDetails();
        else if (m_area.isOnActs())
            m_bench.isEditing() ? chooseAct(m_area.actList().field()) : openAct();
        else if (!grid)
            showSelection();
        else if (grid == &m_area.tableGrid())
            inTable();
        else
            inRecord(grid->currentField());
    }

private:
    /// Outside edit mode the register is only shown.
    std::optional<Row> choose(BrowseRequest request)
    {
        // The optional keeps the lock, when one is taken, until the function returns and so for as
        // long as the register is open. A plain local inside the else branch would release it
        // before browsing began.
        std::optional<LockHold> viewOnly;
        if (m_bench.isEditing())
            request.purpose = BrowsePurpose::Choose;
        else
            viewOnly.emplace(m_form.session.blokirovka, Activity::OwnRegister);
        request.rved = m_bench.selection().kod_ved;
        const auto result = directories::gzmprbrw(m_form.session, m_form.workspace, request);
        // A row comes back only in edit mode, so callers may write whatever they receive without a
        // test of their own.
        return result.chosen && m_bench.isEditing() ? result.row : std::nullopt;
    }

    void showSelection()
    {
        const Selection& chosen = m_bench.selection();
        const auto isGroup = [&](const Row& row) {
            // A group is matched by department and code together, so an equal group code under
            // another department is not taken for it.
            return textOf(row, "kod_ved") == chosen.kod_ved && textOf(row, "kod") == chosen.kod_gru;
        };
        // The narrowest level that is filled wins: institution, then group, then department. The
        // returned row is ignored here, because the register is opened just to show the present
        // selection.
        if (!chosen.kod_org.isEmpty())
            choose({.table = "gsporg",
                    .pole = "kod",
                    .title = "ПОСТАВЩИКИ " + m_words.gmuz_u + " УСЛУГ.",
                    .startOn = withCode(chosen.kod_org)});
        else if (!chosen.kod_gru.isEmpty())
            choose({.table = "gspgru",
                    .pole = "kod_ved+kod",
                    .title = "ГРУППЫ ПОСТАВЩИКОВ " + m_words.gmuz_u + "  УСЛУГ.",
                    .startOn = isGroup});
        else
            choose({.table = "gspved",
                    .pole = "kod",
                    .title = "ВЕДОМСТВЕННАЯ СТРУКТУРА БЮДЖЕТА.",
                    .startOn = withCode(chosen.kod_ved)});
    }

    // The name of the field selects the register: one containing "_npa" leads to the acts, one
    // beginning with "kod_ku" to the schemes, and what is left to the services.
    void inRecord(const QString& field)
    {
        if (field.contains("_npa")) {
            chooseAct(field);
        } else if (field.startsWith("kod_ku")) {
            if (const auto scheme = choose(schemeRequest()))
                addToList(m_bench, field, scheme->text("kod"));
            // Runs even when no scheme was chosen, since the scheme itself may have been changed
            // while its register was open.
            applyChangedScheme(m_bench);
        } else if (const auto service = choose({.table = "gspgu",
                                                .pole = "kod",
                                                .title = m_words.gmuz_u_ + " УСЛУГИ.",
                                                .tab_usl = offeredServices(m_bench)})) {
            takeService(m_bench, *service);
        }
    }

    void chooseAct(const QString& field)
    {
        if (const auto act =
                choose({.table = "gspnpa", .pole = "kod", .title = "Перечень НПА для " + m_words.gmuz_u + " УСЛУГ."})) {
            // The register may have gained or altered acts while it was open, so they are read
            // again before the new code joins the field.
            m_bench.rereadActs();
            addToList(m_bench, field, act->text("kod"));
        }
    }

    void openAct()
    {
        const auto act = m_area.actList().currentAct();
        if (!act)
            return;
        if (textOf(*act, "npa_fil").isEmpty())
            throw Error("Задайте путь к файлу в НСИ -> Списке НПА .");
        const QString path = actDocumentPath(m_form.session, textOf(*act, "npa_fil"));
        if (!fileExists(path))
            throw Error("НПА не найден. См. НСИ -> Список НПА .");
        openByExtension(m_form.session.desktop, path);
    }

    void inTable()
    {
        const auto row = m_area.tableGrid().currentRow();
        // Without a single institution, or in the year-to-date view, a row is a summary and the
        // press breaks it down by institution. The links of cells are followed only past this
        // point.
        if (!m_bench.hasInstitution() || m_bench.isYearToDate()) {
            if (row)
                showPerInstitution(*row);
            return;
        }
        const QString field = m_area.tableGrid().currentField();
        const int column = columnOfField(field);
        const QString text = row ? textOf(*row, linkField(column)) : QString();
        const CellLink link = CellLink::parse(text);
        // A unit link opens the register of units. A table link leads to its source rows only from
        // a field beginning with "n_" outside column 1; elsewhere it falls through to the scheme,
        // as does any other kind of link.
        if (link.kind == CellLink::Kind::Unit)
            chooseUnit(*row, text + "  " + linkField(column).toUpper());
        else if (link.kind == CellLink::Kind::Table && field.startsWith("n_") && column != 1)
            showSources(is_dan(m_bench, column, link));
        else
            showScheme();
    }

    // The row is taken by value: takeUnit() alters this copy, and update() then stores it. If no
    // unit is chosen, the table stays untouched.
    void chooseUnit(Row row, const QString& titleStart)
    {
        const auto unit = choose({.table = "gspedizm",
                                  .pole = "kod",
                                  .title = titleStart + " 000ЕДИНИЦЫ ИЗМЕРЕНИЯ " + m_words.gmuz_u + " УСЛУГ."});
        if (!unit)
            return;
        takeUnit(m_bench.table()->scheme(), row, *unit);
        m_bench.table()->table().update(row);
        m_bench.edit.tableChanged = true;
        m_area.tableGrid().model().refresh();
    }

    BrowseRequest schemeRequest() const
    {
        BrowseRequest request{.table = "gspku",
                              .pole = "kod+kod_ved+kod_gru+kod_org",
                              .title = "ПОСТРОЕНИЕ СХЕМ РАСЧЕТА ПОКАЗАТЕЛЕЙ " + m_words.gmuz_u + " УСЛУГ."};
        // With a table open the register starts on its scheme. The record number is copied into
        // the filter, so the filter does not depend on the working table later.
        if (const WorkingTable* table = m_bench.table())
            request.startOn = [number = table->scheme().row().recordNumber()](const Row& row) {
                return row.recordNumber() == number;
            };
        return request;
    }

    void showScheme()
    {
        BrowseRequest request = schemeRequest();
        // The template may be opened only for a scheme of the selected department, and only while
        // the version is neither approved nor sent. The edit mode plays no part in this, unlike in
        // choose(), so the register is called directly.
        const bool isOwn = m_bench.table()->scheme().scope().kod_ved == m_bench.selection().kod_ved;
        if (isOwn && !m_bench.approval().isApproved() && !m_bench.approval().isSent())
            request.purpose = BrowsePurpose::OpenTemplate;
        directories::gzmprbrw(m_form.session, m_form.workspace, request);
        applyChangedScheme(m_bench);
    }

    void showSources(SourceRows sources)
    {
        // Totals are greyed only when there are at least two rows; a single row keeps the plain
        // background even if it carries calc_mark. The count is taken here because the rows are
        // moved away at the end.
        const bool greysTotals = sources.rows.recordCount() > 1;
        GridColumns columns{
            {.field = "i_1", .caption = "№", .characters = 3},
            {.field = "summa", .caption = "Сумма= " + sources.sum.toString(2), .characters = 16, .grouped = true},
            {.field = "c_2", .caption = "По строке", .characters = 30},
            {.field = "gu_col", .caption = "Услуга. По колонке"},
            {.field = "im", .caption = "Из таблицы", .characters = 26},
            {.field = "kod_org", .caption = "Учреждение", .characters = 12},
            {.field = "dv", .caption = "Дата ввода"}};
        for (GridColumn& column : columns) {
            column.style = [greysTotals](const Row& row, CellStyle& style) {
                if (greysTotals && row.logical("calc_mark"))
                    style.background = colour::totalRow;
            };
        }
        m_area.showDetails(std::move(sources.rows), columns);
    }

    void showPerInstitution(const Row& row)
    {
        const formgrid& grid = m_area.tableGrid();
        GridColumns columns;
        // The breakdown copies the columns as they stand on the screen, with their order and
        // present widths, so that its figures line up with those of the table.
        for (const int index : grid.panes().shownColumns()) {
            GridColumn column = grid.model().columns()[index];
            column.width = grid.panes().columnWidth(index);
            // Cell styles belong to the table that was left, including the text colours that the
            // cell menu adds, so the copies start without any.
            column.style = {};
            if (column.field == "c_2")
                column.caption = "Учреждения";
            columns << column;
        }
        // A row without the field c_2 has no column to recaption, so one for the institutions is
        // put in front.
        if (!row.has("c_2"))
            columns.prepend({.field = "c_2", .caption = "Учреждения", .characters = 30});
        m_area.showDetails(is_svod(m_bench, row), columns);
    }

    const Form& m_form;
    Workbench& m_bench;
    WorkArea& m_area;
    const Wording m_words;
};

/// The data as they are stored, every field under its own name; only a developer may change them.
void showRawViews(const Form& form)
{
    Workbench& bench = form.bench;
    // The write right is required in either case; in addition the developer views must be on or
    // the last key must have been Ctrl+Q.
    const bool mayChange =
        form.session.rights().write && (form.session.developerViews() || form.workspace.lastKeyWasCtrlQ());
    const auto show = [&](Table& table, const RowFilter& filter) {
        TableView view(form.session, form.workspace, table,
                       {.name = "raw",
                        .title = table.name().toUpper(),
                        .columns = columnsOfFields(table.layout()),
                        .view = {filter}});
        view.grid().setReadOnly(!mayChange);
        view.run();
    };
    const VersionKey open = bench.version();
    const auto isOfInstitution = [&](const Row& row) { return textOf(row, "kod_org") == open.kod_org; };
    if (formgrid* grid = form.area.currentGrid()) {
        // The guard reloads the grid on leaving this block, also after an exception, so that it
        // shows whatever was changed in the raw view.
        const auto reload = qScopeGuard([grid] { grid->model().reload(); });
        // The revision before and after tells whether anything was changed, so merely looking does
        // not mark the data as edited.
        const quint64 revision = grid->model().table()->revision();
        show(*grid->model().table(), {});
        if (grid->model().table()->revision() != revision)
            (grid == &form.area.recordGrid() ? bench.edit.recordChanged : bench.edit.tableChanged) = true;
    }
    // The stored tables follow the working one in windows of their own, narrowed to the open
    // institution and, for the table rows, to the open table code as well.
    if (bench.record())
        show(bench.stored().gz_gu, isOfInstitution);
    if (bench.table())
        show(bench.stored().gu_tab,
             [&](const Row& row) { return isOfInstitution(row) && sameCode(textOf(row, "kod_ku"), open.kod_ku); });
}

} // namespace

void addChoiceButton(const Form& form)
{
    // Either a current grid or a selection that is not empty has to exist, because run() falls
    // back to showing the selection when there is no grid.
    const auto isEnabled = [&form] {
        return form.bench.panel == Panel::None && form.bench.rdv().isValid()
               && (form.area.currentGrid() || form.bench.selection() != Selection());
    };
    QAction* button = form.buttons.addButton(ButtonRow::Group::Rows, {"Bcvib", "choose", "Выбрать", isEnabled},
                                             [&form] { Choice(form).run(); });
    form.buttons.onRightClick(button, [&form] { showRawViews(form); });
    // Queued: the choice may take the grid's rows away, which must not happen inside the grid's own mouse event.
    QObject::connect(&form.area, &WorkArea::choiceRequested, button, &QAction::trigger, Qt::QueuedConnection);
}

} // namespace kelmgz::workbench
