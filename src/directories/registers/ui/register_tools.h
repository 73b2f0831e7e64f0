// The members of the record toolbar that only some registers have.
#pragma once

#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

/// A member that is offered without a handler is shown disabled.
void offerRegisterTools(const Browsing& browsing, TableView& view, const std::function<bool()>& isEditing);

} // namespace kelmgz::directories
