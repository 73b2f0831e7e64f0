/*
 * Puts the content of a text node on screen, as editable text or as a list of acts; showsActs()
 * decides which, so for one node at most one of the two widgets is visible. Each load() reads the
 * open node from the workbench afresh. Typed text goes back through commit(), which also runs when
 * the focus leaves the box and picks the store by the home kept in m_shown.
 */
#include "workbench/ui/node_views.h"

#include "platform/desktop/ui/controls.h"
#include "platform/values/dates.h"
#include "workbench/editing.h"

#include <QClipboard>
#include <QScopedValueRollback>

namespace kelmgz::workbench {

NodeTextBox::NodeTextBox(Workbench& bench, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_bench(bench)
{
    setObjectName("Edit1");
    setToolTip("ПрКнМыши -пренос текста из буфера обмена\nКнопка <Enter> -переход к новом абзацу при наборе текста");
    setTabChangesFocus(true);
    onRightClick(bench.session().desktop, this, [this] { pasteClipboard(); });
    hide();
}

void NodeTextBox::load()
{
    const OutlineNode* node = m_bench.node();
    const bool isShown = node && !node->outline.imcol.isEmpty() && !showsActs(*node, m_bench.record());
    // Hiding a focused box sends it a focus-out, and that calls commit(). The modified flag is
    // cleared first, so the call stores nothing.
    m_shown = {};
    clear();
    document()->setModified(false);
    setVisible(isShown);
    if (isShown)
        m_shown = textOfNode(m_bench.session(), *node, m_bench.selection(), m_bench.record(), m_bench.approval());
    setPlainText(m_shown.text);
    refreshAccess();
}

void NodeTextBox::refreshAccess()
{
    // Outside edit mode nothing would ever save a text typed into the service record.
    setReadOnly(m_shown.home == NodeText::Home::None
                || (m_shown.home == NodeText::Home::ServiceRecord && !m_bench.isEditing()));
}

bool NodeTextBox::commit()
{
    // If the storing moves the focus, focusOutEvent() calls in here again; m_committing turns that
    // nested call away.
    if (m_committing || !document()->isModified() || m_shown.home == NodeText::Home::None || !m_bench.node())
        return true;
    const QScopedValueRollback committing(m_committing, true);
    return guarded(m_bench.session().desktop, [this] {
        // Lines "a" and "b" are stored as "a b" when maxLength is above 0, and otherwise with CR
        // LF between them.
        const QString text = toPlainText().replace('\n', m_shown.maxLength > 0 ? " " : "\r\n");
        if (m_shown.home == NodeText::Home::Register)
            storeRegisterText(m_bench.session(), *m_bench.node(), m_bench.selection(), text);
        else
            changeRecord(m_bench, m_bench.node()->outline.imtab == "gspkp" ? "opi_mem" : m_bench.node()->outline.imcol,
                         text);
        // Not reached when storing throws: the text then stays modified and the next commit()
        // tries again.
        document()->setModified(false);
    });
}

void NodeTextBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Switching to another window or opening a popup menu does not end the typing, so neither
    // commits.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        commit();
}

void NodeTextBox::pasteClipboard()
{
    if (isReadOnly())
        return;
    // selectedText() separates lines with U+2029, while toPlainText() uses a newline; without the
    // conversion a selection over several lines would not be found.
    const QString selected = textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
    const QString pasted = QGuiApplication::clipboard()->text();
    const QString text = selected.isEmpty() ? pasted : toPlainText().replace(selected, pasted);
    // Inserting over the whole selection counts as an edit and sets the modified flag that
    // commit() looks at; setPlainText() would clear it.
    selectAll();
    insertPlainText(text);
}

ActList::ActList(Workbench& bench, QWidget* parent)
    : QTreeWidget(parent)
    , m_bench(bench)
{
    setObjectName("List1");
    setToolTip("ДвЩелМыши -выбор НПА\nПрКнМыши по кнопке <Найти по фильтру> -полный список\n"
               "ЛеКнМыши по кнопке <Найти по фильтру> -список выбранных");
    setHeaderLabels({"Код", "Дата", "Наименование"});
    setRootIsDecorated(false);
    setSelectionMode(ExtendedSelection);
    setAllColumnsShowFocus(true);
    hide();
}

void ActList::load()
{
    const bool isShown = m_bench.node() && showsActs(*m_bench.node(), m_bench.record());
    // m_acts keeps the order of the top-level items, since currentAct() uses an item's position as
    // its index here. field() needs an open node, which isShown guarantees.
    m_acts = isShown ? listedActs(m_bench.acts(), *m_bench.record(), field()) : std::vector<Row>();
    clear();
    for (const Row& act : m_acts)
        addTopLevelItem(new QTreeWidgetItem({textOf(act, "kod"), formatDate(act.date("dnpa")), textOf(act, "im")}));
    setCurrentItem(topLevelItem(0));
    setVisible(isShown);
}

std::optional<Row> ActList::currentAct() const
{
    return currentItem() ? std::optional(m_acts[indexOfTopLevelItem(currentItem())]) : std::nullopt;
}

} // namespace kelmgz::workbench
