// The designer's page "Описание колонок": a grid with one line for each column slot of the scheme.
#pragma once

#include "base/session.h"
#include "classes/ui/formgrid.h"
#include "directories/designer/column_lines.h"
#include "platform/desktop/ui/workspace.h"

class QToolButton;

namespace kelmgz::directories {

class ColumnPage : public QWidget {
    Q_OBJECT

public:
    /// What the window around the page does for it.
    struct Owner {
        Handler save;
        Handler saveLayout;
        Handler eraseLayout;
        QString exportTitle;
    };

    ColumnPage(Session& session, Workspace& workspace, const Scheme& scheme, const Owner& owner);
    ~ColumnPage() override;

    /// Takes the lines anew from a scheme that was just saved.
    void load(const Scheme& scheme);
    /// Takes the formulas that the other page has saved.
    void takeFormulas(const Scheme& scheme);
    void writeTo(Row& scheme) const { m_lines.writeTo(scheme); }

    formgrid& grid() const { return *m_grid; }
    bool isChanged() const { return m_changed; }
    /// Whether the row template no longer has the fields that the columns describe.
    bool needsRebuild() const { return m_needsRebuild; }

private:
    QLayout* makeButtons(const Owner& owner);
    QToolButton* addButton(QLayout& row, const QString& name, const QString& icon, const QString& tip, Handler handler);
    void insertLine();
    void removeLine();
    void restructured();
    void exportLines(QString title);
    void showWorkTable();
    void enableButtons();

    Session& m_session;
    Workspace& m_workspace;
    ColumnLines m_lines;
    formgrid* m_grid;
    QToolButton* m_insert = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_copy = nullptr;
    std::optional<Row> m_remembered; ///< the pattern of the next inserted line
    bool m_changed = false;
    bool m_needsRebuild = false;
};

} // namespace kelmgz::directories
