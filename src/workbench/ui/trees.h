// The two trees on the left side of the workbench.
#pragma once

#include "workbench/workbench.h"

#include <QTreeWidget>

namespace kelmgz::workbench {

/// A node's full text for its tooltip, in lines of at most `width` characters broken between words: a long name then
/// neither runs across the screen nor is squeezed into a narrow column, as a tooltip in rich text would be.
QString nodeToolTip(const QString& text, qsizetype width = 80);

/// A tree over a list of nodes. A click, Enter, or a move with the keys chooses a node; whether it becomes the current
/// one is for the workbench to say.
class NodeTree : public QTreeWidget {
    Q_OBJECT

public:
    NodeTree(const QString& name, QWidget* parent);

    QTreeWidgetItem* itemOf(int index) const { return m_items.value(index); }
    /// Selects a node and unfolds the way to it; -1 selects none.
    void showCurrent(int index);

signals:
    void chosen(int index);

protected:
    void removeNodes();
    QTreeWidgetItem* addNode(int parent, const QString& text);
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QTreeWidgetItem*> m_items;
};

/// `treeorg`.
class InstitutionTree : public NodeTree {
public:
    InstitutionTree(const Workbench& bench, QWidget* parent);
    void showSelection();

private:
    const Workbench& m_bench;
};

/// `tree`.
class AssignmentTree : public NodeTree {
public:
    AssignmentTree(const Workbench& bench, QWidget* parent);

    /// With auto-open: unfolds a node that asks for it, and the branches below it (`node_child`).
    void unfold(int index);
    /// Folds the list of services in which the node lies, unless it holds `next` too.
    void foldServices(int index, int next);

private:
    void rebuild();
    void showTexts();

    const Workbench& m_bench;
};

} // namespace kelmgz::workbench
