// The row heights and column widths of a printed assignment, as the user left them in the spreadsheet, kept for the
// next print of the same template for the same institution.
#pragma once

#include "base/session.h"

namespace kelmgz {
class Variables;
}
namespace kelmgz::workbook {
class Sheet;
}

namespace kelmgz::workbench {

/// `oExcel1`: the workbook that the last print of this run handed to the spreadsheet.
struct PrintedSheet {
    QString file;
    QString templateName; ///< `zsh_exl`
    int columns = 0;      ///< `max_kol`, the printed columns
};

/// "Exl_" + institution + "_" + the template's name up to its first full stop, in lower case, + ".mem", in the work
/// folder.
QString sheetLayoutFile(const Session& session, const QString& kod_org, const QString& templateName);

/// Reads the first sheet of the printed file and stores its layout; `rowMeasured` sees each row's height as it is read.
/// Nothing is stored, and false returned, when the file cannot be read.
bool saveSheetLayout(const PrintedSheet& printed, const QString& layoutFile,
                     const std::function<void(int row, double height)>& rowMeasured);

/// The widths of the columns that a saved layout keeps, in order; `columns` says how many when the layout does not.
/// None when it keeps no width of some column.
std::optional<QList<double>> savedColumnWidths(const Variables& layout, int columns);

/// Gives a new print the sizes that a saved layout keeps above 0: each row of the sheet its height, and each of the
/// first `columns` columns the width kept with that row.
void applySheetLayout(workbook::Sheet& sheet, const Variables& layout, int columns);

} // namespace kelmgz::workbench
