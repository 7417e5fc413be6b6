/*
 * Tests the advanced settings dialog on two levels. Some tests build the dialog alone over an
 * in-memory store, fill its fields and look at what accept() stored or refused. Others load the
 * whole program in temporary folders with a fake clock, mostly open the dialog through the menu
 * action, and follow the effects into the running state, the notices and the day's log. A refusal
 * opens a modal message box inside accept(), so the step that reads and closes it is queued on a
 * zero timer beforehand. Windows that go by deferred deletion are gone only once sendPostedEvents
 * has delivered it.
 */
#include "dialogs/FrmErweitert.h"

#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "core/MemorySettingsStore.h"
#include "dialogs/FrmAbwesenheiten.h"
#include "platform/PresenceSource.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "timelog/IniFile.h"
#include "timelog/SharedLogFolder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>

namespace {

// The whole program in private folders, without its splash.
Kalotrix::Options programOptions(const TempDir& dir, FakeMessages& messages)
{
    Kalotrix::Options options;
    options.dataDir = dir.path();
    options.showSplash = false;
    options.lockPath = dir.file("kalotrix.lock");
    options.programPath = "/usr/bin/kalotrix";
    options.autostartFolder = dir.file("autostart");
    // Handed over as a raw pointer, so the tests declare their FakeMessages before the Kalotrix
    // and it is destroyed after the program.
    options.messages = &messages;
    return options;
}

// Lets a test decide whether anything answers and emit lock and sleep signals by hand. The fixed
// source name is what the dialog is expected to show as the way idle time is detected.
class FakePresence : public PresenceSource
{
public:
    bool start() override { return available; }
    qint64 idleMilliseconds() override { return 0; }
    QString idleSourceName() const override { return QStringLiteral("GNOME (Mutter)"); }
    bool available = true;
};

// Reads the list of files mapped into this process, which Linux offers under /proc. It covers the
// whole test process, so a library loaded by an earlier test would show up here too.
bool libXssLoaded()
{
    return TempDir::read(QStringLiteral("/proc/self/maps")).contains("libXss");
}

} // namespace

TEST(FrmErweitertTest, FieldsToWorkingTimes)
{
    // Surrounding blanks are dropped and a single hour digit is padded, so " 8:30 " becomes 0830.
    // Without a colon, or with one minute digit, the text is refused: 830 and 08:3 give a null
    // string. 23:59 is the last time taken.
    const QList<QPair<QString, QString>> cases = {
        {"", ""},           {" 8:30 ", "0830"},   {"08:30", "0830"},
        {"23:59", "2359"},  {"24:00", QString()}, {"8:60", QString()},
        {"830", QString()}, {"8.30", QString()},  {"-1:00", QString()},
        {"08:3", QString()}};
    for (const auto& [field, stored] : cases) {
        EXPECT_EQ(FrmErweitert::workingTimeFromField(field), stored) << field.toStdString();
        // QString compares a null string equal to an empty one, so the check above can't tell
        // "refused" (null) from "no entry" (empty). The dialog needs that difference: one stops
        // the saving, the other is a valid choice.
        EXPECT_EQ(FrmErweitert::workingTimeFromField(field).isNull(), stored.isNull()) << field.toStdString();
    }
    EXPECT_EQ(FrmErweitert::fieldFromWorkingTime("0830"), "08:30");
}

