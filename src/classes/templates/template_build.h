// `bcbuildbutton`: making the row template of a scheme, with the rows of its predecessor or of other templates.
#pragma once

#include "classes/templates/template_owner.h"

namespace kelmgz {

/// Asks the user what to replace and what to carry over, and returns whether a new template is in place. The old one
/// stays until then, and after any failure. `addRowsByHand`, when given, is shown a template that has no rows yet.
bool buildTemplate(const TemplateOwner& owner, const std::function<void(Table&)>& addRowsByHand = {});

} // namespace kelmgz
