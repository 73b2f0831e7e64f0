/*
 * Opens the row template of a scheme in a grid where rows can be added, inserted, deleted and
 * recalled, and afterwards compares the saved rows with it. editRowTemplate() finds and opens the
 * file, and TemplateEditor works on that table until its view closes. Row changes go through
 * m_rows, while m_reshaped and m_offersRenumbering collect what run() needs to decide on the
 * check.
 */
#include "directories/templates/ui/template_editor.h"
#include "platform/files/paths.h"

#include "classes/templates/template_rows.h"
#include "classes/templates/ui/template_tools.h"
#include "directories/registers/ui/document_rows_import.h"
#include "directories/templates/row_check.h"
#include "directories/templates/template_columns.h"
#include "directories/templates/ui/row_check_views.h"
#include "platform/files/file_system.h"

#include <QAction>

namespace kelmgz::directories {

namespace {

/// For reading only while another workstation holds the file.
Table openTemplate(const Session& session, const QString& path)
{
    Table table = session.openFile(path);
    // A table that already came read-only needs no lock. Otherwise the lock decides: without it
    // the file is opened again for reading only, and offerChanges() then disables the row tools.
    if (table.isReadOnly() || table.tryLockFile())
        return table;
    session.desktop.inform("Схема открыта в режиме корректировки с другой локальной станции", "Режим чтения");
    return session.openFile(path, {}, Access::ReadOnly);
}

class TemplateEditor {
public:
    // Members are initialised in the order of their declaration, and setup() reads m_browsing,
    // m_scheme and m_table, so m_view has to stay declared after them. `scheme` has been moved
    // from by then, which is why the later initialisers use m_scheme.
    TemplateEditor(const Browsing& browsing, Scheme scheme, Table& table)
        : m_browsing(browsing)
        , m_scheme(std::move(scheme))
        , m_table(table)
        , m_rows(table, m_scheme.kod(), m_scheme.svod_gor() ? RowNumbering::Fixed : RowNumbering::Running)
        , m_view(browsing.session, browsing.workspace, table, setup())
    {
        grid().model().setRowStyle(styleTemplateRow);
        grid().setReadOnly(false);
        m_view.setFrozen(2);
        m_view.rereadPeriodically();
        offerViewing();
        if (browsing.session.rights().write)
            offerChanges();
        fitTemplateTools(m_view, {browsing.session, m_scheme, schemeRegisterKind(browsing.reg.name)},
                         [this] { m_reshaped = true; });
    }

    void run()
    {
        m_view.run();
        // The check is made for `gspku` alone and waits until the view is closed, so that it
        // compares against the finished template.
        if (m_reshaped && m_browsing.reg.name == "gspku")
            checkSavedRows(m_browsing, m_scheme, m_table, m_offersRenumbering);
    }

private:
    formgrid& grid() const { return m_view.grid(); }
    bcbrwtoolbar& toolbar() const { return m_view.toolbar(); }

    ViewSetup setup() const
    {
        const QString title = m_scheme.im().isEmpty() ? m_scheme.kod() : m_scheme.im();
        return {.name = "mfrm",
                .title = title + ". Отказаться от выбора Esc.",
                .columns = templateColumns(m_scheme, m_table.layout(), m_browsing.session.developerViews()),
                .view = {.deleted = Deleted::Shown},
                .layoutName = templateLayoutName,
                .exportTitle = title,
                .fillsWorkspace = true};
    }

    void offerViewing()
    {
        m_view.offerSum();
        m_view.offer(Tool::Exit, [this] { leave(); });
        if (m_scheme.kod().startsWith("U_K", Qt::CaseInsensitive) || !m_browsing.session.rights().write)
            m_view.offer(Tool::Choose, [this] { m_view.finish(ViewExit::Accepted); });

        // The switch is on while the link columns are hidden, hence the negation. It starts
        // checked to agree with templateColumns(), and its text tells what the next click does:
        // plus shows the columns, minus hides them.
        m_view.offer(Tool::Turn, [this] { showLinkColumns(!toolbar().isOn(Tool::Turn)); });
        QAction& linkSwitch = toolbar().member(Tool::Turn);
        linkSwitch.setIcon({});
        linkSwitch.setToolTip("Исключить управляющие колонки");
        linkSwitch.setChecked(true);
        linkSwitch.setText("+УК");
    }

