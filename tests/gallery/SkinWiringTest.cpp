/*
 * Starts a whole Kalotrix against a fake clock, settings in memory, fake messages and a fake
 * desktop wallpaper, and checks that saved settings, the gallery and the menu take effect in its
 * windows. fill() puts one-colour skins into slots, start() builds and loads the program, and
 * skinOf() reads the colour back from a window's palette. The settings and the data folder belong
 * to the fixture and outlive each program object, so a second start() in the same test acts like
 * the program's next run.
 */
#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "core/ClockTick.h"
#include "core/MemorySettingsStore.h"
#include "dialogs/FrmConfig.h"
#include "gallery/FrmSelect.h"
#include "gallery/SkinPreview.h"
#include "pictures/SkinSlots.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/FakeWallpaper.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace {

// One colour per slot, so a single pixel tells which skin a window shows.
const QColor Slot1Colour(200, 40, 40);
const QColor Slot3Colour(40, 160, 60);
const QColor Slot9Colour(30, 60, 200);

// The skins and the end-of-work wallpaper as the running program wires them.
class SkinWiringTest : public ::testing::Test
{
protected:
    SkinWiringTest() { settings.Save("FirstStart", "0"); }
    std::unique_ptr<Kalotrix> start()
    {
        Kalotrix::Options options{
            dir.path(), false, dir.file("kalotrix.lock"), "/usr/bin/kalotrix", dir.file("autostart"),
            &messages};
        options.wallpaper = &wallpaper;
        // Takes the place of the file dialog. It reads chosen when it is called, so a test can set
        // the path before it triggers the menu entry.
        options.openPicture = [this] { return chosen; };
        auto app = std::make_unique<Kalotrix>(clock, settings, options);
        EXPECT_TRUE(app->Load());
        return app;
    }
    void fill(int slot, const QColor& colour)
    {
        QImage skin(136, 136, QImage::Format_RGB32);
        skin.fill(colour);
        // A failed ASSERT leaves only fill(); the calling test goes on.
        ASSERT_TRUE(skin.save(SkinSlots::path(dir.path(), slot), "BMP"));
    }
    // The colour the window's background shows inside, or none without a skin.
    static QColor skinOf(const QWidget& w)
    {
        const QBrush brush = w.palette().brush(QPalette::Window);
        // The empty braces give an invalid QColor, which compares equal to the QColor() of the
        // cases without a skin.
        if (brush.style() != Qt::TexturePattern)
            return {};
        return brush.textureImage().isNull() ? brush.texture().toImage().pixelColor(60, 50)
                                             : brush.textureImage().pixelColor(60, 50);
    }
    // Carries out pending deleteLater() calls. They would otherwise wait for control to return to
    // an event loop, and a closed window would still be found.
    static void discardClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TempDir dir;
    MemorySettingsStore settings;
    // A fixed date and time, so the end-of-work state does not depend on when the tests run.
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    FakeWallpaper wallpaper;
    QString chosen;
};

} // namespace

