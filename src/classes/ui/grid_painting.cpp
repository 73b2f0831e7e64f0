/*
 * Draws the single parts of a grid, namely cells, column headers and the row margin, and works out
 * the sizes that belong to them. The caller passes in all state, and each public paint function
 * saves the painter and restores it, so that no clip, font or pen reaches the next part. Drawing
 * and measuring share their helpers: captions are broken by the same code for painting and for the
 * header height, and the rectangle of a control serves both to draw it and to recognise a click on
 * it. A change to one of these helpers therefore changes both sides.
 */
#include "classes/ui/grid_painting.h"

#include "platform/desktop/ui/controls.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace kelmgz {

namespace {

// Cells take light colours that carry meaning, so a grid is dark on light under every desktop theme.
const QColor headerColour(216, 208, 200);
const QColor headerLine(170, 163, 156);
const QColor accent(31, 105, 190);
const QColor inactiveFrame(110, 122, 138);
const QColor deletedText(135, 135, 135);
constexpr int iconSide = 16;
constexpr int arrowRoom = 16;
constexpr int narrowestColumn = 25;

bool isDrawnAsButton(const GridColumn& column, CellKind kind)
{
    // A long text counts as a button only when its column has an icon; otherwise its text is drawn
    // in the cell.
    return kind == CellKind::Button || (kind == CellKind::LongText && !column.buttonIcon.isEmpty());
}

QRect centred(const QRect& rect, int side)
{
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {side, side}, rect);
}

/// A small triangle whose tip lies `towards` from the centre.
void paintTriangle(QPainter& painter, const QPointF& centre, const QPointF& towards, const QColor& colour)
{
    // Swapping the coordinates gives a right angle only along an axis, which holds for the calls
    // here. With `towards` (0, 2.2) the tip lies 2.2 below the centre and the base 2.2 above it,
    // reaching 3.74 to each side.
    const QPointF across(towards.y() * 1.7, towards.x() * 1.7);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF{{centre + towards, centre - towards + across, centre - towards - across}});
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintTick(QPainter& painter, const QRect& rect, const QWidget& grid, bool ticked)
{
    QStyleOptionButton option;
    // The style draws the box from this light palette; the default one would follow the desktop
    // theme and could be dark.
    option.palette = QPalette(Qt::white);
    option.rect = centred(rect, 14);
    option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    grid.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
}

void paintButton(QPainter& painter, const QRect& rect, const GridColumn& column, const CellLook& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(185, 185, 185));
    painter.setBrush(look.style.background.isValid() ? look.style.background : QColor(243, 243, 243));
    painter.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    // A greyed icon shows, without opening the cell, that the long text is empty.
    const bool nothingBehind = look.kind == CellKind::LongText && look.value.isEmpty();
    if (column.buttonIcon.isEmpty())
        painter.drawText(rect.adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap, column.buttonText);
    else
        icon(column.buttonIcon)
            .paint(&painter, centred(rect, iconSide), Qt::AlignCenter, nothingBehind ? QIcon::Disabled : QIcon::Normal);
}

void paintText(QPainter& painter, const QRect& rect, const CellLook& look, bool atLeft)
{
    const bool isNumber = look.value.type() == Value::Type::Number;
    const QFontMetrics metrics = painter.fontMetrics();
    // The cut keeps a very long text from being measured in full at each repaint. The pair "\r\n"
    // goes first, so that it becomes one space and leaves no stray "\r".
    QString text = look.text.left(600).replace("\r\n", " ").replace('\n', ' ');
    // Part of a number would be read as a smaller number.
    if (isNumber && metrics.horizontalAdvance(text) > rect.width() + cellPadding)
        text = QString(std::max(rect.width() / metrics.horizontalAdvance('#'), 1), '#');
    else if (!isNumber)
        text = metrics.elidedText(text, Qt::ElideRight, rect.width());
    // The grey of a deleted row wins over the colour that the row style asks for.
    painter.setPen(look.deleted ? deletedText : look.style.text.isValid() ? look.style.text : QColor(Qt::black));
    painter.drawText(rect, Qt::AlignVCenter | Qt::TextDontClip | (isNumber && !atLeft ? Qt::AlignRight : Qt::AlignLeft),
                     text);
}

void paintCursor(QPainter& painter, const QRect& rect, const CellState& state)
{
    const QColor colour = state.gridHasFocus ? accent : inactiveFrame;
    // Each cell draws only its own piece of the two lines; side by side the pieces form a band
    // along the whole row.
    if (state.inCurrentRow) {
        QColor faint = colour;
        faint.setAlpha(130);
        painter.fillRect(rect.left(), rect.top(), rect.width(), 1, faint);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, faint);
    }
    if (state.current) {
        // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the frame
        // just inside the cell, where the clip does not cut it.
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
}

