// Pictures in a workbook stream: the store of their images and the shapes that place them on a sheet.
#pragma once

#include "platform/workbook/xls/formulas.h"
#include "platform/workbook/xls/records.h"

namespace kelmgz::workbook::xls {

/// The record that Picture::image holds for a PNG file.
QByteArray pngRecord(const QByteArray& png);

/// The images of the workbook's drawing group, in the order in which shapes number them.
QList<QByteArray> readImages(QByteArrayView group);

/// The pictures among the shapes of a sheet's drawing. The sheet has its widths and heights already.
std::vector<Picture> readPictures(QByteArrayView drawing, const QList<QByteArray>& images, const Sheet& sheet);

class DrawingWriter {
public:
    void writeSheet(Records& records, const StoredSheet& stored);
    /// After all sheets; writes nothing when none has a picture.
    void writeGroup(Records& records) const;

private:
    QList<QByteArray> m_images;
    QList<int> m_shapeCounts; ///< of each drawing
};

} // namespace kelmgz::workbook::xls
