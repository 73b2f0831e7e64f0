/*
 * Translates between the pictures of sheets and the nested parts of drawing records. For reading,
 * readImages() first lists the images of the workbook's group, and readPictures() then joins them
 * by number to the shapes of a sheet. For writing, writeSheet() gathers images and shape counts in
 * the writer while it stores the shapes, and writeGroup() makes the shared store from them, so it
 * must run after the last sheet.
 */
#include "platform/workbook/xls/drawings.h"

#include "platform/workbook/geometry.h"

#include <QCryptographicHash>

namespace kelmgz::workbook::xls {
namespace {

/// A drawing is a tree of parts, each with a header of version, instance, type and length.
enum Type {
    Group = 0xF000,
    ImageStore = 0xF001,
    Drawing = 0xF002,
    ShapeGroup = 0xF003,
    Shape = 0xF004,
    GroupInfo = 0xF006,
    ImageEntry = 0xF007,
    DrawingInfo = 0xF008,
    GroupBounds = 0xF009,
    ShapeInfo = 0xF00A,
    Properties = 0xF00B,
    Anchor = 0xF010,
    ClientData = 0xF011,
    FirstImage = 0xF018,
    PngImage = 0xF01E,
};
// A part with this version holds other parts instead of data.
constexpr int container = 0xF;
constexpr int headerSize = 8;
constexpr int imageProperty = 0x4104;
// Shape ids start at the drawing's number times this: drawing 2 begins at 2048.
constexpr int shapesPerDrawing = 1024;
/// An anchor tells a place inside a cell in these parts of its width and height.
constexpr double widthParts = 1024, heightParts = 256;

/// `following` is the size of contents that are written behind the result.
QByteArray part(Type type, int version, int instance, const QByteArray& body, qsizetype following = 0)
{
    // The version takes the low 4 bits and the instance the 12 above: version 2 and instance 75
    // give 0x4B2. The length includes `following`, so a container can be opened before its
    // contents are written.
    return Bytes().u16(version | instance << 4).u16(type).u32(body.size() + following).raw(body);
}

/// Visits every part that is no container, in the order of the file.
void forEachLeaf(QByteArrayView bytes, const std::function<void(int type, int instance, Cursor body)>& visit)
{
    for (Cursor cursor(bytes); cursor.remaining() >= headerSize;) {
        const int head = cursor.u16();
        const int type = cursor.u16();
        const qsizetype length = cursor.u32();
        // Of a container only the header is consumed, so the loop goes straight on to its children
        // and needs no recursion. A leaf that claims more than is left is cut at the end.
        if ((head & container) != container)
            visit(type, head >> 4, Cursor(cursor.take(std::min(length, cursor.remaining()))));
    }
}

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md4);
}

QByteArray imageEntry(const QByteArray& image)
{
    // The image carries its own header, whose type follows the first two bytes: 0xF01E - 0xF018
    // gives kind 6 for a PNG. The 16 bytes behind that header are the digest, which the entry
    // repeats.
    const int kind = Cursor(image).skip(2).u16() - FirstImage;
    return part(ImageEntry, 2, kind,
                Bytes()
                    .u8(kind)
                    .u8(kind)
                    .raw(image.mid(headerSize, 16))
                    .u16(0xFF)
                    .u32(image.size())
                    .u32(1)
                    .zeros(8)
                    .raw(image));
}

Picture placed(Cursor anchor, const Sheet& sheet)
{
    const auto corner = [&] {
        // The file counts columns and rows from 0, the sheet from 1. The four numbers must be read
        // in this order: column, x, row, y.
        const int column = std::min(anchor.u16() + 1, maxColumns);
        const double x = anchor.u16() / widthParts * columnsWidth(sheet, column, column);
        const int row = anchor.u16() + 1;
        return std::pair(Address{row, column}, QPointF(x, anchor.u16() / heightParts * rowHeight(sheet, row)));
    };
    anchor.skip(2);
    const auto [first, offset] = corner();
    const auto [last, end] = corner();
    // Adds the full columns from the first up to the one before the last, then corrects both ends.
    // With columns of 48 points, from 12 points into column 2 to 24 points into column 4 makes 96
    // + 24 - 12 = 108. The loop below does the same for rows.
    QSizeF size(columnsWidth(sheet, first.column, last.column - 1) + end.x() - offset.x(), end.y() - offset.y());
    for (int row = first.row; row < last.row; ++row)
        size.rheight() += rowHeight(sheet, row);
    return {.corner = first, .offset = offset, .size = size};
}

