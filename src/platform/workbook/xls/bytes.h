// Little-endian numbers and texts, as the records of a workbook file hold them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <vector>

namespace kelmgz::workbook::xls {

/// Builds the body of a record: Bytes().u16(row).u16(column).
class Bytes {
public:
    Bytes& u8(qint64 number) { return append(static_cast<quint8>(number)); }
    Bytes& u16(qint64 number) { return append(static_cast<quint16>(number)); }
    Bytes& u32(qint64 number) { return append(static_cast<quint32>(number)); }
    Bytes& f64(double number) { return append(number); }
    Bytes& raw(QByteArrayView bytes)
    {
        std::ranges::copy(bytes, grown(bytes.size()));
        return *this;
    }
    Bytes& zeros(int count) { return raw(QByteArray(count, 0)); }
    /// Two bytes each, without a length.
    Bytes& characters(QStringView text);
    /// Behind a length of one byte and of two.
    Bytes& shortText(QStringView text) { return u8(text.size()).u8(1).characters(text); }
    Bytes& longText(QStringView text) { return u16(text.size()).u8(1).characters(text); }

    qsizetype size() const { return m_bytes.size(); }
    /// Spares a large stream the copies of growing.
    void reserve(qsizetype size) { m_bytes.reserve(size); }
    void clear() { m_bytes.resize(0); }
    void setU32(qsizetype place, qint64 number)
    {
        qToLittleEndian(static_cast<quint32>(number), m_bytes.data() + place);
    }
    operator const QByteArray&() const { return m_bytes; }
    QByteArrayView view() const { return m_bytes; }

private:
    /// Adds so many bytes and returns the first of them.
    char* grown(qsizetype count);

    template <typename Number>
    Bytes& append(Number number)
    {
        qToLittleEndian(number, grown(sizeof number));
        return *this;
    }

    QByteArray m_bytes;
};

/// Reads the body of a record and throws Error rather than pass its end.
class Cursor {
public:
    /// `seams` are the places where continuation records were joined on.
    explicit Cursor(QByteArrayView bytes, std::vector<qsizetype> seams = {});

    int u8() { return read<quint8>(); }
    int u16() { return read<quint16>(); }
    quint32 u32() { return read<quint32>(); }
    double f64() { return read<double>(); }
    QByteArrayView take(qsizetype count);
    Cursor& skip(qsizetype count);
    /// `wide` tells two bytes a character from one; behind a seam a byte tells it anew.
    QString characters(qsizetype count, bool wide);
    QString shortText() { return text(u8()); }
    QString longText() { return text(u16()); }

    qsizetype place() const { return m_place; }
    qsizetype remaining() const { return m_bytes.size() - m_place; }

private:
    template <typename Number>
    Number read()
    {
        return qFromLittleEndian<Number>(take(sizeof(Number)).data());
    }
    QString text(int length) { return length == 0 && remaining() == 0 ? QString() : characters(length, u8() & 1); }

    QByteArrayView m_bytes;
    std::vector<qsizetype> m_seams;
    qsizetype m_place = 0;
};

/// Throws the Error of a damaged file unless the condition holds.
void requireSound(bool condition);

} // namespace kelmgz::workbook::xls
