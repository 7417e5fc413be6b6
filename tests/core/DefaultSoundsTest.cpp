/*
 * Checks the built-in sounds as raw WAV bytes and checks how they are installed on disk. The
 * helpers decode little-endian numbers straight from the byte array; the first test uses them to
 * walk the 44-byte header and then the samples behind it. The second test installs into a folder
 * that does not exist yet, then into one where both sound names are already taken.
 */
#include "core/DefaultSounds.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

quint16 u16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Samples start behind the 44-byte header and take two bytes each, so sample 3 is read at byte 50.
// The raw pointer read checks no range, so i must stay below (size - 44) / 2.
qint16 sample(const QByteArray& wav, qsizetype i)
{
    return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i);
}

} // namespace

// QSoundEffect plays 16-bit PCM only; each sound must be heard, and must not click.
TEST(DefaultSounds, AreShortAudible16BitPcmWaves)
{
    struct Case
    {
        const char* name;
        QByteArray wav;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{"end of work", DefaultSounds::endOfWork(), 1.0, 4.0},
                          {"alarm", DefaultSounds::alarm(), 0.8, 4.0},
                          {"bell", DefaultSounds::bell(), 0.05, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray& w = c.wav;
        ASSERT_GE(w.size(), 44);
        EXPECT_EQ(w.left(4), "RIFF");
        // The RIFF size counts only what follows it, which leaves out the 4-byte tag and the
        // field's own 4 bytes.
        EXPECT_EQ(u32(w, 4), quint32(w.size() - 8));
        EXPECT_EQ(w.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(w, 16), 16u);
        EXPECT_EQ(u16(w, 20), 1); // PCM
        EXPECT_EQ(u16(w, 22), 1); // mono
        EXPECT_EQ(u32(w, 24), quint32(DefaultSounds::SampleRate));
        EXPECT_EQ(u32(w, 28), quint32(DefaultSounds::SampleRate * 2));
        EXPECT_EQ(u16(w, 32), 2);
        EXPECT_EQ(u16(w, 34), 16);
        EXPECT_EQ(w.mid(36, 4), "data");
        ASSERT_EQ(u32(w, 40), quint32(w.size() - 44));

        const qsizetype n = (w.size() - 44) / 2;
        const double seconds = double(n) / DefaultSounds::SampleRate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        int peak = 0;
        for (qsizetype i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(int(sample(w, i))));
        // Integer division makes the bounds 9830 and 29490, so the loudest sample must lie from
        // 9831 to 29489.
        EXPECT_GT(peak, 32767 * 3 / 10);
        EXPECT_LT(peak, 32767 * 9 / 10); // headroom, never clipped
        EXPECT_LT(std::abs(int(sample(w, 0))), 100);
        EXPECT_LT(std::abs(int(sample(w, n - 1))), 100);
    }
    EXPECT_NE(DefaultSounds::endOfWork(), DefaultSounds::alarm());
}

TEST(DefaultSounds, InstallLeavesTheUsersOwnFiles)
{
    TempDir dir;
    const QString data = dir.file("new/kalotrix");
    ASSERT_TRUE(DefaultSounds::installIfMissing(data)); // the folder is made
    EXPECT_EQ(TempDir::read(data + "/feierabend.wav"), DefaultSounds::endOfWork());
    EXPECT_EQ(TempDir::read(data + "/wecker.wav"), DefaultSounds::alarm());

    const QString own = dir.path();
    ASSERT_TRUE(TempDir::write(own + "/feierabend.wav", "mine"));
    // QFile::exists follows links and reports false for this one, yet the name is taken. Writing
    // through the link would create gone.wav, which the last check rules out.
    ASSERT_TRUE(QFile::link(own + "/gone.wav", own + "/wecker.wav")); // a link to a file not there yet
    EXPECT_TRUE(DefaultSounds::installIfMissing(own));
    EXPECT_EQ(TempDir::read(own + "/feierabend.wav"), "mine");
    EXPECT_TRUE(QFileInfo(own + "/wecker.wav").isSymLink());
    EXPECT_FALSE(QFile::exists(own + "/gone.wav"));
}
