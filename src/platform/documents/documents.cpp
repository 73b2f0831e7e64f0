/*
 * Reads the tables of spreadsheets and text documents, choosing the way by the first bytes of the
 * file and not by its extension. Zip files go straight to the XML readers, and workbooks in the
 * program's own format are loaded directly. Other supported files are first converted to xlsx or
 * docx by LibreOffice in a temporary folder, then read by the same XML readers. SheetTable holds
 * the result with rows and columns counted from 1; failures are thrown as Error with a text for
 * the user.
 */
#include "platform/documents/documents.h"
#include "platform/files/paths.h"

#include "platform/values/error.h"
#include "platform/workbook/number_format.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xls/compound_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace kelmgz::documents {

// A position outside the table, zero and negative ones included, yields one shared empty cell, so
// callers need not check the bounds.
const DocumentCell& SheetTable::cell(int row, int column) const
{
    static const DocumentCell empty;
    if (row < 1 || row > rowCount())
        return empty;
    const auto& cells = m_rows[row - 1];
    return column >= 1 && column <= static_cast<int>(cells.size()) ? cells[column - 1] : empty;
}

int SheetTable::cellCount(int row) const
{
    return row >= 1 && row <= rowCount() ? static_cast<int>(m_rows[row - 1].size()) : 0;
}

// Rows differ in length, and the widest is looked for on each call; a loop should keep the result.
int SheetTable::columnCount() const
{
    size_t widest = 0;
    for (const auto& cells : m_rows)
        widest = std::max(widest, cells.size());
    return static_cast<int>(widest);
}

// Row and column must be at least 1. On a new table, set(5, 3, ...) makes five rows: four without
// cells and a fifth with three, the first two of them default ones.
void SheetTable::set(int row, int column, DocumentCell cell)
{
    // Columns past the limit are dropped silently. Rows have no such limit here, so the caller
    // bounds them.
    if (column > keptColumns)
        return;
    if (row > rowCount())
        m_rows.resize(row);
    auto& cells = m_rows[row - 1];
    // Rows fill from the left: room for a list's usual width at once spares growing cell by cell.
    if (cells.empty())
        cells.reserve(std::max(column, 16));
    if (column > static_cast<int>(cells.size()))
        cells.resize(column);
    cells[column - 1] = std::move(cell);
}

void SheetTable::spread(int top, int left, int bottom, int right)
{
    // A copy, not a reference: set() below may enlarge the rows and move the cell in memory.
    const DocumentCell first = cell(top, left);
    // A merge whose corner is empty changes nothing, so whatever its other cells hold stays.
    if (first.kind == CellKind::Empty)
        return;
    // A crafted merge may cover the whole sheet: it is cut to what can be read.
    right = std::min(right, keptColumns);
    // At least 1, so that the division below is always possible even if the merge starts past the
    // last kept column.
    const qint64 width = std::max(1, right - left + 1);
    // With a limit of 1000 cells, a merge 10 wide from row 5 would end no later than 5 + 100 - 1 =
    // 104. The 64-bit arithmetic keeps the sum from overflowing.
    bottom = static_cast<int>(std::min<qint64>({bottom, maxRows, top + maxMergeCells / width - 1}));
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (row != top || column != left)
                set(row, column, first);
        }
    }
}

