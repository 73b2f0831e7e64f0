/*
 * Puts the shared filter, sort, spreadsheet and layout buttons on a form's button row and carries
 * grid widths between a grid and its variable file. The buttons hold no grid: each press asks
 * `current` again, so they follow the user from grid to grid and do nothing before the first.
 * Saved and restored widths meet through the names built by `widthName`, which both directions
 * use, so a change to that naming loses the widths already on disk.
 */
#include "summaries/ui/grid_buttons.h"
#include "platform/files/paths.h"

#include "classes/ui/grid_panes.h"
#include "classes/ui/grid_tools.h"
#include "output/generator/ui/formexl.h"
#include "platform/files/file_system.h"
#include "platform/files/variable_file.h"

namespace kelmgz::summaries {
namespace {

using Group = ButtonRow::Group;

// Columns count from 0 in the code and from 1 in the file: with prefix "a", column 0 is kept as
// "a1_width".
QString widthName(const QString& prefix, qsizetype column)
{
    return prefix + QString::number(column + 1) + "_width";
}

} // namespace

void addGridButtons(ButtonRow& buttons, Session& session, Workspace& workspace,
                    const std::function<formgrid*()>& current, const QString& title, SecondPress second)
{
    QAction* filter =
        buttons.addButton(Group::View, {"Bcfilterbutton1", "filter", "Найти по фильтру. ПрКнМыши -отменить фильтр"},
                          [&workspace, current] {
                              formgrid* grid = current();
                              // Without a chosen column there is nothing to filter by, so the left
                              // press clears the filter just as the right press does.
                              if (grid && grid->chosenColumn())
                                  filttext(workspace, *grid);
                              else if (grid)
                                  grid->model().setFilter({});
                          });
    buttons.onRightClick(filter, [current] {
        if (formgrid* grid = current())
            grid->model().setFilter({});
    });
    const auto sort = [&session, current, second](SortOrder order) {
        if (formgrid* grid = current())
            sortOrTell(session.desktop, *grid, order, second);
    };
    buttons.addButton(Group::View, {"Bcsortza", "sort-descending", "Сортировать по убыванию"},
                      [sort] { sort(SortOrder::Descending); });
    buttons.addButton(Group::View, {"Bcsortaz", "sort-ascending", "Сортировать по возрастанию"},
                      [sort] { sort(SortOrder::Ascending); });

    // Built at the moment of the press, so both the quick report and the report generator get the
    // grid as it then stands. When the grid is ordered, the records are selected anew through the
    // filtered view; otherwise those given by `content` are used.
    const auto request = [title](const formgrid& grid) {
        GridContent content = grid.content();
        if (grid.model().sorting())
            content.records = content.table->select(grid.model().filteredView());
        return output::ReportRequest{output::grid_exl(content), title, content.table->name()};
    };
    QAction* spreadsheet =
        buttons.addButton(Group::Output, {"Bcexl", "spreadsheet", "Передать в Excel"}, [&session, current, request] {
            if (const formgrid* grid = current())
                output::quickReport(session, request(*grid));
        });
    buttons.onRightClick(spreadsheet, [&session, &workspace, current, request] {
        if (const formgrid* grid = current())
            output::showReportGenerator(session, workspace, request(*grid));
    });
}

void addLayoutButton(ButtonRow& buttons, Session& session, const QString& path,
                     const std::function<void(Variables&)>& describe)
{
    QAction* button = buttons.addButton(Group::Tree, {"Bcust", "layout", "Сохранить установки"}, [path, describe] {
        Variables variables = Variables::load(path);
        describe(variables);
        variables.save(path);
    });
    buttons.onRightClick(button, [&session, path] {
        if (fileExists(path)) {
            removeFile(path);
            session.desktop.notice("Удалены текущие установки  из " + shownPath(path));
        }
    });
}

void describeGrid(const formgrid& grid, Variables& variables, const QString& prefix, const QList<int>& widths)
{
    variables.set(prefix + "headerheight", grid.panes().headerHeight());
    for (qsizetype column = 0; column < widths.size(); ++column)
        variables.set(widthName(prefix, column), widths[column]);
}

void applyGridLayout(formgrid& grid, const Variables& variables, const QString& prefix)
{
    QList<int> widths = columnWidths(grid);
    // A column missing from the file keeps its present width as the default. The limits guard
    // against a damaged or absurd value: a stored 3 becomes 10, and a stored 9000 becomes 5000.
    for (qsizetype column = 0; column < widths.size(); ++column)
        widths[column] = std::clamp(variables.integer(widthName(prefix, column), widths[column]), 10, 5000);
    // The order goes back unchanged, as only the widths are being set here.
    grid.panes().setColumns(QList(grid.panes().order()), widths);
    // The default of 0 stands for "not stored", so the header then keeps its height.
    if (const int height = variables.integer(prefix + "headerheight"); height > 0)
        grid.panes().setHeaderHeight(height);
}

QList<int> columnWidths(const formgrid& grid)
{
    QList<int> widths;
    for (int column = 0; column < grid.model().columns().size(); ++column)
        widths << grid.panes().columnWidth(column);
    return widths;
}

} // namespace kelmgz::summaries
