// A picture that floats over a sheet.
#pragma once

#include "platform/workbook/address.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>

namespace kelmgz::workbook {

struct Picture {
    /// The image's record as a file stores it, so that kinds we cannot draw pass through unharmed.
    QByteArray image;
    Address corner; ///< the cell under the top left corner
    QPointF offset; ///< of the corner inside that cell, in points
    QSizeF size;    ///< points

    /// An image file in its natural size. Throws Error.
    static Picture load(const QString& path);
};

} // namespace kelmgz::workbook
