/*
 * Writes the part of a Sheet that one StoredSheet covers as a run of records. Rows are numbered
 * anew from the top of that part, so a long sheet can be spread over several stored ones. Styles
 * and texts are handed to the shared writers, which give back the indexes put into the records;
 * their tables are therefore complete only after the last sheet has been written. write() fixes
 * the order of the records, with rows and cells going out in blocks between the columns and the
 * drawings.
 */
#include "platform/workbook/xls/sheet_writer.h"

#include "platform/workbook/geometry.h"

namespace kelmgz::workbook::xls {
namespace {

// 255 twips are 12.75 points.
constexpr int defaultRowTwips = 255;
constexpr int rowsPerBlock = 32;
/// One record holds no more, and a spreadsheet takes no more breaks.
constexpr int maxListLength = 1026;

// Made for one stored sheet and used once. It holds references only, so the records, the stored
// sheet and the shared writers must outlive it.
class SheetWriter {
public:
    SheetWriter(Records& records, const StoredSheet& stored, SharedWriters& shared)
        : m_records(records)
        , m_stored(stored)
        , m_sheet(*stored.sheet)
        , m_shared(shared)
        , m_top(stored.range().top)
        , m_bottom(std::min(stored.range().bottom, m_sheet.rowCount()))
    {
    }

    void write()
    {
        m_records.begin(0x10);
        writeSettings();
        writeBreaks();
        writePage();
        writeProtection();
        writeColumns();
        // The ends are exclusive and count from 0: rows 1 to 40 are written as 0 and 40. For an
        // empty sheet m_bottom is 0 and m_top is 1, so the height is 0 and the loop below writes
        // no block.
        m_records.add(Id::Dimensions, Bytes().u32(0).u32(m_bottom - m_top + 1).u16(0).u16(m_sheet.lastColumn()).u16(0));
        // 70 rows make the blocks 1 to 32, 33 to 64 and 65 to 70.
        for (int first = m_top; first <= m_bottom; first += rowsPerBlock)
            writeBlock(first, std::min(first + rowsPerBlock - 1, m_bottom));
        m_shared.drawings.writeSheet(m_records, m_stored);
        writeWindow();
        writeMerges();
        m_records.add(Id::End);
    }

private:
    void writeSettings()
    {
        m_records.add(Id::CalcMode, 1);
        m_records.add(Id::CalcCount, 100);
        m_records.add(Id::RefMode, 1);
        m_records.add(Id::Iteration, 0);
        m_records.add(Id::Delta, Bytes().f64(0.001));
        m_records.add(Id::SaveRecalc, 1);
        m_records.add(Id::PrintHeaders, 0);
        m_records.add(Id::PrintGridlines, m_sheet.page.gridlines);
        m_records.add(Id::GridSet, 1);
        m_records.add(Id::Gutters, Bytes().zeros(8));
        m_records.add(Id::DefaultRowHeight, Bytes().u16(0).u16(defaultRowTwips));
        // The two values differ in bit 0x100 alone, the one SheetReader tests to learn whether the
        // page counts in Setup apply.
        m_records.add(Id::SheetFlags, m_sheet.page.fit ? 0x05C1 : 0x04C1);
    }

    /// A record of a count and as many entries; none for an empty list.
    void writeList(Id id, const QByteArrayList& entries)
    {
        if (!entries.isEmpty())
            m_records.add(id, Bytes().u16(entries.size()).raw(entries.join()));
    }

    void writeBreaks()
    {
        QByteArrayList rows;
        // Starts with the second row, since the first one of a stored sheet begins a page anyway.
        // With m_top at 1, a break before row 11 is stored as 10, followed by the first and last
        // column it spans.
        for (int row = m_top + 1; row <= m_bottom; ++row) {
            if (m_sheet.rowFormat(row).startsPage)
                rows.append(Bytes().u16(row - m_top).u16(0).u16(maxColumns - 1));
        }
        // Breaks beyond the limit are dropped, not moved to a second record.
        writeList(Id::RowBreaks, rows.mid(0, maxListLength));
        QByteArrayList columns;
        for (int column = 2; column <= maxColumns; ++column) {
            if (m_sheet.column(column).startsPage)
                columns.append(Bytes().u16(column - 1).u16(0).u16(rowsPerStoredSheet - 1));
        }
        writeList(Id::ColumnBreaks, columns);
    }

