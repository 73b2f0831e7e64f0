/*
 * Builds the print and export controls of the button row and wires them to the workbench through
 * one Form. The template list keeps the template in force, following the tree and the opened node,
 * and the print, settings and signature buttons ask it for that template at the moment of the
 * click. The fixed forms sit in a menu whose items run through the same button row, with two
 * switches kept in a memory file. Handlers and refresh conditions outlive the call and hold the
 * form and the bench by reference, so both must last as long as the controls.
 */
#include "workbench/print/ui/print_controls.h"

#include "classes/ui/formgrid.h"
#include "classes/ui/table_view.h"
#include "directories/registers/ui/register_browser.h"
#include "output/generator/report_generator.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/values/dates.h"
#include "workbench/print/assignment_print.h"
#include "workbench/print/form640.h"
#include "workbench/print/plan_print.h"

#include <QMenu>
#include <QToolButton>

#include <QComboBox>
#include <QTreeView>

namespace kelmgz::workbench {
namespace {

using Group = ButtonRow::Group;

/// `Combo1` over `cq33`: the template file and the text of the node that carries it.
class TemplateList : public QComboBox {
public:
    // The list fills itself once here, since the tree may have been built before the signals were
    // connected. Only a user's pick emits activated; a change of index from code does not, so
    // reload and follow set m_chosen themselves.
    explicit TemplateList(Workbench& bench, QWidget* parent)
        : QComboBox(parent)
        , m_bench(bench)
    {
        setObjectName("Combo1");
        setToolTip("Шаблон для печати");
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(12);
        connect(&bench, &Workbench::treeRebuilt, this, &TemplateList::reload);
        connect(&bench, &Workbench::nodeOpened, this, &TemplateList::follow);
        connect(this, &QComboBox::activated, this, [this](int index) { m_chosen = m_templates.value(index); });
        reload();
    }

    // A default-constructed entry when the list is empty or when follow got an index outside it.
    PrintTemplate chosen() const { return m_chosen; }
    bool isEmpty() const { return m_templates.isEmpty(); }

private:
    // Runs after each rebuild of the tree and puts the choice back on the first template, whatever
    // was picked before. With no templates, value(0) yields a default entry and the index becomes
    // -1.
    void reload()
    {
        m_templates = printTemplates(m_bench.tree());
        clear();
        for (const PrintTemplate& entry : std::as_const(m_templates)) {
            addItem(entry.sh_exl);
            setItemData(count() - 1, entry.im, Qt::ToolTipRole);
        }
        m_chosen = m_templates.value(0);
        setCurrentIndex(m_templates.isEmpty() ? -1 : 0);
    }

    // Opening a node replaces a choice made by hand. Without a node or templates the choice stays
    // as it is. An index of -1 would leave the box blank and yield a default entry, since value()
    // tolerates an index out of range.
    void follow()
    {
        if (!m_bench.node() || m_templates.isEmpty())
            return;
        const int index = templateOf(m_templates, *m_bench.node());
        setCurrentIndex(index);
        m_chosen = m_templates.value(index);
    }