int captionIndent(const GridColumn& column)
{
    return column.headerIcon.isEmpty() ? 0 : iconSide + 2;
}

/// The caption broken into lines; a word is broken only when it is wider than the column.
QStringList captionLines(const QFontMetrics& metrics, const GridColumn& column, int width)
{
    QStringList lines;
    // Worked out anew at each call, because only the first line shares its width with the icon. In
    // a column 60 wide with an icon the first line has 60 - 8 - 18 = 34, the later ones 52.
    const auto room = [&] { return width - 2 * cellPadding - (lines.size() <= 1 ? captionIndent(column) : 0); };
    for (const QString& paragraph : column.caption.split('\n')) {
        lines.append(QString());
        for (QString word : paragraph.simplified().split(' ')) {
            const QString joined = lines.last().isEmpty() ? word : lines.last() + ' ' + word;
            if (metrics.horizontalAdvance(joined) <= room()) {
                lines.last() = joined;
                continue;
            }
            // An empty line is used as it is, so an overlong word at the start leaves no blank
            // line above it.
            if (!lines.last().isEmpty())
                lines.append(QString());
            // Each round takes off at least one character, even when not one fits, so the loop
            // ends in the narrowest column too. The inner loop stops before the end of the word,
            // since the whole word is known to be too wide.
            while (word.size() > 1 && metrics.horizontalAdvance(word) > room()) {
                int fitting = 1;
                while (metrics.horizontalAdvance(word, fitting + 1) <= room())
                    ++fitting;
                lines.last() = word.left(fitting);
                word.remove(0, fitting);
                lines.append(QString());
            }
            lines.last() = word;
        }
    }
    // Never empty: splitting an empty caption still yields one part and so one empty line. The
    // clamp in paintCaption() relies on this.
    return lines;
}

void paintCaption(QPainter& painter, const QRect& rect, const GridColumn& column)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const QStringList lines = captionLines(metrics, column, rect.width());
    // At least one line is drawn, however low the header. With a height of 40 and lines of 15
    // there is room for 38 / 15 = 2.
    const int shown = std::clamp((rect.height() - 2) / metrics.height(), 1, static_cast<int>(lines.size()));
    for (int line = 0; line < shown; ++line) {
        const int indent = line == 0 ? captionIndent(column) : 0;
        const QRect place(rect.left() + cellPadding + indent, rect.top() + 3 + line * metrics.height(),
                          rect.width() - 2 * cellPadding - indent, metrics.height());
        // The last line that has room takes all the remaining text, so that the ellipsis shows
        // that the caption goes on.
        const QString text = line == shown - 1 ? lines.mid(line).join(' ') : lines[line];
        painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         metrics.elidedText(text, Qt::ElideRight, place.width() + 2));
    }
}

void paintHeaderGround(QPainter& painter, const QRect& rect, const QColor& colour)
{
    // Only the right and the lower edge get a line; with all four, neighbouring sections would
    // show double lines.
    painter.fillRect(rect, colour);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), headerLine);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, headerLine);
}

} // namespace

void paintCell(QPainter& painter, const QRect& rect, const QWidget& grid, const GridColumn& column,
               const CellLook& look, const CellState& state)
{
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, look.style.background.isValid() ? look.style.background : QColor(Qt::white));
    QFont font = grid.font();
    font.setBold(font.bold() || look.style.bold);
    font.setItalic(look.style.italic);
    font.setStrikeOut(look.deleted || look.style.struckOut);
    painter.setFont(font);

    // The same rectangle decides whether a click hits the control, so what is drawn and what
    // reacts stay together.
    const QRect control = controlRect(rect, column, look.kind, state.inRecordLine);
    if (look.kind == CellKind::Tick) {
        paintTick(painter, control, grid, look.value.logical());
    } else if (isDrawnAsButton(column, look.kind)) {
        paintButton(painter, control, column, look);
    } else {
        // The arrow's room replaces the padding on the right, so that text does not run under the
        // arrow.
        const int rightRoom = state.offersList ? arrowRoom : cellPadding;
        paintText(painter, rect.adjusted(cellPadding, 0, -rightRoom, 0), look, state.inRecordLine);
        if (state.offersList)
            paintTriangle(painter, QRectF(control).center(), {0, 2.2}, inactiveFrame);
    }
    // Comes last, since the background and the contents would paint over the frame.
    paintCursor(painter, rect, state);
    painter.restore();
}

