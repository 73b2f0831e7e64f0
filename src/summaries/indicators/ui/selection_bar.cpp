/*
 * Lets the user narrow the form by one facet at a time: a button opens the list of its choices,
 * and pressing another facet's button takes the selected rows as marks, closes the list and passes
 * on the new filter. The marks live in m_query, while m_shown tells which facet is open, if any.
 */
#include "summaries/indicators/ui/selection_bar.h"

namespace kelmgz::summaries {
namespace {

// Copies the choices and marks when it is made, so a new model is needed to show later marks.
class ChoiceModel : public QAbstractTableModel {
public:
    ChoiceModel(const FreeQuery& query, Facet facet, QObject* parent)
        : QAbstractTableModel(parent)
        , m_facet(facet)
        , m_choices(query.choices(facet))
        , m_marks(query.marks(facet))
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A row has no children; without this the tree view would find the whole list again below
        // every row.
        return parent.isValid() ? 0 : static_cast<int>(m_choices.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return m_facet < Facet::Column ? 2 : 1; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto& [code, name] = m_choices[index.row()];
        if (role == Qt::DisplayRole)
            return index.column() == 0 ? code : name;
        return role == Qt::DecorationRole && index.column() == 0 && m_marks.contains(code) ? m_tick : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        return role != Qt::DisplayRole ? QVariant() : section == 0 ? captionOf(m_facet) : "Наименование";
    }

private:
    Facet m_facet;
    QList<std::pair<QString, QString>> m_choices;
    QSet<QString> m_marks;
    QIcon m_tick = icon("check");
};

} // namespace

SelectionBar::SelectionBar(const Session& session, const IndicatorList& list, ButtonRow& buttons,
                           std::function<void(const EntryFilter&)> restrict)
    : m_query(session, list)
    , m_restrict(std::move(restrict))
    , m_list(new QTreeView(this))
{
    setObjectName("Cont2");
    m_list->setObjectName("List1");
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* hint = new QLabel("Отметьте нужные строки и нажмите любую другую кнопку выбора.", this);
    hint->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->addWidget(hint);
    column->addWidget(m_list);
    hide();

    for (int index = 0; index < facetCount; ++index) {
        const auto facet = static_cast<Facet>(index);
        // A facet that is not offered leaves a gap in the names: without the second, Op1 is
        // followed by Op3.
        if (!m_query.offers(facet))
            continue;
        QAction* button = buttons.addSwitch(
            ButtonRow::Group::Settings,
            {.name = QString("Op%1").arg(index + 1), .toolTip = captionOf(facet), .caption = captionOf(facet)},
            [this, facet] { return m_shown == facet; }, [this, facet](bool) { press(facet); });
        buttons.onRefresh([this, button, facet] {
            QFont font;
            font.setBold(!m_query.marks(facet).isEmpty());
            button->setFont(font);
        });
    }
}

// While a list is open, another facet's button only closes it; a second press is needed to open
// that facet.
void SelectionBar::press(Facet facet)
{
    if (m_shown == facet)
        return;
    if (m_shown) {
        takeMarks();
        return;
    }
    // The view does not delete a model it is given, so the old one is deleted here, once it has
    // been replaced. It is null the first time.
    QAbstractItemModel* previous = m_list->model();
    m_list->setModel(new ChoiceModel(m_query, facet, m_list));
    delete previous;
    m_list->resizeColumnToContents(0);
    m_shown = facet;
    show();
    m_list->setFocus();
}

// Needs an open facet, as m_shown is read without a check. selectedRows gives indexes of column 0,
// so their text is the code. With nothing selected the present filter stays.
void SelectionBar::takeMarks()
{
    const Facet facet = *std::exchange(m_shown, {});
    const QModelIndexList chosen = m_list->selectionModel()->selectedRows();
    for (const QModelIndex& index : chosen)
        m_query.mark(facet, index.data().toString());
    hide();
    if (!chosen.isEmpty())
        m_restrict(m_query.filter());
}

void SelectionBar::clearMarks()
{
    m_shown.reset();
    hide();
    // The empty filter lets every entry through; it is sent only if the query reports a change.
    if (m_query.clearMarks())
        m_restrict({});
}

} // namespace kelmgz::summaries
