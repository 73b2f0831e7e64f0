/*
 * Holds the cells, merges and row formats of one sheet and keeps them consistent while rows move.
 * Rows and cells exist only as far as something touched them: reading beyond them yields shared
 * blank objects, while writing goes through touch, which makes the place and gives it a style.
 * Styles are ids into a pool in the Contents that the sheets share. A merge is stored in its top
 * row with its height, so it moves along with that row; shiftRows handles the merges at the
 * changed rows itself and then lets the formulas of all sheets follow.
 */
#include "platform/workbook/sheet.h"

#include "platform/values/code_page.h"
#include "platform/values/error.h"
#include "platform/workbook/workbook.h"

#include <cmath>

namespace kelmgz::workbook {
namespace {

constexpr double secondsPerDay = 86400;
constexpr double lastDaySerial = 2958465; // 31/12/9999

// Rows have no upper limit here.
void requirePlace(int row, int column)
{
    if (row < 1 || column < 1 || column > maxColumns)
        throw Error(QString("На листе нет ячейки в строке %1 и колонке %2.").arg(row).arg(column));
}

// Rounds the whole serial to seconds before splitting it, so a time just short of midnight goes
// over into the next day. 1.75 gives 151200 seconds: day 1 and 64800 seconds, or 18:00. The serial
// must not be negative, which value checks.
Value dateOf(double serial, QDate epoch)
{
    const qint64 seconds = std::llround(serial * secondsPerDay);
    const QDate day = epoch.addDays(seconds / 86400);
    const int time = static_cast<int>(seconds % 86400);
    return time == 0 ? Value(day) : Value(QDateTime(day, QTime(0, 0).addSecs(time)));
}

void followInRange(std::optional<Range>& range, RowShift shift)
{
    if (range && !shift.apply(range->top, range->bottom))
        range.reset();
}

} // namespace

Sheet::Sheet(Contents& contents, SheetId id, QString sheetName)
    : name(std::move(sheetName))
    , m_contents(&contents)
    , m_id(id)
{
}

// The copy stays in the same Contents and shares the details of its cells with the source. That
// works because a detail is replaced whole and not edited in place.
Sheet::Sheet(const Sheet& source, SheetId id)
    : Sheet(source)
{
    m_id = id;
}

StylePool& Sheet::styles()
{
    return m_contents->styles;
}

const StylePool& Sheet::styles() const
{
    return m_contents->styles;
}

void Sheet::protect(const QString& password)
{
    // Only the first 15 characters count.
    const QByteArray bytes = encode(password.left(15));
    // Rotates 15 bits to the left: bit 14 comes back as bit 0, so 0x4000 becomes 1 and 0x2001
    // becomes 0x4002.
    const auto rotated = [](unsigned bits) { return ((bits >> 14) & 1) | ((bits << 1) & 0x7FFF); };
    unsigned check = 0;
    // Runs from the last byte to the first; another order would give another check for the same
    // password.
    for (auto byte = bytes.crbegin(); byte != bytes.crend(); ++byte)
        check = rotated(check) ^ static_cast<quint8>(*byte);
    protection = bytes.isEmpty() ? 0 : rotated(check) ^ bytes.size() ^ 0xCE4B;
}

// Touched but blank cells count, so a row that has only styled cells can be the last one.
int Sheet::lastRow() const
{
    int row = rowCount();
    while (row > 0 && cellCount(row) == 0)
        --row;
    return row;
}

int Sheet::lastColumn() const
{
    int last = 0;
    for (int row = 1; row <= rowCount(); ++row)
        last = std::max(last, cellCount(row));
    return last;
}

int Sheet::cellCount(int row) const
{
    return static_cast<int>(rowAt(row).cells.size());
}

const Sheet::Row& Sheet::rowAt(int row) const
{
    // One blank row serves all places outside the sheet, so reading never makes it grow.
    static const Row untouched;
    return row >= 1 && row <= rowCount() ? m_rows[row - 1] : untouched;
}

Sheet::Row& Sheet::touchRow(int row)
{
    requirePlace(row, 1);
    // Growing can move the rows in memory, so references to rows or cells taken earlier must not
    // be used afterwards.
    if (row > rowCount())
        m_rows.resize(row);
    return m_rows[row - 1];
}

ColumnFormat& Sheet::editColumn(int column)
{
    requirePlace(1, column);
    return m_columns[column - 1];
}

const Cell& Sheet::cell(int row, int column) const
{
    static const Cell untouched;
    const auto& cells = rowAt(row).cells;
    return column >= 1 && column <= std::ssize(cells) ? cells[column - 1] : untouched;
}

Cell& Sheet::touch(int row, int column)
{
    requirePlace(row, column);
    auto& cells = touchRow(row).cells;
    if (cells.empty())
        cells.reserve(cellCount(row - 1)); // the rows of a table are equally long
    if (column > std::ssize(cells))
        cells.resize(column);
    Cell& cell = cells[column - 1];
    // The cell takes over the look it had from its row or column. Cells that the resize made to
    // its left keep noStyle and go on following theirs.
    if (cell.style == noStyle)
        cell.style = styleId(row, column);
    return cell;
}

Value Sheet::value(int row, int column) const
{
    const Cell& found = cell(row, column);
    if (const QString* text = found.text())
        return *text;
    if (const bool* logical = std::get_if<bool>(&found.content))
        return *logical;
    const double* number = std::get_if<double>(&found.content);
    if (!number)
        return {};
    // Only the style tells a date from a number. A number outside 0 to 2958465 stays a number even
    // under a date format.
    if (styles().showsDate(found.style) && *number >= 0 && *number <= lastDaySerial)
        return dateOf(*number, m_contents->epoch);
    return Decimal::fromDouble(*number);
}

QString Sheet::text(int row, int column) const
{
    const Cell& found = cell(row, column);
    return found.text() && !found.formula() ? *found.text() : QString();
}

std::vector<Address> Sheet::findTexts(const std::function<bool(const QString&)>& passes) const
{
    std::vector<Address> found;
    for (int row = 1; row <= rowCount(); ++row) {
        int column = 0;
        for (const Cell& cell : m_rows[row - 1].cells) {
            ++column;
            if (cell.text() && !cell.formula() && passes(*cell.text()))
                found.push_back({row, column});
        }
    }
    // A spreadsheet's search starts after the first cell and comes back to it last.
    if (!found.empty() && found.front() == Address{1, 1})
        std::rotate(found.begin(), found.begin() + 1, found.end());
    return found;
}

void Sheet::setValue(int row, int column, const Value& value)
{
    Cell& cell = touch(row, column);
    // Drops a formula or text runs of the old content; the style stays. An empty value, text or
    // date leaves the cell blank.
    cell.detail.reset();
    cell.content = std::monostate();
    if (value.type() == Value::Type::Number)
        cell.content = value.number().toDouble();
    else if (value.type() == Value::Type::Logical)
        cell.content = value.logical();
    else if (value.type() == Value::Type::Text && !value.text().isEmpty())
        cell.content = value.text();
    else if (value.type() == Value::Type::Date && !value.isEmpty())
        setDate(row, column, QDateTime(value.date(), QTime(0, 0), Qt::UTC), "dd.mm.yyyy");
    else if (value.type() == Value::Type::DateTime && !value.isEmpty())
        setDate(row, column, value.dateTime(), "dd.mm.yyyy hh:mm");
}

void Sheet::setDate(int row, int column, const QDateTime& moment, const QString& format)
{
    Cell& cell = touch(row, column);
    const qint64 days = m_contents->epoch.daysTo(moment.date());
    if (days < 1) { // a spreadsheet has no earlier dates
        cell.content = moment.date().toString("dd.MM.yyyy");
        return;
    }
    // The time becomes a fraction of a day: 18:00 on day 1 is stored as 1.75, which dateOf turns
    // back.
    cell.content = static_cast<double>(days) + QTime(0, 0).secsTo(moment.time()) / secondsPerDay;
    // A cell that already shows dates keeps its own format.
    if (!styles().showsDate(cell.style))
        restyle({row, column}, [&](Style& style) { style.numberFormat = format; });
}

void Sheet::setRichText(int row, int column, const QString& text, TextRuns runs)
{
    // Goes first, as setValue clears the detail that is to hold the runs.
    setValue(row, column, text);
    if (!runs.empty() && !text.isEmpty())
        touch(row, column).detail = std::make_shared<Cell::Detail>(std::move(runs));
}

void Sheet::setFormula(int row, int column, Formula formula)
{
    // Clears the old content too, so the formula has no result yet.
    setValue(row, column, {});
    touch(row, column).detail = std::make_shared<Cell::Detail>(std::move(formula));
    // Stays set when the formula is overwritten later; followInFormulas then merely scans the
    // sheet without finding one.
    m_hasFormulas = true;
}

StyleId Sheet::styleId(int row, int column) const
{
    // The cell's own style wins over the row's, and the row's over the column's.
    if (const StyleId own = cell(row, column).style; own != noStyle)
        return own;
    const StyleId ofRow = rowFormat(row).style;
    return ofRow != noStyle ? ofRow : this->column(column).style;
}

void Sheet::restyle(const Range& range, const std::function<void(Style&)>& change)
{
    // Maps each old style to its changed one, so the change runs once per style and not per cell:
    // a thousand cells in two styles call it twice. It must therefore depend on nothing but the
    // style it is given.
    std::map<StyleId, StyleId> changed;
    for (int row = range.top; row <= range.bottom; ++row) {
        // Starting at the right edge makes the row long enough in one resize.
        for (int column = range.right; column >= range.left; --column) {
            Cell& cell = touch(row, column);
            const auto [entry, isNew] = changed.try_emplace(cell.style);
            if (isNew) {
                // Changes a copy, because cells outside the range may use the same pooled style.
                Style style = styles()[cell.style];
                change(style);
                entry->second = styles().add(style);
            }
            cell.style = entry->second;
        }
    }
}

void Sheet::merge(const Range& range)
{
    requirePlace(range.top, range.left);
    requirePlace(range.bottom, range.right);
    // Overlapping merges go first, so that no cell is in two. This also happens for a single cell,
    // which then gets no merge of its own.
    unmerge(range);
    const int height = range.bottom - range.top + 1;
    if (height < 1 || range.right < range.left || (height == 1 && range.right == range.left))
        return;
    touchRow(range.top).merges.push_back({range.left, range.right, height});
    // Never shrinks, as merges relies on it as an upper bound.
    m_tallestMerge = std::max(m_tallestMerge, height);
}

void Sheet::unmerge(const Range& range)
{
    // The list is a copy, so erasing while going through it is fine. Within one row the left
    // column identifies a merge.
    for (const Range& found : merges(range))
        std::erase_if(m_rows[found.top - 1].merges, [&](const Merge& merge) { return merge.left == found.left; });
}

std::vector<Range> Sheet::merges(const Range& range) const
{
    std::vector<Range> found;
    // A merge that starts higher up can still reach the range. With a tallest merge of 3, a search
    // in row 10 starts at row 8.
    for (int row = std::max(1, range.top - m_tallestMerge + 1); row <= std::min(range.bottom, rowCount()); ++row) {
        for (const Merge& merge : m_rows[row - 1].merges) {
            if (const Range area{row, merge.left, row + merge.height - 1, merge.right}; area.intersects(range))
                found.push_back(area);
        }
    }
    return found;
}

void Sheet::insertRows(int above, int count)
{
    if (count > 0)
        shiftRows({above, count});
}

void Sheet::deleteRows(int first, int count)
{
    if (count > 0)
        shiftRows({first, -count});
}

void Sheet::shiftRows(RowShift shift)
{
    // Deleting 2 rows at 5 affects rows 5 and 6; inserting there affects row 5 alone.
    const Range affected{shift.row, 1, shift.row + std::max(0, -shift.count - 1), maxColumns};
    // Makes sure that the rows exist, as the iterators below must not pass the end. It also
    // rejects a row below 1 before anything has changed.
    touchRow(affected.bottom);
    // These merges may change their height or lose their top row, so they are taken off and put
    // back after the move.
    const std::vector<Range> crossing = merges(affected);
    unmerge(affected);

    const auto first = m_rows.begin() + shift.row - 1;
    if (shift.count > 0)
        m_rows.insert(first, shift.count, Row());
    else
        m_rows.erase(first, first - shift.count);

    for (Range range : crossing) {
        if (shift.apply(range.top, range.bottom))
            merge(range);
    }
    // A picture on a deleted row goes to the row that takes its place. When rows 5 to 7 are
    // deleted, a corner in row 6 goes to 5 and one in row 9 to 6.
    for (Picture& picture : pictures) {
        if (picture.corner.row >= shift.row)
            picture.corner.row = std::max(shift.row, picture.corner.row + shift.count);
    }
    followInRange(page.printArea, shift);
    followInRange(page.titleRows, shift);
    // Formulas of other sheets may refer to this one, so each sheet is told which one changed.
    for (const auto& sheet : m_contents->sheets)
        sheet->followInFormulas(shift, m_id);
}

void Sheet::followInFormulas(RowShift shift, SheetId changed)
{
    if (!m_hasFormulas)
        return;
    for (Row& row : m_rows) {
        for (Cell& cell : row.cells) {
            if (!cell.formula())
                continue;
            // Works on a copy, since a copied sheet or row may share the detail.
            Formula formula = *cell.formula();
            formula.follow(shift, changed, m_id);
            cell.detail = std::make_shared<Cell::Detail>(std::move(formula));
        }
    }
}

void Sheet::copyRowFormat(const Sheet& source, int sourceRow, int row)
{
    // Without this the unmerge below would remove the very merges that are to be copied.
    if (&source == this && sourceRow == row)
        return;
    unmerge({row, 1, row, maxColumns});
    // The target comes first, because making it can move the rows and leave the model's reference
    // dangling when both are in this sheet.
    Row& target = touchRow(row);
    const Row& model = source.rowAt(sourceRow);
    target.format.height = model.format.height;
    target.format.style = model.format.style;
    // Goes as far as the longer row, so surplus cells of the target also take the source's look.
    // Style ids are copied as they are, so both sheets must share one style pool.
    for (int column = std::max(source.cellCount(sourceRow), cellCount(row)); column >= 1; --column)
        touch(row, column).style = source.styleId(sourceRow, column);
    // A merge over several rows is left out, as it would reach into the rows below the target.
    std::ranges::copy_if(model.merges, std::back_inserter(target.merges),
                         [](const Merge& merge) { return merge.height == 1; });
}

void Sheet::copyRow(int sourceRow, int row)
{
    copyRowFormat(*this, sourceRow, row);
    Row& target = touchRow(row);
    target.cells = rowAt(sourceRow).cells;
    // The copied cells still hold the source's formulas. Each is set anew with the distance
    // between the rows, which is 4 from row 3 to row 7 and negative upwards.
    for (int column = 1; column <= cellCount(row); ++column) {
        if (const Formula* formula = cell(row, column).formula())
            setFormula(row, column, formula->copiedDown(row - sourceRow));
    }
}

} // namespace kelmgz::workbook
