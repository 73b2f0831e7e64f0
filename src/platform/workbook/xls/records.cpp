#include "platform/workbook/xls/records.h"

namespace kelmgz::workbook::xls {

Record::Record(Cursor& stream)
    : m_id(static_cast<Id>(stream.u16()))
    , m_first(stream.take(stream.u16()))
{
    while (stream.remaining() >= 4 && static_cast<Id>(Cursor(stream).u16()) == Id::Continue) {
        if (m_seams.empty())
            m_joined = m_first.toByteArray();
        m_seams.push_back(m_joined.size());
        const int length = stream.skip(2).u16();
        m_joined.append(stream.take(length));
    }
}

void Records::add(Id id, const QByteArray& body)
{
    qsizetype place = 0;
    do {
        const qsizetype length = std::min(body.size() - place, maxRecordSize);
        u32(static_cast<int>(place == 0 ? id : Id::Continue) | length << 16).raw({body.data() + place, length});
        place += length;
    } while (place < body.size());
}

void Records::begin(int kind)
{
    add(Id::Begin, Bytes().u16(formatVersion).u16(kind).u16(0x0DBB).u16(1996).u32(0).u32(6));
}

} // namespace kelmgz::workbook::xls