TEST(FrmErweitertTest, ShowsAndStoresEveryOption)
{
    MemorySettingsStore settings;
    settings.Save("WorkingTimeFr", "0600");
    settings.Save("WorkingTimeSo", "0000");
    FrmErweitert dialog(settings, QDate(2026, 12, 14));
    EXPECT_EQ(dialog.windowTitle(), "Erweiterte Einstellungen");
    EXPECT_EQ(dialog.dayField(5)->text(), "06:00");
    EXPECT_TRUE(dialog.dayOffBox(7)->isChecked());
    EXPECT_FALSE(dialog.dayField(7)->isEnabled());
    // With no FlexTimeStart in the store, the field proposes the day the dialog was given.
    EXPECT_EQ(dialog.flexStartField()->date(), QDate(2026, 12, 14));
    EXPECT_EQ(dialog.flexBalanceField()->text(), "+00:00");

    dialog.dayField(1)->setText("9:15");
    dialog.dayField(5)->clear();
    dialog.dayOffBox(6)->setChecked(true);
    // Sunday was stored as 0000. Taking the tick away leaves its field empty, so an empty entry is
    // stored and the general WorkingTime applies to that day again.
    dialog.dayOffBox(7)->setChecked(false);
    dialog.flexTimeBox()->setChecked(true);
    dialog.flexStartField()->setDate(QDate(2026, 6, 1));
    dialog.flexBalanceField()->setText("-1:05");
    dialog.warningField()->setValue(10);
    dialog.legalBreakBox()->setChecked(true);
    int saved = 0;
    QObject::connect(&dialog, &FrmErweitert::saved, [&] { ++saved; });
    dialog.accept();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<QPair<QString, QString>> stored = {
        {"WorkingTimeMo", "0915"},     {"WorkingTimeFr", ""},    {"WorkingTimeSa", "0000"},
        {"WorkingTimeSo", ""},         {"FlexTime", "1"},        {"FlexTimeStart", "01.06.2026"},
        {"FlexTimeBalance", "-01:05"}, {"WarningMinutes", "10"}, {"LegalBreak", "1"}};
    // The default "<fehlt>" tells a key stored with an empty value from a key that was not written
    // at all; WorkingTimeFr and WorkingTimeSo must be the former.
    for (const auto& [key, value] : stored)
        EXPECT_EQ(settings.Get(key, "<fehlt>"), value) << key.toStdString();
}

TEST(FrmErweitertTest, BalanceProposesAFreeWeekendAndChangesKeepThePast)
{
    struct Case
    {
        QString saturday; // stored before
        bool saturdayOff; // proposed
        bool sundayOff;
    };
    // A weekend day without an entry of its own is proposed as free when the balance is ticked.
    // One with hours, such as 0400 on Saturday, keeps them, and one stored as 0000 is a day off
    // already.
    const QList<Case> cases = {{"", true, true}, {"0400", false, true}, {"0000", true, true}};
    for (const Case& c : cases) {
        MemorySettingsStore settings;
        settings.Save("WorkingTime", "0830");
        settings.Save("WorkingTimeSa", c.saturday);
        FrmErweitert dialog(settings, QDate(2026, 12, 16));
        dialog.flexTimeBox()->setChecked(true);
        EXPECT_EQ(dialog.dayOffBox(6)->isChecked(), c.saturdayOff) << c.saturday.toStdString();
        EXPECT_EQ(dialog.dayOffBox(7)->isChecked(), c.sundayOff);
        // Visible and the user's to change.
        dialog.dayOffBox(7)->setChecked(false);
        // This edit makes sure the plan differs in each case. With 0400 stored and Sunday unticked
        // again nothing else would have changed, and an unchanged plan gets no history entry.
        dialog.dayField(5)->setText("05:30");
        dialog.accept();
        EXPECT_EQ(settings.Get("WorkingTimeSo"), "");
        EXPECT_EQ(settings.Get("WorkingTimeFr"), "0530");
        const QString saturday = c.saturday.isEmpty() ? "0830" : c.saturday;
        // The history holds the seven days as they were before the change, Monday first, under the
        // date of the change. Friday therefore reads 0830 here although 0530 is now stored, and a
        // Saturday without an entry is written out as the general 0830.
        EXPECT_EQ(settings.Get("PlanHistory"), "16.12.2026=0830,0830,0830,0830,0830," + saturday + ",0830");
    }
}

