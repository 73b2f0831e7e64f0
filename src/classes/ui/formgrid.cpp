#include "classes/ui/formgrid.h"

#include "base/session.h"
#include "classes/ui/cell_editor.h"
#include "classes/ui/find_bar.h"
#include "classes/ui/grid_keys.h"
#include "platform/files/variable_file.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScopedValueRollback>

namespace kelmgz {

formgrid::formgrid(Session& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_model(new GridModel(this))
    , m_panes(new GridPanes(*m_model, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(m_panes, 1);
    connectModel();
    connectPanes();
    bindStandardKeys();
}

void formgrid::connectModel()
{
    connect(m_model, &GridModel::aboutToReload, this, [this] { m_recordBeforeReload = currentRecord(); });
    connect(m_model, &GridModel::reloaded, this, [this] {
        int position = m_model->positionOf(m_recordBeforeReload);
        if (position < 0) {
            dropEntry();
            position = std::min(std::max(m_current.position, 0), m_model->rowCount() - 1);
        }
        const bool moved = position != m_current.position;
        m_current.position = position;
        m_panes->setCurrent(m_current);
        if (moved)
            m_panes->reveal(m_current);
        emit currentChanged();
    });
    connect(m_model, &GridModel::headerDataChanged, this, [this] {
        if (currentColumn() && currentColumn()->hidden)
            setCurrent({m_current.position, m_panes->shownColumns().value(0, -1)});
    });
    connect(m_model, &GridModel::stored, this,
            [this](RecordNumber record, int column) { emit changed(record, m_model->columns()[column].field); });
}

void formgrid::connectPanes()
{
    connect(m_panes, &GridPanes::cellPressed, this, &formgrid::press);
    connect(m_panes, &GridPanes::cellDoubleClicked, this, &formgrid::doubleClick);
    connect(m_panes, &GridPanes::marginPressed, this, [this](int position) {
        m_columnChosen = true;
        setFocus();
        if (moveTo({position, m_current.column}) && m_deletable)
            toggleDeleted();
    });
    connect(m_panes, &GridPanes::headerClicked, this, [this](int column, Qt::MouseButton button) {
        m_columnChosen = true;
        setFocus();
        if (moveTo({m_current.position, column}))
            emit headerClicked(column, button);
    });
    connect(m_panes, &GridPanes::headerDoubleClicked, this, &formgrid::headerDoubleClicked);
    connect(m_panes, &GridPanes::arranged, this, [this] {
        if (m_editor)
            m_editor->place(*m_panes->viewportOf(m_current), m_panes->rectOf(m_current));
    });
}

void formgrid::bindStandardKeys()
{
    bindKey(Qt::CTRL | Qt::Key_F, [this] { find(); });
    bindKey(Qt::CTRL | Qt::Key_T, [this] {
        if (m_deletable)
            toggleDeleted();
    });
}

void formgrid::setSource(Table& table, GridColumns columns, View view)
{
    dropEntry();
    m_columnChosen = false;
    m_model->setSource(&table, std::move(columns), std::move(view));
    setCurrent({m_model->rowCount() > 0 ? 0 : -1, m_panes->shownColumns().value(0, -1)});
}

void formgrid::clear()
{
    dropEntry();
    m_columnChosen = false;
    m_model->setSource(nullptr, {}, {});
    setCurrent({});
}

GridContent formgrid::content() const
{
    GridContent content{m_model->table(), {}, m_model->records()};
    for (const int column : m_panes->shownColumns()) {
        GridColumn shown = m_model->columns()[column];
        if (shown.masked) // what is masked on the screen must not leave it in the clear
            shown.compute = [masked = shown](const Row& row) { return Value(masked.textIn(row)); };
        content.columns.append({shown, column + 1});
    }
    return content;
}

void formgrid::setReadOnly(bool readOnly)
{
    dropEntry();
    m_model->setReadOnly(readOnly);
}

void formgrid::toggleDeleted()
{
    const RecordNumber record = currentRecord();
    if (record == 0 || m_model->table()->isReadOnly() || !commitEntry())
        return;
    if (attempt([&] { m_model->change(record, [](Row& row) { row.setDeleted(!row.isDeleted()); }); }))
        emit changed(record, {});
}

void formgrid::appendRow(const std::optional<Row>& row)
{
    if (!commitEntry() || !mayLeaveFor({}))
        return;
    attempt([&] {
        Table& table = *m_model->table();
        const RecordNumber record = table.append(row.value_or(table.blankRow()));
        m_model->reload();
        if (m_model->positionOf(record) < 0)
            m_model->setFilter({});
        if (const int position = m_model->positionOf(record); position >= 0)
            setCurrent({position, m_panes->shownColumns().value(0, -1)});
    });
}

std::optional<Row> formgrid::currentRow() const
{
    return m_current.position >= 0 ? std::optional(m_model->rowAt(m_current.position)) : std::nullopt;
}

const GridColumn* formgrid::currentColumn() const
{
    const GridColumns& columns = m_model->columns();
    return m_current.column >= 0 && m_current.column < columns.size() ? &columns[m_current.column] : nullptr;
}

QString formgrid::currentField() const
{
    return currentColumn() ? currentColumn()->field : QString();
}

void formgrid::setCurrent(const Cell& cell)
{
    m_current = cell;
    m_panes->setCurrent(cell);
    m_panes->reveal(cell);
    emit currentChanged();
}

bool formgrid::moveTo(Cell target)
{
    if (!commitEntry())
        return false;
    target.position = std::min(std::max(target.position, 0), m_model->rowCount() - 1);
    if (target == m_current) {
        m_panes->reveal(target);
        return true;
    }
    if (!mayLeaveFor(target))
        return false;
    setCurrent(target);
    return true;
}

bool formgrid::mayLeaveFor(const Cell& target)
{
    bool allowed = !m_current.isValid() || !mayLeave;
    if (!allowed)
        attempt([&] { allowed = mayLeave(m_current, target); });
    return allowed;
}

bool formgrid::moveToRecord(RecordNumber record)
{
    const int position = m_model->positionOf(record);
    return position >= 0 && moveTo({position, m_current.column});
}

bool formgrid::moveToField(const QString& field)
{
    const int column = m_model->columnOf(field);
    return column >= 0 && !m_model->columns()[column].hidden && moveTo({m_current.position, column});
}

bool formgrid::step(Step step)
{
    const auto stepped = [step](int place, int count) {
        if (step == Step::First || step == Step::Last)
            return step == Step::First ? 0 : count - 1;
        return std::max(std::min(place + (step == Step::Next ? 1 : -1), count - 1), 0);
    };
    if (!m_panes->showsOneRecord())
        return moveTo({stepped(m_current.position, m_model->rowCount()), m_current.column});
    const QList<int> columns = m_panes->shownColumns();
    const int place = stepped(static_cast<int>(columns.indexOf(m_current.column)), static_cast<int>(columns.size()));
    return moveTo({m_current.position, columns.value(place, -1)});
}

bool formgrid::attempt(const std::function<void()>& operation)
{
    return guarded(m_session.desktop, operation, "Возврат");
}

void formgrid::openCell()
{
    if (!m_current.isValid() || m_editor)
        return;
    attempt([this] {
        const CellKind kind = m_model->kindOf(m_current);
        if (kind == CellKind::Button)
            emit buttonClicked();
        else if (kind == CellKind::Tick)
            enter(!m_model->look(m_current).value.logical());
        else
            openEditor();
    });
}

void formgrid::openEntry()
{
    if (!m_current.isValid())
        return;
    if (const CellKind kind = m_model->look(m_current).kind; kind != CellKind::Tick && kind != CellKind::Button)
        openCell();
}

void formgrid::openEditor()
{
    m_editor = CellEditor::create(*m_model, m_current);
    if (!m_editor)
        return;
    connect(this, &QObject::destroyed, m_editor, &QObject::deleteLater); // a long text may lie outside the grid
    m_panes->reveal(m_current);
    m_editor->place(*m_panes->viewportOf(m_current), m_panes->rectOf(m_current));
    m_editor->input().installEventFilter(this);
    connect(m_editor, &CellEditor::chosen, this, [this] {
        if (!commitEntry())
            dropEntry();
    });
    connect(m_editor, &CellEditor::filled, this, [this] {
        if (!m_session.rconfirm.isOn() && neighbour(*m_panes, 1).position == m_current.position)
            moveTo(neighbour(*m_panes, 1));
    });
    m_editor->start();
}

bool formgrid::commitEntry()
{
    if (!m_editor)
        return true;
    if (m_committing)
        return false;
    const QScopedValueRollback committing(m_committing, true);
    if (m_editor->isModified() && !attempt([this] { m_model->store(m_current, m_editor->value()); })) {
        if (m_editor)
            m_editor->input().setFocus();
        return false;
    }
    dropEntry();
    return true;
}

void formgrid::dropEntry()
{
    CellEditor* editor = std::exchange(m_editor, nullptr);
    if (!editor)
        return;
    editor->input().removeEventFilter(this);
    editor->disconnect(this);
    if (editor->isAncestorOf(window()->focusWidget()))
        setFocus();
    editor->hide();
    editor->deleteLater();
}

bool formgrid::enter(const Value& value)
{
    bool writable = false;
    return attempt([&] {
               writable = m_model->isWritable(m_current);
               if (writable)
                   m_model->store(m_current, value);
           })
           && writable;
}

void formgrid::clearCell()
{
    if (!m_current.isValid())
        return;
    // A list takes only what it offers.
    if (const CellLook look = m_model->look(m_current); look.kind != CellKind::Button && look.kind != CellKind::List)
        enter(Value::empty(look.value.type()));
}

void formgrid::find()
{
    if (!commitEntry())
        return;
    if (!m_findBar) {
        m_findBar = new FindBar(*this, m_session.desktop);
        layout()->addWidget(m_findBar);
    }
    m_findBar->open();
}

void formgrid::cut()
{
    copy();
    clearCell();
}

void formgrid::copy()
{
    if (!m_current.isValid())
        return;
    attempt([this] {
        const GridColumn& column = *currentColumn();
        QApplication::clipboard()->setText(column.masked ? column.textIn(*currentRow())
                                                         : column.entryIn(*currentRow()));
    });
}

void formgrid::paste()
{
    if (!m_current.isValid())
        return;
    const CellLook look = m_model->look(m_current);
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty() || (look.kind != CellKind::Text && look.kind != CellKind::LongText))
        return;
    attempt([&] {
        if (m_model->isWritable(m_current))
            enter(parseEntry(look.kind == CellKind::Text ? text.simplified() : text, look.value.type()));
    });
}

void formgrid::press(const Cell& cell, Qt::MouseButton button, bool onControl)
{
    // A right button outside every cell is no right click on the current one: what a grid does on a right click
    // (pasting, filling a column, switching the edit mode) is meant for the cell under the pointer.
    if (button == Qt::RightButton && !cell.isValid())
        return;
    if (!commitEntry())
        return;
    m_columnChosen = true;
    setFocus();
    if (cell.isValid() && !moveTo(cell))
        return;
    if (button == Qt::RightButton) {
        emit cellRightClicked(m_panes->viewportOf(m_current)->mapToGlobal(m_panes->rectOf(m_current).center()));
    } else if (cell.isValid()) {
        emit cellClicked();
        if (onControl)
            openCell();
    }
}

void formgrid::doubleClick(const Cell& cell)
{
    if (cell != m_current || m_editor)
        return;
    if (isSignalConnected(QMetaMethod::fromSignal(&formgrid::cellDoubleClicked)))
        emit cellDoubleClicked();
    else
        openEntry();
}

void formgrid::bindKey(QKeyCombination key, std::function<void()> action)
{
    if (action)
        m_keys.emplace(key.toCombined(), std::move(action));
    else
        m_keys.remove(key.toCombined());
}

bool formgrid::runBoundKey(const QKeyEvent& key)
{
    const std::function<void()> action = m_keys.value(keyCode(key));
    if (action)
        attempt(action);
    return action != nullptr;
}

namespace {

/// The menu key, or Shift+F10 where a keyboard has none.
bool isMenuKey(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Menu && key.modifiers() == Qt::NoModifier)
           || (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

} // namespace

bool formgrid::typeIntoCell(const QKeyEvent& key)
{
    if (!isPrintable(key) || !m_current.isValid())
        return false;
    const CellKind kind = m_model->look(m_current).kind;
    const bool pressed = kind == CellKind::Tick || kind == CellKind::Button;
    if (pressed && key.key() != Qt::Key_Space)
        return false;
    openCell();
    if (m_editor && key.key() != Qt::Key_Space)
        m_editor->take(key);
    return true;
}

void formgrid::keyPressEvent(QKeyEvent* event)
{
    m_columnChosen = true;
    if (m_editor) {
        m_editor->take(*event);
        return;
    }
    if (runBoundKey(*event) || typeIntoCell(*event))
        return;
    if (const auto target = targetOfKey(*m_panes, *event))
        moveTo(*target);
    else if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Backspace)
        openCell();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->key() == Qt::Key_Delete)
        clearCell();
    else if (isMenuKey(*event) && m_current.isValid())
        press(Cell(m_current), Qt::RightButton, false);
    else
        event->ignore();
}

void formgrid::contextMenuEvent(QContextMenuEvent* event)
{
    // A platform that turns the menu key into this event sends the key as well, which keyPressEvent answers.
    if (event->reason() != QContextMenuEvent::Keyboard)
        event->ignore();
}

bool formgrid::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && m_keys.contains(keyCode(*static_cast<QKeyEvent*>(event)))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isTab(*static_cast<QKeyEvent*>(event))) {
        // At either end of the grid Tab goes on to the next control of the form.
        const auto target = targetOfKey(*m_panes, *static_cast<QKeyEvent*>(event));
        if (target && (*target != m_current || m_editor)) {
            moveTo(*target);
            return true;
        }
    }
    return QWidget::event(event);
}

