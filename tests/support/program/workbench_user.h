// Working in the workbench of a running program as a user does.
#pragma once

#include "support/program/grids.h"
#include "support/program/running_program.h"
#include "workbench/ui/fgz.h"

namespace kelmgz::test {

/// Institutions of the sample base. The first three have saved assignments, of 1 January and the first two of 1 July.
inline const QString school = "0001000101";
inline const QString gymnasium = "0001000202";
inline const QString library = "0001000404";
inline const QString kindergarten = "0001000303";

QDate inSampleYear(int day, int month);

/// Opens the workbench from the menu.
class WorkbenchUser {
public:
    enum Opening { FromTheMenu, AlreadyOpen };

    explicit WorkbenchUser(ProgramRun& run, Opening opening = FromTheMenu);

    workbench::fgz& window() const { return find<workbench::fgz>(m_run.window, "fgz"); }
    workbench::Workbench& bench() const { return window().form().bench; }
    formgrid& record() const { return gridOf(window(), "Grid1"); }
    formgrid& table() const { return gridOf(window(), "grid2"); }

    /// Clicks the node of the upper tree with that code: an institution, a group or a department.
    void choose(const QString& code);
    /// Clicks the node of a table, or without a table code of a service, at the date; by default the working date.
    void open(const QString& kod_gu, const QString& kod_ku, QDate date = {});
    /// Clicks the row of the outline with that code, under a service at the working date if one is named.
    void openRow(const QString& kodur, const QString& kod_gu = {});
    /// The texts of the lower tree, each indented by a dot per level.
    QStringList outline() const;

    void click(const QString& name) { test::click(window(), name); }
    bool isAvailable(const QString& name) const { return test::isAvailable(window(), name); }
    /// Types into a cell of the table and presses Enter. Rows are counted from 0.
    void enter(int row, const QString& field, const QString& text);
    /// The values of a column of the table, as the grid's rows hold them.
    QStringList column(const QString& field) const;

    /// The approval panel and its list of documents.
    QWidget& approvalPanel() const { return find<QWidget>(window(), "Contu"); }
    formgrid& approvalDocuments() const { return gridOf(approvalPanel(), "Grid1"); }
    /// Opens the approval panel, types the act and today as its date, and ticks the documents of that date.
    void prepareApproval(const QString& act, QDate dv);

private:
    void clickNode(const QString& tree, int index);
    void openWhere(const std::function<bool(const workbench::OutlineNode&)>& test);

    ProgramRun& m_run;
};

} // namespace kelmgz::test
