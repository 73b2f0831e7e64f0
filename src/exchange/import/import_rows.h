// The steps of a document import: the document's rows into a raw table of texts `n1` to `n100`, their cleaning, and
// their mapping onto the columns of the table that is being filled.
#pragma once

#include "exchange/import/descriptions.h"
#include "platform/documents/documents.h"

namespace kelmgz::exchange {

/// One text column a row of the document, `n1` to `n100`, 254 characters each.
Layout rawLayout();

/// The raw table of one import, kept as plain texts: it can have a hundred thousand cells, most of them empty.
struct RawRows {
    Layout layout;                 ///< `n1` to `n100`, or the layout of a list of services
    std::vector<QStringList> rows; ///< a row may be shorter than the layout: the rest is empty
    int unread = 0;                ///< rows of the sheet with anything in them below a guessed end of the read

    explicit RawRows(Layout columns = rawLayout())
        : layout(std::move(columns))
    {
    }
    int count() const { return static_cast<int>(rows.size()); }
    /// `column` counts from 1.
    QString text(int row, int column) const { return rows[row].value(column - 1); }
    void append(QStringList texts) { rows.push_back(std::move(texts)); }
    /// As a table, for a preview and for the callers that take the raw rows.
    Table toTable() const;
};

/// The rows of the active sheet. The rows above the begin are dropped and a row of labels takes their place, so that
/// the begin row is the second one; that first row is read blank. Numbers come with two decimals, right-aligned in 20
/// characters; dates, logical values and errors come blank. Without a found end `defaultLength` rows past the begin
/// are read.
RawRows readSheetRows(const documents::SheetTable& sheet, const Description& description, int defaultLength,
                      const Layout& layout = rawLayout());

/// Tells that `unread` rows below a guessed end were left out.
QString unreadRowsWarning(int unread);

/// A cell by the rule of every spreadsheet read: a number with two decimals, right-aligned in 20 characters, unless
/// the text is cleaned right away, which takes the blanks off again. In the first row read a text gives one blank.
enum class Alignment { Right, None };
QString sheetCellText(const documents::DocumentCell& cell, bool firstRow, Alignment alignment = Alignment::Right);

/// The start of a spreadsheet read, as the sheet counts: the begin row, or 2 when none is found.
int beginRowOf(const documents::SheetTable& sheet, const Boundary& begin);

/// The rows of every table of the document but those of exactly four rows, cut to the description's begin and end.
/// `copying` is told the number of each table as its rows are taken.
RawRows readDocumentRows(const std::vector<documents::TextTable>& tables, const Description& description,
                         const std::function<void(int)>& copying = {});

/// Removes control characters and the no-break space, trims, drops ".00" from a number, and leaves no two blanks in
/// a row. Memo columns are left as they are.
void cleanRows(RawRows& raw);
QString cleanText(QString text);
/// Control characters, the non-breaking blank and the stray 152 that cleaning takes out of a document's texts.
bool isRemovedByCleaning(QChar letter);

/// The form "ВЫПИСКА1": every row of an account's block gets the account number in `n1` and its organisation in `n2`.
void processStatements(RawRows& raw);

/// Where a mapping row goes in the result.
struct PlacedColumn {
    QString name;   ///< the column of the result
    QString source; ///< the raw column, "n" and a number
    QString caption;
    int column = 0; ///< of the raw table, from 1
    bool isRowNumber = false;
};

/// The mapping rows that feed a column of the target. Throws Error "Ошибка в описании формы." when the description
/// feeds nothing or names a column that the raw table lacks, and "Колонки не выбраны." when no row fits the target.
std::vector<PlacedColumn> placeColumns(const std::vector<MappingRow>& mapping, const Layout& target,
                                       const Layout& raw = rawLayout());

/// The rows that have a value in a placed column. With `kept`, the target's live rows come first, in the target's
/// layout, and `i_1` numbers them all; without, the result holds the placed columns and `i_1`. Throws Error "Ошибка в
/// описании формы." when no row is left.
Table mapRows(const RawRows& raw, const std::vector<PlacedColumn>& columns, const Table* kept = nullptr);

/// A text read as a number the way the import reads it: blanks between digits and a decimal comma allowed, else its
/// leading number, 0 for none.
Decimal numberOfText(const QString& text);

} // namespace kelmgz::exchange
