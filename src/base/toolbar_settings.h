// Where the user keeps the toolbars: ustglmem.mem of the work folder.
#pragma once

#include <QString>

namespace kelmgz {

struct ToolbarSettings {
    Qt::ToolBarArea ustgldp = Qt::BottomToolBarArea; ///< the edge of record toolbars; the bottom again at every start
    Qt::ToolBarArea ustgldp1 = Qt::LeftToolBarArea;  ///< the edge of the main toolbar
    bool ustglfgz_nv = false;                        ///< the first-run checklist stays closed at start

    static ToolbarSettings load(const QString& workFolder);
    /// A failure only loses the positions, so it is not reported.
    void save(const QString& workFolder) const;
};

} // namespace kelmgz