bool formgrid::filterEntryKey(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Escape) {
        dropEntry();
        return true;
    }
    if (m_editor->endsWith(key)) {
        commitEntry();
        return true;
    }
    if (runBoundKey(key))
        return true;
    const auto target = targetOfKey(*m_panes, key);
    if (!target || m_editor->needs(key))
        return false;
    moveTo(*target);
    return true;
}

bool formgrid::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_editor || watched != &m_editor->input())
        return false;
    if (event->type() == QEvent::KeyPress)
        return filterEntryKey(*static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.key() == Qt::Key_Escape || m_editor->endsWith(key) || m_keys.contains(keyCode(key))) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason
        && !isAncestorOf(QApplication::focusWidget()))
        commitEntry();
    return false;
}

void formgrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Only the user's own way in chooses the column; a form that puts the focus here has chosen nothing.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason)
        m_columnChosen = true;
    m_panes->setActive(true);
    emit focused();
}

void formgrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_panes->setActive(false);
}

void formgrid::saveLayout(Variables& variables, const QString& prefix) const
{
    variables.set(prefix + "headerheight", m_panes->showsHeader() ? m_panes->headerHeight() : m_panes->rowHeight());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        variables.set(prefix + QString::number(column + 1), m_panes->columnWidth(column));
        variables.set(prefix + "order" + QString::number(column + 1), m_panes->order().indexOf(column) + 1);
    }
}

void formgrid::restoreLayout(const Variables& variables, const QString& prefix)
{
    QList<int> widths;
    QList<int> order = m_panes->order();
    for (int column = 0; column < m_model->columnCount(); ++column)
        widths.append(variables.integer(prefix + QString::number(column + 1), m_panes->columnWidth(column)));
    std::ranges::stable_sort(order, {}, [&](int column) {
        return variables.integer(prefix + "order" + QString::number(column + 1), column + 1);
    });
    m_panes->setColumns(order, widths);

    const int height = variables.integer(prefix + "headerheight");
    if (height > 0 && !m_panes->showsHeader())
        m_panes->setRowHeight(height);
    else if (height > 0 && height != m_panes->headerHeight())
        m_panes->setHeaderHeight(height);
    setCurrent({m_current.position, m_panes->shownColumns().value(0, -1)});
}

QSize formgrid::sizeHint() const
{
    return m_panes->sizeHint();
}

} // namespace kelmgz