QRect controlRect(const QRect& cell, const GridColumn& column, CellKind kind, bool inRecordLine)
{
    // The rightmost 18 pixels, whether or not an arrow is drawn there at the moment.
    if (kind == CellKind::List)
        return cell.adjusted(cell.width() - arrowRoom - 2, 0, 0, 0);
    // In the one-record layout a tick or a button without text keeps to a strip 25 wide at the
    // left instead of the middle of the cell.
    const QRect room = inRecordLine && column.buttonText.isEmpty()
                           ? QRect(cell.topLeft(), QSize(narrowestColumn, cell.height()))
                           : cell;
    // Larger than the box of 14 that is drawn, which leaves 4 pixels on each side for a click that
    // just misses it.
    if (kind == CellKind::Tick)
        return centred(room, 22);
    // An empty rectangle contains no point, so a click on plain text never counts as one on a
    // control.
    return isDrawnAsButton(column, kind) ? room : QRect();
}

void paintHeader(QPainter& painter, const QRect& rect, const GridColumn& column, SortMark sort, bool current)
{
    const QColor light(225, 225, 225);
    const bool descending = sort == SortMark::Descending;
    const QColor ink = descending ? light : QColor(Qt::black);
    painter.save();
    painter.setClipRect(rect);
    paintHeaderGround(painter, rect,
                      sort == SortMark::None ? headerColour
                      : descending           ? QColor(128, 128, 128)
                                             : light);
    // Covers the lower line of the ground and so has to be drawn after it.
    if (current)
        painter.fillRect(rect.left(), rect.bottom() - 1, rect.width(), 2, accent);
    if (!column.headerIcon.isEmpty())
        icon(column.headerIcon).paint(&painter, rect.left() + cellPadding - 1, rect.top() + 3, iconSide, iconSide);
    painter.setPen(ink);
    paintCaption(painter, rect, column);
    if (sort != SortMark::None)
        paintTriangle(painter, QPointF(rect.right() - 6, rect.bottom() - 6), {0, descending ? 2.2 : -2.2}, ink);
    painter.restore();
}

int captionHeight(const QFontMetrics& metrics, const GridColumn& column, int width)
{
    // The 8 matches the margins in paintCaption(). Two lines of 15 give 38, and (38 - 2) / 15 is 2
    // again, so no line is lost.
    return static_cast<int>(captionLines(metrics, column, width).size()) * metrics.height() + 8;
}

int naturalWidth(const QFontMetrics& metrics, const GridColumn& column, const Layout& layout)
{
    // A width set for the column is taken as it stands, even below the narrowest one.
    if (column.width > 0)
        return column.width;
    const int digit = metrics.horizontalAdvance('0');
    int captionWidth = 0;
    // The icon stands before the first word only; the exchange adds its room there and leaves 0
    // for the others.
    int indent = captionIndent(column);
    for (const QString& word : (column.caption + ' ' + column.buttonText).simplified().split(' '))
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(word) + std::exchange(indent, 0));
    // A long caption gets the room to fit in about three lines.
    captionWidth = std::min(std::max(captionWidth, metrics.horizontalAdvance(column.caption) * 2 / 5), 22 * digit);

    int characters = column.characters;
    // The field can only lower the number of characters, never raise it. A memo's width says
    // nothing about its text, so there the column's own number stays, as it does without a field.
    if (const Field* field = column.fieldIn(layout)) {
        if (field->type == FieldType::Logical)
            characters = 0;
        else if (field->type == FieldType::Date || field->type == FieldType::Integer)
            characters = std::min(characters, field->type == FieldType::Date ? 10 : 6);
        else if (field->type != FieldType::Memo)
            characters = std::min(characters, field->width);
    }
    // Ticks and buttons show no text of the value, so the caption and the button's words alone
    // decide.
    if (column.kind == CellKind::Tick || isDrawnAsButton(column, column.kind))
        characters = 0;
    // With digits 7 wide a date of 10 characters needs 70, plus 8 for padding and 3 to spare,
    // which makes 81; a list adds 16 for its arrow.
    const int cellWidth = characters * digit + (column.kind == CellKind::List ? arrowRoom : 0);
    return std::max(std::max(cellWidth, captionWidth) + 2 * cellPadding + 3, narrowestColumn);
}

void paintMargin(QPainter& painter, const QRect& rect, bool current, bool deleted)
{
    painter.save();
    paintHeaderGround(painter, rect, deleted ? QColor(236, 190, 186) : headerColour.lighter(108));
    // The lines at the right and at the bottom take a pixel each, so the middle of the free area
    // lies half a pixel further up and left.
    const QPointF centre = QRectF(rect).center() - QPointF(0.5, 0.5);
    // The cross takes precedence: a deleted row that is also the current one shows no arrow.
    if (deleted) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(176, 32, 32), 1.8));
        painter.drawLine(centre - QPointF(3, 3), centre + QPointF(3, 3));
        painter.drawLine(centre - QPointF(3, -3), centre + QPointF(3, -3));
    } else if (current) {
        paintTriangle(painter, centre, {2.6, 0}, accent);
    }
    painter.restore();
}

} // namespace kelmgz
