// What the parts of one run of the directory browser share.
#pragma once

#include "base/session.h"
#include "classes/ui/table_view.h"
#include "directories/registers/register.h"

namespace kelmgz::directories {

/// Whether the editor of a row template lets rows be added and deleted.
enum class TemplateShape { Free, Fixed };

struct Browsing {
    Session& session;
    Workspace& workspace;
    Register& reg;
    QString rved; ///< the department that the workbench has selected
    TemplateShape templateShape = TemplateShape::Free;
};

} // namespace kelmgz::directories