/// The row or column `distance` points from the start of `index`, and the share of it that lies before that point.
std::pair<int, double> walk(int index, int last, double distance, const std::function<double(int)>& sizeOf)
{
    // For columns of 48 points, a distance of 130 passes two and leaves 34 in the third, a share
    // of about 0.708. A hidden column of size 0 is passed over.
    for (; index < last && distance >= sizeOf(index); ++index)
        distance -= sizeOf(index);
    // The lower bound on the size avoids a division by zero. The limit of 0.999 keeps the stored
    // part below 1024 or 256, even if the distance goes beyond `last`.
    return {index, std::clamp(distance / std::max(sizeOf(index), 0.01), 0.0, 0.999)};
}

QByteArray anchorOf(const Picture& picture, const StoredSheet& stored)
{
    constexpr int movesWithoutResizing = 2;
    const Sheet& sheet = *stored.sheet;
    Bytes anchor = Bytes().u16(movesWithoutResizing);
    // Both corners are measured from the start of the cell at the picture's corner, so the second
    // is the offset plus the size.
    for (const QPointF point :
         {picture.offset, picture.offset + QPointF(picture.size.width(), picture.size.height())}) {
        const auto [column, x] =
            walk(picture.corner.column, maxColumns, point.x(), [&](int at) { return columnsWidth(sheet, at, at); });
        const auto [row, y] =
            walk(picture.corner.row, stored.range().bottom, point.y(), [&](int at) { return rowHeight(sheet, at); });
        // Rows count from the top of the stored range: with a top of 101, row 104 is written as 3.
        anchor.u16(column - 1).u16(qint64(x * widthParts)).u16(row - stored.range().top).u16(qint64(y * heightParts));
    }
    return anchor;
}

QByteArray pictureShape(int id, qsizetype imageNumber, const QByteArray& anchor)
{
    constexpr int pictureFrame = 75, anchoredWithType = 0xA00;
    // The instance of Properties is the number of properties in it, here one. Readers rely on it
    // to know how many to read.
    return part(Shape, container, 0,
                part(ShapeInfo, 2, pictureFrame, Bytes().u32(id).u32(anchoredWithType))
                    + part(Properties, 3, 1, Bytes().u16(imageProperty).u32(imageNumber)) + part(Anchor, 0, 0, anchor)
                    + part(ClientData, 0, 0, {}));
}

/// What stands before the shapes of a sheet.
QByteArray drawingHead(int drawing, const QByteArrayList& shapes)
{
    constexpr int topmostGroup = 5;
    const int firstId = drawing * shapesPerDrawing;
    // The shapes go into later records, yet both open containers must count them in their lengths.
    const qsizetype following = shapes.join().size();
    const QByteArray root = part(Shape, container, 0,
                                 part(GroupBounds, 1, 0, Bytes().zeros(16))
                                     + part(ShapeInfo, 2, 0, Bytes().u32(firstId).u32(topmostGroup)));
    // The group itself counts as a shape. Drawing 1 with two pictures has the ids 1024 to 1026, so
    // it stores the count 3 and the last id 1026.
    return part(Drawing, container, 0,
                part(DrawingInfo, 0, drawing, Bytes().u32(shapes.size() + 1).u32(firstId + shapes.size()))
                    + part(ShapeGroup, container, 0, root, following),
                following);
}

QByteArray pictureObject(int number)
{
    constexpr int picture = 8, lockedAndPrinted = 0x6011;
    // A series of pieces, each with a type, a length and a body. The 18 bytes of the first are
    // three numbers of two bytes and the 12 zeros; a type and length of 0 end the series.
    return Bytes()
        .u16(0x15)
        .u16(18)
        .u16(picture)
        .u16(number)
        .u16(lockedAndPrinted)
        .zeros(12) // the common data
        .u16(7)
        .u16(2)
        .u16(0xFFFF) // the clipboard format
        .u16(8)
        .u16(2)
        .u16(1) // the picture's flags
        .u32(0);
}

} // namespace