    Workbench& m_bench;
    QList<PrintTemplate> m_templates;
    PrintTemplate m_chosen;
};

/// Developer mode: the template list as a table.
void showTemplateList(const Form& form)
{
    // The table lives in memory and is filled from a new reading of the tree, not from the combo
    // box.
    Table cq33 = Table::inMemory(
        Layout({Field::character("sh_exl", 50), Field::character("im", 254), Field::character("kod", 20)}), {}, "cq33");
    for (const PrintTemplate& entry : printTemplates(form.bench.tree())) {
        Row row = cq33.blankRow();
        row.setCut("sh_exl", entry.sh_exl).setCut("im", entry.im).setCut("kod", entry.kod);
        cq33.append(row);
    }
    TableView(form.session, form.workspace, cq33,
              {.name = "cq33",
               .title = "cq33",
               .columns = {{.field = "sh_exl", .caption = "Шаблон", .characters = 16},
                           {.field = "im", .caption = "Пункт задания", .characters = 50},
                           {.field = "kod", .caption = "Ключ", .characters = 12}}})
        .run();
}

// Reached from the 640 print item when the last key was Ctrl+Q. The codes are those of the
// selected institution, and the grid is made read-only before the view runs.
void showEconomicActivityCodes(const Form& form)
{
    Table codes = economicActivityCodes(form.session, form.bench.selection().kod_org);
    TableView view(form.session, form.workspace, codes,
                   {.name = "okved",
                    .title = "ОКВЭД",
                    .columns = {{.field = "c_4", .caption = "Код услуги (работы)", .characters = 20},
                                {.field = "c_14", .caption = "ОКВЭД", .characters = 40}}});
    view.grid().setReadOnly(true);
    view.run();
}

// The common condition of the print, the settings and the fixed forms. The export does without it,
// as it needs no institution.
bool hasDateAndInstitution(const Workbench& bench)
{
    return bench.rdv().isValid() && bench.hasInstitution();
}

// Shared by the printer settings and the signatures, which differ only in the window title: both
// edit the row of `ustprint` for the chosen template and the selected institution. Without a
// template there is no row to look for, so nothing opens.
void editSettings(const Form& form, const PrintTemplate& chosen, const QString& title)
{
    if (chosen.sh_exl.isEmpty())
        return;
    Session& session = form.session;
    Table ustprint = session.open("ustprint");
    // The row is settled before the browser opens; `tab_usl` then lets through only the row with
    // this record number, which keeps the settings of other templates and institutions out of the
    // window.
    const RecordNumber number = settingsRowToEdit(session, ustprint, chosen.sh_exl, form.bench.selection().kod_org);
    // The corner of the work area is turned into screen coordinates; the size needs no conversion.
    const QRect area(form.area.mapToGlobal(QPoint()), form.area.size());
    directories::gzmprbrw(session, form.workspace,
                          {.table = "ustprint",
                           .pole = "shablon+kod_org",
                           .title = title,
                           .purpose = directories::BrowsePurpose::EditInPlace,
                           .tab_usl = [number](const Row& row) { return row.recordNumber() == number; },
                           .area = area});
}

/// The scheme's name without the date, the marks and the total word that the tree adds to it.
QString exportTitle(const Workbench& bench)
{
    QString title = bench.table() ? bench.table()->scheme().im() : QString();
    const QString date = formatDate(bench.rdv());
    // The order matters: the date with its plus goes before the bare date, which would otherwise
    // leave the plus behind. With D as the date, "?Title D +" becomes "Title D +", then "Title ",
    // and trimming gives "Title".
    title.remove('?').remove('\'').remove(date + " +").remove(date).remove("Итого:");
    return title.trimmed();
}

// Exports the current grid, whichever it is. Only the table grid has a scheme to take column marks
// from; for another grid the scheme is null and the marks keep their defaults.
void exportGrid(const Form& form)
{
    formgrid* grid = form.area.currentGrid();
    if (!grid || !grid->content().table)
        return;
    GridContent content = grid->content();
    output::ColumnMarks marks;
    QList<bool> calculated;
    const Scheme* scheme =
        form.bench.table() && grid == &form.area.tableGrid() ? &form.bench.table()->scheme() : nullptr;
    for (const ShownColumn& shown : content.columns) {
        const int number = columnOfField(shown.column.field);
        if (!scheme || number == 0)
            continue;
        const SchemeColumn column = scheme->column(number);
        marks.hidden << column.descriptor.iskl_exp;
        // The flag is inverted: a column whose vkl_iz is not set counts as calculated.
        calculated << !column.descriptor.vkl_iz;
    }
    if (scheme)
        marks.calculated = calculated;
    // The first letter of the table's name is dropped: a table named "qgz_gu" and institution "12"
    // give "12_gz_gu".
    const QString caption = form.bench.selection().kod_org + '_' + content.table->name().mid(1);
    output::quickReport(form.session, {output::grid_exl(content, marks), exportTitle(form.bench), caption});
}

/// `U_CEN`, `U_INF`: ticked, the tables are left out of the 640 print. Kept in "ainf.mem"; both ticked at first.
QAction* leaveOutSwitch(const Form& form, QMenu* menu, const QString& name, const QString& table)
{
    auto* leaveOut = new QAction(name + "  Не формировать в задание " + table, menu);
    leaveOut->setObjectName(name);
    leaveOut->setToolTip("Не формировать в задание ");
    leaveOut->setCheckable(true);
    const QString file = form.session.folders.dfoxus + "ainf.mem";
    const QString variable = name == "U_INF" ? "asosinf" : "asoscen";
    // Set before the signal is connected, so that building the menu does not write the file.
    leaveOut->setChecked(Variables::load(file).integer(variable, 1) != 0);
    QObject::connect(leaveOut, &QAction::toggled, leaveOut, [file, variable](bool on) {
        // The file is read again at each toggle because it holds the variables of both switches:
        // saving a copy loaded earlier could put back an old value of the other one.
        Variables variables = Variables::load(file);
        variables.set(variable, on ? 1 : 0);
        variables.save(file);
    });
    return leaveOut;
}

void rebuildIndicators(const Form& form)
{
    Desktop& desktop = form.session.desktop;
    // Zero means that the list has no rows for the institution. The tables are then unchanged, so
    // the marks need no rereading.
    if (rebuildFromLists(form.bench) == 0) {
        desktop.stop("В ведомственном перечне нет строк учреждения " + form.bench.selection().kod_org
                         + ".\nТаблицы задания не изменены.",
                     "Прерывание");
        return;
    }
    form.bench.rereadMarks();
    desktop.noticeAndWait("Выполнено !");
}

void openForm640Template(const Workbench& bench)
{
    const QString name = form640Template(bench.session(), bench.selection());
    const QString path = bench.session().folders.puth + nameFromCode(name);
    // The check comes first so that a missing template ends in a notice that names it.
    if (fileExists(path))
        bench.session().desktop.openDocument(resolvePath(path));
    else
        bench.session().desktop.noticeAndWait("Нет шаблона для печати " + name);
}

/// The fixed forms share one button of the row, whose menu holds them: the row has no room for seven more controls.
void addFixedForms(const Form& form)
{
    Workbench& bench = form.bench;
    Desktop& desktop = form.session.desktop;
    auto* forms = new QToolButton(&form.window);
    forms->setObjectName("fixedForms");
    forms->setIcon(icon("document"));
    forms->setToolTip("Печать по постановлению №640 и новой формы ПФХД");
    forms->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(forms);
    forms->setMenu(menu);
    // Makes a menu item that runs its handler through the button row instead of calling it
    // directly. The inner lambda owns the handler, because it is called long after this helper has
    // returned.
    const auto item = [&](const QString& name, const QString& iconName, const QString& text, Handler handler) {
        QAction* added = action(desktop, menu, name, iconName, text,
                                [&form, handler = std::move(handler)] { form.buttons.run(handler); });
        added->setToolTip(text);
        menu->addAction(added);
        return added;
    };
    QAction* prices = leaveOutSwitch(form, menu, "U_CEN", "таблицы цен");
    QAction* informing = leaveOutSwitch(form, menu, "U_INF", "таблицы информирования");
    // These items are enabled and disabled together by the refresh below. The print reads both
    // switches at the click, so a tick changed in the menu counts from the next print on.
    QList<QAction*> needInstitution{item("Bcprintbutton2", "print", "Печатать МЗ по постановлению №640",
                                         [&form, &bench, prices, informing] {
                                             if (form.workspace.lastKeyWasCtrlQ())
                                                 showEconomicActivityCodes(form);
                                             else
                                                 printForm640(bench, {prices->isChecked(), informing->isChecked()});
                                         }),
                                    item("Bcprintbutton2_template", "document",
                                         "Открыть шаблон МЗ по постановлению №640",
                                         [&bench] { openForm640Template(bench); })};
    // Kept out of the list, since it changes the tables and therefore also asks for the write
    // right on refresh.
    QAction* rebuild = item("form_z", {}, "S  Формирование показателей из ведомственного перечня",
                            [&form] { rebuildIndicators(form); });
    menu->addSeparator();
    menu->addActions({prices, informing});
    menu->addSeparator();
    needInstitution << item("Bcprintbutton3", "table", "Печатать новой формы ПФХД ", [&bench] {
        printPlan(bench);
    }) << item("Bcprintbutton3_template", "document", "Открыть шаблон ПФХД", [&bench] { openPlanTemplate(bench); });
    form.buttons.addControl(Group::Output, forms);
    // The list is captured by copy, so an item must join it before this line to be covered. The
    // two switches are not in it, and this refresh leaves them usable without an institution.
    form.buttons.onRefresh([&bench, needInstitution, rebuild] {
        const bool may = hasDateAndInstitution(bench) && bench.panel != Panel::ControlStatement;
        for (QAction* each : needInstitution)
            each->setEnabled(may);
        rebuild->setEnabled(may && bench.session().rights().write);
    });
}

} // namespace

// The template list is created first, since the print, settings and signature handlers capture the
// pointer to it.
void addPrintControls(const Form& form)
{
    Workbench& bench = form.bench;
    auto* templates = new TemplateList(bench, &form.window);
    // The template cannot be changed in edit mode, and a list without templates is hidden by the
    // refresh that follows.
    form.buttons.addControl(Group::Output, templates, [&bench] { return !bench.isEditing(); });
    form.buttons.onRefresh([templates] { templates->setVisible(!templates->isEmpty()); });
    onRightClick(form.session.desktop, templates, [&form] {
        if (form.session.developerViews())
            showTemplateList(form);
    });

    // The choice is read at the click, not when the button is made, so both mouse buttons print
    // the template in force at that moment.
    const auto print = [&bench, templates](PrintTarget target) {
        printAssignment(bench, {.chosen = templates->chosen(), .target = target});
    };
    QAction* printButton = form.buttons.addButton(
        Group::Output,
        {"Bcprintbutton1", "print", "Печатать ",
         [&bench] { return hasDateAndInstitution(bench) && bench.panel != Panel::ControlStatement; }},
        [print] { print(PrintTarget::Spreadsheet); });
    // A right click prints the same template to the word processor. It looks at the button's state
    // itself, so that the date, institution and panel conditions hold for it too.
    form.buttons.onRightClick(printButton, [print, printButton] {
        if (printButton->isEnabled())
            print(PrintTarget::WordProcessor);
    });

    // Asks for the write right on top of the date and institution, as both buttons open an editor
    // that works in place. Unlike the print, it does not depend on the panel.
    const auto mayEdit = [&bench] { return hasDateAndInstitution(bench) && bench.session().rights().write; };
    form.buttons.addButton(Group::Output, {"BcUstPrint", "settings", "Установки принтера. ", mayEdit},
                           [&form, templates] { editSettings(form, templates->chosen(), "Установки принтера."); });
    form.buttons.addButton(Group::Output, {"Bceditbutton1", "edit", "Подписи под  документами.", mayEdit},
                           [&form, templates] { editSettings(form, templates->chosen(), "Подписи под документами."); });
    // The button wants a date and at least two grids; exportGrid still returns quietly when the
    // current grid has no table.
    form.buttons.addButton(Group::Output,
                           {"Bcexl", "spreadsheet", "Передать в Excel",
                            [&form] { return form.bench.rdv().isValid() && form.area.grids().size() >= 2; }},
                           [&form] { exportGrid(form); });
    addFixedForms(form);
}

} // namespace kelmgz::workbench
