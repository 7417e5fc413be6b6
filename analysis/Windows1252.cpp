/*
 * Converts between UTF-16 and Windows-1252: codes below 0x80 and from 0xA0 to 0xFF are the same in
 * both, and the bytes between go through kHigh, which encoding searches and decoding indexes.
 */
#include "analysis/Windows1252.h"

#include <array>

namespace Windows1252 {

namespace {

// Bytes 0x80..0x9F; 0 where the code page has no character.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The position in the table gives the byte: U+2013 stands at index 22 and becomes 0x96.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0 && kHigh[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up could turn negative and miss
        // the range check.
        const auto u = static_cast<unsigned char>(b);
        const char16_t high = u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : 0;
        out += QChar(high != 0 ? high : char16_t(u));
    }
    return out;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out += encodeChar(c.unicode());
    return out;
}

} // namespace Windows1252