TEST(FrmErweitertTest, UpdateServerAndKeyAreCheckedBeforeStoring)
{
    // 32 bytes make 44 Base64 characters including one for padding. The first 40 of them carry
    // just 30 bytes, which is why the shortened key below is refused.
    const QString key = QByteArray(32, '\x07').toBase64();
    struct Case
    {
        QString server;
        QString key;
        bool stored;
    };
    const QList<Case> cases = {
        {"", "", true}, // neither: no Internet update
        {"https://updates.example.de/", key, true},
        {"http://10.0.0.2:8080/kalotrix", key, true},
        {"ftp://updates.example.de", key, false}, // the update asks by http or https only
        {"updates.example.de", key, false},
        {"https://", key, false},
        {"https://updates.example.de", key.left(40), false}, // too short
        {"https://updates.example.de", key + "AAAA", false}, // too long
        {"https://updates.example.de", "kein Schlüssel!", false},
    };
    for (const Case& c : cases) {
        MemorySettingsStore settings;
        FrmErweitert dialog(settings, QDate(2026, 12, 14));
        dialog.show();
        dialog.updateServerField()->setText(c.server);
        dialog.updateKeyField()->setText(c.key);
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        dialog.accept();
        // A pair of empty fields counts as stored as well: the key is then present with an empty
        // value, so contains() is true for it.
        EXPECT_EQ(settings.contains("UpdateServer"), c.stored)
            << c.server.toStdString() << ' ' << c.key.toStdString();
        // The two outcomes exclude each other: a box was shown exactly when nothing was stored.
        EXPECT_EQ(shown.isEmpty(), c.stored) << shown.toStdString();
        if (c.stored) {
            // The address is kept as typed, with its port, path or trailing slash.
            EXPECT_EQ(settings.Get("UpdateServer"), c.server);
            EXPECT_EQ(settings.Get("UpdatePublicKey"), c.key);
        }
    }
}

TEST(FrmErweitertTest, FitsItsFieldsAndDrawsThePictureOfTheReadme)
{
    MemorySettingsStore settings;
    settings.Save("WorkingTime", "0830");
    settings.Save("WorkingTimeFr", "0600");
    settings.Save("WorkingTimeSa", "0000");
    settings.Save("WorkingTimeSo", "0000");
    settings.Save("FlexTime", "1");
    settings.Save("FlexTimeStart", "01.06.2026");
    settings.Save("FlexTimeBalance", "+03:25");
    settings.Save("WarningMinutes", "10");
    settings.Save("LegalBreak", "1");
    FrmErweitert dialog(settings, QDate(2026, 12, 14));
    dialog.show();
    // A window narrower than its size hint would cut off labels or fields.
    EXPECT_GE(dialog.width(), dialog.sizeHint().width());
    // A 1366x768 laptop screen with a panel and a title bar still shows the buttons.
    EXPECT_LE(dialog.sizeHint().height(), 680);
    EXPECT_EQ(dialog.dayField(5)->text(), "06:00");
    EXPECT_TRUE(dialog.dayOffBox(6)->isChecked());
    // The field shows the number with its unit, while the store holds the bare 10.
    EXPECT_EQ(dialog.warningField()->text(), "10 Minuten");
    // KALOTRIX_DOCS_DIR asks for the README's picture.
    const QString docs = qEnvironmentVariable("KALOTRIX_DOCS_DIR");
    if (!docs.isEmpty())
        EXPECT_TRUE(dialog.grab().save(docs + "/advanced-settings.png"));
}

TEST(FrmErweitertTest, AFieldNamedWrongIsShownOnItsPage)
{
    MemorySettingsStore settings;
    FrmErweitert dialog(settings, QDate(2026, 12, 14));
    dialog.show();
    auto* tabs = dialog.findChild<QTabWidget*>("TabsErweitert");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->currentIndex(), 0);
    dialog.updateServerField()->setText("ftp://server");
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // Asked by ancestry, not by page number, so the check doesn't depend on where the page stands
    // among the tabs.
    EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(dialog.updateServerField()));
    EXPECT_FALSE(settings.contains("UpdateServer"));
}

TEST(FrmErweitertTest, UnreadableFieldIsNamedAndNothingIsStored)
{
    MemorySettingsStore settings;
    FrmErweitert dialog(settings, QDate(2026, 12, 14));
    dialog.show();
    dialog.dayField(3)->setText("25:00");
    // A valid change next to the unreadable one. It must not reach the store either, so the fields
    // have to be checked before the first value is saved.
    dialog.warningField()->setValue(5);
    QString shown;
    // The message box runs an event loop of its own inside accept(), which returns only after the
    // box is closed. The timer therefore has to be queued first; it fires within that loop, keeps
    // the text and closes the box.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    dialog.accept();
    // The text names the weekday, so the user can tell which of the seven fields is meant.
    EXPECT_TRUE(shown.contains("am Mittwoch")) << shown.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(settings.contains("WarningMinutes"));
    EXPECT_FALSE(settings.contains("WorkingTimeMi"));
}

