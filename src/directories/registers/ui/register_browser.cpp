/*
 * Runs one register in one window, from the locks and checks before it opens to the tidying after
 * it closes. gzmprbrw() prepares the session and the table, then RegisterBrowser builds the view,
 * attaches the tools that suit the purpose of the request and blocks until the user leaves. The
 * Browsing passed around holds references, so the filling, the upkeep and the view all work on the
 * same open table. The result carries the row the user left on, and counts as chosen only after a
 * save in a Choose request.
 */
#include "directories/registers/ui/register_browser.h"

#include "directories/editing/ui/register_editor.h"
#include "directories/pickers/ui/code_picker.h"
#include "directories/registers/register_columns.h"
#include "directories/registers/register_filling.h"
#include "directories/registers/register_upkeep.h"
#include "directories/registers/ui/command_cells.h"
#include "directories/registers/ui/maintenance_view.h"
#include "directories/registers/ui/register_tools.h"
#include "directories/registers/ui/transfer_marking.h"

#include <QScopeGuard>

namespace kelmgz::directories {

namespace {

// A missing table gives an empty hash, so later lookups yield empty names instead of failing. If a
// key occurs twice, the row scanned last wins.
QHash<QString, QString> namesByKey(const Session& session, const QString& table, const QStringList& key,
                                   const QString& name)
{
    QHash<QString, QString> names;
    if (session.hasTable(table)) {
        const Register lookup{table, key, session.open(table)};
        lookup.table.scan([&](const Row& row) { names.insert(lookup.keyText(row), trimmedText(row, name)); });
    }
    return names;
}

/// Keeps the name of the current scheme's institution or group in the status line.
void showSchemeOwners(const Session& session, formgrid& grid)
{
    // Both name tables are read once, when the lambda is created; names changed while the register
    // is open do not reach the status line. A scheme with kod_org shows its institution, otherwise
    // its group. The group key joins department and group with a line break, "01" and "3" giving
    // "01\n3", and must match what keyText() builds for the two key fields.
    const auto show = [&session, &grid, institutions = namesByKey(session, "gsporg", {"kod"}, "korg"),
                       groups = namesByKey(session, "gspgru", {"kod_ved", "kod"}, "im")] {
        const Row scheme = grid.currentRow().value_or(Row());
        const QString institution = trimmedText(scheme, "kod_org");
        session.desktop.setStatus(
            institution.isEmpty() ? groups.value(trimmedText(scheme, "kod_ved") + '\n' + trimmedText(scheme, "kod_gru"))
                                  : institutions.value(institution));
    };
    QObject::connect(&grid, &formgrid::currentChanged, &grid, guard(session.desktop, show));
    // The signal reports later moves only, so the row that is current now needs a call of its own.
    show();
}

// The user can only strike out candidates, not add any, and struck rows stay visible. The register
// is filled only if the view is left with the save button; any other exit leaves it as it was.
void fillFromBudgetBase(const Browsing& browsing)
{
    std::optional<Candidates> candidates = askBudgetCandidates(browsing.session, browsing.reg);
    if (!candidates)
        return;
    TableView view(browsing.session, browsing.workspace, candidates->rows,
                   {.name = "q10",
                    .title = "Выполните удаление лишних строк. Esc-прервать формирование.",
                    .columns = candidates->columns,
                    .view = {.deleted = Deleted::Shown}});
    view.offerChanges();
    view.toolbar().show(Tool::AddRow, false);
    view.offer(Tool::Save, [&] { view.finish(ViewExit::Accepted); });
    if (view.run() == ViewExit::Accepted)
        fillEmptyRegister(browsing.reg.table, candidates->rows);
}

// One run of the window. It keeps a reference to the request, so the request must outlive it.
class RegisterBrowser {
public:
    RegisterBrowser(const Browsing& browsing, const BrowseRequest& request)
        : m_browsing(browsing)
        , m_request(request)
        , m_view(browsing.session, browsing.workspace, browsing.reg.table, setup())
        , m_editor(browsing, m_view)
        , m_transfer(browsing, m_view)
    {
        m_view.rereadPeriodically();
        grid().model().setRowStyle([this](const Row& row, CellStyle& style) { styleRow(row, style); });
        // Without a start filter, or when no row passes it, the grid starts on record 1.
        const std::optional<Row> start = request.startOn ? browsing.reg.table.first(request.startOn) : std::nullopt;
        grid().moveToRecord(start ? start->recordNumber() : 1);
    }

