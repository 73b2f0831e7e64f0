/*
 * Runs edit mode in a register's view: it ties the toolbar, keys and mouse to one RegisterEdit and
 * keeps the grid's buffer equal to the row being edited. The edit button starts the mode or
 * accepts the row; store() passes the buffer to RegisterEdit and puts the result back. While the
 * mode lasts, leaving the row or closing the view is held up. Adding rows happens within the mode,
 * after which it moves to the last row taken in. end() is the common way out, for acceptance and
 * cancelling alike.
 */
#include "directories/editing/ui/register_editor.h"

#include "directories/editing/ui/add_view.h"
#include "directories/pickers/ui/code_picker.h"
#include "directories/pickers/ui/sphere_pickers.h"
#include "platform/files/paths.h"

#include <QAction>

namespace kelmgz::directories {

RegisterEditor::RegisterEditor(const Browsing& browsing, TableView& view)
    : m_browsing(browsing)
    , m_view(view)
{
}

void RegisterEditor::offer()
{
    bcbrwtoolbar& toolbar = m_view.toolbar();
    m_view.offer(Tool::Edit, [this] {
        if (isEditing())
            accept();
        else
            start();
    });
    toolbar.offer(Tool::Cancel, [this] { cancel(); }); // also over an entry that cannot be stored
    m_view.offer(Tool::Add, [this] { add(); });
    m_view.offer(Tool::Delete, [this] { toggleDeleted(); });
    m_view.offer(Tool::Choose, [this] { pick(); });
    // The choose button comes with edit mode, in front of the edit button that the user has just pressed.
    toolbar.keepPlace(Tool::Choose);
    toolbar.offerRightClick(Tool::Choose, [this] { a_pereh2(m_browsing, grid()); });
    // No cancel button in this family, since closing its view accepts the edit, as mayClose()
    // shows.
    if (familyOf(m_browsing.reg.name) == "gsperb")
        toolbar.show(Tool::Cancel, false);
    else
        m_view.offer(Tool::Carry, [this] { m_carry.everything = m_view.toolbar().isOn(Tool::Carry); });

    offerKeys();
    connect(&grid(), &formgrid::cellRightClicked, this, [&toolbar] { toolbar.run(Tool::Edit); });
    connect(&grid(), &formgrid::cellDoubleClicked, this, guard(m_browsing.session.desktop, [this] {
        if (!pick())
            grid().openEntry();
    }));
    // Moving between the columns of one row is free; only a change of row is put to mayLeaveRow().
    grid().mayLeave = [this](const Cell& from, const Cell& to) {
        return from.position == to.position || mayLeaveRow();
    };
    m_view.mayClose = [this](ViewExit exit) { return mayClose(exit); };
    showState();
}

void RegisterEditor::offerKeys()
{
    grid().bindKey(Qt::CTRL | Qt::Key_E, [this] { m_view.toolbar().run(Tool::Edit); });
    grid().bindKey(Qt::CTRL | Qt::Key_N, [this] { m_view.toolbar().run(Tool::Add); });
    grid().bindKey(Qt::CTRL | Qt::Key_Left, [this] { cancel(); });
    grid().bindKey(Qt::Key_F12, [this] { m_carry.toggle(grid().currentField()); });
    grid().bindKey(Qt::Key_F1, [this] {
        if (isEditing())
            m_view.toolbar().run(Tool::Choose);
    });
}

bool RegisterEditor::isEdited(const Row& row) const
{
    // Told by record number, so the row counts as edited whatever its values have become.
    return isEditing() && m_edit->stored() && m_edit->stored()->recordNumber() == row.recordNumber();
}

// Has to run after each start or end of edit mode, as the grid and the buttons do not follow it by
// themselves.
void RegisterEditor::showState()
{
    bcbrwtoolbar& toolbar = m_view.toolbar();
    grid().setReadOnly(!isEditing());
    m_view.allowBrowsing(!isEditing());
    toolbar.allow({Tool::Cancel, Tool::Add, Tool::Delete}, isEditing());
    toolbar.show(Tool::Choose, isEditing() || isSchemeRegister(m_browsing.reg.name));
    toolbar.member(Tool::Edit).setIcon(icon(isEditing() ? "check" : "edit"));
}

bool RegisterEditor::mayLeaveRow() const
{
    // Stops the user only while the buffer belongs to the record on which the grid stands.
    if (!model().buffer() || model().buffer()->recordNumber() != grid().currentRecord())
        return true;
    m_browsing.session.desktop.stop("Подтвердите изменения клавишей <Корректировка>\n"
                                    "или щелчком ПрКнМыши по корректируемой строке.\n\n"
                                    "Отменить изменения можно клавишей <Отмена изменений>.",
                                    "Режим корректировки. Переход не возможен.");
    return false;
}

bool RegisterEditor::mayClose(ViewExit exit)
{
    if (!isEditing())
        return true;
    // This family stores on closing, and the view stays open if the row is refused.
    if (familyOf(m_browsing.reg.name) == "gsperb")
        return accept();
    if (exit == ViewExit::Accepted)
        mayLeaveRow();
    else
        m_browsing.session.desktop.noticeAndWait("ЗАВЕРШИТЕ КОРРЕКТИРОВКУ КЛАССИФИКАТОРА. ");
    return false;
}

void RegisterEditor::start()
{
    Session& session = m_browsing.session;
    // Dropped before the row is taken, as a value typed under a sorting or filter could move the
    // row away or hide it.
    dropSortAndFilter();
    // Comes before the hold: if the right to write is missing or the row cannot be read, this
    // throws and nothing is left held.
    m_edit.emplace(session, m_browsing.reg, grid().currentRecord());
    m_hold.emplace(session.blokirovka, Activity::DirectoryEdit);
    const QString developersFolder = folderOf(resolvePath(session.installation.vvs_pgz));
    if (session.developerViews() && session.folders.dfoxus.startsWith(developersFolder, Qt::CaseInsensitive))
        m_edit->showPlaces = [this](const QList<CodePlace>& places) { showPlaces(places); };
    model().setBuffer(m_edit->stored());
    showState();
    session.desktop.notice("Режим корректировки.");

    const std::optional<Row>& row = m_edit->stored();
    // A register without a row, or a live row without a key, has nothing to correct, so the mode
    // turns to adding at once.
    if (!row || (m_browsing.reg.hasEmptyKey(*row) && !row->isDeleted()))
        startByAdding();
}

void RegisterEditor::dropSortAndFilter()
{
    Desktop& desktop = m_browsing.session.desktop;
    if (model().sorting()) {
        desktop.notice("Отменить сортировку ", 100);
        model().setSorting({});
    }
    if (model().filter()) {
        desktop.notice("Отменить фильтр ", 100);
        model().setFilter({});
    }
}

void RegisterEditor::startByAdding()
{
    Desktop& desktop = m_browsing.session.desktop;
    desktop.notice("Нельзя корректировать запись с пустым значением ключа. Включение режима добавления.");
    guarded(desktop, [this] { add(); });
    // Success is read from the edit itself: an add that took rows in has moved it to a row with a
    // key. Otherwise it still stands on the empty one, and the mode ends.
    if (m_edit->stored() && !m_browsing.reg.hasEmptyKey(*m_edit->stored())) {
        accept();
        return;
    }
    end();
    // With no rows left to show the view closes too. This follows end(), because mayClose()
    // refuses while the mode lasts.
    if (m_browsing.reg.table.recordCount() == 0)
        m_view.finish(ViewExit::Abandoned);
}

bool RegisterEditor::store()
{
    Row edited = *model().buffer();
    const bool stored = m_edit->store(edited);
    // Put back after a refusal as well, since the row may by then hold a colleague's changes or a
    // restored key that the user must see.
    model().setBuffer(edited);
    return stored;
}

bool RegisterEditor::accept()
{
    if (!store())
        return false;
    end();
    m_browsing.session.desktop.notice("Корректировка завершена.");
    return true;
}

void RegisterEditor::cancel()
{
    if (!isEditing())
        return;
    // If this throws, end() is not reached and edit mode goes on with the row still in the buffer.
    m_edit->cancel();
    end();
}

void RegisterEditor::end()
{
    // Reset before showState(), which sets the grid and buttons by whether an edit is on.
    m_edit.reset();
    m_hold.reset();
    showState();
    model().setBuffer({});
    model().reload();
}

void RegisterEditor::add()
{
    if (isSchemeRegister(m_browsing.reg.name) && grid().panes().showsOneRecord())
        return;
    // Unsaved changes of the current row are stored before the edit moves on to another; if they
    // are refused, nothing is added.
    if (model().buffer() && !model().buffer()->sameContent(*m_edit->stored()) && !store())
        return;

    const AddedRows added = addRows(m_browsing, model().columns(), m_edit->stored(), m_carry);
    m_view.toolbar().member(Tool::Carry).setChecked(m_carry.everything);
    // No row was taken in, so the edit stays on the row it had.
    if (added.last == 0)
        return;
    m_edit->continueOnAdded(added.inserted, added.recalled, added.last);
    moveEditTo(added.last);
}

void RegisterEditor::moveEditTo(RecordNumber record)
{
    // The buffer is emptied first and filled again last, when the grid already stands on the new
    // record.
    model().setBuffer({});
    View view = model().view();
    // A new row may not meet the caller's condition yet, and must be seen to be filled.
    if (view.filter)
        view.filter = [record, condition = view.filter](const Row& row) {
            return row.recordNumber() == record || condition(row);
        };
    model().setView(view);
    // The position is asked for only after the view is set, since the widened filter decides which
    // rows it has.
    grid().moveTo({model().positionOf(record), grid().panes().shownColumns().first()});
    model().setBuffer(m_edit->stored());
}

void RegisterEditor::toggleDeleted()
{
    Row edited = *model().buffer();
    // Changes the buffer's row only; the mark is written when the edit is accepted.
    m_edit->toggleDeleted(edited);
    model().setBuffer(edited);
}

bool RegisterEditor::pick()
{
    return gzfrmbrw(m_browsing, grid(), {.state = isEditing() ? ViewState::Edit : ViewState::Read});
}

void RegisterEditor::showPlaces(const QList<CodePlace>& places) const
{
    // A list in memory, made for this one view. The replacement of codes starts only after the
    // developer has closed it.
    Table list =
        Table::inMemory({Field::character("tname", 20), Field::character("oname", 10), Field::character("im", 254)});
    for (const CodePlace& place : places)
        list.append(
            list.blankRow().setCut("tname", place.table).setCut("oname", place.field).setCut("im", place.caption));
    TableView(m_browsing.session, m_browsing.workspace, list,
              {.name = "places", .title = "Замена кода", .columns = columnsOfFields(list.layout())})
        .run();
}

} // namespace kelmgz::directories