TEST(FrmErweitertTest, ChangesReachTheRunningClockAtOnce)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("WorkingTime", "0800");
    // Friday is the one logged day: 540 minutes worked against the 480 of WorkingTime 0800 leave
    // 60, which is the +01:00 expected below. The days since 1 December that have no section must
    // add no debt.
    TempDir::write(dir.file("kalotrix.2026"), "[Freitag, 11.12.2026]\r\nBeginn=08:00:00\r\nEnde=17:00:00\r\n"
                                              "Arbeitszeit=09:00\r\nNoBreak=0\r\nTimeCount=540\r\n");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))}; // a Monday
    FakeMessages messages;
    Kalotrix app(clock, settings, programOptions(dir, messages));
    ASSERT_TRUE(app.Load());
    EXPECT_TRUE(app.state().FlexTimeText.isEmpty());
    app.clockWindow()->action("MnuErweitert")->trigger();
    FrmErweitert* dialog = app.advancedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Monday is the running day. Making it a day off has to change the state at once, without a
    // restart or a new day.
    dialog->dayOffBox(1)->setChecked(true);
    dialog->flexTimeBox()->setChecked(true);
    dialog->flexStartField()->setDate(QDate(2026, 12, 1));
    dialog->warningField()->setValue(15);
    dialog->accept();
    EXPECT_EQ(app.state().WarningMinutes, 15);
    EXPECT_EQ(app.state().DayOff, 1);
    EXPECT_EQ(app.state().FlexTimeText, "Gleitzeit: +01:00");
    app.clockWindow()->ConfigurePopUp(QPoint(0, 0));
    QAction* line = app.clockWindow()->action("MnuGleitzeit");
    EXPECT_TRUE(line->isVisible());
    // The balance line is there to be read, so it is visible but can't be chosen.
    EXPECT_FALSE(line->isEnabled());
    EXPECT_EQ(line->text(), "Gleitzeit: +01:00");
    app.clockWindow()->menu()->hide();
}

TEST(FrmErweitertTest, TheAbsenceCalendarClosesAndTheMenuOpensItAgain)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("WorkingTime", "0800");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    Kalotrix app(clock, settings, programOptions(dir, messages));
    ASSERT_TRUE(app.Load());
    // The second round shows that the program lets go of the closed window: with a stale pointer,
    // the menu action would have nothing to open or would touch a deleted object.
    for (int round = 0; round < 2; ++round) {
        app.clockWindow()->action("MnuAbwesenheiten")->trigger();
        QPointer<FrmAbwesenheiten> window = app.absenceDialog();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        auto* buttons = window->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Close)->click();
        // Closing may delete the window at once or just hide it until the deferred deletion is
        // delivered, so both states are accepted here.
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        // No event loop runs between the steps of a test, and a general processEvents() may leave
        // deferred deletions pending. They are delivered by name, after which the program's own
        // pointer must be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app.absenceDialog(), nullptr);
    }
}

TEST(FrmErweitertTest, UnreadableSettingsAreNamedOnceInANotice)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("WorkingTime", "0800");
    settings.Save("WorkingTimeFr", "6.5");
    settings.Save("FlexTime", "vielleicht");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    Kalotrix app(clock, settings, programOptions(dir, messages));
    ASSERT_TRUE(app.Load());
    // Load() gathers both unreadable keys into a single notice. It is closed further down, before
    // the settings are applied again, because the null check would otherwise meet this first one.
    FrmPopUp* notice = app.popUps()->popUp();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->header(), "Einstellungen nicht lesbar");
    EXPECT_TRUE(notice->text().contains("WorkingTimeFr=6.5")) << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains("FlexTime=vielleicht")) << notice->text().toStdString();
    // Once: the same values give no second notice.
    app.popUps()->closePopUp();
    app.applyAdvancedSettings();
    EXPECT_EQ(app.popUps()->popUp(), nullptr);
}

