/*
 * Fills one Sheet from its run of records. A loop offers each record to the cell reader, then to
 * the layout reader, and last to the page reader, until the End that matches the opening Begin.
 * Much of the state lives on from record to record, because a later record often completes an
 * earlier one: a text result belongs to the cell located last, a pane needs the frozen flag, a
 * password needs the protection before it. Pictures and the fit to pages are settled only after
 * the loop, when all their pieces have been seen.
 */
#include "platform/workbook/xls/sheet_reader.h"

#include "platform/workbook/xls/drawings.h"

#include <bit>

namespace kelmgz::workbook::xls {
namespace {

// Bit 1 chooses between a signed 30-bit integer and the upper 30 bits of a double, and bit 0 asks
// for a division by 100. For example 49383 has both bits set: shifted by two it is 12345, and the
// result is 123.45.
double unpackedNumber(quint32 packed)
{
    // The cast to a signed type comes before the shift so that negative integers keep their sign:
    // 0xFFFFFFFE gives -1.
    const double number =
        packed & 2 ? static_cast<qint32>(packed) >> 2 : std::bit_cast<double>(quint64(packed & ~3U) << 32);
    return packed & 1 ? number / 100 : number;
}

// Cells and formula results share this: the same byte is either an error code or a truth value,
// and only the flag beside it tells which.
Cell::Content logicalOrError(int value, bool isError)
{
    return isError ? Cell::Content(static_cast<CellError>(value)) : Cell::Content(value != 0);
}

/// A text result follows in a record of its own.
Cell::Content formulaResult(QByteArrayView bytes)
{
    enum Kind { Logical = 1, Failure = 2 };
    // The last two of the eight bytes are 0xFFFF when the result is no number. A double with these
    // bits would be a NaN, so ordinary numbers do not collide with the mark.
    if (Cursor(bytes).skip(6).u16() != 0xFFFF)
        return Cursor(bytes).f64();
    if (bytes[0] == Logical || bytes[0] == Failure)
        return logicalOrError(bytes[2], bytes[0] == Failure);
    // Any other kind leaves the content empty. For a text, the String record that follows fills it
    // in.
    return {};
}

// One object reads one sheet. It keeps references to the tables and the sheet, so both must
// outlive it.
class SheetReader {
public:
    SheetReader(const SharedTables& tables, Sheet& sheet)
        : m_tables(tables)
        , m_sheet(sheet)
    {
    }

    void read(Cursor stream)
    {
        requireSound(Record(stream).id() == Id::Begin);
        for (int depth = 1; depth > 0;) { // a chart lies inside its sheet with a beginning and an end of its own
            const Record record(stream);
            // A chart's Begin raises the depth to 2 and its records are passed over. Its End
            // brings the depth back to 1 and is offered to the readers, which ignore it; the
            // sheet's own End gives 0 and stops the loop.
            depth += (record.id() == Id::Begin) - (record.id() == Id::End);
            if (depth == 1 && !readCells(record.id(), record.body()) && !readLayout(record))
                readPage(record.id(), record.body());
        }
        // The page counts and the flag that makes them valid come in different records, so they
        // are joined here, whichever came first.
        if (m_fitsPages)
            m_sheet.page.fit = m_fit;
        if (!m_tables.images.isEmpty())
            m_sheet.pictures = readPictures(m_drawing, m_tables.images, m_sheet);
    }

private:
    // An index past the table falls back to style 0 instead of failing. The callers pass unsigned
    // 16-bit values, so the index is not negative.
    StyleId style(int index) const { return index < std::ssize(m_tables.styles) ? m_tables.styles[index] : 0; }

    /// Reads the place of a cell, which stays the current one.
    Cursor& locate(Cursor& body)
    {
        // The file counts rows and columns from 0, the sheet from 1.
        m_at.row = body.u16() + 1;
        m_at.column = body.u16() + 1;
        return body;
    }

    // Replaces the whole cell, so earlier content is dropped, and leaves the cursor at the content
    // behind the style index.
    Cell& styledCell(Cursor& body)
    {
        Cell& cell = m_sheet.touch(m_at.row, m_at.column);
        cell = {.style = style(body.u16())};
        return cell;
    }

    // The cell is touched only if its style differs from the one the sheet already gives for that
    // place, which avoids needless cells. Blanks beyond the last column are dropped.
    void readBlank(Cursor& body)
    {
        if (const StyleId own = style(body.u16());
            m_at.column <= maxColumns && own != m_sheet.styleId(m_at.row, m_at.column))
            m_sheet.touch(m_at.row, m_at.column).style = own;
    }