namespace {

// Names the container, not what it holds: a Compound file may be a workbook, a text document or
// something else, which the readers find out by its streams.
enum class Format { Empty, Compound, Zip, Rtf, OldExcel, Unknown };

Format formatOf(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        throw Error("Нет файла " + shownPath(path) + ".");
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Не удаётся открыть файл " + shownPath(path) + ": " + file.errorString());
    // Eight bytes are enough for the longest signature compared below. A shorter file gives a
    // shorter head, hence the size checks before single bytes are read.
    const QByteArray head = file.read(8);
    if (head.isEmpty())
        return Format::Empty;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Compound;
    if (head.startsWith("PK\x03\x04"))
        return Format::Zip;
    if (head.startsWith("{\\rtf"))
        return Format::Rtf;
    // The first record of an Excel 2, 3 or 4 file: BOF with its version in the high byte.
    if (head.size() >= 2 && head[1] == 0 && (head[0] == '\x09' || head[0] == '\x08'))
        return Format::OldExcel;
    if (head.size() >= 2 && (head[0] == '\x09') && (head[1] == '\x02' || head[1] == '\x04'))
        return Format::OldExcel;
    return Format::Unknown;
}

QString unknownFormat(const QString& path)
{
    return "Файл " + path + " не является книгой или документом, которые можно прочитать.";
}

SheetTable fromWorkbook(const workbook::Workbook& book)
{
    // Only the active sheet is read. Its number is forced into the range: of three sheets, 0 gives
    // the first and 7 the third.
    const workbook::Sheet& sheet = book.sheet(std::clamp(book.activeSheet, 1, book.sheetCount()));
    // Whether a style shows a date, found once for each style.
    QHash<workbook::StyleId, bool> dates;
    // The content does not tell a date from a number; the style's number format does. Many cells
    // share a style, so the answer is kept in the map.
    const auto kindOfNumber = [&](int row, int column) {
        const workbook::StyleId style = sheet.styleId(row, column);
        auto found = dates.find(style);
        if (found == dates.end())
            found = dates.insert(style, workbook::isDateFormat(sheet.styles()[style].numberFormat));
        return *found ? CellKind::Date : CellKind::Number;
    };
    SheetTable table;
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        for (int column = 1; column <= sheet.cellCount(row); ++column) {
            const workbook::Cell& cell = sheet.cell(row, column);
            // The type held by the cell picks the branch. Content of any other type sets nothing,
            // so that position reads as empty.
            std::visit(
                [&]<typename Content>(const Content& content) {
                    if constexpr (std::is_same_v<Content, QString>)
                        table.set(row, column, {CellKind::Text, content});
                    else if constexpr (std::is_same_v<Content, double>)
                        table.set(row, column, {kindOfNumber(row, column), {}, content});
                    else if constexpr (std::is_same_v<Content, bool>)
                        table.set(row, column, {CellKind::Logical, {}, content ? 1.0 : 0.0});
                    else if constexpr (std::is_same_v<Content, workbook::CellError>)
                        table.set(row, column, {CellKind::Error});
                },
                cell.content);
        }
    }
    // Merges come after all cells, because spread() copies the corner's value and writes over the
    // cells that the merge covers.
    for (const workbook::Range& merge : sheet.merges())
        table.spread(merge.top, merge.left, merge.bottom, merge.right);
    return table;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Не удаётся открыть файл " + shownPath(path) + ": " + file.errorString());
    // Checked before reading, so that an oversized file is never loaded into memory.
    if (file.size() > maxPartSize)
        throw Error("Файл " + shownPath(path) + " слишком велик для чтения.");
    return file.readAll();
}

/// Only a file that holds what the suite is to read is handed to it: on anything else it reports success too.
void requireStream(const QString& path, std::initializer_list<const char*> names)
{
    // One of the names is enough; a file with none of them is refused before the suite is started.
    const QByteArray bytes = bytesOf(path);
    if (std::ranges::none_of(names, [&](const char* name) { return workbook::xls::hasCompoundStream(bytes, name); }))
        throw Error(unknownFormat(path));
}

// The raw text begins right after the opening bracket because an XML declaration must stand at the
// very start of the file.
QString profileSettings()
{
    // Macros stay off whatever the document asks, and links to other files are not refreshed.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>1</value></prop></item>
</oor:items>
)";
}

} // namespace