TEST(FrmErweitertTest, AbsencesAsBreaksAreStoredOrSaidToBeUnavailable)
{
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available ? "available" : "nicht verfügbar");
        MemorySettingsStore settings;
        settings.Save("AbsenceBreaks", "1");
        FrmErweitert dialog(settings, QDate(2026, 12, 14));
        EXPECT_TRUE(dialog.absenceBox()->isChecked());
        // No AbsenceMinutes is stored, so this is the default the dialog proposes.
        EXPECT_EQ(dialog.absenceField()->value(), 15);
        dialog.setPresenceAvailable(available);
        const auto* label = dialog.findChild<QLabel*>("LabelAbwesenheit");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "nicht verfügbar");
        // The dialog is never shown in this test, so isVisible() would be false in both rounds.
        // isVisibleTo() answers whether the label would appear together with its parent.
        EXPECT_EQ(label->isVisibleTo(label->parentWidget()), !available);
        EXPECT_EQ(dialog.absenceBox()->isEnabled(), available);
        dialog.absenceField()->setValue(20);
        dialog.reminderBox()->setChecked(true);
        dialog.accept();
        // Where nothing tells a lock or idle time, the rule stays off.
        EXPECT_EQ(settings.Get("AbsenceBreaks"), available ? "1" : "0");
        // The other two options are stored in both rounds; an absent source turns off the rule
        // itself, not the values that belong to it.
        EXPECT_EQ(settings.Get("AbsenceMinutes"), "20");
        EXPECT_EQ(settings.Get("BreakReminder"), "1");
    }
}

TEST(FrmErweitertTest, AbsencesConnectOnlyWhileSwitchedOnAndReachTheLog)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("WorkingTime", "0800");
    // Switches the log on; the entries read at the end of the test depend on it.
    settings.Save("LogMode", "1");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    Kalotrix::Options options = programOptions(dir, messages);
    int created = 0;
    FakePresence* source = nullptr;
    options.presenceSource = [&] {
        ++created;
        auto fake = std::make_unique<FakePresence>();
        // Taken before ownership leaves with the unique_ptr. The pointer serves to emit signals
        // while the program holds the source and may not be used after the rule is switched off.
        source = fake.get();
        return fake;
    };
    Kalotrix app(clock, settings, options);
    ASSERT_TRUE(app.Load());
    EXPECT_EQ(created, 0); // off: nothing is asked

    // Goes the user's way through the menu and the dialog. The ASSERT in it leaves just this
    // lambda, not the test, so the callers check the result themselves.
    const auto setOption = [&](bool on) {
        app.clockWindow()->action("MnuErweitert")->trigger();
        FrmErweitert* dialog = app.advancedDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->absenceBox()->setChecked(on);
        dialog->accept();
    };
    setOption(true);
    ASSERT_NE(app.presence(), nullptr);
    ASSERT_EQ(source, app.presence());

    // The clock is moved before the signal, because the absence takes its start and end from the
    // time at which the signals arrive.
    clock.setTime(QTime(12, 0, 0));
    emit source->lockedChanged(true);
    clock.setTime(QTime(12, 30, 0));
    emit source->lockedChanged(false);
    const QString log = dir.file("kalotrix.2026");
    // The screen was locked for 30 minutes, more than the 15 the dialog proposes as the minimum,
    // so the span is logged as an absence and its 00:30 as the break. Unlocking also moves the end
    // of the day to 12:30:00.
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Abwesenheit"), "12:00-12:30");
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Pausenzeit"), "00:30");
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Ende"), "12:30:00");

    setOption(false);
    EXPECT_EQ(app.presence(), nullptr);
}

// The dialog names the idle time's source in use, and only while the rule is on.
TEST(FrmErweitertTest, TheIdleSourceInUseIsNamed)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("WorkingTime", "0800");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    Kalotrix::Options options = programOptions(dir, messages);
    options.presenceSource = [] { return std::make_unique<FakePresence>(); };
    Kalotrix app(clock, settings, options);
    ASSERT_TRUE(app.Load());
    // Each round looks at the label before it changes the option, so it sees what the round before
    // has saved. The dialog opens with the rule off, off again, and then on: the third round is
    // the one that finds the label shown.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        app.clockWindow()->action("MnuErweitert")->trigger();
        QPointer<FrmErweitert> dialog = app.advancedDialog();
        ASSERT_TRUE(dialog);
        const auto* label = dialog->findChild<QLabel*>("LabelErkannt");
        ASSERT_TRUE(label);
        // isHidden() tells whether the label itself was hidden. isVisible() would also be false
        // while its tab page is behind another one.
        EXPECT_EQ(!label->isHidden(), app.presence() != nullptr);
        if (app.presence())
            EXPECT_EQ(label->text(), "Erkannt über: GNOME (Mutter)");
        dialog->absenceBox()->setChecked(on);
        dialog->accept();
        // Removes the accepted dialog, so the next trigger builds a new one that reads the present
        // state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Logordner": checked before anything is stored; switching it on offers to copy
