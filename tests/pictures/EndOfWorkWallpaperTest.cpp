/*
 * Drives EndOfWorkWallpaper directly, with scripted answers to its question, a counted file
 * dialog, a converter that merely copies, and a desktop that can hold back its reply.
 * MnuDesktopWP() switches the feature on or off, and FeierabendOn() is the repeated call that gets
 * the picture onto the desktop. The tests steer both through the fixture's fields and read the
 * switch from state.DesktopWP, the progress of the attempt from state.DesktopWPState, and the
 * saved value from the settings. Where answerAtOnce is false, a test calls the pending callbacks
 * itself and so decides the order of events.
 */
#include "pictures/EndOfWorkWallpaper.h"

#include "core/MemorySettingsStore.h"
#include "core/PopUpService.h"
#include "core/WorkdayState.h"
#include "support/FakeMessages.h"
#include "support/FakeWallpaper.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

struct Notices : PopUpService
{
    // Checks the duration and the replace flag of each notice on arrival, so the tests need to
    // compare only the texts.
    void ShowPopUp(const QString& header, const QString& text, int seconds, bool replace) override
    {
        shown << header + " | " + text;
        EXPECT_EQ(seconds, 0);
        EXPECT_TRUE(replace);
    }
    QStringList shown;
};

class EndOfWorkWallpaperTest : public ::testing::Test
{
protected:
    EndOfWorkWallpaperTest()
        : wp({settings, state, notices, messages, wallpaper, dir.path(), [this] { return openAnswer(); },
              [this](const QString& from, const QString& to) {
                  // Recorded before the failure branch, so a failed attempt counts as a conversion
                  // too.
                  converted << from + " -> " + to;
                  if (!convertSucceeds)
                      return false;
                  // QFile::copy() does not overwrite an existing file, so the old target is
                  // removed first.
                  QFile::remove(to);
                  return QFile::copy(from, to);
              }})
    {
    }
    QString openAnswer()
    {
        ++dialogs;
        return chosen;
    }
    QString target() const { return dir.file("DesktopWP.bmp"); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            wp.FeierabendOn();
    }

    TempDir dir;
    MemorySettingsStore settings;
    WorkdayState state;
    Notices notices;
    FakeMessages messages;
    FakeWallpaper wallpaper;
    QString chosen;
    int dialogs = 0;
    bool convertSucceeds = true;
    QStringList converted;
    // Declared last, so the objects handed to it are constructed before it and destroyed after it.
    EndOfWorkWallpaper wp;
};

const QString Question = "Möchten Sie das bereits vorhandene Hintergrundbild verwenden?";
const QString Failure = "Das gewählte Hintergrundbild konnte nicht konfiguriert werden.";

} // namespace

