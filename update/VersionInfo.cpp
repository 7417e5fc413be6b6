/*
 * Finds version data by searching a file's raw bytes for known keys instead of parsing its
 * structure. The path functions load the whole file and pass it to the byte functions, which keep
 * no state; a file that cannot be opened becomes an empty array and so ends as an empty name or no
 * version. Both searches try the UTF-16LE layout first and the single-byte one second.
 */
#include "update/VersionInfo.h"

#include "update/VersionBlock.h"

#include <QFile>

namespace {

// The type word 1 of a text entry followed by its key in UTF-16LE, without
// the key's last zero byte.
QByteArray keyPattern(const char* key)
{
    QByteArray p(1, '\x01');
    for (const char* c = key; *c; ++c) {
        p.append('\0');
        p.append(*c);
    }
    return p;
}

QByteArray utf16(const char* key)
{
    QByteArray p;
    for (const char* c = key; *c; ++c) {
        p.append(*c);
        p.append('\0');
    }
    return p;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The caller guarantees that at + 3 lies inside the array. The quint8 casts keep bytes from 0x80
// up from being sign-extended; 04 03 02 01 gives 0x01020304.
quint32 dwordAt(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

quint16 wordAt(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

} // namespace

namespace VersionInfo {

QString ReadProductName(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    return productNameIn(readAll(path));
}

QString productNameIn(const QByteArray& bytes)
{
    qsizetype value = -1;
    const qsizetype sfi = bytes.indexOf(keyPattern("StringFileInfo"));
    if (sfi >= 0) {
        const qsizetype at = bytes.indexOf(keyPattern("ProductName"), sfi);
        // The 26 bytes are the type word (2), eleven UTF-16 characters (22) and the key's zero
        // word (2). Alignment zeros may follow; they are dropped with the others below.
        if (at >= 0)
            value = at + 26;
    } else {
        // The single-byte layout of 16-bit files.
        const qsizetype plain = bytes.indexOf("StringFileInfo");
        const qsizetype at = bytes.indexOf("ProductName", plain >= 0 ? plain : 0);
        if (at >= 0)
            value = at + 12;
    }
    if (value < 0 || value > bytes.size())
        return {};
    // In UTF-16LE the last character's zero high byte and the zero terminator make the three
    // zeros: 41 00 42 00 00 00 ends after 42.
    qsizetype end = bytes.indexOf(QByteArray(3, '\0'), value);
    if (end < 0)
        end = bytes.size();
    QByteArray taken = bytes.mid(value, end - value);
    if (taken.contains("ProductVersion")) {
        // The next entry's key follows a shorter value directly.
        const qsizetype last = qMin(bytes.size(), value + 1 + 255);
        qsizetype stop = value;
        while (stop < last && quint8(bytes[stop]) >= 32)
            ++stop;
        taken = bytes.mid(value, stop - value);
    }
    taken.replace('\0', QByteArray());
    return QString::fromLatin1(taken);
}

qsizetype fixedInfoOffset(const QByteArray& bytes)
{
    // The signature is searched only inside the block that begins with the key
    // VS_VERSION_INFO: machine code elsewhere may hold the same constant.
    qsizetype block = -1;
    qsizetype from = -1;
    const qsizetype wide = bytes.indexOf(utf16("VS_VERSION_INFO") + QByteArray(2, '\0'));
    // Three words stand before the key, the first being the block's length; the single-byte layout
    // has only two, hence the 4 below.
    if (wide >= 6) {
        block = wide - 6;
        from = wide;
    } else {
        const qsizetype narrow = bytes.indexOf(QByteArray("VS_VERSION_INFO") + '\0');
        if (narrow >= 4) {
            block = narrow - 4;
            from = narrow;
        }
    }
    if (block < 0)
        return -1;
    const qsizetype end = qMin(bytes.size(), block + wordAt(bytes, block));
    QByteArray signature(4, '\0');
    for (int i = 0; i < 4; ++i)
        signature[i] = char((VersionBlock::FixedSignature >> (8 * i)) & 0xFF);
    const qsizetype at = bytes.indexOf(signature, from);
    // The 16 bytes reach from the signature through the second version word, so fileVersionIn()
    // can read at + 8 and at + 12 without checks of its own.
    if (at < 0 || at + 16 > end)
        return -1;
    return at;
}

std::optional<FileVersion> fileVersionIn(const QByteArray& bytes)
{
    const qsizetype at = fixedInfoOffset(bytes);
    if (at < 0)
        return std::nullopt;
    const quint32 ms = dwordAt(bytes, at + 8);
    const quint32 ls = dwordAt(bytes, at + 12);
    // Each word holds two fields, the high half first: ms 0x00020005 and ls 0x00010003 give
    // 2.5.1.3.
    return FileVersion{int(ms >> 16), int(ms & 0xFFFF), int(ls >> 16), int(ls & 0xFFFF)};
}

std::optional<FileVersion> readFileVersion(const QString& path)
{
    return fileVersionIn(readAll(path));
}

} // namespace VersionInfo
