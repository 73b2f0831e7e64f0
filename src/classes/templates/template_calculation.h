// `bcdobutton`: computing a row template in place.
//
// The steps are those of a working table, with these differences: links read other templates and not saved data,
// nothing is distributed, results are not masked, and the constant of a total row is applied once, at the end.
#pragma once

#include "classes/templates/template_owner.h"

namespace kelmgz {

/// A link to a template, a row or a column that is not there gives 0 or leaves the cell, without a word; a formula
/// that cannot be evaluated leaves its cells as they were and is reported; the rest is computed. A total that is too
/// wide for its field throws Error, and nothing is stored.
void calculateTemplate(const TemplateOwner& owner, Table& rowTemplate);

} // namespace kelmgz
