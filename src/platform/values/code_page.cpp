/*
 * Converts between UTF-16 and single bytes by array lookup. The arrays for both pages are filled
 * from Qt's decoder at the first conversion and only read afterwards, so a conversion costs one
 * index per character.
 */
#include "platform/values/code_page.h"

#include "platform/values/error.h"

#include <QStringDecoder>

#include <array>
#include <vector>

namespace kelmgz {
namespace {

/// Both directions as plain arrays: a converter object per field would dominate every scan.
struct Mapping {
    std::array<char16_t, 256> toUnicode{};
    std::vector<char> fromUnicode = std::vector<char>(0x10000, '?');

    explicit Mapping(const char* name)
    {
        QStringDecoder decoder(name);
        if (!decoder.isValid())
            throw Error(QString("Кодовая страница %1 недоступна.").arg(name));
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            // The lower half is ASCII in both pages; the converter would swap some control codes of page 866.
            toUnicode[code] = code < 128 ? code : QString(decoder(QByteArrayView(&byte, 1))).at(0).unicode();
            fromUnicode[toUnicode[code]] = byte;
        }
    }
};

const Mapping& mappingOf(CodePage page)
{
    // Both pages are built at the first call, whichever is asked for, so a converter missing for
    // either one throws here, and the next call tries again.
    static const Mapping windows("windows-1251");
    static const Mapping dos("IBM866");
    return page == CodePage::Windows1251 ? windows : dos;
}

} // namespace

char* encodeInto(QStringView text, CodePage page, char* target)
{
    const char* table = mappingOf(page).fromUnicode.data();
    for (const QChar c : text) {
        // A surrogate pair gives one "?", from its high half: a single emoji is two units of text
        // but one byte, which is why encode() truncates.
        if (!c.isLowSurrogate())
            *target++ = table[c.unicode()];
    }
    return target;
}

QByteArray encode(QStringView text, CodePage page)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(encodeInto(text, page, bytes.data()) - bytes.constData());
    return bytes;
}

quint8 byteOf(QChar character)
{
    return mappingOf(CodePage::Windows1251).fromUnicode[character.unicode()];
}

QString decode(QByteArrayView bytes, CodePage page)
{
    const char16_t* table = mappingOf(page).toUnicode.data();
    QString text(bytes.size(), Qt::Uninitialized);
    auto* target = reinterpret_cast<char16_t*>(text.data());
    // Where char is signed, byte 0xC0 is -64 and would index before the table without the cast.
    for (const char byte : bytes)
        *target++ = table[static_cast<unsigned char>(byte)];
    return text;
}

} // namespace kelmgz