    bool readCells(Id id, Cursor body)
    {
        switch (id) {
        case Id::Blank:
            readBlank(locate(body));
            return true;
        case Id::Blanks:
            // The record ends with two bytes that are not a style, so the loop stops while they
            // remain.
            for (locate(body); body.remaining() > 2; ++m_at.column)
                readBlank(body);
            return true;
        case Id::PackedNumber:
        case Id::PackedNumbers:
            // Each number takes six bytes, a style and a packed value. Three numbers leave 20
            // bytes behind the place: the rounds start with 20, 14 and 8, and the last 2 bytes end
            // the loop. A single packed number has exactly 6 and makes one round.
            for (locate(body); body.remaining() >= 6; ++m_at.column) {
                Cell& cell = styledCell(body);
                cell.content = unpackedNumber(body.u32());
            }
            return true;
        case Id::Number:
        case Id::Label:
        case Id::SharedLabel:
        case Id::BoolOrError:
        case Id::Formula:
            // The cursor is passed on by reference, so readContent() goes on behind the place and
            // style that the inner calls have consumed.
            readContent(id, styledCell(locate(body)), body);
            return true;
        case Id::String:
            // This is the text result of a formula read before; m_at still points to its cell.
            m_sheet.touch(m_at.row, m_at.column).content = body.longText();
            return true;
        case Id::SharedFormula: {
            const int size = body.skip(8).u16();
            // The first cell's Formula record came before these tokens and found nothing in the
            // map. That cell is still the current one, so it gets its formula here, while later
            // cells find the tokens under m_sharedFrom.
            setFormula(m_sharedFormulas[m_sharedFrom] = body.take(size).toByteArray());
            return true;
        }
        default:
            return false;
        }
    }

    void readContent(Id id, Cell& cell, Cursor& body)
    {
        if (id == Id::Number) {
            cell.content = body.f64();
        } else if (id == Id::Label) {
            cell.content = body.longText();
        } else if (id == Id::SharedLabel) {
            const quint32 index = body.u32();
            // The check is needed because operator[] on a vector does not test its range.
            requireSound(index < m_tables.strings.size());
            // Content and detail come from the shared text, but the style stays the cell's own.
            cell = {m_tables.strings[index].content, cell.style, m_tables.strings[index].detail};
        } else if (id == Id::BoolOrError) {
            // Taken into a variable first, because C++ does not fix the order in which function
            // arguments are evaluated.
            const int value = body.u8();
            cell.content = logicalOrError(value, body.u8());
        } else {
            cell.content = formulaResult(body.take(8));
            // Between the result and the size of the tokens lie six bytes that are not used here.
            const int size = body.skip(6).u16();
            readTokens(body.take(size));
        }
    }

    void readTokens(QByteArrayView tokens)
    {
        if (!tokens.startsWith('\1')) {
            setFormula(tokens);
            return;
        }
        // The cell names the first cell of a shared formula, whose tokens follow that first cell's record.
        Cursor first(tokens.sliced(1));
        // Values in braces are evaluated from left to right, so the row is read before the column.
        m_sharedFrom = {first.u16() + 1, first.u16() + 1};
        setFormula(m_sharedFormulas[m_sharedFrom]);
    }

    /// A formula that cannot be carried along leaves its result as a plain value.
    void setFormula(QByteArrayView tokens)
    {
        if (auto formula = readFormula(tokens, m_at, m_tables.referredSheets)) {
            // The result read earlier is set aside while the formula is stored and then put back,
            // so it does not depend on what setFormula() does to the content.
            Cell::Content result = m_sheet.cell(m_at.row, m_at.column).content;
            m_sheet.setFormula(m_at.row, m_at.column, std::move(*formula));
            m_sheet.touch(m_at.row, m_at.column).content = std::move(result);
        }
    }

    bool readLayout(const Record& record)
    {
        Cursor body = record.body();
        switch (record.id()) {
        case Id::Row:
            readRow(body);
            return true;
        case Id::DefaultColumnWidth:
            setDefaultWidth(body.u16() + 1.14); // it is counted without the padding
            return true;
        case Id::StandardWidth:
            setDefaultWidth(body.u16() / widthUnitsPerDigit);
            return true;
        case Id::ColumnInfo:
            readColumns(body);
            return true;
        case Id::Merges:
            // The count in front is skipped; the remaining bytes bound the loop, so a wrong count
            // cannot lead past the record.
            for (body.skip(2); body.remaining() >= 8;) {
                const int top = body.u16(), bottom = body.u16(), left = body.u16(), right = body.u16();
                m_sheet.merge({top + 1, left + 1, bottom + 1, std::min(right + 1, maxColumns)});
            }
            return true;
        case Id::SheetWindow: {
            const int flags = body.u16();
            m_sheet.view.gridlines = flags & 2;
            // Must be known before the Pane record, whose numbers count columns and rows only when
            // the panes are frozen.
            m_frozen = flags & 8;
            return true;
        }
        case Id::Pane:
            m_sheet.view.frozenColumns = m_frozen ? body.u16() : 0;
            m_sheet.view.frozenRows = m_frozen ? body.u16() : 0;
            return true;
        case Id::Drawing:
            m_drawing.append(record.bytes());
            return true;
        case Id::Object: // a long drawing goes on in the continuations behind its objects
            m_drawing.append(record.continued());
            return true;
        case Id::Protect:
            // Zero stands for protection without a password. The Password record replaces it, but
            // only on a sheet that is already protected.
            m_sheet.protection = body.u16() ? std::optional<quint16>(0) : std::nullopt;
            return true;
        case Id::Password:
            if (m_sheet.protection)
                m_sheet.protection = body.u16();
            return true;
        default:
            return false;
        }
    }

