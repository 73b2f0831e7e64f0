/*
 * Loads, saves and edits a workbook as a list of sheets that share one Contents. Loading goes from
 * the file's bytes to the stream inside the compound file and from there to the sheets; saving
 * goes the other way. Contents lives on the heap, so its address stays the same when the Workbook
 * is moved, and the sheets can go on referring to it.
 */
#include "platform/workbook/workbook.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/workbook/xls/compound_file.h"
#include "platform/workbook/xls/stream.h"

namespace kelmgz::workbook {

Workbook::Workbook(const Style& normal)
    : m_contents(new Contents{StylePool(normal)})
{
}

Workbook Workbook::load(const QString& path)
{
    // Read before the try, so that a failure to read keeps its own error and is not reported as
    // damage.
    const QByteArray bytes = readFile(path);
    try {
        const auto stream = xls::workbookStreamOf(bytes);
        if (!stream)
            throw Error("Это не книга Excel 97-2003.");
        return xls::readStream(*stream);
    } catch (const Error& error) {
        throw FileError(FileError::Kind::Damaged, path, error.message());
    }
}

bool Workbook::isOwnFormat(const QByteArray& bytes)
{
    return xls::workbookStreamOf(bytes).has_value();
}

void Workbook::save(const QString& path) const
{
    const auto kind = path.endsWith(".xlt", Qt::CaseInsensitive) ? xls::FileKind::Template : xls::FileKind::Workbook;
    xls::writeCompoundFile(path, xls::writeStream(*this, kind));
}

int Workbook::numberOf(const Sheet& sheet) const
{
    const auto& sheets = m_contents->sheets;
    // Compares addresses, not names or contents. A sheet of another workbook gives sheetCount() +
    // 1.
    return static_cast<int>(std::ranges::find(sheets, &sheet, &std::unique_ptr<Sheet>::get) - sheets.begin()) + 1;
}

Sheet& Workbook::addSheet(const QString& name)
{
    return *m_contents->sheets.emplace_back(std::make_unique<Sheet>(*m_contents, m_contents->nextId++, name));
}

Sheet& Workbook::copySheet(const Sheet& source, int after)
{
    auto& sheets = m_contents->sheets;
    // With three sheets, 0 puts the copy first, and 3 or more puts it last.
    const auto place = sheets.begin() + std::clamp(after, 0, sheetCount());
    return **sheets.insert(place, std::make_unique<Sheet>(source, m_contents->nextId++));
}

void Workbook::removeSheet(int number)
{
    // The number must lie between 1 and sheetCount(). The sheets behind it move down by one number
    // but keep their ids.
    m_contents->sheets.erase(m_contents->sheets.begin() + number - 1);
}

bool isOpenInSpreadsheet(const QString& path)
{
    // Spreadsheets announce an open document by a marker file beside it.
    const QString real = resolvePath(path);
    const QString folder = folderOf(real);
    const QString name = fileNameOf(real);
    // The marker names are joined directly to the folder, which therefore has to end with its
    // separator.
    return fileExists(real)
           && (isInUse(real) || fileExists(folder + ".~lock." + name + '#') || fileExists(folder + "~$" + name));
}

} // namespace kelmgz::workbook