// The format serves both as the suite's target and as the extension of the result. The result lies
// inside the given folder, so the caller must read it before removing that folder.
QString convertDocument(const QString& path, const QString& format, const QString& folder, const Waiting& waiting,
                        int seconds)
{
    const QString program = QStandardPaths::findExecutable("soffice");
    if (program.isEmpty())
        throw Error("Для чтения файла " + QFileInfo(path).fileName()
                    + " нужен LibreOffice, а он на этом компьютере не установлен.\n"
                      "Сохраните файл в формате ."
                    + format + " и выберите его.");
    const QDir work(folder);
    // The suite gets a profile of its own here, apart from the user's, and its settings must be
    // written before it starts, as it reads them then.
    work.mkpath("profile/user");
    work.mkpath("in");
    work.mkpath("out");
    QFile settings(work.filePath("profile/user/registrymodifications.xcu"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(profileSettings().toUtf8()) < 0)
        throw Error("Не удаётся записать файл " + settings.fileName() + ".");
    settings.close();
    // The copy has a plain name: the suite's command line takes no other reliably.
    const QString source = work.filePath("in/source." + QFileInfo(path).suffix().toLower());
    // QFile::copy() does not overwrite, so a copy left in a reused folder would make it fail.
    QFile::remove(source);
    if (!QFile::copy(path, source))
        throw Error("Не удаётся прочитать файл " + shownPath(path) + ".");
    QString result = work.filePath("out/source." + format);
    // A result left by an earlier conversion in the same folder could otherwise pass for this one.
    QFile::remove(result);

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {"-env:UserInstallation=" + QUrl::fromLocalFile(work.filePath("profile")).toString(),
                            "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
                            "--convert-to", format, "--outdir", work.filePath("out"), source});
    if (!process.waitForStarted(10'000))
        throw Error("Не удаётся запустить LibreOffice: " + process.errorString());
    const QDeadlineTimer deadline(seconds * 1000);
    try {
        // Wakes about five times a second to call the caller's function, which can stop the
        // conversion by throwing; an empty function is skipped.
        while (!process.waitForFinished(200)) {
            if (waiting)
                waiting();
            if (deadline.hasExpired())
                throw Error("LibreOffice не прочитал файл " + shownPath(path) + " за " + QString::number(seconds)
                            + " секунд.");
        }
    } catch (...) {
        // Whatever was thrown, the process is killed and given up to five seconds to go, because
        // the caller is likely to delete the folder it works in. The exception then goes on
        // unchanged.
        process.kill();
        process.waitForFinished(5000);
        throw;
    }
    // The suite reports success even when it could not read the file, so what it left is checked.
    QFile converted(result);
    // Both formats asked for in this file, xlsx and docx, are zip archives, so the result must
    // begin as one.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !converted.open(QIODevice::ReadOnly)
        || !converted.read(4).startsWith("PK\x03\x04"))
        throw Error("LibreOffice не смог прочитать файл " + shownPath(path) + ". Возможно, он повреждён.");
    return result;
}

SheetTable readSpreadsheet(const QString& path, const Waiting& waiting)
{
    switch (formatOf(path)) {
    case Format::Empty:
        throw Error("Файл " + shownPath(path) + " пуст.");
    case Format::Zip:
        return readWorkbookXml(path);
    case Format::Compound:
        // The program's own workbooks are compound files too, so they are tried first and need no
        // LibreOffice.
        if (const QByteArray bytes = bytesOf(path); workbook::Workbook::isOwnFormat(bytes))
            return fromWorkbook(workbook::Workbook::load(path));
        // Excel 5 and 95 name the workbook's stream Book, later versions Workbook.
        requireStream(path, {"Book", "Workbook"});
        [[fallthrough]];
    case Format::OldExcel: {
        // The folder lives until the return expression is complete, so the converted file is still
        // there while it is read, and is removed afterwards, also when something throws.
        QTemporaryDir folder;
        return readWorkbookXml(convertDocument(path, "xlsx", folder.path(), waiting));
    }
    // RTF is recognised but holds no sheet, so it is refused here, while readDocumentTables()
    // accepts it.
    case Format::Rtf:
    case Format::Unknown:
        break;
    }
    throw Error(unknownFormat(path));
}

std::vector<TextTable> readDocumentTables(const QString& path, const Waiting& waiting)
{
    switch (formatOf(path)) {
    case Format::Empty:
        throw Error("Файл " + shownPath(path) + " пуст.");
    case Format::Zip:
        return readDocumentXml(path);
    case Format::Compound:
        // A compound file without this stream, such as an Excel workbook, ends here with an error.
        // One that passes joins the RTF files below, which need no such check.
        requireStream(path, {"WordDocument"});
        [[fallthrough]];
    case Format::Rtf: {
        QTemporaryDir folder;
        return readDocumentXml(convertDocument(path, "docx", folder.path(), waiting));
    }
    // Old Excel files are refused as documents with the same message as unknown ones.
    case Format::OldExcel:
    case Format::Unknown:
        break;
    }
    throw Error(unknownFormat(path));
}

} // namespace kelmgz::documents
