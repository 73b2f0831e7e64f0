#include "summaries/indicators/ui/summary_pane.h"

#include "base/session.h"
#include "classes/ui/grid_panes.h"
#include "summaries/ui/grid_buttons.h"

namespace kelmgz::summaries {

/// Works out the children of a node when they are first asked for.
class SummaryTreeModel : public QAbstractItemModel {
public:
    explicit SummaryTreeModel(const SummaryView& view)
        : m_view(view)
        , m_root{view.root()}
    {
    }

    SummaryNode nodeAt(const QModelIndex& index) const { return branchAt(index).node; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (!hasIndex(row, column, parent))
            return {};
        return createIndex(row, column, parent.isValid() ? &childrenOf(branchAt(parent))[row] : &m_root);
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        const Branch* above = child.isValid() ? branchAt(child).parent : nullptr;
        return above ? createIndex(above->row, 0, above) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? static_cast<int>(childrenOf(branchAt(parent)).size()) : 1;
    }

    int columnCount(const QModelIndex& = {}) const override { return 1; }

    bool hasChildren(const QModelIndex& parent = {}) const override
    {
        return !parent.isValid() || (nodeAt(parent).depth < SummaryView::rowDepth && nodeAt(parent).end > 0);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? m_view.text(nodeAt(index)) : QVariant();
    }

private:
    struct Branch {
        SummaryNode node;
        const Branch* parent = nullptr;
        int row = 0;
        mutable std::vector<Branch> children;
    };

    static const Branch& branchAt(const QModelIndex& index)
    {
        return *static_cast<const Branch*>(index.constInternalPointer());
    }

    const std::vector<Branch>& childrenOf(const Branch& branch) const
    {
        if (branch.children.empty()) {
            for (int row = 0; const SummaryNode& node : m_view.children(branch.node))
                branch.children.push_back({node, &branch, row++});
        }
        return branch.children;
    }

    const SummaryView& m_view;
    Branch m_root;
};

namespace {

GridColumns columnsOf(ViewKind kind)
{
    const auto code = [](const char* field, const char* caption) {
        return GridColumn{.field = field, .caption = caption, .characters = 7};
    };
    const auto name = [](const char* field, const char* caption) {
        return GridColumn{.field = field, .caption = caption, .characters = 22};
    };
    const GridColumns institution{code("kod_ved", "Код главы"),
                                  code("kod_gru", "Код группы"),
                                  {.field = "kod_org", .caption = "Код учреждения", .characters = 11},
                                  name("org", "Наименование учреждения")};
    const GridColumns service{code("kod_gu", "Код услуги"), name("imgu", "Наименование услуги")};
    const GridColumns table{code("kod_ku", "Код схемы"), name("imku", "Наименование схемы"),
                            name("imcol", "Наименование колонок схемы")};
    const GridColumns value{{.field = "imstr", .caption = "Наименование показателя", .characters = 32},
                            {.field = "npok", .caption = "Значение показателя", .characters = 16, .grouped = true}};
    return (kind == ViewKind::Institutions ? institution + service + table : table + service + institution) + value;
}

} // namespace

SummaryPane::SummaryPane(Session& session, const IndicatorList& list, ViewKind kind)
    : m_list(list)
    , m_kind(kind)
    , m_tree(std::make_unique<QTreeView>())
    , m_grid(std::make_unique<formgrid>(session))
{
    const QString number = kind == ViewKind::Institutions ? "1" : "2";
    m_tree->setObjectName("tree" + number);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setIndentation(14);
    m_grid->setObjectName("Grid" + number);
    restrict({});
    m_normalWidths = columnWidths(*m_grid);
}

SummaryPane::~SummaryPane() = default;

void SummaryPane::restrict(const EntryFilter& filter)
{
    // The old ones go last, when neither widget looks at them any more.
    const auto oldView = std::exchange(m_view, std::make_unique<SummaryView>(m_list, m_kind, filter));
    const auto oldNodes = std::exchange(m_nodes, std::make_unique<SummaryTreeModel>(*m_view));
    m_tree->setModel(m_nodes.get());
    m_tree->expand(m_nodes->index(0, 0));
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (selected.isEmpty())
                    return;
                const SummaryNode node = m_nodes->nodeAt(selected.first().topLeft());
                m_hiddenFields = m_view->fixedFields(node.depth);
                m_grid->attempt([&] { show(node); });
            });
    show(m_view->root());
}

void SummaryPane::clearFilters()
{
    m_tree->clearSelection();
    show(m_view->root());
}

void SummaryPane::show(const SummaryNode& node)
{
    GridColumns columns = columnsOf(m_kind);
    for (qsizetype index = 0; index < columns.size(); ++index) {
        columns[index].hidden = m_hiddenFields.contains(columns[index].field);
        columns[index].width = m_normalWidths.value(index);
    }
    const auto sorting = m_grid->model().sorting();
    const int headerHeight = m_lines ? m_grid->panes().headerHeight() : 0;
    auto lines = std::make_unique<Table>(m_view->lines(node));
    m_grid->setSource(*lines, columns);
    m_lines = std::move(lines);
    m_grid->panes().setHeaderHeight(headerHeight);
    if (sorting)
        m_grid->model().setSorting(sorting);
}

void SummaryPane::applyLayout(const Variables& variables, const QString& prefix)
{
    applyGridLayout(*m_grid, variables, prefix);
    m_normalWidths = columnWidths(*m_grid);
}

void SummaryPane::describeLayout(Variables& variables, const QString& prefix) const
{
    describeGrid(*m_grid, variables, prefix, columnWidths(*m_grid));
}

} // namespace kelmgz::summaries
