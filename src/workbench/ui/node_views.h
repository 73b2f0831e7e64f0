// What a text node shows below the service record: its text, or its list of legal acts.
#pragma once

#include "workbench/service/node_content.h"
#include "workbench/workbench.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

namespace kelmgz::workbench {

/// `Edit1`.
class NodeTextBox : public QPlainTextEdit {
public:
    NodeTextBox(Workbench& bench, QWidget* parent);

    /// Shows the text of the open node, or hides.
    void load();
    void refreshAccess();
    /// Stores what was typed. False when it was refused; the user has been told.
    bool commit();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pasteClipboard();

    Workbench& m_bench;
    NodeText m_shown;
    bool m_committing = false;
};

/// `List1`.
class ActList : public QTreeWidget {
public:
    ActList(Workbench& bench, QWidget* parent);

    /// Shows the acts of the open node, or hides.
    void load();
    /// The field of the service record that lists them.
    QString field() const { return m_bench.node()->outline.imcol; }
    std::optional<Row> currentAct() const;

private:
    Workbench& m_bench;
    std::vector<Row> m_acts;
};

} // namespace kelmgz::workbench