// this year's local log, which stays where it is.
TEST(FrmErweitertTest, LogFolderIsCheckedAndOffersToCopyTheLocalLog)
{
    struct Case
    {
        const char* name;
        QString folder; // "SHARED" stands for an existing folder
        QString computer;
        bool yes;        // the answer to the copy question
        QString warning; // empty: stored
    };
    // The refused cases fail one check each. /proc passes as an existing folder but lets no
    // ordinary file be created, for root too, so it reaches the write test that a plain permission
    // change might not trigger. The name with a blank is answered with a form that would be
    // accepted.
    const QList<Case> cases = {
        {"copied on yes", "SHARED", "laptop", true, ""},
        {"not copied on no", "SHARED", "", false, ""},
        {"a relative folder", "geteilt", "", true, "ist kein vorhandener Ordner"},
        {"a missing folder", "SHARED/fehlt", "", true, "ist kein vorhandener Ordner"},
        {"a name with other characters", "SHARED", "Büro 2", true, "etwa \"Büro-2\""},
        {"a folder nothing can be written to", "/proc", "", true,
         "keine Datei anlegen, ersetzen und löschen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        TempDir shared;
        TempDir::write(data.file("kalotrix.2026"), "[Montag, 14.12.2026]\r\nBeginn=08:00:00\r\n");
        MemorySettingsStore settings;
        FrmErweitert dialog(settings, QDate(2026, 12, 14));
        // The folder of the local log, where the file of this year written above is found; without
        // it there would be nothing to offer for copying.
        dialog.setDataDir(data.path());
        QString asked;
        // Takes the place of the question box, so the answer comes from the case and `asked` shows
        // whether the question was put at all.
        dialog.setQuestion([&](const QString& q) {
            asked = q;
            return c.yes;
        });
        dialog.show();
        const QString folder = QString(c.folder).replace("SHARED", shared.path());
        dialog.logFolderField()->setText(folder);
        dialog.computerNameField()->setText(c.computer);
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        dialog.accept();
        // Worked out after accept(), when an empty field has already been replaced by a stored
        // computer name; the lookup then gives the name the copy was made under.
        const QString own =
            shared.file(c.computer.isEmpty() ? "kalotrix-" + SharedLogFolder::computerName(settings) + ".2026"
                                             : "kalotrix-" + c.computer + ".2026");
        if (!c.warning.isEmpty()) {
            EXPECT_TRUE(shown.contains(c.warning)) << shown.toStdString();
            EXPECT_FALSE(settings.contains("LogFolder"));
            // A value the test left untouched: its absence shows that the refusal came before the
            // first save, not halfway through.
            EXPECT_FALSE(settings.contains("WarningMinutes"));
            // The copy is offered only after the folder and the name have passed, so a refused
            // input never leads to the question.
            EXPECT_TRUE(asked.isEmpty());
            continue;
        }
        EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        EXPECT_EQ(settings.Get("LogFolder"), shared.path());
        // Chosen once: an empty field stores the host name's form.
        EXPECT_EQ(settings.Get("ComputerName", "<fehlt>"),
                  c.computer.isEmpty() ? SharedLogFolder::computerNameOf(QSysInfo::machineHostName())
                                       : c.computer);
        EXPECT_TRUE(asked.contains("kalotrix.2026")) << asked.toStdString();
        EXPECT_EQ(QFile::exists(own), c.yes);
        // Whatever the answer, the local file stays; the shared folder gets a copy, not the
        // original.
        EXPECT_TRUE(QFile::exists(data.file("kalotrix.2026")));
    }
}

// A sync service's conflict copy in the shared log folder is named at the start,
// once: the next start stays quiet.
TEST(FrmErweitertTest, ConflictCopiesAreNamedOnceAtTheStart)
{
    TempDir dir;
    TempDir shared;
    TempDir::write(shared.file("kalotrix-office.2026"), "[Montag, 14.12.2026]\r\nBeginn=08:00:00\r\n");
    // The name still begins like the log of the computer "office" and ends in the year, but has a
    // marker in between. That middle part is what sets a conflict copy apart from a computer's own
    // file.
    const QString copy = "kalotrix-office.sync-conflict-20261214-081500-ABCDEFG.2026";
    TempDir::write(shared.file(copy), "[Montag, 14.12.2026]\r\nBeginn=08:00:00\r\n");
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("LogFolder", shared.path());
    settings.Save("ComputerName", "office");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0))};
    FakeMessages messages;
    {
        // The block ends this program before the next one starts, as both use the same lock file.
        // Settings and folders outlive it, so what the first start noted about the copy is there
        // for the second.
        Kalotrix app(clock, settings, programOptions(dir, messages));
        ASSERT_TRUE(app.Load());
        FrmPopUp* notice = app.popUps()->popUp();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->header(), "Konfliktkopien im Logordner");
        EXPECT_TRUE(notice->text().contains(copy)) << notice->text().toStdString();
        app.popUps()->closePopUp();
    }
    Kalotrix again(clock, settings, programOptions(dir, messages));
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.popUps()->popUp(), nullptr);
}

