#include "workbench/sheet_layout.h"

#include "platform/files/file_error.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/workbook/workbook.h"

namespace kelmgz::workbench {
namespace {

QString heightName(int row)
{
    return QString("oExcel1_mem_height%1").arg(row);
}

/// Row and column are joined without a separator, so that row 4 column 11 and row 41 column 1 share a name. The
/// layout is written and applied row by row, and no later row shares a name of the last one, so the widths of the
/// last row are the ones that stand.
constexpr auto widthPrefix = "oExcel1_mem_width";

QString widthName(int row, int column)
{
    return QString("%1%2%3").arg(widthPrefix).arg(row).arg(column);
}

/// How many columns the layout keeps widths of; a layout saved before it was written takes them from its print.
constexpr auto columnCountName = "oExcel1_mem_kol";

} // namespace

QString sheetLayoutFile(const Session& session, const QString& kod_org, const QString& templateName)
{
    const QString stem = QFileInfo(templateName).fileName().section('.', 0, 0).toLower();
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
            layout.set(heightName(row), Decimal::fromDouble(*height));
        }
        for (int column = 1; column <= columns; ++column)
            layout.set(widthName(row, column), Decimal::fromDouble(sheet.column(column).width));
    }
    layout.set(columnCountName, columns);
    layout.save(layoutFile);
    return true;
}

std::optional<QList<double>> savedColumnWidths(const Variables& layout, int columns)
{
    columns = std::min(layout.integer(columnCountName, columns), workbook::maxColumns);
    if (columns <= 0)
        return std::nullopt;
    // A name of the last column can only be that of a row that was saved, so the last of them is the last row; its
    // names are shared with no row saved after it.
    const QString prefix = QString(widthPrefix).toLower();
    const QString last = QString::number(columns);
    int lastRow = 0;
    for (const QString& name : layout.names()) {
        if (name.startsWith(prefix) && name.endsWith(last) && name.size() > prefix.size() + last.size())
            lastRow = std::max(lastRow, name.sliced(prefix.size()).chopped(last.size()).toInt());
    }
    if (lastRow == 0)
        return std::nullopt;
    QList<double> widths;
    for (int column = 1; column <= columns; ++column) {
        const double width = layout.value(widthName(lastRow, column)).number().toDouble();
        if (width <= 0)
            return std::nullopt;
        widths << width;
    }
    return widths;
}

void applySheetLayout(workbook::Sheet& sheet, const Variables& layout, int columns)
{
    const auto kept = [&layout](const QString& name) { return layout.number(name).toDouble(); };
    columns = std::min(columns, workbook::maxColumns);
    const int last = sheet.lastRow();
    for (int row = 1; row <= last; ++row) {
        if (const double height = kept(heightName(row)); height > 0)
            sheet.editRow(row).height = height;
        for (int column = 1; column <= columns; ++column) {
            if (const double width = kept(widthName(row, column)); width > 0)
                sheet.editColumn(column).width = width;
        }
    }
}

} // namespace kelmgz::workbench
