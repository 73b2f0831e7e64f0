// The code picker: from the current cell of a register it opens whatever that cell refers to.
#pragma once

#include "directories/pickers/code_source.h"
#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

enum class ViewState { Read, Edit, Add };

struct PickerCall {
    ViewState state = ViewState::Read;
    QString field;             ///< empty: that of the current column
    std::optional<Row> origin; ///< while adding: the row of the register on which that began
};

/// Opens the register of the column and writes the chosen code into the grid's current row; or the row template of
/// the current scheme; or the screen and print settings. Returns false when the cell leads nowhere.
bool gzfrmbrw(const Browsing& browsing, formgrid& grid, const PickerCall& call);

/// Shows the offered rows, starting at the code `present`, and returns the chosen one.
std::optional<Row> pickFrom(const Browsing& browsing, CodeSource& source, const QString& present = {});

} // namespace kelmgz::directories
