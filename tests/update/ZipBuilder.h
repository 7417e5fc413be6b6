/*
 * Assembles a zip archive in memory from entries whose header fields the caller may choose freely.
 * add() fills in true size and checksum, addRaw() takes an entry as it stands, and both return the
 * builder so calls can be chained. bytes() then writes the local records, the central directory
 * and the end record in one pass over the entries. No field is checked against the data.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <zlib.h>

// Writes zip archives byte by byte, so that tests can say anything a hostile
// archive may say: any name, any declared size, any file type.
class ZipBuilder
{
public:
    struct Entry
    {
        QByteArray name;
        QByteArray data;  // as stored (deflated when `deflated`)
        quint32 size = 0; // the declared uncompressed size
        quint32 crc = 0;
        bool deflated = false;
        quint32 unixMode = 0100644; // type and permission bits
    };

    // A stored entry of `content`, declared honestly.
    ZipBuilder& add(const QByteArray& name, const QByteArray& content, quint32 unixMode = 0100644)
    {
        m_entries.append({name, content, quint32(content.size()), crc(content), false, unixMode});
        return *this;
    }
    ZipBuilder& addRaw(const Entry& e)
    {
        m_entries.append(e);
        return *this;
    }

    static quint32 crc(const QByteArray& b)
    {
        return quint32(::crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
    }
    // A raw deflate stream of `size` zero bytes.
    static QByteArray deflatedZeros(qint64 size)
    {
        z_stream z{};
        // The negative window size gives raw deflate data without zlib's header and trailer, as a
        // zip entry needs it.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        QByteArray in(1 << 20, '\0');
        QByteArray out;
        char buf[1 << 16];
        // `size` counts the bytes not yet handed to zlib, in portions of at most 1 MiB. For 8 MiB
        // the eighth portion brings it to 0, and from then on Z_FINISH is passed.
        while (size > 0 || z.avail_in > 0) {
            if (z.avail_in == 0) {
                const qint64 n = qMin<qint64>(size, in.size());
                z.next_in = reinterpret_cast<Bytef*>(in.data());
                z.avail_in = uInt(n);
                size -= n;
            }
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, size > 0 ? Z_NO_FLUSH : Z_FINISH);
            out.append(buf, int(sizeof buf - z.avail_out));
            if (size == 0 && z.avail_in == 0)
                break;
        }
        int rc;
        // Drains what did not fit into `buf` before the input ran out. It also handles a `size` of
        // 0, for which the loop above does not run and an empty stream results.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            rc = deflate(&z, Z_FINISH);
            out.append(buf, int(sizeof buf - z.avail_out));
        } while (rc != Z_STREAM_END);
        deflateEnd(&z);
        return out;
    }

    QByteArray bytes() const
    {
        QByteArray out;
        QByteArray central;
        for (const Entry& e : m_entries) {
            // Taken before the record is appended, so the central directory points at the record's
            // first byte.
            const quint32 offset = quint32(out.size());
            // The stored length comes from the data, but the uncompressed size and the checksum
            // are the declared ones and may be false.
            out += le32(0x04034b50) + le16(20) + le16(0) + le16(e.deflated ? 8 : 0) + le16(0) + le16(0x21) +
                   le32(e.crc) + le32(quint32(e.data.size())) + le32(e.size) + le16(quint16(e.name.size())) +
                   le16(0) + e.name + e.data;
            // Repeats the declared values of the local record. The file type and permissions stand
            // only here, in the upper 16 bits of the external attributes.
            central += le32(0x02014b50) + le16(0x0314) + le16(20) + le16(0) + le16(e.deflated ? 8 : 0) +
                       le16(0) + le16(0x21) + le32(e.crc) + le32(quint32(e.data.size())) + le32(e.size) +
                       le16(quint16(e.name.size())) + le16(0) + le16(0) + le16(0) + le16(0) +
                       le32(e.unixMode << 16) + le32(offset) + e.name;
        }
        // The directory starts right after the last local record. The entry count is written as 16
        // bits, so more than 65535 entries would wrap.
        const quint32 cdOffset = quint32(out.size());
        out += central;
        out += le32(0x06054b50) + le16(0) + le16(0) + le16(quint16(m_entries.size())) +
               le16(quint16(m_entries.size())) + le32(quint32(central.size())) + le32(cdOffset) + le16(0);
        return out;
    }

private:
    static QByteArray le16(quint16 v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        return QByteArray(b, 2);
    }
    // Low half first: 0x04034b50 becomes the bytes 50 4b 03 04, which begin with "PK".
    static QByteArray le32(quint32 v) { return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16)); }

    QList<Entry> m_entries;
};
