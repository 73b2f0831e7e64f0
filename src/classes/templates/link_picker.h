// The cell-link picker. A first double click on a link cell chooses the source, a second the column and the row in it.
#pragma once

#include "classes/templates/budget_lists.h"
#include "classes/templates/template_owner.h"

namespace kelmgz {

/// The row with the next step of the link in `linkField`. Nothing when the user chose nothing; throws Error
/// when the source or the choice will not do.
std::optional<Row> pickLink(const TemplateOwner& owner, BudgetLists& budget, const Row& row, const QString& linkField,
                            const Chooser& choose);

} // namespace kelmgz
