// The parts of a workbook in the newer format from outside, packed as a spreadsheet program packs them: the active
// sheet with its texts, numbers, dates and merges.

#include "fuzz_input.h"
#include "platform/documents/documents.h"
#include "platform/files/zip.h"
#include "platform/values/error.h"

using namespace kelmgz;

namespace {

/// The parts that the reader looks for, in the order in which an input gives them.
const QStringList partNames{"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                            "xl/sharedStrings.xml", "xl/styles.xml"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzz::parts(data, size, partNames.size());
    fuzz::freshFolder();
    try {
        const QString book = fuzz::writeFile("book.xlsx", {});
        ZipWriter writer(book);
        for (int index = 0; index < partNames.size(); ++index) {
            const QString source = fuzz::writeFile(QString("part%1.xml").arg(index), parts[index]);
            writer.add(partNames[index], source);
        }
        writer.commit();
        const documents::SheetTable sheet = documents::readWorkbookXml(book);
        const int rows = std::min(sheet.rowCount(), 300);
        const int columns = std::min(sheet.columnCount(), 60);
        for (int row = 1; row <= rows; ++row)
            for (int column = 1; column <= columns; ++column)
                (void)sheet.cell(row, column).text;
    } catch (const Error&) {
    }
    return 0;
}
