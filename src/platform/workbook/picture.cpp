/*
 * Turns an image file into a PNG record and gives its size at 0.75 points a pixel, so 200 pixels
 * make 150 points.
 */
#include "platform/workbook/picture.h"

#include "platform/files/file_system.h"
#include "platform/workbook/xls/drawings.h"

#include <QBuffer>
#include <QImage>

namespace kelmgz::workbook {

Picture Picture::load(const QString& path)
{
    constexpr double pointsPerPixel = 0.75;
    const QImage image = QImage::fromData(readFile(path));
    QBuffer png;
    if (image.isNull() || !image.save(&png, "PNG"))
        throw FileError(FileError::Kind::Damaged, path);
    // Corner and offset keep their defaults.
    return {.image = xls::pngRecord(png.data()), .size = QSizeF(image.size()) * pointsPerPixel};
}

} // namespace kelmgz::workbook