// A shared folder that is away when the clock starts: the day opens at home,
// the tray turns red and one notice says why; the folder is not made.
TEST(FrmErweitertTest, AFolderThatIsAwayIsToldAtTheStart)
{
    TempDir dir;
    TempDir base;
    // Neither of the two levels exists, only the temporary folder above them.
    const QString shared = base.file("Nextcloud/Arbeitszeit");
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("LogMode", "1");
    settings.Save("LogFolder", shared);
    settings.Save("ComputerName", "office");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0))};
    FakeMessages messages;
    Kalotrix app(clock, settings, programOptions(dir, messages));
    ASSERT_TRUE(app.Load());
    FrmPopUp* notice = app.popUps()->popUp();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->header(), "Logordner nicht erreichbar");
    EXPECT_EQ(notice->text(), QString("Der Logordner %1 ist nicht erreichbar. Der Arbeitstag wird bis auf "
                                      "Weiteres lokal aufgezeichnet.")
                                  .arg(shared));
    EXPECT_EQ(app.state().LogError, 1);
    // Looks at the upper level, so creating even a part of the missing path would be noticed.
    EXPECT_FALSE(QFileInfo::exists(base.file("Nextcloud")));
    // The day goes to the local file under its plain name, without the computer name that files in
    // the shared folder carry.
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), "Montag, 14.12.2026", "Beginn"), "09:00:00");
}

// The dialog says what this computer's file will be called, umlauts kept, and
// the folder chooser opens in the home folder, not the working directory.
TEST(FrmErweitertTest, NamesTheOwnFileAndStartsTheChooserAtHome)
{
    MemorySettingsStore settings;
    FrmErweitert dialog(settings, QDate(2026, 12, 14));
    dialog.computerNameField()->setText("Büro-PC");
    EXPECT_EQ(dialog.ownFileLabel()->text(), "Datei dieses Rechners im Logordner: kalotrix-Büro-PC.2026");
    // A slash would split the file name into a folder and a file. The label shows the form with a
    // dash, while isComputerName() below refuses the text as typed.
    dialog.computerNameField()->setText("a/b");
    EXPECT_EQ(dialog.ownFileLabel()->text(), "Datei dieses Rechners im Logordner: kalotrix-a-b.2026");
    EXPECT_TRUE(FrmErweitert::isComputerName("Büro-PC"));
    EXPECT_FALSE(FrmErweitert::isComputerName("a/b"));

    TempDir dir;
    EXPECT_EQ(FrmErweitert::folderChooserStart(""), QDir::homePath());
    // A folder that no longer exists is treated like an empty field; only an existing one is used
    // as the starting point.
    EXPECT_EQ(FrmErweitert::folderChooserStart(dir.file("fehlt")), QDir::homePath());
    EXPECT_EQ(FrmErweitert::folderChooserStart(dir.path()), dir.path());
}