    void offerChanges()
    {
        m_view.offer(Tool::AddRow, [this] { addRow(); });
        toolbar().offerRightClick(Tool::AddRow, [this] { insertRow(); });
        m_view.offer(Tool::Delete, [this] { toggleDeleted(); });
        grid().bindKey(Qt::CTRL | Qt::Key_N, [this] { toolbar().run(Tool::AddRow); });
        if (!m_scheme.svod_gor()) {
            m_view.offer(Tool::Add, [this] { insertRow(); });
            QAction& insertion = toolbar().member(Tool::Add);
            insertion.setIcon({});
            insertion.setText("+");
            insertion.setToolTip("Вставить строку перед выбранной.");
        }
        // The handler is empty because the switch is merely a state that newRow() reads when a row
        // is added or inserted.
        m_view.offer(Tool::Carry, [] {});
        QAction& carry = toolbar().member(Tool::Carry);
        carry.setToolTip(carry.toolTip() + "\nЗапомнить значение поля для переноса ПрКнМыши");
        m_view.offer(Tool::Import, [this] { importDocumentRows(m_view, m_table.name()); });

        const bool writable = !m_table.isReadOnly();
        // A template whose shape is not Free still gets the row tools if svod_gor() is true, but a
        // read-only table does not get them in either case.
        const bool reshapable = m_browsing.templateShape == TemplateShape::Free || m_scheme.svod_gor();
        toolbar().allow({Tool::Import, Tool::Turn}, writable);
        toolbar().allow({Tool::Add, Tool::AddRow, Tool::Delete}, writable && reshapable);
    }

    void showLinkColumns(bool shown)
    {
        GridModel& model = grid().model();
        for (int column = 0; column < model.columnCount(); ++column) {
            if (isLinkColumn(model.columns()[column]))
                model.changeColumn(column, [shown](GridColumn& link) { link.hidden = !shown; });
        }
        toolbar().member(Tool::Turn).setText(shown ? "-УК" : "+УК");
    }

    Row newRow() const
    {
        const std::optional<Row> current = grid().currentRow();
        return current && toolbar().isOn(Tool::Carry) ? *current : m_table.blankRow();
    }

    /// Rows of a table that is expanded per service are saved under codes that the template never had.
    int lastUsedCode() const { return m_scheme.svod_gor() ? lastSavedRowCode(m_browsing.session, m_scheme.kod()) : 0; }

    void showRecord(RecordNumber record)
    {
        grid().model().reload();
        // A negative position means that the record is not in the current view; the filter is then
        // dropped so that the grid can move to it.
        if (grid().model().positionOf(record) < 0)
            grid().model().setFilter({});
        grid().moveToRecord(record);
    }

    // Unlike insertRow(), appending leaves m_reshaped as it is.
    void addRow() { showRecord(m_rows.append(newRow(), lastUsedCode())); }

    void insertRow()
    {
        // An entry still being typed is committed first; if that fails, or no row is current,
        // nothing is inserted.
        if (!grid().commitEntry() || grid().currentRecord() == 0)
            return;
        showRecord(m_rows.insertBefore(grid().currentRecord(), newRow(), lastUsedCode()));
        m_reshaped = true;
    }

    void toggleDeleted()
    {
        const RecordNumber record = grid().currentRecord();
        if (record == 0)
            return;
        RecordNumber next = record;
        if (m_table.read(record).isDeleted()) {
            next = m_rows.recall(record);
        } else {
            // The lock lasts to the end of this block and so covers markDeleted(). If it is not
            // granted, the error leaves before the row is marked.
            const auto lock = m_table.tryLockRecord(record);
            if (!lock)
                throw Error("Не удается блокировать запись для удаления.");
            next = m_rows.markDeleted(record);
            m_browsing.session.desktop.notice("Запись будет удалена после проверки базы данных.");
        }
        m_reshaped = m_reshaped || !m_scheme.svod_gor();
        showRecord(next);
    }

    void leave()
    {
        // Leaving this way with insertion enabled asks for the check and the renumbering even if
        // no row was touched. Nothing else sets m_offersRenumbering; while it is false, the check
        // shows just the rows that the template lacks.
        if (toolbar().member(Tool::Add).isEnabled())
            m_reshaped = m_offersRenumbering = true;
        m_view.finish(ViewExit::Accepted);
    }

    Browsing m_browsing;
    Scheme m_scheme;
    Table& m_table;
    TemplateRows m_rows;
    TableView m_view;
    bool m_reshaped = false;
    bool m_offersRenumbering = false;
};

} // namespace

void editRowTemplate(const Browsing& browsing, const Row& schemeRow)
{
    const Session& session = browsing.session;
    const QString path = templatePath(session.folders.puth, schemeRow, schemeRegisterKind(browsing.reg.name));
    if (!fileExists(path)) {
        session.desktop.stop("Таблица " + shownPath(path) + " не создана.", "Прерывание.");
        return;
    }
    // Declared before the editor, which keeps a reference to it: the temporary editor is destroyed
    // at the end of the next statement, ahead of the table.
    Table table = openTemplate(session, path);
    TemplateEditor(browsing, Scheme(schemeRow), table).run();
}

} // namespace kelmgz::directories
