// A workbook from outside: every cell and its style, and storing what was read.

#include "platform/workbook/workbook.h"
#include "fuzz_input.h"
#include "platform/values/error.h"

using namespace kelmgz;
using namespace kelmgz::workbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The folder is emptied before the input is written, so nothing from an earlier run remains.
    fuzz::freshFolder();
    const QString path = fuzz::writeFile("w.xls", bytes);
    (void)Workbook::isOwnFormat(bytes);
    try {
        const Workbook book = Workbook::load(path);
        for (int number = 1; number <= book.sheetCount(); ++number) {
            const Sheet& sheet = book.sheet(number);
            // A damaged file can claim a very distant last cell. The limits keep the work to 300 ×
            // 60 = 18000 cells per sheet.
            const int rows = std::min(sheet.lastRow(), 300);
            const int columns = std::min(sheet.lastColumn(), 60);
            for (int row = 1; row <= rows; ++row)
                for (int column = 1; column <= columns; ++column) {
                    (void)sheet.text(row, column);
                    (void)sheet.style(row, column);
                }
        }
        // Reached only when the workbook has loaded and its cells have been read without an Error.
        book.save(fuzz::writeFile("copy.xls", {}));
    } catch (const Error&) {
    }
    return 0;
}
