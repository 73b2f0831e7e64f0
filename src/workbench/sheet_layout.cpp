#include "workbench/sheet_layout.h"

#include "platform/files/file_error.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/workbook/workbook.h"

namespace kelmgz::workbench {

QString sheetLayoutFile(const Session& session, const QString& kod_org, const QString& templateName)
{
    const QString stem = QFileInfo(templateName).fileName().section('.', 0, 0);
    return session.folders.dfoxus + nameFromCode("Exl_" + kod_org.trimmed() + '_' + stem + ".mem");
}

bool saveSheetLayout(const PrintedSheet& printed, const QString& layoutFile,
                     const std::function<void(int row, double height)>& rowMeasured)
{
    std::optional<workbook::Workbook> book;
    try {
        book.emplace(workbook::Workbook::load(printed.file));
    } catch (const Error&) {
        return false;
    }
    if (book->sheetCount() == 0)
        return false;
    const workbook::Sheet& sheet = book->sheet(1);
    const int columns = std::min(printed.columns, workbook::maxColumns);
    Variables layout;
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        // A row that fits its contents has no height of its own to keep.
        if (const std::optional<double> height = sheet.rowFormat(row).height) {
            rowMeasured(row, *height);
            layout.set(QString("oExcel1_mem_height%1").arg(row), Decimal::fromDouble(*height));
        }
        for (int column = 1; column <= columns; ++column)
            layout.set(QString("oExcel1_mem_width%1%2").arg(row).arg(column),
                       Decimal::fromDouble(sheet.column(column).width));
    }
    layout.save(layoutFile);
    return true;
}

} // namespace kelmgz::workbench