    BrowseResult run()
    {
        if (m_request.purpose == BrowsePurpose::EditInPlace)
            editInPlace();
        else
            browse();
        // The row is returned even when nothing was chosen. m_saved is set only in a Choose
        // request, so the other purposes never report a choice.
        const std::optional<Row> row = grid().currentRow();
        return {m_saved && row && !row->isDeleted(), row};
    }

private:
    formgrid& grid() const { return m_view.grid(); }

    // Called while m_view is being constructed, when m_editor does not exist yet. The lambda given
    // to cmgrbrow() may therefore be called only after construction.
    ViewSetup setup() const
    {
        const Register& reg = m_browsing.reg;
        const bool inPlace = m_request.purpose == BrowsePurpose::EditInPlace;
        // simplified() turns line breaks and repeated spaces into single spaces, so a title that
        // is wrapped over two lines still matches.
        const PrintSettingsPart part = !inPlace ? PrintSettingsPart::All
                                       : m_request.title.simplified().contains("Подписи под документами.")
                                           ? PrintSettingsPart::Signatures
                                           : PrintSettingsPart::Page;
        GridColumns columns = registerColumns(m_browsing.session, reg, part);
        cmgrbrow(m_browsing.session, reg, columns, [this] { return m_editor.isEditing(); });
        return {.name = "klassif",
                .title = m_request.title,
                .columns = columns,
                .view = inKeyOrder(reg.table, m_request.tab_usl),
                .layoutName = reg.name == "ustprint" ? QString() : "m" + reg.name,
                .fillsWorkspace = !inPlace};
    }

    void styleRow(const Row& row, CellStyle& style) const
    {
        // A register without the field counts as not flagged.
        const auto flag = [&](const char* field) { return row.has(field) && row.logical(field); };
        // The first match wins: transfer marking hides the shading of palit, and that hides the
        // colour of edited rows. While marking is on, unmarked rows get an invalid colour, which
        // means no background of their own.
        if (m_transfer.isOn())
            style.background = m_transfer.isMarked(row) ? QColor(163, 185, 250) : QColor();
        else if (flag("palit"))
            style.background = shadedRow;
        else if (m_editor.isEdited(row))
            style.background = QColor(215, 255, 255);
        style.bold = row.has("vtabl") && !flag("vtabl");
    }

    void browse()
    {
        m_view.offerTurn();
        m_editor.offer();
        m_transfer.offer();
        connectCommandCells(m_browsing, grid(), [this] { return m_editor.isEditing(); });
        offerRegisterTools(m_browsing, m_view, [this] { return m_editor.isEditing(); });
        grid().bindKey(Qt::ALT | Qt::Key_F3, [this] { grid().model().setFilter({}); });
        if (m_request.purpose == BrowsePurpose::Choose) {
            // finish() can be refused, and then the view stays on screen. Reading isHidden()
            // afterwards keeps a refused save from counting as a choice.
            m_view.offer(Tool::Save, [this] {
                m_view.finish(ViewExit::Accepted);
                m_saved = m_view.isHidden();
            });
        }
        if (m_browsing.reg.name == "gspku")
            showSchemeOwners(m_browsing.session, grid());
        const auto clearStatus = qScopeGuard([this] { m_browsing.session.desktop.setStatus({}); });
        // Has to be set before run(), which does not return until the window closes.
        m_view.whenShown = [this] { begin(); };
        m_view.run();
    }

    // A live current row with the code "*" goes straight into edit mode, except when the request
    // is for a row template, which opens instead.
    void begin()
    {
        const std::optional<Row> row = grid().currentRow();
        if (m_request.purpose == BrowsePurpose::OpenTemplate)
            gzfrmbrw(m_browsing, grid(), {.field = "kod"});
        else if (row && !row->isDeleted() && trimmedText(*row, "kod") == "*")
            m_view.toolbar().run(Tool::Edit);
    }