TEST_F(EndOfWorkWallpaperTest, SwitchingOnWithAnExistingPicture)
{
    using A = MessageService::Answer;
    struct Case
    {
        const char* what;
        A answer;
        QString chosenName; // in the dialog; empty = cancelled
        bool on;
        QString saved; // DesktopWP afterwards; empty = not saved
        int dialogs;
        int conversions;
    };
    // The last two numbers are dialogs opened and conversions run. Choosing DesktopWP.bmp itself
    // gives 1 and 0: source and target are the same file, and the converter used here would delete
    // it before copying. Cancelling the question saves nothing, whereas cancelling the dialog
    // saves 0.
    const Case cases[] = {
        {"Yes: the picture there", A::Yes, "", true, "1", 0, 0},
        {"Cancel: nothing changes", A::Cancel, "", false, "", 0, 0},
        {"No, then a new picture", A::No, "neu.jpg", true, "1", 1, 1},
        {"No, then the picture itself", A::No, "DesktopWP.bmp", true, "1", 1, 0},
        {"No, then cancelling the dialog", A::No, "", false, "0", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh for each case, because a conversion replaces the target's content.
        ASSERT_TRUE(TempDir::write(target(), "old picture"));
        ASSERT_TRUE(TempDir::write(dir.file("neu.jpg"), "new picture"));
        settings.clear();
        // MnuDesktopWP() toggles, so without this the case after a successful one would switch the
        // feature off.
        state.DesktopWP = 0;
        dialogs = 0;
        converted.clear();
        messages.asked.clear();
        messages.answers = {c.answer};
        chosen = c.chosenName.isEmpty() ? QString() : dir.file(c.chosenName);
        wp.MnuDesktopWP();
        EXPECT_EQ(messages.asked, QStringList{Question});
        EXPECT_EQ(state.DesktopWP, c.on ? 1 : 0);
        EXPECT_EQ(settings.Get("DesktopWP"), c.saved);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(converted.size(), c.conversions);
        EXPECT_TRUE(messages.informed.isEmpty());
    }
}

TEST_F(EndOfWorkWallpaperTest, SwitchingOnWithoutAPictureAndOff)
{
    chosen = dir.file("bild.gif");
    ASSERT_TRUE(TempDir::write(chosen, "gif"));
    wp.MnuDesktopWP();
    EXPECT_TRUE(messages.asked.isEmpty()); // no picture there: no question
    EXPECT_EQ(converted, QStringList{chosen + " -> " + target()});
    EXPECT_EQ(state.DesktopWP, 1);
    EXPECT_EQ(settings.Get("DesktopWP"), "1");

    // Off: saved, and the desktop's own wallpaper goes back.
    wp.MnuDesktopWP();
    EXPECT_EQ(state.DesktopWP, 0);
    EXPECT_EQ(settings.Get("DesktopWP"), "0");
    EXPECT_EQ(wallpaper.restores, 1);
    EXPECT_TRUE(QFile::exists(target())); // stays for the next time
}

TEST_F(EndOfWorkWallpaperTest, APictureThatCannotBeConvertedLeavesTheFeatureOff)
{
    chosen = dir.file("kaputt.jpg");
    ASSERT_TRUE(TempDir::write(chosen, "x"));
    convertSucceeds = false;
    wp.MnuDesktopWP();
    EXPECT_EQ(messages.informed, QStringList{Failure});
    EXPECT_EQ(state.DesktopWP, 0);
    // Off is saved explicitly here, unlike after a cancelled question.
    EXPECT_EQ(settings.Get("DesktopWP"), "0");
}

TEST_F(EndOfWorkWallpaperTest, TheWallpaperIsSetOncePerRun)
{
    ASSERT_TRUE(TempDir::write(target(), "picture"));
    ticks(5); // off: nothing
    EXPECT_TRUE(wallpaper.shown.isEmpty());
    state.DesktopWP = 1;
    // From here the desktop's reply is held back until pendingShow is called, so the three ticks
    // fall into the time when the request is under way.
    wallpaper.answerAtOnce = false;
    ticks(3); // the desktop has not answered yet
    EXPECT_EQ(wallpaper.shown, QStringList{target()});
    // The state is 1 as soon as the picture has been requested, before the desktop has replied.
    EXPECT_EQ(state.DesktopWPState, 1);
    wallpaper.pendingShow(true);
    ticks(5);
    // Neither the late success nor the ticks after it lead to a second request.
    EXPECT_EQ(wallpaper.shown.size(), 1);
    EXPECT_TRUE(notices.shown.isEmpty());
}

TEST_F(EndOfWorkWallpaperTest, OffPutsTheOwnWallpaperBackAndOnAgainShowsThePicture)
{
    ASSERT_TRUE(TempDir::write(target(), "picture"));
    state.DesktopWP = 1;
    ticks(2);
    ASSERT_EQ(wallpaper.shown.size(), 1);

    wallpaper.answerAtOnce = false;
    wp.MnuDesktopWP(); // off
    EXPECT_EQ(wallpaper.restores, 1);
    messages.answers << MessageService::Answer::Yes; // the picture that is there
    wp.MnuDesktopWP(); // on again while the desktop still puts its own back
    ticks(2);
    // The restore is still running and could cover a picture shown now, so the ticks hold back.
    EXPECT_EQ(wallpaper.shown.size(), 1);
    wallpaper.pendingRestore(true);
    ticks(3);
    // Once the restore has finished, a tick shows the picture again: switching off and on allows a
    // second request within the same run.
    EXPECT_EQ(wallpaper.shown.size(), 2);
    EXPECT_EQ(state.DesktopWPState, 1);
}

TEST_F(EndOfWorkWallpaperTest, AMissingPictureGivesOneNotice)
{
    // No file is written to target(), so the picture is missing from the first tick on.
    state.DesktopWP = 1;
    ticks(10);
    ASSERT_EQ(notices.shown.size(), 1);
    EXPECT_EQ(
        notices.shown[0],
        "Hintergrundbild bei Feierabend | Das Desktop Hintergrundbild konnte nicht aktiviert werden. Bitte "
        "korrigieren Sie die Einstellungen unter 'Hintergrundbild bei Feierabend' oder deaktivieren Sie das "
        "Feature.");
    EXPECT_EQ(state.DesktopWPState, 2);
    // The missing file is noticed before the desktop is asked for anything.
    EXPECT_TRUE(wallpaper.shown.isEmpty());
}

TEST_F(EndOfWorkWallpaperTest, ADesktopThatCannotSetItGivesOneNotice)
{
    ASSERT_TRUE(TempDir::write(target(), "picture"));
    state.DesktopWP = 1;
    wallpaper.showSucceeds = false;
    ticks(10);
    // Ten ticks bring one attempt and one notice: a refusal is not tried again.
    EXPECT_EQ(wallpaper.shown.size(), 1);
    EXPECT_EQ(notices.shown.size(), 1);
    EXPECT_EQ(state.DesktopWPState, 2);
}

TEST_F(EndOfWorkWallpaperTest, TheEndOfWorkWaitsForTheRestoreAtStart)
{
    ASSERT_TRUE(TempDir::write(target(), "picture"));
    state.DesktopWP = 1;
    wallpaper.answerAtOnce = false;
    wp.restoreAtStart();
    // The restore has begun but not finished. A picture shown now could be replaced when it
    // completes.
    ticks(3);
    EXPECT_TRUE(wallpaper.shown.isEmpty());
    wallpaper.pendingRestore(true);
    // One tick is enough, so the three waiting ticks did not use up the attempt.
    ticks(1);
    EXPECT_EQ(wallpaper.shown.size(), 1);
}
