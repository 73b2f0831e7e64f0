// The summary `fgz_svod` and the free query `fgz_sele`: one form, which shows a snapshot of every saved number twice,
// by institutions and by indicators.
#pragma once

#include "base/lock_level.h"
#include "summaries/indicators/ui/summary_pane.h"
#include "summaries/ui/grid_buttons.h"

class QSplitter;

namespace kelmgz::summaries {

class SelectionBar;

class fgz_svod : public QWidget {
public:
    enum class Variant {
        Summary,
        FreeQuery, ///< keeps the rows that break others down, and has the selection bar
    };

    static void open(Session& session, Workspace& workspace, Variant variant);

    fgz_svod(Session& session, Workspace& workspace, Variant variant);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void layOut(ButtonRow& buttons);
    QString layoutFile() const;
    /// With the names of their variables.
    QList<std::pair<QString, QSplitter*>> splitters() const;
    void restoreLayout();
    void describeLayout(Variables& variables) const;

    Session& m_session;
    LockHold m_hold;
    IndicatorList m_list;
    SummaryPane m_institutions;
    SummaryPane m_indicators;
    formgrid* m_currentGrid = nullptr; ///< the grid entered last; none at first
    SelectionBar* m_selection = nullptr;
    QSplitter* m_sides = nullptr; ///< `Y_`
    QSplitter* m_trees = nullptr; ///< `X_`
    QSplitter* m_grids = nullptr; ///< `X1_`
};

} // namespace kelmgz::summaries
