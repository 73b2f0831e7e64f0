// The directory browser: the one window in which every register is read and edited.
#pragma once

#include "platform/tables/table.h"

#include <QRect>

namespace kelmgz {
class Session;
class Workspace;
} // namespace kelmgz

namespace kelmgz::directories {

enum class BrowsePurpose {
    Browse,
    Choose,       ///< for a working form: the save button chooses the current row
    OpenTemplate, ///< for the workbench: the row template of the starting scheme opens at once, its rows fixed
    EditInPlace,  ///< for the workbench: one row of the print settings, without toolbar and edit mode
};

struct BrowseRequest {
    QString table;
    QString pole; ///< the key expression: fields joined by "+"
    QString title;
    BrowsePurpose purpose = BrowsePurpose::Browse;
    RowFilter tab_usl;          ///< only these rows are shown
    RowFilter startOn;          ///< the first row that passes is current at first; else the first record
    QString rved;               ///< the department of the very first scheme that is copied into an empty register
    QRect area;                 ///< in global coordinates, where the window should lie; else in the middle
    bool forItsOwnSake = false; ///< the caller shows the register itself: the lock level stays 99 while it is shown
};

struct BrowseResult {
    bool chosen = false;    ///< the user left with the save button, on a row that is not marked deleted
    std::optional<Row> row; ///< the row on which the user left
};

/// Holds up its caller. Returns at once when the table is missing.
BrowseResult gzmprbrw(Session& session, Workspace& workspace, const BrowseRequest& request);

} // namespace kelmgz::directories
