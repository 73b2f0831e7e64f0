// What a view of a scheme register or of a row template gains beyond editing: building and computing the template,
// picking links and budget codes, filling a column and pasting lines.
#pragma once

#include "classes/templates/template_owner.h"
#include "classes/ui/table_view.h"

namespace kelmgz {

/// The build button of a scheme register's view, on its current row. Returns whether a new template is in place.
bool buildTemplateOfCurrentRow(TableView& schemes, SchemeRegisterKind kind);

/// Offers the calculation and takes over the double and the right click of the view's cells. `rowsMoved` runs after
/// pasted lines have renumbered rows.
void fitTemplateTools(TableView& view, const TemplateOwner& owner, Handler rowsMoved = {});

} // namespace kelmgz