// Off, opening the dialog asks nothing; ticking the option asks whether anything answers.
TEST(FrmErweitertTest, OffTheDialogAsksNothingUntilTheOptionIsTicked)
{
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available ? "available" : "nicht verfügbar");
        TempDir dir;
        MemorySettingsStore settings;
        settings.Save("FirstStart", "0");
        settings.Save("WorkingTime", "0800");
        FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
        FakeMessages messages;
        Kalotrix::Options options = programOptions(dir, messages);
        int created = 0;
        int started = 0;
        options.presenceSource = [&] {
            ++created;
            auto fake = std::make_unique<FakePresence>();
            fake->available = available;
            // Connected before the source is returned and started, so the answer can't be missed.
            // `created` counts sources handed out, `started` those that have answered, whether
            // with yes or no.
            QObject::connect(fake.get(), &PresenceSource::probed, [&] { ++started; });
            return fake;
        };
        Kalotrix app(clock, settings, options);
        ASSERT_TRUE(app.Load());
        app.clockWindow()->action("MnuErweitert")->trigger();
        QPointer<FrmErweitert> dialog = app.advancedDialog();
        ASSERT_FALSE(dialog.isNull());
        QCoreApplication::processEvents();
        // The events are processed first, so a probe that was merely queued by opening the dialog
        // would be counted as well.
        EXPECT_EQ(created, 0);
        EXPECT_FALSE(libXssLoaded());
        EXPECT_TRUE(dialog->absenceBox()->isEnabled());

        dialog->absenceBox()->setChecked(true);
        // Ticking the box makes the source at once, but its answer needs the event loop; until
        // then the dialog can't know whether the option will stay.
        EXPECT_EQ(created, 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(started, 1);
        const auto* label = dialog->findChild<QLabel*>("LabelAbwesenheit");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->isVisibleTo(label->parentWidget()), !available);
        // A negative answer takes the tick away again and disables the box, so the user can't save
        // a rule that nothing would feed.
        EXPECT_EQ(dialog->absenceBox()->isChecked(), available);
        EXPECT_EQ(dialog->absenceBox()->isEnabled(), available);
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The source made for the question is not taken over by the running program, and the
        // cancelled dialog leaves the setting off.
        EXPECT_EQ(app.presence(), nullptr);
        EXPECT_EQ(settings.Get("AbsenceBreaks", "0"), "0");
    }
}

// The reminder after 9 hours comes while the one after 6 hours is still open: it waits, and comes.
TEST(FrmErweitertTest, BothBreakRemindersAppearOneAfterTheOther)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("WorkingTime", "0800");
    settings.Save("AbsenceBreaks", "1");
    settings.Save("BreakReminder", "1");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    Kalotrix::Options options = programOptions(dir, messages);
    options.presenceSource = [] { return std::make_unique<FakePresence>(); };
    Kalotrix app(clock, settings, options);
    ASSERT_TRUE(app.Load());
    ASSERT_NE(app.presence(), nullptr);
    // Clears any notice from the start, including its deferred deletion, so the next one found is
    // the reminder.
    app.popUps()->closePopUp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // From 8:00 to 17:01 are 541 minutes, past both the six and the nine hours, so a single poll
    // makes both reminders due.
    clock.setTime(QTime(17, 1, 0));
    app.absence().poll(); // both are due at once
    QPointer<FrmPopUp> first = app.popUps()->popUp();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->header(), "Pause");
    EXPECT_EQ(first->text(), AbsenceTracker::sixHoursText());
    first->close();
    // Delivers the deletion of the closed notice. The guarded pointer then becomes null, and
    // popUp() gives the reminder that had been waiting behind it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    FrmPopUp* second = app.popUps()->popUp();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->text(), AbsenceTracker::nineHoursText());
}

// The suspend's start is on disk when logind is let go: a computer that never wakes keeps it.
TEST(FrmErweitertTest, ASuspendIsWrittenBeforeItHappens)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("WorkingTime", "0800");
    settings.Save("LogMode", "1");
    settings.Save("AbsenceBreaks", "1");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    Kalotrix::Options options = programOptions(dir, messages);
    options.presenceSource = [] { return std::make_unique<FakePresence>(); };
    Kalotrix app(clock, settings, options);
    ASSERT_TRUE(app.Load());
    ASSERT_NE(app.presence(), nullptr);
    clock.setTime(QTime(12, 0, 0));
    // The log is read right after this line without any event processing in between. The entry
    // must therefore be written while the signal is being handled; a write queued for later would
    // fail the test.
    emit app.presence()->sleepingChanged(true);
    const QString log = dir.file("kalotrix.2026");
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Ende"), "12:00:00");
}
