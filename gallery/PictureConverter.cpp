/*
 * Writes a picture to a destination as a BMP. A file whose header reads as a BMP is copied byte
 * for byte; anything else is decoded, flattened onto the background colour and encoded in memory,
 * then handed to moveInto, which swaps it into place through a temporary file. Failures come back
 * as false.
 */
#include "gallery/PictureConverter.h"

#include "pictures/ImageInfo.h"
#include "platform/AppPaths.h"
#include "timelog/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <unistd.h>

PictureConverter::PictureConverter(QString dataDir, QColor background)
    : m_dataDir(std::move(dataDir)), m_background(background)
{
}

bool PictureConverter::ConvertAndCopyPicture(const QString& source, const QString& destination) const
{
    // Checked before anything is read, because both branches below load the whole picture into
    // memory.
    const QFileInfo info(source);
    if (!info.isFile() || info.size() > ImageInfo::MaxFileSize)
        return false;
    ImageInfo header;
    header.ReadImageInfo(source);
    // The header decides, not the file name. A BMP skips decoding, so its bytes and colour depth
    // stay unchanged.
    if (header.ImageType() == ImageInfo::Bmp) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        return file.error() == QFileDevice::NoError && AtomicFile::write(destination, bytes);
    }
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true); // a GIF named .bmp is still a GIF
    QImage picture = reader.read();
    if (picture.isNull())
        return false;
    // Transparent areas take the background colour, as on a button.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(m_background);
    {
        // The inner block ends the painter before the image it paints on is converted and saved.
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!flat.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return false;
    return moveInto(bmp, destination);
}

bool PictureConverter::moveInto(const QByteArray& bmp, const QString& destination) const
{
    // Checked before the temporary file is written, so a refusal leaves nothing to clean up.
    const QString target = AtomicFile::target(destination);
    if (!AtomicFile::replaceable(target))
        return false;
    const QString temp = AppPaths::join(m_dataDir, tempName());
    if (!AtomicFile::write(temp, bmp))
        return false;
    // Named variables, because the pointers passed to rename and unlink must stay valid across the
    // calls.
    const QByteArray from = QFile::encodeName(temp), to = QFile::encodeName(target);
    bool ok = ::rename(from.constData(), to.constData()) == 0;
    // Another file system: the picture is written beside the destination instead.
    if (!ok && errno == EXDEV)
        ok = AtomicFile::write(target, bmp);
    ::unlink(from.constData());
    // The new name is an entry of the folder, so the folder is synced too. A failure here does not
    // change the result, as the picture is already in place.
    if (ok) {
        const int fd = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return ok;
}