    void writePage()
    {
        const PageSetup& page = m_sheet.page;
        // An empty text becomes a record without a body, which readPage() turns back into an empty
        // string. Longer ones are cut at 255 characters.
        const auto text = [](const QString& text) {
            return text.isEmpty() ? Bytes() : Bytes().longText(text.left(255));
        };
        const auto inches = [](double points) { return Bytes().f64(points / pointsPerInch); };
        m_records.add(Id::Header, text(page.header));
        m_records.add(Id::Footer, text(page.footer));
        m_records.add(Id::CentreHorizontally, page.centredHorizontally);
        m_records.add(Id::CentreVertically, page.centredVertically);
        m_records.add(Id::LeftMargin, inches(page.margins.left));
        m_records.add(Id::RightMargin, inches(page.margins.right));
        m_records.add(Id::TopMargin, inches(page.margins.top));
        m_records.add(Id::BottomMargin, inches(page.margins.bottom));
        // Setup has fixed places for these counts, so 1 by 1 fills them when no fit is set; the
        // sheet flags then tell readers to ignore them.
        const PageSetup::Fit fit = page.fit.value_or(PageSetup::Fit{1, 1});
        constexpr int firstPage = 1, portrait = 2, resolution = 600, copies = 1;
        Bytes setup = Bytes().u16(page.paper).u16(page.scale).u16(firstPage).u16(fit.wide).u16(fit.tall);
        setup.u16(page.landscape ? 0 : portrait).u16(resolution).u16(resolution);
        setup.raw(inches(page.margins.header).view()).raw(inches(page.margins.footer).view()).u16(copies);
        m_records.add(Id::Setup, setup);
    }

    // No value means no protection, 0 means protection without a password, and anything else is
    // the stored password value. For 0 the Password record is left out, and reading gives 0 again.
    void writeProtection()
    {
        if (!m_sheet.protection)
            return;
        for (const Id id : {Id::Protect, Id::ScenarioProtect, Id::ObjectProtect})
            m_records.add(id, 1);
        if (*m_sheet.protection != 0)
            m_records.add(Id::Password, *m_sheet.protection);
    }

    void writeColumns()
    {
        // The description leaves out the column's number, so neighbours that look alike give equal
        // bytes and can share one record.
        const auto described = [&](int column) {
            const ColumnFormat& format = m_sheet.column(column);
            // The width is clamped before it is scaled, as it has to fit into 16 unsigned bits.
            const int width = qRound(std::clamp(format.width, 0.0, 255.0) * widthUnitsPerDigit);
            return QByteArray(Bytes().u16(width).u16(m_shared.styles.indexOf(format.style)).u16(format.hidden).u16(0));
        };
        m_records.add(Id::DefaultColumnWidth, 8);
        // If columns 1 to 3 are alike, last runs up to 3 and the record says 0 to 2; then ++last
        // makes both 4 for the next run. Each column lands in exactly one record, so the default
        // width above applies to none of them.
        for (int first = 1, last = 1; first <= maxColumns; first = ++last) {
            const QByteArray description = described(first);
            while (last < maxColumns && described(last + 1) == description)
                ++last;
            m_records.add(Id::ColumnInfo, Bytes().u16(first - 1).u16(last - 1).raw(description));
        }
    }

    // The row records of a block all come before its cells, hence two loops over the same rows.
    void writeBlock(int first, int last)
    {
        for (int row = first; row <= last; ++row)
            writeRow(row);
        for (int row = first; row <= last; ++row) {
            for (int column = 1, count = m_sheet.cellCount(row); column <= count; ++column)
                writeCell(row, column);
        }
    }

    void writeRow(int row)
    {
        const RowFormat& format = m_sheet.rowFormat(row);
        const bool styled = format.style != noStyle;
        // Not every spreadsheet fits the rows when it opens a file.
        const double height = format.height ? *format.height : fittedHeight(m_sheet, row);
        // The lower bound of 0.1 points is 2 twips, so a row is not written with a height of zero;
        // hiding is left to the flag.
        const int twips = qRound(std::clamp(height, 0.1, maxRowHeight) * twipsPerPoint);
        m_body.clear();
        m_body.u16(row - m_top).u16(0).u16(m_sheet.cellCount(row)).u16(twips).u32(0);
        // The shifts match the flags in SheetReader::readRow(): 0x20 hidden, 0x40 own height, 0x80
        // own style. A hidden row with its own height gives 0x160. A fitted height goes without
        // 0x40, so it is not taken for one that was set.
        m_body.u16(0x100 | format.hidden << 5 | format.height.has_value() << 6 | styled << 7);
        m_body.u16(m_shared.styles.indexOf(styled ? format.style : 0));
        m_records.add(Id::Row, m_body);
    }

