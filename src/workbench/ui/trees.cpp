/*
 * Shows the workbench's flat lists of nodes as trees, in which a node's position in its list is
 * its identity. NodeTree stores that index in each item and reports it through chosen(); it does
 * not change the workbench itself. Both derived trees must therefore add their nodes in list
 * order, parents before children. After the assignment list changes, rebuild() has to run before
 * showTexts(), which pairs items and nodes by position.
 */
#include "workbench/ui/trees.h"

#include "platform/desktop/ui/controls.h"

namespace kelmgz::workbench {
namespace {

constexpr int indexRole = Qt::UserRole;

// The first match wins: an approved table that is also stored gets "approved", not "table-saved".
QString iconOf(const OutlineNode& node)
{
    if (node.approval.isApproved())
        return "approved";
    if (node.isTable())
        return node.stored ? "table-saved" : "table";
    if (node.isItem)
        return "service";
    return node.outline.imcol.isEmpty() ? QString() : "document";
}

} // namespace

QString nodeToolTip(const QString& text, qsizetype width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        // With a width of 10, "alpha beta gamma" gives "alpha beta" (5 + 1 + 4 is not above 10)
        // and then "gamma". A single word longer than the width is not cut and gets a line of its
        // own.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? "" : " ") + word;
    }
    if (!line.isEmpty())
        lines << line;
    const QString wrapped = lines.join('\n');
    // A name that looks like markup is shown as it stands.
    return Qt::mightBeRichText(wrapped) ? Qt::convertFromPlainText(wrapped, Qt::WhiteSpacePre) : wrapped;
}

NodeTree::NodeTree(const QString& name, QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(name);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIndentation(14);
    // A click is reported rather than a change of the current item, so showCurrent() can select a
    // node without sending chosen().
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit chosen(item->data(0, indexRole).toInt()); });
}

void NodeTree::removeNodes()
{
    // The list is emptied before clear() deletes the items, so itemOf() cannot return a deleted
    // one in between.
    m_items.clear();
    clear();
}

QTreeWidgetItem* NodeTree::addNode(int parent, const QString& text)
{
    // A parent must already have been added, as it is looked up by index; a negative parent makes
    // a top-level node.
    auto* item = new QTreeWidgetItem(parent < 0 ? invisibleRootItem() : m_items[parent], {text});
    // The size before the append is the index the item is about to get in m_items.
    item->setData(0, indexRole, m_items.size());
    item->setToolTip(0, nodeToolTip(text));
    item->setSizeHint(0, {0, fontMetrics().height() + 6});
    m_items << item;
    return item;
}

void NodeTree::showCurrent(int index)
{
    if (QTreeWidgetItem* item = itemOf(index); !item)
        clearSelection();
    else if (item != currentItem() || !item->isSelected())
        setCurrentItem(item);
}

void NodeTree::keyPressEvent(QKeyEvent* event)
{
    // The base class moves the current item, so comparing before and after catches whatever key
    // moved it. Enter and Space report the node even when it has not moved.
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    const bool confirms =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (currentItem() && (confirms || currentItem() != before))
        emit chosen(currentItem()->data(0, indexRole).toInt());
}

InstitutionTree::InstitutionTree(const Workbench& bench, QWidget* parent)
    : NodeTree("treeorg", parent)
    , m_bench(bench)
{
    const QIcon folder = icon("folder");
    const QIcon institution = icon("institution");
    for (const InstitutionNode& node : bench.institutions())
        addNode(node.parent, node.text())->setIcon(0, node.scope.kod_org.isEmpty() ? folder : institution);
    for (const int index : initiallyExpanded(bench.institutions()))
        expandItem(itemOf(index));
    setExpandsOnDoubleClick(false);
}

void InstitutionTree::showSelection()
{
    // Items were added in the order of institutions(), so the position found is also the item's
    // index. A selection that matches no node gives -1 and clears the highlight.
    const auto& nodes = m_bench.institutions();
    const auto found = std::ranges::find(nodes, m_bench.selection(), &InstitutionNode::scope);
    showCurrent(found == nodes.end() ? -1 : static_cast<int>(found - nodes.begin()));
}

AssignmentTree::AssignmentTree(const Workbench& bench, QWidget* parent)
    : NodeTree("tree", parent)
    , m_bench(bench)
{
    connect(&bench, &Workbench::treeRebuilt, this, &AssignmentTree::rebuild);
    connect(&bench, &Workbench::marksChanged, this, &AssignmentTree::showTexts);
    rebuild();
}

void AssignmentTree::rebuild()
{
    removeNodes();
    for (const OutlineNode& node : m_bench.tree())
        addNode(node.parent, node.text());
    showTexts();
}

// Works on the existing items, so a change of marks keeps the open branches and the selection,
// which rebuild() loses. Each icon is loaded once per pass.
void AssignmentTree::showTexts()
{
    QHash<QString, QIcon> icons;
    for (int index = 0; const OutlineNode& node : m_bench.tree()) {
        const QString name = iconOf(node);
        if (!icons.contains(name))
            icons.insert(name, icon(name));
        QTreeWidgetItem* item = itemOf(index++);
        item->setText(0, node.text());
        item->setIcon(0, icons[name]);
    }
}

void AssignmentTree::unfold(int index)
{
    const OutlineNode& node = m_bench.tree()[index];
    QTreeWidgetItem* item = itemOf(index);
    if (!node.outline.rasp_)
        return;
    item->setExpanded(true);
    // A list of services with none chosen opens just itself, not the services in it.
    if (node.outline.listsServices() && node.version.kod_gu.isEmpty())
        return;
    for (int place = 0; place < item->childCount(); ++place) {
        QTreeWidgetItem* child = item->child(place);
        if (child->childCount() == 0)
            continue;
        child->setExpanded(true);
        // With a single character in kodur, a first child that has children is opened alone and
        // the rest stay as they were. Otherwise each child with children is opened together with
        // its own children.
        if (place == 0 && node.outline.kodur.size() == 1)
            return;
        for (int inner = 0; inner < child->childCount(); ++inner)
            child->child(inner)->setExpanded(true);
    }
}

void AssignmentTree::foldServices(int index, int next)
{
    const OutlineTree& tree = m_bench.tree();
    const VersionKey& left = tree[index].version;
    if (left.kod_gu.isEmpty() || left.record() == tree[next].version.record())
        return;
    // The list itself must stay open for the next service in it; then only the one that was left is folded.
    const bool staysInList = tree[next].part() == tree[index].part() && !tree[next].version.kod_gu.isEmpty();
    // Climbs to the topmost node that still has a kod_gu, which is the service; its parent is the
    // list. For list L, service S and table T in it, leaving T folds S if the next service lies in
    // the same part, and L otherwise. A service without a parent yields no item, and nothing is
    // folded.
    int service = index;
    while (tree[service].parent >= 0 && !tree[tree[service].parent].version.kod_gu.isEmpty())
        service = tree[service].parent;
    if (QTreeWidgetItem* item = itemOf(staysInList ? service : tree[service].parent))
        item->setExpanded(false);
}

} // namespace kelmgz::workbench
