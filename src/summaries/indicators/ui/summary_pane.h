// One view of the indicator list on screen: its tree, and the grid that shows the lines below the chosen node.
#pragma once

#include "classes/ui/formgrid.h"
#include "summaries/indicators/summary_view.h"

class QTreeView;

namespace kelmgz::summaries {

class SummaryTreeModel;

/// Owns its two widgets, wherever the form places them.
class SummaryPane : public QObject {
public:
    SummaryPane(Session& session, const IndicatorList& list, ViewKind kind);
    ~SummaryPane() override;

    QTreeView& tree() const { return *m_tree; }
    formgrid& grid() const { return *m_grid; }

    /// Builds the tree anew of the entries that pass.
    void restrict(const EntryFilter& filter);
    /// All lines again; hidden columns stay hidden.
    void clearFilters();

    void applyLayout(const Variables& variables, const QString& prefix);
    void describeLayout(Variables& variables, const QString& prefix) const;

private:
    void show(const SummaryNode& node);

    const IndicatorList& m_list;
    ViewKind m_kind;
    std::unique_ptr<SummaryView> m_view;
    std::unique_ptr<SummaryTreeModel> m_nodes;
    std::unique_ptr<Table> m_lines;
    QStringList m_hiddenFields;
    QList<int> m_normalWidths;
    std::unique_ptr<QTreeView> m_tree;
    std::unique_ptr<formgrid> m_grid;
};

} // namespace kelmgz::summaries
