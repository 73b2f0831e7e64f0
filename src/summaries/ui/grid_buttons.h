// The buttons that the forms of this subsystem have in common: filter, sort, spreadsheet and the remembered layout.
#pragma once

#include "classes/ui/formgrid.h"
#include "classes/ui/grid_tools.h"
#include "platform/desktop/ui/workspace.h"
#include "workbench/ui/button_row.h"

namespace kelmgz::summaries {

using workbench::ButtonRow;

/// `current` gives the grid that the user entered last; until there is one the buttons do nothing. `title` heads the
/// spreadsheet report; `second` says which second press on the ordered column undoes its order.
void addGridButtons(ButtonRow& buttons, Session& session, Workspace& workspace,
                    const std::function<formgrid*()>& current, const QString& title, SecondPress second);

/// `describe` sets the form's variables; those of the file that it does not set stay.
void addLayoutButton(ButtonRow& buttons, Session& session, const QString& path,
                     const std::function<void(Variables&)>& describe);

/// The header's height and the widths of the columns, as `prefix` + "headerheight" and `prefix` + n + "_width".
void describeGrid(const formgrid& grid, Variables& variables, const QString& prefix, const QList<int>& widths);
void applyGridLayout(formgrid& grid, const Variables& variables, const QString& prefix);
QList<int> columnWidths(const formgrid& grid);

} // namespace kelmgz::summaries
