/*
 * Identifies a picture from its leading bytes and takes size and depth from fixed header
 * positions, or from a walk through the directory of a TIFF or the segments of a JPEG.
 * ReadImageInfo loads the file and passes it to parse, which picks one reader by signature. If
 * that reader fails or no signature fits, the JPEG scan gets a turn. All readers go through Bytes,
 * where a position outside the data yields nothing, so offsets found in the file need no checks of
 * their own.
 */
#include "pictures/ImageInfo.h"

#include <optional>
#include <QFile>
#include <QFileInfo>

namespace {

// Bounds-checked reads in 64-bit positions; nothing when any byte lies beyond the end.
class Bytes
{
public:
    explicit Bytes(QByteArrayView d) : m_d(d) {}

    qint64 size() const { return m_d.size(); }
    std::optional<int> byte(qint64 pos) const
    {
        if (pos < 0 || pos >= size())
            return std::nullopt;
        return int(static_cast<std::uint8_t>(m_d[pos]));
    }
    // Signed 16-bit words and 32-bit double words, in either byte order.
    std::optional<int> word(qint64 pos, bool bigEndian) const
    {
        const auto v = unsignedWord(pos, bigEndian);
        if (!v)
            return std::nullopt;
        // Values from 32768 up turn negative: the little-endian bytes 0x78 0xFF read as -136.
        return int(static_cast<std::int16_t>(*v));
    }
    std::optional<std::uint16_t> unsignedWord(qint64 pos, bool bigEndian) const
    {
        const auto a = byte(pos), b = byte(pos + 1);
        if (!a || !b)
            return std::nullopt;
        return std::uint16_t(bigEndian ? (*a << 8 | *b) : (*b << 8 | *a));
    }
    std::optional<std::int32_t> dword(qint64 pos, bool bigEndian) const
    {
        // The names follow the position in the file: in big-endian data the word read first is the
        // upper half. Widening before the shift keeps the top bit out of a signed int.
        const auto lo = unsignedWord(pos, bigEndian), hi = unsignedWord(pos + 2, bigEndian);
        if (!lo || !hi)
            return std::nullopt;
        const std::uint32_t v =
            bigEndian ? (std::uint32_t(*lo) << 16 | *hi) : (std::uint32_t(*hi) << 16 | *lo);
        return static_cast<std::int32_t>(v);
    }
    // A negative entry accepts whatever stands at its position; the others need a byte that exists
    // and is equal.
    bool startsWith(std::initializer_list<int> sig) const
    {
        qint64 i = 0;
        for (int expected : sig) {
            const auto b = byte(i++);
            if (expected >= 0 && (!b || *b != expected))
                return false;
        }
        return true;
    }

private:
    // A view only, so the data must outlive this object.
    QByteArrayView m_d;
};

constexpr int AnyByte = -1;

} // namespace

// The file size is left alone, so it stays known for data that is not recognised.
void ImageInfo::reset()
{
    m_width = 0;
    m_height = 0;
    m_depth = 0;
    m_type = Unknown;
}

bool ImageInfo::setDepth(qint64 depth)
{
    // The 64-bit parameter lets products and file values arrive whole, so 256 is refused instead
    // of wrapping to 0.
    if (depth < 0 || depth > 255)
        return false;
    m_depth = std::uint8_t(depth);
    return true;
}

void ImageInfo::ReadImageInfo(const QString& fileName)
{
    reset();
    m_fileSize = 0;
    QFile file(fileName);
    const qint64 size = QFileInfo(fileName).size();
    if (size > MaxFileSize || !file.open(QIODevice::ReadOnly))
        return;
    // One byte more than the limit is requested, so a file that has grown past it shows up as too
    // large.
    const QByteArray data = file.read(MaxFileSize + 1);
    if (data.size() > MaxFileSize)
        return; // grew while being read
    parse(data);
}

void ImageInfo::parse(QByteArrayView data)
{
    reset();
    m_fileSize = std::int32_t(std::min<qint64>(data.size(), MaxFileSize));
    if (data.size() > MaxFileSize)
        return;
    const Bytes d(data);
    // The signatures differ in their first byte, so at most one test applies.
    bool ok = false;
    if (d.startsWith({137, 80, 78}))
        ok = readPng(data);
    else if (d.startsWith({71, 73, 70}))
        ok = readGif(data);
    else if (d.startsWith({66, 77}))
        ok = readBmp(data);
    else if (d.startsWith({10}))
        ok = readPcx(data);
    else if (d.startsWith({73, 73, 42}))
        ok = readTiff(data, false);
    else if (d.startsWith({77, 77, AnyByte, 42}))
        ok = readTiff(data, true);
    // A reader may have set the depth before it failed, so everything is cleared before the JPEG
    // scan.
    if (!ok)
        reset();
    if (m_type == Unknown && !scanJpeg(data))
        reset();
}

