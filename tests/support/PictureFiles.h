#pragma once

#include <cstdint>
#include <QByteArray>
#include <QList>
#include <vector>

// Picture files made byte by byte, for the header reader and the converter:
// just the headers where only they matter, whole files where a decoder reads them.
namespace PictureFiles {

// 0xAARRGGBB, as QRgb, without needing Qt Gui.
using Rgb = std::uint32_t;
inline constexpr Rgb rgb(int r, int g, int b)
{
    return 0xff000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

inline void le16(QByteArray& b, int v)
{
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
inline void le32(QByteArray& b, std::int64_t v)
{
    le16(b, int(v & 0xffff));
    le16(b, int((v >> 16) & 0xffff));
}
inline void be16(QByteArray& b, int v)
{
    b.append(char((v >> 8) & 0xff)).append(char(v & 0xff));
}
inline void be32(QByteArray& b, std::int64_t v)
{
    be16(b, int((v >> 16) & 0xffff));
    be16(b, int(v & 0xffff));
}

// A whole 24-bit BMP, grey; a negative height is a top-down picture.
inline QByteArray bmp(int width, int height, int depth = 24)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixels = rowBytes * (height < 0 ? -height : height);
    QByteArray b("BM");
    le32(b, 54 + pixels);
    le32(b, 0);
    le32(b, 54);
    le32(b, 40);
    le32(b, width);
    le32(b, height);
    le16(b, 1);
    le16(b, depth);
    le32(b, 0);
    le32(b, pixels);
    le32(b, 2835);
    le32(b, 2835);
    le32(b, 0);
    le32(b, 0);
    b.append(QByteArray(pixels, char(0x80)));
    return b;
}

// A whole GIF89a. Codes are written at 9 bits with a clear code every 128
// pixels, so that the table never grows: simple, and every decoder reads it.
inline QByteArray gif(int width, int height, const QList<Rgb>& palette,
                      const std::vector<std::uint8_t>& indices, int transparent = -1)
{
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    QByteArray b("GIF89a");
    le16(b, width);
    le16(b, height);
    b.append(char(0x80 | 0x70 | (bits - 1))).append(char(0)).append(char(0));
    for (int i = 0; i < (1 << bits); ++i) {
        const Rgb c = i < palette.size() ? palette[i] : 0;
        b.append(char((c >> 16) & 0xff)).append(char((c >> 8) & 0xff)).append(char(c & 0xff));
    }
    if (transparent >= 0) {
        b.append("\x21\xF9\x04\x01\x00\x00", 6);
        b.append(char(transparent)).append(char(0));
    }
    b.append(char(0x2C));
    le16(b, 0);
    le16(b, 0);
    le16(b, width);
    le16(b, height);
    b.append(char(0));
    b.append(char(8)); // minimum code size: clear 256, end 257
    QByteArray data;
    std::uint32_t acc = 0;
    int accBits = 0;
    const auto put = [&](int code) {
        acc |= std::uint32_t(code) << accBits;
        accBits += 9;
        while (accBits >= 8) {
            data.append(char(acc & 0xff));
            acc >>= 8;
            accBits -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 128 == 0)
            put(256);
        put(indices[i]);
    }
    put(257);
    if (accBits > 0)
        data.append(char(acc & 0xff));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        b.append(char(block.size())).append(block);
    }
    b.append(char(0)).append(char(0x3B));
    return b;
}

// A GIF of one colour.
inline QByteArray plainGif(int width, int height, Rgb colour = rgb(200, 30, 30))
{
    return gif(width, height, {colour, rgb(0, 0, 0)}, std::vector<std::uint8_t>(size_t(width * height), 0));
}

// Only the header: PNG signature and IHDR.
inline QByteArray pngHeader(int width, int height, int bitDepth, int colourType)
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    be32(b, 13);
    b.append("IHDR");
    be32(b, width);
    be32(b, height);
    b.append(char(bitDepth)).append(char(colourType)).append(char(0)).append(char(0)).append(char(0));
    be32(b, 0); // CRC, not looked at
    return b;
}

// A JPEG's markers up to the frame header, then `tail` bytes. The frame
// marker is at position frameAt() of the result.
inline QByteArray jpegHeader(int width, int height, int components, int tail, int app0Length = 16)
{
    QByteArray b("\xFF\xD8\xFF\xE0", 4);
    be16(b, app0Length);
    b.append(QByteArray(app0Length - 2, 'J'));
    b.append("\xFF\xC0", 2);
    be16(b, 8 + 3 * components);
    b.append(char(8));
    be16(b, height);
    be16(b, width);
    b.append(char(components));
    b.append(QByteArray(tail, char(0)));
    return b;
}
inline qsizetype jpegFrameAt(int app0Length = 16)
{
    return 4 + app0Length;
}

inline QByteArray pcxHeader(int width, int height, int bitsPerPixel, int planes)
{
    QByteArray b(128, char(0));
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = char(bitsPerPixel);
    QByteArray dims;
    le16(dims, 0);
    le16(dims, 0);
    le16(dims, width - 1);
    le16(dims, height - 1);
    b.replace(4, 8, dims);
    b[65] = char(planes);
    return b;
}

// A TIFF with one directory of width, height and bits per sample, each a SHORT.
inline QByteArray tiffHeader(int width, int height, int depth, bool bigEndian, std::int64_t directoryAt = 8)
{
    const auto w16 = [bigEndian](QByteArray& b, int v) { bigEndian ? be16(b, v) : le16(b, v); };
    const auto w32 = [bigEndian](QByteArray& b, std::int64_t v) { bigEndian ? be32(b, v) : le32(b, v); };
    QByteArray b(bigEndian ? "MM" : "II");
    w16(b, 42);
    w32(b, directoryAt);
    w16(b, 3);
    for (const auto& [tag, value] : {std::pair{256, width}, std::pair{257, height}, std::pair{258, depth}}) {
        w16(b, tag);
        w16(b, 3);
        w32(b, 1);
        w16(b, value);
        w16(b, 0);
    }
    w32(b, 0);
    return b;
}

} // namespace PictureFiles
