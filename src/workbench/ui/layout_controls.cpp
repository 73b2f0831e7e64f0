// The buttons for the scheme of the open table and for the remembered screen layout.
#include "directories/designer/ui/fgz_calc.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/workbook/workbook.h"
#include "workbench/table_commands.h"
#include "workbench/ui/form.h"

namespace kelmgz::workbench {
namespace {

using Group = ButtonRow::Group;

// Throws before anything is opened if the scheme cannot be resolved within the current selection.
// The designer is limited to the columns, and its changes are then applied to the open table.
void designOpenScheme(const Form& form)
{
    Workbench& bench = form.bench;
    const ResolvedScheme found = resolveScheme(form.session, bench.version().kod_ku, bench.selection());
    if (!found.isInScope())
        throw Error("Схема не надена или не доступна.");
    const Row& scheme = found.scheme.row();
    Table gspku = form.session.open("gspku");
    // The callback writes to the scheme's own record in `gspku`. It holds local variables by
    // reference, so it must not be called after this function returns.
    directories::designScheme(
        form.session, form.workspace, scheme,
        [&](const std::function<void(Row&)>& change) { gspku.modify(scheme.recordNumber(), change); },
        {directories::DesignerMode::ColumnsOnly, bench.node()->outline.im});
    applyChangedScheme(bench);
}

void announceErased(const Form& form, const QString& name)
{
    form.session.desktop.notice("Удалены текущие установки экрана из файла " + name);
}

void eraseAllLayouts(const Form& form)
{
    for (const QString mask : {"sfgz.mem", "sgz_gu*.mem", "stab_*.mem"}) {
        const QStringList files = filesIn(form.session.folders.dfoxus, mask);
        std::ranges::for_each(files, removeFile);
        // The "stab" mask is reported even when no file matches, so the user gets an answer in
        // either case.
        if (!files.isEmpty() || mask.startsWith("stab"))
            announceErased(form, form.session.folders.dfoxus + mask);
    }
    // Switches off the mode that `eraseLayout` tests first, so the next right click erases a
    // single layout again.
    form.session.ust.set(false);
}

// `printed` must be set. The file depends on both the institution and the template, so the same
// form can be laid out differently for two institutions.
QString printedLayoutFile(const Form& form)
{
    return sheetLayoutFile(form.session, form.bench.selection().kod_org, form.bench.printed->templateName);
}

/// The user shapes a printed sheet in the spreadsheet; once it is closed there the button keeps the screen again.
bool isPrintedSheetOpen(const Form& form)
{
    return form.bench.printed && workbook::isOpenInSpreadsheet(form.bench.printed->file);
}

/// The rows and columns of the printed workbook as the user has left them.
void savePrintedLayout(const Form& form)
{
    Desktop& desktop = form.session.desktop;
    const QString file = printedLayoutFile(form);
    const auto announce = [&desktop](int row, double height) {
        // The height is shown with five decimals: 12.75 reads 12.75000.
        desktop.notice(QString("Высота строки %1= %2").arg(row).arg(height, 0, 'f', 5), 100);
    };
    if (saveSheetLayout(*form.bench.printed, file, announce))
        desktop.noticeAndWait("Сохранены параметры формы в файл\n" + shownPath(file));
}

// The first case that applies wins: all layouts, then the printed form, then the current grid,
// then the window. The files are removed, but the splitters on screen stay as they are, because
// the window layout is read only on opening.
void eraseLayout(const Form& form)
{
    if (form.session.ust.isOn()) {
        eraseAllLayouts(form);
        return;
    }
    if (form.bench.printed) {
        if (const QString file = printedLayoutFile(form); fileExists(file)) {
            removeFile(file);
            form.session.desktop.notice("Удалены параметры формы из файла\n" + shownPath(file));
        }
        // Returns even when there was no file, so that a right click meant for the printed form
        // does not erase a screen layout.
        return;
    }
    // While a panel is open no grid counts as current, and the window's own file is the one
    // erased.
    const formgrid* grid = form.bench.panel == Panel::None ? form.area.currentGrid() : nullptr;
    const QString file = grid ? form.area.layoutFile(*grid) : windowLayoutFile(form.session);
    if (fileExists(file)) {
        removeFile(file);
        announceErased(form, file);
    }
}

} // namespace

QString windowLayoutFile(const Session& session)
{
    return session.folders.dfoxus + "sfgz.mem";
}

void addLayoutControls(const Form& form, const Handler& saveWindowLayout)
{
    Workbench& bench = form.bench;
    const auto canDesign = [&bench] {
        return canRecalculate(bench) && bench.hasInstitution() && !bench.isYearToDate() && bench.panel == Panel::None
               && bench.session().rights().write;
    };
    form.buttons.addButton(Group::Scheme, {"Bcparam", "designer", "Параметры схемы", canDesign},
                           [&form] { designOpenScheme(form); });

    // `saveWindowLayout` is captured by value: the caller passes a temporary, and a reference to
    // it would dangle by the time the button is pressed.
    QAction* layout =
        form.buttons.addButton(Group::Settings, {"Bcust", "layout", "Сохранить установки"}, [&form, saveWindowLayout] {
            // With the printed sheet open in the spreadsheet only its layout is saved; otherwise
            // the window and all the grids are.
            if (isPrintedSheetOpen(form)) {
                savePrintedLayout(form);
                return;
            }
            saveWindowLayout();
            for (const formgrid* grid : form.area.grids())
                form.area.saveLayout(*grid);
        });
    form.buttons.onRightClick(layout, [&form] { eraseLayout(form); });
}

} // namespace kelmgz::workbench
