// One sheet of a workbook: its cells, rows, columns, merges, pictures and page.
#pragma once

#include "platform/values/value.h"
#include "platform/workbook/formula.h"
#include "platform/workbook/picture.h"
#include "platform/workbook/style.h"

#include <functional>
#include <memory>

namespace kelmgz::workbook {

struct Contents;

enum class CellError { Null = 0, DivisionByZero = 7, Value = 15, Reference = 23, Name = 29, Number = 36, Missing = 42 };

/// From `start` (counted from 0) to the next run the text has this font; before the first run it has the cell's.
struct TextRun {
    int start = 0;
    Font font;
    bool operator==(const TextRun&) const = default;
};
using TextRuns = std::vector<TextRun>;

struct Cell {
    /// A date is a number under a date format. Of a formula this is the result that the file held; it is never stored.
    using Content = std::variant<std::monostate, QString, double, bool, CellError>;
    using Detail = std::variant<TextRuns, Formula>;

    Content content;
    StyleId style = noStyle; ///< noStyle: the cell was never touched
    std::shared_ptr<const Detail> detail;

    const QString* text() const { return std::get_if<QString>(&content); }
    const TextRuns* runs() const { return std::get_if<TextRuns>(detail.get()); }
    const Formula* formula() const { return std::get_if<Formula>(detail.get()); }
    bool isEmpty() const { return content.index() == 0 && !detail; }
};

struct RowFormat {
    std::optional<double> height; ///< points; nothing: the row fits its contents
    bool hidden = false;
    bool startsPage = false;
    StyleId style = noStyle;
};

struct ColumnFormat {
    double width = 9.14; ///< in digits of the normal font
    bool hidden = false;
    bool startsPage = false;
    StyleId style = 0;
};

constexpr double pointsPerCentimetre = 72 / 2.54;

struct PageSetup {
    struct Margins {
        double left = 54, right = 54, top = 72, bottom = 72, header = 36, footer = 36; ///< points
    };
    struct Fit {
        int wide = 1;
        int tall = 0; ///< 0: as many as it takes
    };

    bool landscape = false;
    int paper = 9; ///< A4
    int scale = 100;
    std::optional<Fit> fit; ///< replaces the scale
    Margins margins;
    bool centredHorizontally = false;
    bool centredVertically = false;
    bool gridlines = false;
    QString header, footer; ///< with the spreadsheet's codes: "&RЛист &P"
    std::optional<Range> printArea;
    std::optional<Range> titleRows; ///< repeated on every page; its columns do not count
};

struct SheetView {
    bool gridlines = true;
    bool hidden = false;
    Address selected;
    int frozenRows = 0;
    int frozenColumns = 0;
};

class Sheet {
public:
    Sheet(Contents& contents, SheetId id, QString sheetName);
    /// A copy within the same workbook.
    Sheet(const Sheet& source, SheetId id);

    /// What a file cannot hold, such as a slash or a 32nd character, is mended when the workbook is stored.
    QString name;
    PageSetup page;
    SheetView view;
    std::vector<Picture> pictures;
    /// Of a protected sheet, the check value of its password; 0 for no password.
    std::optional<quint16> protection;

    SheetId id() const { return m_id; }
    StylePool& styles();
    const StylePool& styles() const;
    /// Protects the cells, the drawings and the scenarios against changes.
    void protect(const QString& password);

    /// The last row and column with a value or a style; 0 on an empty sheet.
    int lastRow() const;
    int lastColumn() const;
    /// The number of rows that have anything at all, a height or a page break included.
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    /// The number of cells up to the row's last touched one.
    int cellCount(int row) const;

    const Cell& cell(int row, int column) const;
    /// For changing it. This and every other change throws Error for a place outside a sheet.
    Cell& touch(int row, int column);
    /// Null for an empty cell and for an error; a number under a date format comes as a date.
    Value value(int row, int column) const;
    /// Empty unless the cell holds a plain text.
    QString text(int row, int column) const;
    /// The cells with a plain text that passes, row by row from the second cell on, and A1 last.
    std::vector<Address> findTexts(const std::function<bool(const QString&)>& passes) const;

    /// A text stays a text whatever it looks like. Null, "" and the empty date empty the cell; its style stays.
    void setValue(int row, int column, const Value& value);
    void setRichText(int row, int column, const QString& text, TextRuns runs);
    void setFormula(int row, int column, Formula formula);

    /// The cell's own style, else its row's, else its column's.
    StyleId styleId(int row, int column) const;
    const Style& style(int row, int column) const { return styles()[styleId(row, column)]; }
    /// Changes the style of every cell: restyle({3, 1, 3, 10}, [](Style& style) { style.font.bold = true; }).
    void restyle(const Range& range, const std::function<void(Style&)>& change);

    const RowFormat& rowFormat(int row) const { return rowAt(row).format; }
    RowFormat& editRow(int row) { return touchRow(row).format; }
    const ColumnFormat& column(int column) const { return m_columns.at(column - 1); }
    ColumnFormat& editColumn(int column);

    /// Dissolves the merges in the way. The covered cells keep their contents, unseen.
    void merge(const Range& range);
    void unmerge(const Range& range);
    /// The merges that touch the range.
    std::vector<Range> merges(const Range& range) const;
    std::vector<Range> merges() const { return merges({1, 1, rowCount(), maxColumns}); }

    /// In both, merges, formulas of all sheets, breaks, pictures and the print ranges move along.
    void insertRows(int above, int count);
    void deleteRows(int first, int count);
    /// Gives a row the styles, the height and the one-row merges of a row of any sheet of this workbook.
    void copyRowFormat(const Sheet& source, int sourceRow, int row);
    /// The same within this sheet, with the contents.
    void copyRow(int sourceRow, int row);

private:
    /// Kept with its top row, so that it moves with it and is found without a search.
    struct Merge {
        int left;
        int right;
        int height;
    };
    struct Row {
        std::vector<Cell> cells;
        std::vector<Merge> merges;
        RowFormat format;
    };

    Sheet(const Sheet&) = default;
    const Row& rowAt(int row) const;
    Row& touchRow(int row);
    void setDate(int row, int column, const QDateTime& moment, const QString& format);
    void shiftRows(RowShift shift);
    void followInFormulas(RowShift shift, SheetId changed);

    Contents* m_contents;
    SheetId m_id;
    std::vector<Row> m_rows;
    std::array<ColumnFormat, maxColumns> m_columns;
    int m_tallestMerge = 1;
    bool m_hasFormulas = false;
};

} // namespace kelmgz::workbook