    void readRow(Cursor body)
    {
        enum Flag { Hidden = 0x20, OwnHeight = 0x40, OwnStyle = 0x80 };
        const int row = body.u16() + 1;
        // The top bit is not part of the height. A stored 300 gives 15 points, as a twip is a
        // twentieth of a point.
        const double height = (body.skip(4).u16() & 0x7FFF) / twipsPerPoint;
        const int flags = body.skip(4).u16();
        // A row with none of these flags is not edited, so its format stays at the default.
        if (!(flags & (Hidden | OwnHeight | OwnStyle)))
            return;
        RowFormat& format = m_sheet.editRow(row);
        format.hidden = flags & Hidden;
        format.height = flags & OwnHeight ? std::optional(height) : std::nullopt;
        format.style = flags & OwnStyle ? style(body.u16() & 0xFFF) : noStyle;
    }

    // Columns with a description of their own are left out, so a default width that comes after
    // them does not overwrite them.
    void setDefaultWidth(double width)
    {
        for (int column = 1; column <= maxColumns; ++column) {
            if (!m_describedColumns.contains(column))
                m_sheet.editColumn(column).width = width;
        }
    }

    void readColumns(Cursor body)
    {
        const int first = body.u16() + 1;
        const int last = std::min(body.u16() + 1, maxColumns);
        const double width = body.u16() / widthUnitsPerDigit;
        const StyleId own = style(body.u16());
        const bool hidden = body.u16() & 1;
        for (int column = first; column <= last; ++column) {
            ColumnFormat& format = m_sheet.editColumn(column);
            // startsPage is carried over because a column break may have been read before this
            // record.
            format = {width, hidden, format.startsPage, own};
            m_describedColumns.insert(column);
        }
    }

    void readPage(Id id, Cursor body)
    {
        PageSetup& page = m_sheet.page;
        switch (id) {
        case Id::Header:
        case Id::Footer:
            (id == Id::Header ? page.header : page.footer) = body.remaining() > 0 ? body.longText() : QString();
            break;
        case Id::LeftMargin:
        case Id::RightMargin:
            (id == Id::LeftMargin ? page.margins.left : page.margins.right) = body.f64() * pointsPerInch;
            break;
        case Id::TopMargin:
        case Id::BottomMargin:
            (id == Id::TopMargin ? page.margins.top : page.margins.bottom) = body.f64() * pointsPerInch;
            break;
        case Id::CentreHorizontally:
        case Id::CentreVertically:
            (id == Id::CentreHorizontally ? page.centredHorizontally : page.centredVertically) = body.u16();
            break;
        case Id::PrintGridlines:
            page.gridlines = body.u16();
            break;
        case Id::SheetFlags:
            m_fitsPages = body.u16() & 0x100;
            break;
        case Id::Setup:
            readSetup(body);
            break;
        case Id::RowBreaks:
            // An entry has six bytes: the row, then four bytes that the loop step skips. A stored
            // 10 makes row 11 start a page.
            for (body.skip(2); body.remaining() >= 6; body.skip(4))
                m_sheet.editRow(body.u16() + 1).startsPage = true;
            break;
        case Id::ColumnBreaks:
            for (body.skip(2); body.remaining() >= 6; body.skip(4))
                m_sheet.editColumn(std::min(body.u16() + 1, maxColumns)).startsPage = true;
            break;
        default:
            break;
        }
    }

    void readSetup(Cursor body)
    {
        enum Flag { Portrait = 2, NoPrinterSettings = 4, NoOrientation = 0x40 };
        PageSetup& page = m_sheet.page;
        const int paper = body.u16();
        const int scale = body.u16();
        // Only kept for now: read() applies it if the sheet flags ask for it.
        m_fit = {body.skip(2).u16(), body.u16()};
        const int flags = body.u16();
        // With this flag the paper, scale and orientation have no meaning, so the page keeps what
        // it had. Otherwise the page is landscape only if neither orientation bit is set.
        if (!(flags & NoPrinterSettings)) {
            page.paper = paper;
            page.scale = scale;
            page.landscape = !(flags & (Portrait | NoOrientation));
        }
        page.margins.header = body.skip(4).f64() * pointsPerInch;
        page.margins.footer = body.f64() * pointsPerInch;
    }

    const SharedTables& m_tables;
    Sheet& m_sheet;
    Address m_at;
    // The first cell of the shared formula named last; it is the key for the tokens that follow.
    Address m_sharedFrom;
    std::map<Address, QByteArray> m_sharedFormulas;
    std::set<int> m_describedColumns;
    QByteArray m_drawing;
    PageSetup::Fit m_fit;
    bool m_fitsPages = false;
    bool m_frozen = false;
};

} // namespace

void readSheet(Cursor stream, const SharedTables& tables, Sheet& sheet)
{
    SheetReader(tables, sheet).read(std::move(stream));
}

} // namespace kelmgz::workbook::xls