bool ImageInfo::readPng(QByteArrayView data)
{
    const Bytes d(data);
    const auto bitDepth = d.byte(24), colourType = d.byte(25);
    const auto w = d.word(18, true), h = d.word(22, true);
    if (!bitDepth || !colourType || !w || !h)
        return false;
    qint64 depth = 0;
    // The bit depth counts per channel, so it is multiplied by the channels: 8 bits with colour
    // type 6 give 32. Palette pictures count as 8 whatever their index width.
    switch (*colourType) {
    case 0:
        depth = *bitDepth;
        break;
    case 2:
        depth = qint64(*bitDepth) * 3;
        break;
    case 3:
        depth = 8;
        break;
    case 4:
        depth = qint64(*bitDepth) * 2;
        break;
    case 6:
        depth = qint64(*bitDepth) * 4;
        break;
    default:
        return false;
    }
    if (!setDepth(depth))
        return false;
    m_type = Png;
    m_width = *w; // the low halves of the 32-bit fields
    m_height = *h;
    return true;
}

bool ImageInfo::readGif(QByteArrayView data)
{
    const Bytes d(data);
    const auto w = d.word(6, false), h = d.word(8, false), flags = d.byte(10);
    if (!w || !h || !flags)
        return false;
    m_type = Gif;
    m_width = *w;
    m_height = *h;
    // The low three bits hold the depth less one: flags of 0xF7 give 7 + 1 = 8.
    m_depth = std::uint8_t((*flags & 7) + 1);
    return true;
}

bool ImageInfo::readBmp(QByteArrayView data)
{
    const Bytes d(data);
    // The low halves of the 32-bit fields: a top-down picture's height reads negative.
    const auto w = d.word(18, false), h = d.word(22, false), depth = d.byte(28);
    if (!w || !h || !depth)
        return false;
    m_type = Bmp;
    m_width = *w;
    m_height = *h;
    m_depth = std::uint8_t(*depth);
    return true;
}

bool ImageInfo::readPcx(QByteArrayView data)
{
    const Bytes d(data);
    const auto xmin = d.word(4, false), ymin = d.word(6, false), xmax = d.word(8, false),
               ymax = d.word(10, false);
    const auto bits = d.byte(3), planes = d.byte(65);
    if (!xmin || !ymin || !xmax || !ymax || !bits || !planes)
        return false;
    // Bits per plane times planes: 8 bits in 3 planes give 24.
    if (!setDepth(qint64(*bits) * *planes))
        return false;
    m_type = Pcx;
    // Both edges belong to the picture, hence the 1: from 0 to 639 is 640 pixels.
    m_width = *xmax - *xmin + 1;
    m_height = *ymax - *ymin + 1;
    return true;
}

bool ImageInfo::readTiff(QByteArrayView data, bool be)
{
    const Bytes d(data);
    const auto dir = d.dword(4, be);
    if (!dir)
        return false;
    const auto count = d.word(*dir, be); // an offset outside the file reads nothing
    if (!count)
        return false;
    qint64 width = 0, height = 0, depth = 0;
    for (qint64 j = 0; j < *count; ++j) {
        // Entries of 12 bytes follow the two-byte count: with the directory at 8, they start at
        // 10, 22, 34 and so on.
        const qint64 e = qint64(*dir) + 2 + 12 * j;
        const auto tag = d.word(e, be), type = d.word(e + 2, be);
        if (!tag || !type)
            return false;
        // An entry of another type counts as 0 instead of failing the file, since most tags do not
        // matter here. Only a value beyond the end of the data yields nothing.
        std::optional<qint64> value = 0;
        switch (*type) {
        case 1:
            value = d.byte(e + 8);
            break;
        case 3:
            value = d.word(e + 8, be);
            break;
        case 4:
            value = d.dword(e + 8, be);
            break;
        default:
            break;
        }
        if (!value)
            return false;
        if (*tag == 256)
            width = *value;
        else if (*tag == 257)
            height = *value;
        else if (*tag == 258)
            depth = *value;
    }
    // Several samples list their bits at an offset, which is no depth.
    if (!setDepth(depth))
        return false;
    // Also catches a directory that lacks one of the three tags, as their values start at 0.
    if (depth == 0 || width <= 0 || height <= 0)
        return false;
    m_type = Tiff;
    m_width = std::int32_t(width);
    m_height = std::int32_t(height);
    return true;
}

bool ImageInfo::scanJpeg(QByteArrayView data)
{
    const Bytes d(data);
    const qint64 limit = d.size() - 10; // the frame header needs the bytes up to i + 9
    qint64 i = 0;
    // The start marker is searched for from the beginning, so bytes in front of it do not matter.
    while (i < limit && !(d.byte(i) == 255 && d.byte(i + 1) == 216 && d.byte(i + 2) == 255))
        ++i;
    if (i >= limit)
        return false;
    // Steps over the two-byte start marker to the 255 that opens the first segment.
    i += 2;
    while (i < limit) {
        // Below the limit these bytes exist, so the values can be taken without a test.
        const int b0 = *d.byte(i), b1 = *d.byte(i + 1);
        qint64 next = i + 1;
        if (b0 == 255 && b1 != 255) {
            // The frame header stores the height before the width, then the number of components
            // at 8 bits each: 3 give a depth of 24.
            if (b1 >= 192 && b1 <= 195) {
                const auto h = d.word(i + 5, true), w = d.word(i + 7, true), components = d.byte(i + 9);
                if (!h || !w || !components || !setDepth(qint64(*components) * 8))
                    return false;
                m_type = Jpeg;
                m_height = *h;
                m_width = *w;
                return true;
            }
            // The segment's length is unsigned, so the walk only moves forward.
            next = i + 1 + *d.unsignedWord(i + 2, true);
        }
        if (next <= i)
            return false;
        i = next;
    }
    return false;
}
