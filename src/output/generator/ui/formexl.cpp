/*
 * Shows the dialog of the report generator and passes its buttons on to a ReportGenerator. The
 * list of templates mirrors the catalogue's entries for the report key, and a change of its
 * current index tells the generator which template to use. The catalogue can be edited in a table
 * view, after which the list is filled again. At the end of the file the dialog is tied to the
 * export of table views, which stages the grid at the moment the user asks for it.
 */
#include "output/generator/ui/formexl.h"

#include "classes/ui/table_view.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QScopeGuard>

namespace kelmgz::output {
namespace {

void explain(QWidget* control, const QString& text)
{
    // The texts hold parts such as "<ПрКнМыши>", which rich text would take for a tag, hence the
    // escaping. The style keeps the tip from being wrapped.
    control->setToolTip("<p style='white-space:pre'>" + text.toHtmlEscaped());
    control->setStatusTip(text);
}

} // namespace

formexl::formexl(Session& session, Workspace& workspace, ReportRequest request)
    : m_session(session)
    , m_workspace(workspace)
    , m_generator(session, std::move(request))
    , m_templates(new QComboBox(this))
{
    setObjectName("formexl");
    setWindowTitle("Генератор отчетов в Microsoft Exl");
    setWindowIcon(icon("spreadsheet"));

    m_templates->setObjectName("Combo1");
    m_templates->setMinimumContentsLength(43);
    explain(m_templates, "Список шаблонов. Добавить в список - <ПрКнМыши>");
    // Connected before the list is first filled, so that filling it also sets the generator's
    // template. An emptied list reports -1, which clears the name.
    connect(m_templates, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_generator.chooseTemplate(index >= 0 ? m_entries[index].text("cshabl") : QString());
    });
    onRightClick(session.desktop, m_templates,
                 [this] { browseCatalogue("Список отчетов для файла.Ctrl-N -добавить запись", NewRows::Allowed); });
    listTemplates(0);

    auto* choice = new QFormLayout;
    choice->addRow("Шаблон", m_templates);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(operationButtons());
    layout->addWidget(typeChoice());
    layout->addStretch();
}

QLayout* formexl::operationButtons()
{
    auto* grid = new QGridLayout;
    const auto add = [&](int row, int column, const char* name, const char* iconName, const char* caption,
                         const char* tip, const Handler& handler) {
        QPushButton* made = button(m_session.desktop, this, name, iconName, caption, handler);
        explain(made, tip);
        grid->addWidget(made, row, column);
    };
    // The left column works with the chosen template, the right one sends the grid without it.
    add(0, 0, "Command1", "print", "Вывод отчета в EXL", "Выдача отчета EXL на основании текущего шаблона",
        [this] { m_generator.reportByTemplate(); });
    add(1, 0, "Command3", "edit", "Корректировка шаблона", "Корректировка выбранного из списка  шаблона отчета",
        [this] { m_generator.openTemplate(); });
    add(2, 0, "Command6", "add", "Организация шаблона", "Запись структуры файла в шаблон", [this] { writeTemplate(); });
    add(0, 1, "Command2", "spreadsheet", "Быстрый отчет", "Стандартный отчет ", [this] { m_generator.quickReport(); });
    add(1, 1, "Command4", "document", "Передача файла", "Передача текущего файла ", [this] { m_generator.handOver(); });
    return grid;
}

QWidget* formexl::typeChoice()
{
    auto* group = new QWidget(this);
    group->setObjectName("Optiongroup1");
    auto* numbers = new QRadioButton("Числовой тип", group);
    auto* texts = new QRadioButton("Символьный тип", group);
    numbers->setObjectName("Option1");
    texts->setObjectName("Option2");
    // Agrees with the generator's initial state, so nothing has to be converted yet.
    numbers->setChecked(true);
    // Radio buttons with one parent exclude each other, so this button changes at every switch and
    // listening to it alone is enough.
    connect(texts, &QRadioButton::toggled, this, guard(m_session.desktop, [this, texts] {
                using Numbers = ReportGenerator::Numbers;
                m_generator.setNumbers(texts->isChecked() ? Numbers::AsTexts : Numbers::AsTheyAre);
            }));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins({});
    layout->addWidget(numbers);
    layout->addWidget(texts);
    layout->addStretch();
    return group;
}

void formexl::listTemplates(RecordNumber chosen)
{
    m_templates->clear();
    // The entries must be in place before the first item is added: a combo box then makes that
    // item current, and the handler reads `m_entries` at its index. Clearing comes earlier and
    // reports -1, which touches no entry.
    m_entries = m_generator.catalogue().entries();
    for (const Row& entry : m_entries)
        m_templates->addItem(QString("%1 ").arg(entry.integer("fnom"), 2) + entry.text("im"), entry.recordNumber());
    // findData() gives -1 for a record that is not listed, such as the 0 passed by the
    // constructor; the first template is chosen then.
    m_templates->setCurrentIndex(std::max(m_templates->findData(chosen), 0));
}

void formexl::browseCatalogue(const QString& title, NewRows newRows)
{
    TemplateCatalogue& catalogue = m_generator.catalogue();
    const GridColumns columns{{.field = "fnom", .caption = "№п/п"},
                              {.field = "cshabl", .caption = "Шаблон"},
                              {.field = "im", .caption = "Название", .characters = 40},
                              {.field = "imf", .caption = "Файл"}};
    TableView view(m_session, m_workspace, catalogue.table(),
                   {.name = "katal", .title = title, .columns = columns, .view = catalogue.view()});
    view.grid().setReadOnly(false);
    view.grid().moveToRecord(m_templates->currentData().toInt());
    if (newRows == NewRows::Allowed) {
        // The new row carries the key from the start, otherwise the view's filter would not let it
        // through.
        const auto append = [&] { view.grid().appendRow(catalogue.table().blankRow().set("imf", catalogue.key())); };
        view.grid().bindKey(Qt::CTRL | Qt::Key_N, append);
    }
    view.run(TableView::Toolbar::Hidden);
    // Names, titles and keys may have been edited, so the list is read anew. The record on which
    // the user left the grid becomes the chosen template.
    listTemplates(view.grid().currentRecord());
}

void formexl::writeTemplate()
{
    // Without a name the path would end in a bare ".xls". The user is sent to the catalogue to
    // enter one and then has to press the button again.
    if (m_generator.hasTemplateName()) {
        m_generator.writeTemplate();
        return;
    }
    m_session.desktop.inform("Не задано имя шаблона");
    browseCatalogue("Список отчетов для файла.", NewRows::Refused);
}

void showReportGenerator(Session& session, Workspace& workspace, ReportRequest request)
{
    // The form lives on the stack, so hold() must not return before the dialog has closed.
    formexl form(session, workspace, std::move(request));
    workspace.hold(form);
}

void connectReportGenerator(Workspace& workspace)
{
    connectViewExport(workspace, [](TableView& view) {
        view.toolbar().setEnabled(false);
        // Runs however the handler ends, so an exception from staging or from the dialog does not
        // leave the toolbar disabled.
        const auto enableAgain = qScopeGuard([&] { view.toolbar().setEnabled(true); });
        // The grid is staged once, before the dialog opens, and without marks, so no column of the
        // quick report is hidden or shaded. The table's name serves as the report key.
        showReportGenerator(view.session(), view.workspace(),
                            {grid_exl(view.grid().content()), view.exportTitle(), view.table().name()});
    });
}

} // namespace kelmgz::output
