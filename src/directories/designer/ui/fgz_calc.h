// The scheme designer: the window in which the columns of one table scheme are described and its formulas composed.
#pragma once

#include "base/session.h"
#include "platform/desktop/ui/workspace.h"

#include <QWidget>

class QTabWidget;

namespace kelmgz::directories {

class ColumnPage;
class FormulaPage;

/// Applies a change to the scheme row wherever its owner keeps it: in the table, or in a row buffer.
using SchemeWriter = std::function<void(const std::function<void(Row&)>& change)>;

enum class DesignerMode {
    BothPages,
    ColumnsOnly, ///< the workbench's call: the designer closes when the columns are saved
};

struct DesignerSetup {
    DesignerMode mode = DesignerMode::BothPages;
    QString exportTitle; ///< of the column list in a spreadsheet
};

class fgz_calc : public QWidget {
    Q_OBJECT

public:
    fgz_calc(Session& session, Workspace& workspace, const Row& scheme, SchemeWriter write, const DesignerSetup& setup);

    bool hasSaved() const { return m_saved; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /// Stamps the row, and returns it as it is now.
    Row store(const std::function<void(Row&)>& change);
    void saveFormulas();
    void saveColumns();
    QString layoutPath() const;
    void saveLayout() const;
    void eraseLayout() const;
    void restoreLayout();

    Session& m_session;
    SchemeWriter m_write;
    DesignerMode m_mode;
    LockHold m_hold;
    QTabWidget* m_pages;
    FormulaPage* m_formulas;
    ColumnPage* m_columns;
    bool m_saved = false;
};

/// Holds the designer until it closes, and returns whether it changed the scheme.
bool designScheme(Session& session, Workspace& workspace, const Row& scheme, SchemeWriter write,
                  const DesignerSetup& setup = {});

} // namespace kelmgz::directories
