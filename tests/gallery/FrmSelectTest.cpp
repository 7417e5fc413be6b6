/*
 * Tests the gallery of nine skin slots, with slot files in one temporary directory and source
 * pictures in another. Clicks choose a slot, while drops and the menu change slot files at once.
 * The choice itself reaches the settings only through OK, Apply or a double click, which also ask
 * for the skin to be loaded. The file dialog and the loading are replaced by counting callbacks,
 * but pictures go through the real converter.
 */
#include "gallery/FrmSelect.h"

#include "core/MemorySettingsStore.h"
#include "core/WorkdayState.h"
#include "gallery/SkinPreview.h"
#include "gallery/PictureConverter.h"
#include "pictures/SkinSlots.h"
#include "support/FakeMessages.h"
#include "support/PictureFiles.h"
#include "support/StandInClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

const QString SingleMessage = "Sie können nur eine einzelne Grafik als Hintergrungbild einfügen.";
const QString SizeMessage =
    "Die Grafik muss 136 x 136 Pixel groß sein und im GIF, BMP oder JPG-Format vorliegen.";

class FrmSelectTest : public ::testing::Test
{
protected:
    QString slot(int i) const { return SkinSlots::path(dir.path(), i); }
    // ASSERT_TRUE needs a function returning void; when it fails it leaves this helper, not the
    // test that called it.
    void fill(int i) { ASSERT_TRUE(TempDir::write(slot(i), PictureFiles::bmp(136, 136))); }
    // Returns a value, so it can only use EXPECT_TRUE. Sources live outside the slot directory and
    // cannot be mistaken for a skin.
    QString picture(const QString& name, const QByteArray& bytes)
    {
        const QString path = pictures.file(name);
        EXPECT_TRUE(TempDir::write(path, bytes));
        return path;
    }
    std::unique_ptr<FrmSelect> open()
    {
        // The callbacks read the fixture when they are called, so a test can change the chosen
        // path while the gallery is open. An empty path stands for a cancelled file dialog.
        return std::make_unique<FrmSelect>(FrmSelect::Services{
            settings, state, messages, dir.path(), clock,
            [this] {
                ++dialogs;
                return chosen;
            },
            [this](const QString& from, const QString& to) {
                return PictureConverter(dir.path(), Qt::gray).ConvertAndCopyPicture(from, to);
            },
            [this] { ++loads; }});
    }
    static void click(FrmSelect& w, int i, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w.preview(i), button, {}, QPoint(20, 20));
    }
    // The enter event must be accepted even for drops that are refused later: the gallery judges
    // the files only after the drop. The events merely point to the mime data, so it is deleted
    // last.
    static void drop(FrmSelect& w, int i, const QList<QUrl>& urls)
    {
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        SkinPreview* target = w.preview(i);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        QCoreApplication::processEvents(); // the gallery takes the drop once it has ended
        delete mime;
    }
    // Gives 0 for no mark, the slot number for one and -1 for several: marks on 2 and 5 give 2
    // first, then -1, and a further mark keeps -1.
    static int marked(const FrmSelect& w)
    {
        int m = 0;
        for (int i = 1; i <= 9; ++i)
            if (w.preview(i)->marked())
                m = m == 0 ? i : -1;
        return m;
    }

    TempDir dir;
    TempDir pictures;
    MemorySettingsStore settings;
    WorkdayState state;
    FakeMessages messages;
    StandInClock clock{QPoint(300, 300)};
    QString chosen;
    int dialogs = 0;
    int loads = 0;
};

} // namespace

TEST_F(FrmSelectTest, OpensWithTheCurrentSkinMarked)
{
    settings.Save("Wallpaper", "5");
    fill(2);
    {
        auto w = open();
        EXPECT_EQ(w->SelectedSlot(), -1); // slot 5 is free
        EXPECT_EQ(marked(*w), 0);
        EXPECT_EQ(w->preview(2)->tag(), "1");
        EXPECT_EQ(w->preview(2)->toolTip(), "wallpaper2.bmp");
        EXPECT_EQ(w->preview(5)->tag(), "0");
        EXPECT_EQ(w->preview(5)->toolTip(), "[frei]");
        EXPECT_EQ(w->windowTitle(), "Skin");
        EXPECT_FALSE(w->CmdApply()->isEnabled());
        EXPECT_FALSE(w->CheckWallpaper()->isChecked());
    }
    // The setting already names slot 5; once its file exists, a new gallery finds it and marks it
    // with the wider border.
    fill(5);
    state.ChangeWallpaper = 1;
    auto w = open();
    EXPECT_EQ(w->SelectedSlot(), 5);
    EXPECT_EQ(marked(*w), 5);
    EXPECT_EQ(w->preview(5)->borderWidth(), 4);
    EXPECT_EQ(w->preview(2)->borderWidth(), 1);
    EXPECT_TRUE(w->CheckWallpaper()->isChecked());
}

