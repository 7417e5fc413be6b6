#pragma once

#include <QColor>
#include <QString>

// Puts a picture at its destination as a BMP file: a BMP is copied, a GIF or
// JPEG is decoded and written as a BMP of its own pixel size, with transparent
// areas in the given background colour (the desktop's button colour). The
// converted picture goes through "pic.tmp" in the data folder; the destination
// is replaced in one step, so it never holds half a picture.
class PictureConverter
{
public:
    static QString tempName() { return QStringLiteral("pic.tmp"); }

    PictureConverter(QString dataDir, QColor background);

    // True when the destination has been written.
    bool ConvertAndCopyPicture(const QString& source, const QString& destination) const;

private:
    bool moveInto(const QByteArray& bmp, const QString& destination) const;

    QString m_dataDir;
    QColor m_background;
};