QByteArray pngRecord(const QByteArray& png)
{
    // The digest comes directly behind the part's header, where imageEntry() picks it up.
    return part(PngImage, 0, 0x6E0, digestOf(png) + '\xFF' + png);
}

QList<QByteArray> readImages(QByteArrayView group)
{
    QList<QByteArray> images;
    forEachLeaf(group, [&](int type, int, Cursor body) {
        if (type != ImageEntry)
            return;
        // The fixed fields take 36 bytes, with the length of the name in the byte after the first
        // 33; the image stands behind the name. An entry without an image still adds an empty
        // item, since shapes refer to images by position.
        const int nameSize = body.skip(33).u8();
        body.skip(2 + nameSize);
        images += body.take(body.remaining()).toByteArray();
    });
    return images;
}

std::vector<Picture> readPictures(QByteArrayView drawing, const QList<QByteArray>& images, const Sheet& sheet)
{
    std::vector<Picture> pictures;
    QByteArray image;
    forEachLeaf(drawing, [&](int type, int instance, Cursor body) {
        // A new shape begins here. Without the reset, a shape with no image of its own would take
        // over that of the shape before it.
        if (type == ShapeInfo)
            image.clear();
        // Each property takes 6 bytes, an id and a value, and all must be read in turn to reach
        // the image's.
        for (int property = 0; type == Properties && property < instance; ++property) {
            const int id = body.u16();
            const qsizetype value = body.u32();
            // Image numbers count from 1. For 0 or a number past the end, value() gives an empty
            // array, and the shape is then skipped.
            if (id == imageProperty)
                image = images.value(value - 1);
        }
        // Header and digest take 24 bytes, so an image must be longer than that to hold a picture.
        if (type == Anchor && image.size() > headerSize + 16)
            pictures.emplace_back(placed(body, sheet)).image = image;
    });
    return pictures;
}

void DrawingWriter::writeSheet(Records& records, const StoredSheet& stored)
{
    // Drawings are numbered by the counts gathered so far, so a sheet that writes no pictures uses
    // up no number.
    const int drawing = static_cast<int>(m_shapeCounts.size()) + 1;
    QByteArrayList shapes;
    for (const Picture& picture : stored.sheet->pictures) {
        if (!stored.partOf({picture.corner.row}))
            continue;
        // Added before the shape is made, so that the new size of the list is the image's number,
        // counted from 1 across all sheets.
        m_images += picture.image;
        const int id = drawing * shapesPerDrawing + static_cast<int>(shapes.size()) + 1;
        shapes += pictureShape(id, m_images.size(), anchorOf(picture, stored));
    }
    for (int index = 0; index < shapes.size(); ++index) {
        // Only the first record carries the head. Each shape is followed at once by its object
        // record, whose numbers start at 1 in each call.
        records.add(Id::Drawing, (index == 0 ? drawingHead(drawing, shapes) : QByteArray()) + shapes[index]);
        records.add(Id::Object, pictureObject(index + 1));
    }
    if (!shapes.isEmpty())
        m_shapeCounts += static_cast<int>(shapes.size()) + 1;
}

void DrawingWriter::writeGroup(Records& records) const
{
    const qsizetype drawings = m_shapeCounts.size();
    if (drawings == 0)
        return;
    // The first number lies just past the last id: two drawings, the second with 4 shapes, give 2
    // * 1024 + 4 = 2052. Each picture has added one image, so images plus one group for each
    // drawing make the total of shapes.
    Bytes info = Bytes()
                     .u32(drawings * shapesPerDrawing + m_shapeCounts.last())
                     .u32(drawings + 1)
                     .u32(m_images.size() + drawings)
                     .u32(drawings);
    for (int index = 0; index < drawings; ++index)
        info.u32(index + 1).u32(m_shapeCounts[index]);
    QByteArray entries;
    for (const QByteArray& image : m_images)
        entries += imageEntry(image);
    // The instance of the store is the number of its entries, which keep the order that the
    // shapes' image numbers refer to.
    const QByteArray store = part(ImageStore, container, static_cast<int>(m_images.size()), entries);
    records.add(Id::DrawingGroup, part(Group, container, 0, part(GroupInfo, 0, 0, info) + store));
}

} // namespace kelmgz::workbook::xls