TEST_F(FrmSelectTest, OkWithNothingSelectedSavesNoSkin)
{
    for (bool change : {false, true}) {
        SCOPED_TRACE(change ? "automatic change" : "fixed skin");
        // Set again in each pass, because OK has overwritten it with -1 in the first.
        settings.Save("Wallpaper", "3"); // slot 3 is free: nothing selected
        loads = 0;
        auto w = open();
        w->show();
        w->CheckWallpaper()->setChecked(change);
        w->CmdOK()->click();
        // No skin is -1. With automatic change the number is saved one lower, as loading adds one
        // again, hence -2.
        EXPECT_EQ(settings.Get("Wallpaper"), change ? "-2" : "-1");
        EXPECT_EQ(settings.Get("ChangeWallpaper"), change ? "1" : "0");
        EXPECT_EQ(state.ChangeWallpaper, change ? 1 : 0);
        EXPECT_EQ(loads, 1);
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(FrmSelectTest, ADoubleClickOnAFreeSlotChoosesNoSkin)
{
    fill(1);
    settings.Save("Wallpaper", "1");
    auto w = open();
    w->show();
    ASSERT_EQ(w->SelectedSlot(), 1);
    // Unlike a single click, which leaves the choice alone on a free slot, a double click there
    // drops the choice, saves and closes.
    QTest::mouseDClick(w->preview(4), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(w->SelectedSlot(), -1);
    EXPECT_EQ(settings.Get("Wallpaper"), "-1");
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FrmSelectTest, AutomaticChangeSavesTheSlotBeforeTheChosenOne)
{
    fill(3);
    fill(6);
    settings.Save("Wallpaper", "6");
    auto w = open();
    w->show();
    click(*w, 3);
    EXPECT_EQ(w->SelectedSlot(), 3);
    EXPECT_EQ(marked(*w), 3);
    EXPECT_TRUE(w->CmdApply()->isEnabled());
    w->CheckWallpaper()->setChecked(true);
    w->CmdApply()->click();
    // Loading adds one again: slot 3 now, the one after it at the next start.
    EXPECT_EQ(settings.Get("Wallpaper"), "2");
    EXPECT_EQ(settings.Get("ChangeWallpaper"), "1");
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(w->CmdApply()->isEnabled());
    EXPECT_TRUE(w->isVisible());
    // A free slot does not take the mark.
    click(*w, 7);
    EXPECT_EQ(w->SelectedSlot(), 3);
    EXPECT_EQ(w->ClickedSlot(), 7);
}

TEST_F(FrmSelectTest, AnythingButOneLocalFileIsRefused)
{
    // Both pictures have the right size and format, so only their number can be the reason for the
    // refusal.
    const QString a = picture("a.bmp", PictureFiles::bmp(136, 136));
    const QString b = picture("b.bmp", PictureFiles::bmp(136, 136));
    auto w = open();
    const QList<QList<QUrl>> drops = {{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)},
                                      {QUrl("https://example.org/skin.bmp")}};
    for (const QList<QUrl>& urls : drops) {
        // Each pass must bring exactly one message of its own.
        messages.informed.clear();
        drop(*w, 4, urls);
        EXPECT_EQ(messages.informed, QStringList{SingleMessage});
    }
    EXPECT_FALSE(QFile::exists(slot(4)));
    EXPECT_FALSE(w->preview(4)->occupied());
}

TEST_F(FrmSelectTest, ADropFillsTheSlotAndOntoTheMarkedOneEnablesApply)
{
    fill(5);
    settings.Save("Wallpaper", "5");
    auto w = open();
    const QString skin = picture("skin.bmp", PictureFiles::bmp(136, 136));
    drop(*w, 2, {QUrl::fromLocalFile(skin)});
    EXPECT_TRUE(w->preview(2)->occupied());
    EXPECT_FALSE(w->CmdApply()->isEnabled()); // not the marked slot
    EXPECT_EQ(w->SelectedSlot(), 5);          // a drop does not change the choice
    drop(*w, 5, {QUrl::fromLocalFile(skin)});
    EXPECT_TRUE(w->CmdApply()->isEnabled());

    // The wrong size is refused; a GIF of any size is converted, then shows free.
    drop(*w, 6, {QUrl::fromLocalFile(picture("big.bmp", PictureFiles::bmp(137, 136)))});
    EXPECT_EQ(messages.informed, QStringList{SizeMessage});
    EXPECT_FALSE(QFile::exists(slot(6)));
    drop(*w, 7, {QUrl::fromLocalFile(picture("big.gif", PictureFiles::plainGif(300, 200)))});
    EXPECT_TRUE(QFile::exists(slot(7)));
    EXPECT_FALSE(w->preview(7)->occupied());
    // Still just the message for the BMP; the GIF of the wrong size passes without one.
    EXPECT_EQ(messages.informed.size(), 1);
}

TEST_F(FrmSelectTest, EscDiscardsTheChoiceButNotTheFilesChanged)
{
    fill(1);
    fill(2);
    settings.Save("Wallpaper", "1");
    auto w = open();
    w->show();
    // Slot 2 is now chosen but not saved, whereas the drop on slot 8 writes its file immediately.
    // Esc can therefore only undo the first.
    click(*w, 2);
    drop(*w, 8, {QUrl::fromLocalFile(picture("s.gif", PictureFiles::plainGif(136, 136)))});
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(settings.Get("Wallpaper"), "1");
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(SkinSlots::IsSkinPicture(slot(8)));
}

TEST_F(FrmSelectTest, TheMenuOpensIntoTheClickedSlotAndDeletesTheMarkedOne)
{
    fill(1);
    settings.Save("Wallpaper", "1");
    auto w = open();
    w->show();
    QAction* loeschen = w->menu()->findChild<QAction*>("MnuLoeschen");
    // A right click also makes 6 the clicked slot, which is where MnuOeffnen puts the picture. A
    // free slot has nothing to delete.
    click(*w, 6, Qt::RightButton);
    EXPECT_FALSE(loeschen->isEnabled());
    w->menu()->close();
    chosen = picture("neu.gif", PictureFiles::plainGif(136, 136));
    w->MnuOeffnen();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(w->preview(6)->occupied());
    chosen.clear(); // cancelled
    w->MnuOeffnen();
    chosen = picture("klein.bmp", PictureFiles::bmp(10, 10));
    w->MnuOeffnen();
    // A single message for two calls: the cancelled dialog is silent, and only the small picture
    // is refused.
    EXPECT_EQ(messages.informed, QStringList{SizeMessage});

    click(*w, 1, Qt::RightButton);
    EXPECT_TRUE(loeschen->isEnabled());
    w->menu()->close();
    // Answering no first shows that file and choice survive the question; the same call with yes
    // then removes both.
    messages.answers = {MessageService::Answer::No};
    w->MnuLoeschen();
    EXPECT_EQ(messages.asked, QStringList{"Möchten Sie die Datei 'wallpaper1.bmp' endgültig löschen?"});
    EXPECT_TRUE(QFile::exists(slot(1)));
    EXPECT_EQ(w->SelectedSlot(), 1);
    messages.answers = {MessageService::Answer::Yes};
    w->MnuLoeschen();
    EXPECT_FALSE(QFile::exists(slot(1)));
    EXPECT_FALSE(w->preview(1)->occupied());
    EXPECT_EQ(w->SelectedSlot(), -1);
    EXPECT_EQ(marked(*w), 0);
    EXPECT_EQ(settings.Get("Wallpaper"), "1"); // the clock keeps its picture for now
}

TEST_F(FrmSelectTest, OpensBesideTheClockOrInTheCornerAndOnTopWithIt)
{
    // The available area leaves out panels and docks, so it can be smaller than the screen. The
    // upper limit and the corner position are taken from it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        auto w = open();
        EXPECT_EQ(w->pos(), QPoint(300 + 115 + 20, 300 - 200));
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    clock.move(screen.right() - 150, 400);
    state.OnTop = 1;
    {
        auto w = open();
        // No room to the right of the clock, so the gallery goes to its left with the same gap of
        // 20 pixels.
        EXPECT_EQ(w->x(), screen.right() - 150 - w->width() - 20);
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    clock.move(300, 20); // 200 pixels above would leave the screen
    // 20 - 200 would be -180, so the gallery stops at the top of the available area.
    EXPECT_EQ(open()->y(), area.top());
    // Without a visible clock there is nothing to open beside, and the bottom right corner is
    // used.
    clock.hide();
    auto w = open();
    EXPECT_EQ(w->frameGeometry().bottomRight(), area.bottomRight());
}
