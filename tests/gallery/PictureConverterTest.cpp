/*
 * Runs ConvertAndCopyPicture on real files in two temporary folders, one holding the source
 * pictures and one serving as the data folder, then reads back what lies in the numbered slot. The
 * result is judged by its bytes, its parsed header or its decoded pixels. IsSkinPicture is asked
 * separately, because a conversion can succeed and still leave a picture that does not count as a
 * skin in the slot.
 */
#include "gallery/PictureConverter.h"

#include "gallery/ExampleSkins.h"
#include "pictures/ImageInfo.h"
#include "pictures/SkinSlots.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>

using namespace PictureFiles;

namespace {

// Differs from both palette colours of the transparent GIF below, so a pixel of this colour can
// only come from the filling.
const QColor ButtonFace(212, 208, 200);

class PictureConverterTest : public ::testing::Test
{
protected:
    QString slot(int i) const { return SkinSlots::path(dir.path(), i); }
    bool convert(const QString& from, const QString& to) const
    {
        return PictureConverter(dir.path(), ButtonFace).ConvertAndCopyPicture(from, to);
    }
    QString put(const QString& name, const QByteArray& bytes) const
    {
        const QString path = source.file(name);
        // EXPECT, because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(TempDir::write(path, bytes));
        return path;
    }

    TempDir dir;    // the data folder
    TempDir source; // where the user's pictures lie
};

} // namespace

TEST_F(PictureConverterTest, ABmpIsCopiedAsItIs)
{
    const QByteArray bytes = bmp(136, 136);
    ASSERT_TRUE(convert(put("a.bmp", bytes), slot(1)));
    EXPECT_EQ(TempDir::read(slot(1)), bytes);
    EXPECT_TRUE(SkinSlots::IsSkinPicture(slot(1)));
}

TEST_F(PictureConverterTest, AGifBecomesABmpOfItsOwnSize)
{
    // Any size passes the first test; in the slot only 136 x 136 counts.
    const QString big = put("big.gif", plainGif(200, 200));
    EXPECT_TRUE(SkinSlots::IsSkinPicture(big));
    ASSERT_TRUE(convert(big, slot(2)));
    ImageInfo info;
    info.ReadImageInfo(slot(2));
    EXPECT_EQ(info.ImageType(), ImageInfo::Bmp);
    EXPECT_EQ(info.Width(), 200);
    EXPECT_FALSE(SkinSlots::IsSkinPicture(slot(2)));

    ASSERT_TRUE(convert(put("fits.gif", plainGif(136, 136)), slot(3)));
    EXPECT_TRUE(SkinSlots::IsSkinPicture(slot(3)));
    // A GIF keeps its palette colours exactly, so the pixel can be compared without a tolerance.
    EXPECT_EQ(QImage(slot(3)).pixelColor(70, 70), QColor(200, 30, 30));
    // The working file must not stay behind in the data folder after a success.
    EXPECT_FALSE(QFile::exists(dir.file(PictureConverter::tempName())));
}

TEST_F(PictureConverterTest, TransparentGifAreasTakeTheButtonColour)
{
    // Two pixels with the palette indices 0 and 1. Index 1 is the transparent one, so its black
    // must not appear in the result.
    const QString gif =
        put("clear.gif", PictureFiles::gif(2, 1, {qRgb(255, 0, 0), qRgb(0, 0, 0)}, {0, 1}, 1));
    ASSERT_TRUE(convert(gif, slot(4)));
    const QImage out(slot(4));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(1, 0), ButtonFace);
}

TEST_F(PictureConverterTest, AFailedConversionLeavesTheSlotAsItWas)
{
    const QByteArray before = bmp(136, 136);
    ASSERT_TRUE(TempDir::write(slot(5), before));
    // A JPEG header whose picture data is missing: recognised, but no decoder reads it.
    const QString broken = put("kaputt.jpg", jpegHeader(136, 136, 3, 64));
    EXPECT_TRUE(SkinSlots::IsSkinPicture(broken));
    EXPECT_FALSE(convert(broken, slot(5)));
    EXPECT_FALSE(convert(source.file("missing.gif"), slot(5)));
    EXPECT_EQ(TempDir::read(slot(5)), before);
    // The slot is the only file left, so neither failure leaves a working file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{SkinSlots::fileName(5)});
}

TEST_F(PictureConverterTest, AJpegNamedLikeASlotIsConvertedByItsContent)
{
    QImage picture(136, 136, QImage::Format_RGB32);
    picture.fill(QColor(20, 60, 120));
    const QString path = source.file("wallpaper7.bmp");
    // The explicit format overrides the suffix: the file is a JPEG in spite of its name.
    ASSERT_TRUE(picture.save(path, "JPEG"));
    ASSERT_TRUE(convert(path, slot(7)));
    EXPECT_TRUE(SkinSlots::IsSkinPicture(slot(7)));
    ImageInfo info;
    info.ReadImageInfo(slot(7));
    // IsSkinPicture can accept a JPEG as well, so only the type shows that the file was converted
    // and not just copied.
    EXPECT_EQ(info.ImageType(), ImageInfo::Bmp);
}

TEST_F(PictureConverterTest, EveryExampleSkinFillsASlot)
{
    const QStringList names = ExampleSkins::names();
    ASSERT_GE(names.size(), 4);
    // Example i goes to slot i + 1, so more examples than slots would run past the last slot.
    ASSERT_LE(names.size(), SkinSlots::Count);
    // A file of the user's under an example's name stays.
    ASSERT_TRUE(QDir(dir.path()).mkpath(ExampleSkins::folderName()));
    const QString own = dir.file(ExampleSkins::folderName() + "/" + names[0]);
    ASSERT_TRUE(TempDir::write(own, "the user's own"));
    EXPECT_TRUE(ExampleSkins::installIfMissing(dir.path()));
    EXPECT_EQ(TempDir::read(own), "the user's own");
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // The user's text file occupies the first name, so that example comes from the resources.
        // The others are read from where installIfMissing() put them.
        const QString example = i == 0 ? ExampleSkins::resourcePath(names[i])
                                       : dir.file(ExampleSkins::folderName() + "/" + names[i]);
        EXPECT_TRUE(SkinSlots::IsSkinPicture(example));
        ASSERT_TRUE(convert(example, slot(i + 1)));
        EXPECT_TRUE(SkinSlots::IsSkinPicture(slot(i + 1)));
    }
}
