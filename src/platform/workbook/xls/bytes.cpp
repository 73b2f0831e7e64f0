/*
 * Builds and reads the texts of records. Reads go through take(), which checks the count before it
 * moves the place, so a record that is cut short ends in an Error and not in a read past its end.
 */
#include "platform/workbook/xls/bytes.h"

#include "platform/values/error.h"

namespace kelmgz::workbook::xls {

char* Bytes::grown(qsizetype count)
{
    const qsizetype start = size();
    m_bytes.resize(start + count);
    // The pointer holds only until the next growth, which may move the bytes.
    return m_bytes.data() + start;
}

Bytes& Bytes::characters(QStringView text)
{
    if (!text.isEmpty())
        qToLittleEndian<quint16>(text.utf16(), text.size(), grown(2 * text.size()));
    return *this;
}

Cursor::Cursor(QByteArrayView bytes, std::vector<qsizetype> seams)
    : m_bytes(bytes)
    , m_seams(std::move(seams))
{
}

QByteArrayView Cursor::take(qsizetype count)
{
    requireSound(count >= 0 && count <= remaining());
    m_place += count;
    return m_bytes.sliced(m_place - count, count);
}

Cursor& Cursor::skip(qsizetype count)
{
    take(count);
    return *this;
}

QString Cursor::characters(qsizetype count, bool wide)
{
    QString text;
    while (text.size() < count) {
        // Each pass reads the stretch up to the next seam; the seams must be sorted. Ten wide
        // characters with 8 bytes before a seam give 4 there; if the byte behind the seam is 0,
        // the other 6 follow as one byte each.
        if (std::ranges::binary_search(m_seams, m_place))
            wide = u8() & 1;
        const auto seam = std::ranges::lower_bound(m_seams, m_place);
        const qsizetype bytes = seam == m_seams.end() ? remaining() : *seam - m_place;
        const qsizetype length = std::min(count - text.size(), wide ? bytes / 2 : bytes);
        // Nothing fits when the bytes have run out or a wide character would be split by a seam.
        // Without this check the loop would not end.
        requireSound(length > 0);
        if (wide) {
            text.resize(text.size() + length);
            qFromLittleEndian<quint16>(take(2 * length).data(), length, text.data() + text.size() - length);
        } else {
            text += QLatin1String(take(length).data(), length);
        }
    }
    return text;
}

void requireSound(bool condition)
{
    if (!condition)
        throw Error("Книга повреждена.");
}

} // namespace kelmgz::workbook::xls