    void editInPlace()
    {
        GridModel& model = grid().model();
        // Key fields stay locked, as they identify the row being edited. A key field without a
        // column gives a negative index and is skipped.
        for (const QString& field : m_browsing.reg.pole) {
            if (const int column = model.columnOf(field); column >= 0)
                model.changeColumn(column, [](GridColumn& key) { key.editing = Editing::Never; });
        }
        grid().setReadOnly(false);
        grid().panes().setOneRecord(true);
        // There is no edit mode here to stamp the row when it ends, so each change stamps its
        // record at once.
        QObject::connect(&grid(), &formgrid::changed, &grid(), [this](RecordNumber record) {
            const QString stamp = m_browsing.session.stamp();
            grid().attempt([&] { grid().model().change(record, [&](Row& row) { stampRow(row, stamp); }); });
        });
        // The area is in global coordinates while setGeometry() counts from the frame's parent,
        // hence the mapping. An invalid area leaves the frame where it is.
        m_view.whenShown = [this] {
            QWidget& frame = *m_view.parentWidget();
            if (m_request.area.isValid())
                frame.setGeometry(
                    {frame.parentWidget()->mapFromGlobal(m_request.area.topLeft()), m_request.area.size()});
        };
        m_view.run(TableView::Toolbar::Hidden);
    }

    // The order matters: setup() reads m_browsing and m_request while m_view is built, and the
    // editor and the transfer marking take the finished view.
    Browsing m_browsing;
    const BrowseRequest& m_request;
    TableView m_view;
    RegisterEditor m_editor;
    TransferMarking m_transfer;
    bool m_saved = false;
};

} // namespace

BrowseResult gzmprbrw(Session& session, Workspace& workspace, const BrowseRequest& request)
{
    const QString name = request.table.toLower();
    if (!session.hasTable(name))
        return {};
    session.closeHelp();
    // The locks are declared before the register, so they are released after it on every way out.
    const LockHold busy(session.blokirovka, Activity::DirectoryBrowser);
    std::optional<LockHold> own;
    if (request.forItsOwnSake)
        own.emplace(session.blokirovka, Activity::OwnRegister);
    const auto restoreHelpContext =
        qScopeGuard([&session, earlier = session.helpContext] { session.helpContext = earlier; });
    session.helpContext = {request.table, request.pole, request.title};
    const auto resetLayoutSwitch = qScopeGuard([&] { session.ust.set(false); });
    if (session.ust.isOn() || workspace.lastKey() == Qt::Key_Ampersand)
        forgetViewLayout(session, "m" + name);
    // Must come before the register is opened below, because changing the structure needs the file
    // exclusively.
    if (workspace.lastKeyWasCtrlQ() && session.rights().changeStructure)
        maintainTable(session, workspace, name);

    Register reg{name, keyFields(request.pole), session.open(name)};
    // A key "kod_ved+kod" needs both fields in the table; if either is absent, the browser stops
    // before anything tries to use the key.
    if (!std::ranges::all_of(reg.pole, [&](const QString& field) { return reg.table.layout().has(field); })) {
        session.desktop.stop("Выполните корректировку\nструктуры базы данных.");
        return {};
    }
    const Browsing browsing{session, workspace, reg, request.rved,
                            request.purpose == BrowsePurpose::OpenTemplate ? TemplateShape::Fixed
                                                                           : TemplateShape::Free};
    // A source that cannot be read, or a row that is locked, is no reason to keep the register from the user.
    guarded(session.desktop, [&] { fillFromBudgetBase(browsing); });
    guarded(session.desktop, [&] { prepareRegister(session, reg); });

    // The browser is a temporary, so its view and editor are gone before tidyRegister() touches
    // the rows.
    BrowseResult result = RegisterBrowser(browsing, request).run();
    guarded(session.desktop, [&] { tidyRegister(session, reg); });
    // Tidying may have changed the row, so it is read again by its record number.
    if (result.row)
        result.row = reg.table.read(result.row->recordNumber());
    return result;
}

} // namespace kelmgz::directories
