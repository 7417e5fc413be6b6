#pragma once

#include <cstdint>
#include <QByteArrayView>
#include <QString>

// Recognises a picture file by its header and reads its type, size and colour
// depth without decoding it. Every read is checked against the file's end; a
// file that is too short, too large or inconsistent counts as not recognised.
class ImageInfo
{
public:
    enum Type : std::int32_t
    {
        Unknown = 0,
        Gif = 1,
        Jpeg = 2,
        Png = 3,
        Bmp = 4,
        Pcx = 5,
        Tiff = 6
    };

    // Larger files are never read into memory.
    static constexpr qint64 MaxFileSize = 256LL * 1024 * 1024;

    // Reads the file and sets all properties; a missing or unreadable file is
    // not recognised.
    void ReadImageInfo(const QString& fileName);
    // The same on bytes already in memory.
    void parse(QByteArrayView data);

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    std::uint8_t Depth() const { return m_depth; }
    std::int32_t ImageType() const { return m_type; }
    std::int32_t FileSize() const { return m_fileSize; }

private:
    void reset();
    bool readPng(QByteArrayView d);
    bool readGif(QByteArrayView d);
    bool readBmp(QByteArrayView d);
    bool readPcx(QByteArrayView d);
    bool readTiff(QByteArrayView d, bool bigEndian);
    bool scanJpeg(QByteArrayView d);
    // Takes a depth only when it fits the 8-bit property.
    bool setDepth(qint64 depth);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint8_t m_depth = 0;
    std::int32_t m_type = Unknown;
    std::int32_t m_fileSize = 0;
};
