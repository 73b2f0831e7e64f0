// Tables out of office documents: the active sheet of a workbook (.xls, .xlsx) and the tables of a word-processor
// document (.docx). Older formats (.doc, .rtf, Excel before 97) are first turned into the newer ones by an office
// suite that runs hidden. The format is told by the file's first bytes, not by its name.
#pragma once

#include <QStringList>

#include <functional>
#include <vector>

namespace kelmgz::documents {

enum class CellKind { Empty, Text, Number, Date, Logical, Error };

/// What one cell holds. Of a formula it is the result that the file kept.
struct DocumentCell {
    CellKind kind = CellKind::Empty;
    QString text;      ///< of a text
    double number = 0; ///< of a number; of a date its serial number; of a logical value 1 or 0
    bool operator==(const DocumentCell&) const = default;
};

/// The active sheet. Rows and columns count from 1; a cell that a merge covers holds the merge's content, so that a
/// table reads alike from a spreadsheet and from a document.
class SheetTable {
public:
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    /// Of the widest row.
    int columnCount() const;
    /// Of one row: every cell to the right of these is empty.
    int cellCount(int row) const;
    /// An empty cell outside the filled part.
    const DocumentCell& cell(int row, int column) const;
    void set(int row, int column, DocumentCell cell);
    /// Copies the top left cell over the rest of the range.
    void spread(int top, int left, int bottom, int right);

private:
    std::vector<std::vector<DocumentCell>> m_rows;
};

/// One table of a document: its rows, each with one text per column of the table's grid. A merged cell gives its text
/// to every position that it covers.
using TextTable = std::vector<QStringList>;

/// Called now and then while an outside program works; may throw Cancelled to stop it.
using Waiting = std::function<void()>;

/// Limits on what a document may unpack to, so that a crafted file cannot exhaust the memory.
constexpr qint64 maxPartSize = 256 * 1024 * 1024;
constexpr int maxRows = 1'048'576;
constexpr int maxColumns = 16'384;
/// The columns that are kept of a sheet or a table; the rest is never imported.
constexpr int keptColumns = 256;
/// The most cells that one merge may spread its text over.
constexpr qint64 maxMergeCells = 1'000'000;

/// Throws Error with a message for the user for a missing, damaged, encrypted or unknown file.
SheetTable readSpreadsheet(const QString& path, const Waiting& waiting = {});
std::vector<TextTable> readDocumentTables(const QString& path, const Waiting& waiting = {});

// The parts below are used by the two functions above and by their tests.

/// A .xlsx file, read in the process.
SheetTable readWorkbookXml(const QString& path);
/// A .docx file, read in the process.
std::vector<TextTable> readDocumentXml(const QString& path);

/// Turns a file into `format` ("xlsx" or "docx") with the office suite, with a profile of its own that runs no macro
/// and follows no link, under a time limit. Returns the path of the result inside `folder`. Throws Error when the suite
/// is missing, fails, takes too long, or leaves nothing usable.
QString convertDocument(const QString& path, const QString& format, const QString& folder, const Waiting& waiting,
                        int seconds = 180);

} // namespace kelmgz::documents
