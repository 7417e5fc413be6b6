#include "pictures/ImageInfo.h"

#include "pictures/SkinSlots.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace PictureFiles;

namespace {

struct Row
{
    const char* what;
    QByteArray bytes;
    const char* fileName;
    int type, width, height, depth;
    bool skin;
};

// A GIF saved under a slot's name.
QByteArray gifNamed()
{
    return plainGif(200, 200);
}

} // namespace

TEST(ImageInfoTest, ReadsTypeSizeAndDepthAndTellsSkins)
{
    const Row rows[] = {
        {"BMP 136 x 136", bmp(136, 136), "a.bmp", ImageInfo::Bmp, 136, 136, 24, true},
        {"BMP 137 x 136", bmp(137, 136), "a.bmp", ImageInfo::Bmp, 137, 136, 24, false},
        {"top-down BMP", bmp(136, -136), "a.bmp", ImageInfo::Bmp, 136, -136, 24, false},
        {"GIF 200 x 200", plainGif(200, 200), "a.gif", ImageInfo::Gif, 200, 200, 1, true},
        {"GIF named .bmp", gifNamed(), "wallpaper3.bmp", ImageInfo::Gif, 200, 200, 1, true},
        {"PNG", pngHeader(136, 136, 8, 6), "a.png", ImageInfo::Png, 136, 136, 32, false},
        {"PNG, palette", pngHeader(20, 10, 4, 3), "a.png", ImageInfo::Png, 20, 10, 8, false},
        {"PNG, unknown colour type", pngHeader(20, 10, 8, 5), "a.png", 0, 0, 0, 0, false},
        {"PNG, depth beyond 8 bits", pngHeader(20, 10, 255, 6), "a.png", 0, 0, 0, 0, false},
        {"JPEG", jpegHeader(300, 200, 3, 10), "a.jpg", ImageInfo::Jpeg, 300, 200, 24, true},
        // The frame header is whole, but its marker lies in the last 10 bytes.
        {"JPEG, frame marker in the last 10 bytes", jpegHeader(136, 136, 3, 0), "a.jpg", 0, 0, 0, 0, false},
        {"JPEG, one byte more", jpegHeader(136, 136, 3, 1), "a.jpg", ImageInfo::Jpeg, 136, 136, 24, true},
        {"JPEG, 40 components", jpegHeader(10, 10, 40, 200), "a.jpg", 0, 0, 0, 0, false},
        {"PCX", pcxHeader(64, 32, 8, 3), "a.pcx", ImageInfo::Pcx, 64, 32, 24, false},
        {"PCX, depth beyond 8 bits", pcxHeader(64, 32, 8, 40), "a.pcx", 0, 0, 0, 0, false},
        {"TIFF little-endian", tiffHeader(50, 40, 8, false), "a.tif", ImageInfo::Tiff, 50, 40, 8, false},
        {"TIFF big-endian", tiffHeader(50, 40, 1, true), "a.tif", ImageInfo::Tiff, 50, 40, 1, false},
        {"TIFF, samples at an offset", tiffHeader(50, 40, 300, false), "a.tif", 0, 0, 0, 0, false},
        {"TIFF, directory outside", tiffHeader(50, 40, 8, false, 4000), "a.tif", 0, 0, 0, 0, false},
        {"TIFF, negative directory", tiffHeader(50, 40, 8, true, -8), "a.tif", 0, 0, 0, 0, false},
        {"text", QByteArray("just some text, no picture at all"), "a.bmp", 0, 0, 0, 0, false},
        {"empty", QByteArray(), "a.bmp", 0, 0, 0, 0, false},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = dir.file(row.fileName);
        ASSERT_TRUE(TempDir::write(path, row.bytes));
        ImageInfo info;
        info.ReadImageInfo(path);
        EXPECT_EQ(info.ImageType(), row.type);
        EXPECT_EQ(info.Width(), row.width);
        EXPECT_EQ(info.Height(), row.height);
        EXPECT_EQ(info.Depth(), row.depth);
        EXPECT_EQ(info.FileSize(), row.bytes.size());
        EXPECT_EQ(SkinSlots::IsSkinPicture(path), row.skin);
    }
    EXPECT_FALSE(SkinSlots::IsSkinPicture(dir.file("missing.bmp")));
    EXPECT_FALSE(SkinSlots::IsSkinPicture(dir.path())); // a folder
}

// Every header cut short before its last field is not recognised, and the
// first length that holds it is.
TEST(ImageInfoTest, AHeaderCutShortAtAnyOffsetIsNotRecognised)
{
    struct Cut
    {
        const char* what;
        QByteArray bytes;
        qsizetype needed; // the shortest length that is recognised
    };
    const Cut cuts[] = {
        {"BMP", bmp(136, 136), 29},
        {"GIF", plainGif(10, 10), 11},
        {"PNG", pngHeader(136, 136, 8, 2), 26},
        {"PCX", pcxHeader(8, 8, 8, 1), 66},
        // the last entry's value ends 10 bytes into its 12
        {"TIFF", tiffHeader(5, 5, 8, false), 8 + 2 + 2 * 12 + 10},
        {"TIFF big-endian", tiffHeader(5, 5, 8, true), 8 + 2 + 2 * 12 + 10},
        // the frame header's last byte is at +9, and the walk stops 10 bytes before the end
        {"JPEG", jpegHeader(136, 136, 3, 40), jpegFrameAt() + 11},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        for (qsizetype n = 0; n < cut.needed; ++n) {
            ImageInfo info;
            info.parse(QByteArrayView(cut.bytes).first(n));
            ASSERT_EQ(info.ImageType(), 0) << "length " << n;
            EXPECT_EQ(info.Width() | info.Height() | info.Depth(), 0);
        }
        ImageInfo info;
        info.parse(QByteArrayView(cut.bytes).first(cut.needed));
        EXPECT_NE(info.ImageType(), 0);
    }
}

TEST(ImageInfoTest, AJpegSegmentLengthNeverWalksBackwards)
{
    // 0xFFFE read as a signed word would step back by one and loop for ever;
    // as a length it jumps beyond the end.
    QByteArray looping = jpegHeader(136, 136, 3, 40);
    looping[4] = char(0xFF);
    looping[5] = char(0xFE);
    ImageInfo info;
    info.parse(looping);
    EXPECT_EQ(info.ImageType(), 0);
    // A length of 0 still moves on by one byte and finds the frame.
    QByteArray zero = jpegHeader(136, 136, 3, 40);
    zero[4] = 0;
    zero[5] = 0;
    info.parse(zero);
    EXPECT_EQ(info.ImageType(), ImageInfo::Jpeg);
}

TEST(ImageInfoTest, AFileAbove256MiBIsNotRead)
{
    TempDir dir;
    const QString path = dir.file("huge.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmp(136, 136).left(54));
        ASSERT_TRUE(f.resize(ImageInfo::MaxFileSize + 1)); // sparse: no disk space used
    }
    ImageInfo info;
    info.ReadImageInfo(path);
    EXPECT_EQ(info.ImageType(), 0);
    EXPECT_FALSE(SkinSlots::IsSkinPicture(path));
}
