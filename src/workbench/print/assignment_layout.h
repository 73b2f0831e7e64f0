// The printed assignment as a list of lines: what the print of the workbench puts on paper, before any sheet exists.
// Every text here is data: it goes into its cell as it stands, whatever characters it holds.
#pragma once

#include "platform/values/value.h"
#include "workbench/print/print_settings.h"
#include "workbench/workbench.h"

namespace kelmgz::workbench {

enum class LineAlignment { Left, Right, Centre };

/// One column of a printed table. A text column may span several sheet columns.
struct PrintColumn {
    QString field;   ///< `i_1`, `c_` + n, `n_` + n
    QString caption; ///< the whole caption
    QString top;     ///< of a two-row header: the phrase over a group of columns; else the caption
    QString sub;     ///< of a two-row header: the rest under it; empty where the column spans both rows
    int span = 1;    ///< descriptor word 6 of a text column
    /// Merged down over a group of rows in the grid modes: a text column that spans sheet columns of its own
    /// (descriptor word 6 not 0), and in modes 1 and 2 every text column.
    bool grouped = false;
    bool numeric = false;
    int decimals = 2;
};

struct PrintTable {
    QList<PrintColumn> columns;
    bool twoRowHeader = false;
    /// 0 plain; 1 rows grouped by the first column and merged down; 2 continuation rows folded in first; 3 groups
    /// shown by the borders alone.
    int gridMode = 0;
    std::vector<QList<Value>> rows;
};

struct PrintLine {
    enum class Kind { Text, Empty, Table, Signatures };
    Kind kind = Kind::Text;
    QString text;
    int size = 0; ///< points; 0 for the usual
    bool bold = false;
    LineAlignment alignment = LineAlignment::Left;
    /// A line of an appendix's texts: one that names an appendix, far enough down, begins a page.
    bool appendix = false;
    PrintTable table;
};

struct PrintLayout {
    QList<PrintLine> lines;
    PrintSettings settings;
    /// Template slots that text-slot cells of the tables assign: "TEXT12='…'" gives slot 12.
    QMap<int, QString> texts;
    /// The rows of the chosen institution and its department as the print read them, for the template's texts too.
    std::optional<Row> institution;
    std::optional<Row> department;
    /// The sheet columns of an earlier way of printing, of equal width, which the widest table could take more of: a
    /// saved layout that does not say how many columns it keeps was saved with so many.
    int columnCount() const;
};

/// What to print, as the print button or the approval asks for it.
struct PrintRequest {
    QString templateKey; ///< the key of the node that carries the template; the root prints the whole assignment
    QString shablon;     ///< the template's file name
    /// Of an approval: the services approved under it are printed too.
    std::optional<Approval> approval;
    /// Every date up to the working date, folded: the view `itog`, or an approval of several dates.
    bool yearToDate = false;
    /// The day of the print, which the signatures are dated with unless the settings give a date text.
    QDate today = QDate::currentDate();
};

/// Builds the lines from the tree of the workbench at its working date. Throws Error (Cancelled when the user said
/// No) when the print cannot go on; `ask` puts a Yes/No question.
PrintLayout assignmentLayout(const Workbench& bench, const PrintRequest& request,
                             const std::function<bool(const QString& text, const QString& title)>& ask);

/// Reads "TEXT" + n + "=" + expression cells: the expression, in capitals, evaluated over the fields of its row. A
/// bad expression leaves its slot empty. Later rows override earlier ones.
void readTextCells(const std::vector<Row>& rows, QMap<int, QString>& texts);

/// A table as it prints: the columns that its scheme prints, and the rows given, folded by its grid mode.
PrintTable printTable(const Scheme& scheme, const std::vector<Row>& rows);

/// Grid mode 2: a row whose key column (the first after the row number) is empty continues the row above, and its
/// texts of the later text columns join those of the row that it continues, one per line; a text that would take
/// the joined text past 300 characters starts a new printed row instead.
void foldContinuations(PrintTable& table);

/// "РАЗДЕЛ  1" … "РАЗДЕЛ  9", "РАЗДЕЛ  A": the section of the n-th service of a part, from 1.
QString sectionText(int position);

/// "«5» марта 2026 г.".
QString longDate(QDate date);

/// The indicator rows of one table as printed: of the working date, or in the year-to-date view folded over all
/// dates up to it by row number and condition; a column sums, averages or takes the last value by its descriptor.
std::vector<Row> printedRows(const Workbench& bench, const VersionKey& version, const Scheme& scheme, bool yearToDate);

} // namespace kelmgz::workbench