    void writeCell(int row, int column)
    {
        const Cell& cell = m_sheet.cell(row, column);
        // Nothing is stored for such a place, not even a blank.
        if (cell.style == noStyle)
            return;
        m_body.clear();
        // The row takes the lower half and the column the upper one, which in little-endian order
        // equals two 16-bit values. In a sheet stored from row 1, row 3 of column 2 gives 2 and 1
        // << 16, together 65538.
        m_body.u32((row - m_top) | (column - 1) << 16).u16(m_shared.styles.indexOf(cell.style));
        // The formula is tested first because such a cell also holds a result as its content, and
        // any later branch would store that result alone.
        if (const Formula* formula = cell.formula())
            writeFormulaCell(*formula);
        else if (const double* number = std::get_if<double>(&cell.content))
            m_records.add(Id::Number, m_body.f64(*number));
        else if (cell.text())
            m_records.add(Id::SharedLabel, m_body.u32(m_shared.strings.indexOf(cell)));
        else if (const bool* logical = std::get_if<bool>(&cell.content))
            m_records.add(Id::BoolOrError, m_body.u8(*logical).u8(0));
        else if (const CellError* error = std::get_if<CellError>(&cell.content))
            m_records.add(Id::BoolOrError, m_body.u8(static_cast<int>(*error)).u8(1));
        else
            m_records.add(Id::Blank, m_body);
    }

    /// With an empty result, since the one that was read may no longer be true.
    void writeFormulaCell(const Formula& formula)
    {
        constexpr int emptyResult = 3, calculateOnLoad = 2;
        const QByteArray tokens = writeFormula(formula, m_stored, m_shared.sheets);
        // The first three values fill the eight bytes of the result, and 0xFFFF at their end marks
        // it as no number. The size in front of the tokens tells readers where they stop.
        m_body.u16(emptyResult).u32(0).u16(0xFFFF).u16(calculateOnLoad).u32(0).u16(tokens.size()).raw(tokens);
        m_records.add(Id::Formula, m_body);
    }

    void writeWindow()
    {
        constexpr int usual = 0xB4, gridlines = 0x02, frozenPanes = 0x108, selectedAndShown = 0x600, gridColour = 64;
        // Only the part that begins with row 1 keeps the frozen panes and the selection, since
        // their rows are numbered for the whole sheet. The other parts take over just the
        // gridlines.
        const SheetView view = m_top == 1 ? m_sheet.view : SheetView{.gridlines = m_sheet.view.gridlines};
        const bool frozen = view.frozenRows > 0 || view.frozenColumns > 0;
        // Compared by address, so the caller must pass the very object that active points to, not
        // a copy.
        const bool active = &m_stored == m_shared.active;
        const int flags = usual | view.gridlines * gridlines | frozen * frozenPanes | active * selectedAndShown;
        m_records.add(Id::SheetWindow, Bytes().u16(flags).u32(0).u32(gridColour).zeros(8));

        // Names the pane that holds the selection: 0 with rows and columns frozen, 1 with columns
        // only, 2 with rows only, 3 with neither.
        const int pane = (view.frozenRows > 0 ? 0 : 1) + (view.frozenColumns > 0 ? 0 : 2);
        if (frozen) {
            Bytes panes = Bytes().u16(view.frozenColumns).u16(view.frozenRows);
            // The second pair is the first row and column shown in the scrolling pane, here those
            // right behind the frozen ones. Its order is the reverse of the first pair.
            m_records.add(Id::Pane, panes.u16(view.frozenRows).u16(view.frozenColumns).u16(pane));
        }
        const int row = view.selected.row - 1, column = view.selected.column - 1;
        Bytes selection = Bytes().u8(pane).u16(row).u16(column).u16(0);
        // One selected range follows, with its first and last cell the same. Columns take one byte
        // here, not two as elsewhere.
        m_records.add(Id::Selection, selection.u16(1).u16(row).u16(row).u8(column).u8(column));
    }

    void writeMerges()
    {
        QByteArrayList merges;
        for (const Range& merge : m_sheet.merges(m_stored.range())) {
            // A merge that reaches over the edge of the stored sheet is cut to the part inside.
            // The numbers go out as they are, without the usual step from 1 to 0.
            const Range part = *m_stored.partOf(merge);
            merges.append(Bytes().u16(part.top).u16(part.bottom).u16(part.left).u16(part.right));
        }
        // Unlike the row breaks, merges past the limit go on in further records: 2000 of them give
        // one of 1026 and one of 974.
        for (qsizetype first = 0; first < merges.size(); first += maxListLength)
            writeList(Id::Merges, merges.mid(first, maxListLength));
    }

    Records& m_records;
    const StoredSheet& m_stored;
    const Sheet& m_sheet;
    SharedWriters& m_shared;
    // A row of the sheet minus m_top is its number in the file.
    int m_top;
    int m_bottom;
    Bytes m_body; ///< reused, since there is a record for every cell
};

} // namespace

void writeSheet(Records& records, const StoredSheet& stored, SharedWriters& shared)
{
    SheetWriter(records, stored, shared).write();
}

} // namespace kelmgz::workbook::xls