TEST_F(SkinWiringTest, TheStartPutsTheChosenSkinOnTheClock)
{
    struct Case
    {
        const char* what;
        QString wallpaper, change;
        QList<int> filled;
        QColor shown; // invalid: no skin
        QString saved;
    };
    // Slot 9 with a change of 1 wraps to slot 1, and slot 2, being empty, gives way to 3. The slot
    // found is saved back, while -1 and a value for which no slot is filled stay as they were.
    const Case cases[] = {
        {"slot 9", "9", "0", {1, 9}, Slot9Colour, "9"},
        {"advancing from slot 9 to slot 1", "9", "1", {1, 9}, Slot1Colour, "1"},
        {"an empty slot is skipped", "2", "0", {1, 3}, Slot3Colour, "3"},
        {"no skin", "-1", "1", {1, 9}, QColor(), "-1"},
        {"all slots empty", "4", "1", {}, QColor(), "4"},
        {"the default: no slot filled", "", "", {}, QColor(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so the skins of the case before have to go first.
        for (int i = 1; i <= 9; ++i)
            QFile::remove(SkinSlots::path(dir.path(), i));
        const QMap<int, QColor> colours = {{1, Slot1Colour}, {3, Slot3Colour}, {9, Slot9Colour}};
        for (int slot : c.filled)
            fill(slot, colours[slot]);
        // This also drops the FirstStart value from the constructor, so it is saved again.
        settings.clear();
        settings.Save("FirstStart", "0");
        // An empty string means that the setting is not saved at all, which is different from
        // saving an empty value.
        if (!c.wallpaper.isEmpty())
            settings.Save("Wallpaper", c.wallpaper);
        if (!c.change.isEmpty())
            settings.Save("ChangeWallpaper", c.change);
        auto app = start();
        EXPECT_EQ(skinOf(*app->clockWindow()), c.shown);
        EXPECT_EQ(app->clockWindow()->hasSkin(), c.shown.isValid());
        EXPECT_EQ(settings.Get("Wallpaper"), c.saved);
    }
}

TEST_F(SkinWiringTest, TheGalleryDressesTheClockAndItsSatellites)
{
    fill(1, Slot1Colour);
    fill(3, Slot3Colour);
    fill(9, Slot9Colour);
    settings.Save("Wallpaper", "1");
    auto app = start();
    // Opened before the gallery, to show that a window already on screen takes over the new skin
    // too.
    app->toggleConfigDialog();
    ASSERT_TRUE(app->configDialog());
    EXPECT_EQ(skinOf(*app->configDialog()), Slot1Colour);

    QAction* skin = app->clockWindow()->action("MnuWallpaper");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->text(), "Skin...");
    skin->trigger();
    FrmSelect* gallery = app->skinGallery();
    ASSERT_TRUE(gallery);
    // The entry's state is brought up to date when the menu is configured, hence this call before
    // each check. The entry is disabled while the gallery is open.
    app->clockWindow()->ConfigurePopUp(QPoint(0, 0));
    EXPECT_FALSE(skin->isEnabled());
    app->clockWindow()->menu()->close();

    // Automatic change, slot 3 chosen: shown now, the next start moves on.
    QTest::mouseClick(gallery->preview(3), Qt::LeftButton, {}, QPoint(10, 10));
    gallery->CheckWallpaper()->setChecked(true);
    gallery->CmdOK()->click();
    // The closed gallery is deleted through the event queue, so the queue is emptied before
    // skinGallery() is asked.
    discardClosed();
    EXPECT_FALSE(app->skinGallery());
    EXPECT_EQ(skinOf(*app->clockWindow()), Slot3Colour);
    EXPECT_EQ(skinOf(*app->configDialog()), Slot3Colour);
    EXPECT_EQ(settings.Get("Wallpaper"), "3");
    app->clockWindow()->ConfigurePopUp(QPoint(0, 0));
    EXPECT_TRUE(skin->isEnabled());
    app->clockWindow()->menu()->close();
    // The first program has to go before the next one starts, since both use the same lock file.
    // Assigning start() directly would build the second while the first still exists.
    app.reset();

    app = start();
    // Moving on from slot 3 passes the empty slots 4 to 8 and ends at 9.
    EXPECT_EQ(skinOf(*app->clockWindow()), Slot9Colour);
    EXPECT_EQ(settings.Get("Wallpaper"), "9");
}

TEST_F(SkinWiringTest, TheWallpaperAtTheEndOfWorkThroughTheMenu)
{
    // 08:00 before a day of 09:30 to 18:30: the end-of-work state holds.
    const QString picture = dir.file("bild.bmp");
    // A signature and zeros are enough here: a BMP arrives in DesktopWP.bmp byte for byte, as the
    // comparison below shows.
    ASSERT_TRUE(TempDir::write(picture, QByteArray("BM") + QByteArray(60, '\0')));
    chosen = picture;
    auto app = start();
    EXPECT_EQ(wallpaper.restores, 1); // at start, for an earlier run's wallpaper
    QAction* entry = app->clockWindow()->action("MnuDesktopWP");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "Hintergrundbild bei Feierabend");
    app->clockWindow()->ConfigurePopUp(QPoint(0, 0));
    EXPECT_FALSE(entry->isChecked());
    app->clockWindow()->menu()->close();
    entry->trigger();
    EXPECT_EQ(settings.Get("DesktopWP"), "1");
    EXPECT_EQ(TempDir::read(dir.file("DesktopWP.bmp")), TempDir::read(picture));
    app->clockWindow()->ConfigurePopUp(QPoint(0, 0));
    EXPECT_TRUE(entry->isChecked());
    app->clockWindow()->menu()->close();
    for (int i = 0; i < 5; ++i) {
        clock.advance(1);
        app->tick()->Tick();
    }
    // Five ticks but one entry: the picture is set once, not on each tick.
    EXPECT_EQ(wallpaper.shown, QStringList{dir.file("DesktopWP.bmp")});
}

TEST_F(SkinWiringTest, APictureDeletedBeforeTheEndOfWorkGivesOneNotice)
{
    // The feature is on, but DesktopWP.bmp does not exist in the data folder, just as after a
    // deletion.
    settings.Save("DesktopWP", "1");
    auto app = start();
    int notices = 0;
    for (int i = 0; i < 5; ++i) {
        clock.advance(1);
        app->tick()->Tick();
        if (FrmPopUp* popUp = app->popUps()->popUp()) {
            ++notices;
            // Closed and discarded within the round, so the same pop-up is not counted again at
            // the next tick.
            popUp->close();
            discardClosed();
        }
    }
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(wallpaper.shown.isEmpty());
    EXPECT_EQ(app->state().DesktopWPState, 2);
}
