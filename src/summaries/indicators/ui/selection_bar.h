// The selection bar of the free query, and the list in which the user marks what to select.
#pragma once

#include "summaries/indicators/free_query.h"
#include "summaries/ui/grid_buttons.h"

#include <QFrame>

class QTreeView;

namespace kelmgz::summaries {

/// The widget is the frame `Cont2` with its list; the buttons go into the tool row.
class SelectionBar : public QFrame {
public:
    /// `restrict` runs when the marks have changed.
    SelectionBar(const Session& session, const IndicatorList& list, ButtonRow& buttons,
                 std::function<void(const EntryFilter&)> restrict);

    void clearMarks();

private:
    void press(Facet facet);
    void takeMarks();

    FreeQuery m_query;
    std::function<void(const EntryFilter&)> m_restrict;
    QTreeView* m_list;
    std::optional<Facet> m_shown;
};

} // namespace kelmgz::summaries
