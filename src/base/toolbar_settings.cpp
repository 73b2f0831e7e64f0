#include "base/toolbar_settings.h"

#include "platform/files/variable_file.h"
#include "platform/values/error.h"

namespace kelmgz {

namespace {

const char* const fileName = "ustglmem.mem";

/// In the order of their stored codes.
const QList<Qt::ToolBarArea> edges{Qt::TopToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea,
                                   Qt::BottomToolBarArea};

} // namespace

ToolbarSettings ToolbarSettings::load(const QString& workFolder)
{
    const Variables stored = Variables::load(workFolder + fileName);
    ToolbarSettings settings;
    settings.ustgldp1 = edges.value(stored.integer("ustgldp1", -1), settings.ustgldp1);
    settings.ustglfgz_nv = stored.integer("ustglfgz_nv") == 1;
    return settings;
}

void ToolbarSettings::save(const QString& workFolder) const
{
    Variables stored;
    stored.set("ustgldp", edges.indexOf(ustgldp));
    stored.set("ustgldp1", edges.indexOf(ustgldp1));
    stored.set("ustglfgz_nv", ustglfgz_nv ? 1 : 0);
    try {
        stored.save(workFolder + fileName, Openers::ThisCopy);
    } catch (const Error&) {
    }
}

} // namespace kelmgz
