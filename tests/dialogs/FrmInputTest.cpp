#include "dialogs/FrmInput.h"

#include "core/MemorySettingsStore.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "dialogs/SpinBar.h"
#include "platform/Autostart.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "timelog/DayRecord.h"
#include "timelog/IniFile.h"
#include "timelog/LogWriter.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

// Declaration order matters here: members are built from top to bottom, and the model, the log and
// the autostart object take settings, clock, state or directory from the members above them.
class FrmInputTest : public ::testing::Test
{
protected:
    // The dialog gets the fixture's own services, so a test sees what it wrote, and a second
    // dialog in the same test starts from what the first one stored.
    std::unique_ptr<FrmInput> open(FrmInput::Opening opening = FrmInput::Opening::Menu)
    {
        return std::make_unique<FrmInput>(
            FrmInput::Services{settings, state, model, log, autostart, wizardOpen}, opening);
    }
    // The helpers find widgets by object name, so the names passed in must match those the dialog
    // sets.
    static SpinBar* bar(FrmInput& w, const char* name) { return w.findChild<SpinBar*>(name); }
    static QString field(FrmInput& w, const char* name) { return w.findChild<QLineEdit*>(name)->text(); }
    static QString label(FrmInput& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }
    static QCheckBox* box(FrmInput& w, const char* name) { return w.findChild<QCheckBox*>(name); }
    static QPushButton* button(FrmInput& w, const char* name) { return w.findChild<QPushButton*>(name); }
    // Looks up the stacked widget by type alone, which relies on the dialog having just one.
    static QString page(FrmInput& w) { return w.findChild<QStackedWidget*>()->currentWidget()->objectName(); }
    // Moves the bars instead of typing into the fields, so hours, minutes and break arrive as
    // numbers.
    static void setTime(FrmInput& w, int hours, int minutes, int breakMinutes)
    {
        bar(w, "VScroll1")->setValue(hours);
        bar(w, "VScroll2")->setValue(minutes);
        bar(w, "VScroll3")->setValue(breakMinutes);
    }
    // Expects a wizard on step 1: with five steps, four clicks lead to the summary and the fifth
    // finishes.
    static void clickThrough(FrmInput& w)
    {
        for (int i = 0; i < FrmInput::Steps; ++i)
            w.CmdOKClick();
    }

    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    WorkdayState state;
    // 1 while a wizard is open, back to 0 once it is finished or cancelled.
    std::uint8_t wizardOpen = 0;
    FakeMessages messages;
    WorkdayModel model{settings, clock, state, messages};
    LogWriter log{settings, clock, state, dir.path()};
    // Both paths lie below the temporary directory, which keeps the tests away from the autostart
    // entries of the user running them.
    Autostart autostart{"/usr/bin/kalotrix", dir.file("autostart"), {dir.file("system")}};
};

TEST_F(FrmInputTest, OpensWithTheStoredValuesOrItsDefaults)
{
    struct Case
    {
        const char* backup; // nullptr: not stored
        const char* pause;
        const char* logMode;
        const char* hours;
        const char* minutes;
        const char* breakMinutes;
        bool log;
    };
    // The backup is read as hhmm, so "0745" fills 07 and 45. A break is padded to two digits and
    // capped at 99, so "150" shows 99. Of the log modes listed, just "0" clears the box; a missing
    // value and "7" leave it checked.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "08", "00", "00", true},
        {"0745", "5", "0", "07", "45", "05", false},
        {"2359", "99", "1", "23", "59", "99", true},
        {"0800", "150", "7", "08", "00", "99", true},
        // Not four digits, or no time of day: 08:00.
        {"830", nullptr, nullptr, "08", "00", "00", true},
        {"08300", nullptr, nullptr, "08", "00", "00", true},
        {"08a0", nullptr, nullptr, "08", "00", "00", true},
        {"-830", nullptr, nullptr, "08", "00", "00", true},
        {" 830", nullptr, nullptr, "08", "00", "00", true},
        {"2500", nullptr, nullptr, "08", "00", "00", true},
        {"0860", nullptr, nullptr, "08", "00", "00", true},
        {"", "x", nullptr, "08", "00", "00", true},
    };
    for (const Case& c : cases) {
        // Without this, a nullptr column would pick up the value of the row before instead of
        // standing for a missing key.
        settings.clear();
        if (c.backup)
            settings.Save("WorkingTimeBackup", c.backup);
        if (c.pause)
            settings.Save("Pause", c.pause);
        if (c.logMode)
            settings.Save("LogMode", c.logMode);
        auto w = open();
        const QString at = QString("backup %1").arg(c.backup ? c.backup : "none");
        EXPECT_EQ(field(*w, "Text1"), c.hours) << at.toStdString();
        EXPECT_EQ(field(*w, "Text2"), c.minutes) << at.toStdString();
        EXPECT_EQ(field(*w, "Text3"), c.breakMinutes) << at.toStdString();
        EXPECT_EQ(bar(*w, "VScroll1")->value(), QString(c.hours).toInt()) << at.toStdString();
        // Checked in every row although no autostart entry exists yet: the box proposes autostart,
        // it does not report it.
        EXPECT_TRUE(box(*w, "CheckAutoStart")->isChecked()) << at.toStdString();
        EXPECT_EQ(box(*w, "CheckLogFile")->isChecked(), c.log) << at.toStdString();
    }
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Konfigurationsassistent - Schritt 1 von 5");
    EXPECT_EQ(wizardOpen, 1);
    EXPECT_EQ(w->step(), 1);
}

TEST_F(FrmInputTest, FinishStoresTheWorkingTimeWithItsBreak)
{
    struct Case
    {
        int hours, minutes, breakMinutes;
        const char* workingTime;
        const char* backup;
        const char* pause;
    };
    // WorkingTime is work plus break, with minutes carried at 60: 08:30 and 90 minutes are 510 +
    // 90 = 600 minutes, stored as "1000". The backup keeps the work alone.
    const Case cases[] = {
        {8, 30, 45, "0915", "0830", "45"},
        {8, 30, 90, "1000", "0830", "90"},
        {7, 0, 0, "0700", "0700", "00"},
        {0, 5, 9, "0014", "0005", "09"},
        // Beyond a day: stored as it comes, the day model refuses it.
        {23, 59, 99, "2538", "2359", "99"},
    };
    for (const Case& c : cases) {
        auto w = open();
        // Settings carry over from the previous case, so each wizard opens with old values;
        // setting all three bars makes the cases independent.
        setTime(*w, c.hours, c.minutes, c.breakMinutes);
        clickThrough(*w);
        EXPECT_EQ(settings.Get("WorkingTime"), c.workingTime);
        EXPECT_EQ(settings.Get("WorkingTimeBackup"), c.backup);
        EXPECT_EQ(settings.Get("Pause"), c.pause);
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(wizardOpen, 0);
    }
    // No case touched the two boxes, so these are their defaults, applied by finishing.
    EXPECT_TRUE(autostart.CheckAutoStart());
    EXPECT_EQ(settings.Get("LogMode"), "1");
    EXPECT_EQ(state.LogMode, 1);
}

TEST_F(FrmInputTest, StepsBackAndForthAndRefillsTheSummary)
{
    auto w = open();
    const char* titles[] = {"Arbeitszeit", "Pause", "Autostart", "Logdatei", "Zusammenfassung"};
    // The click is left out on step 5, where it would finish the wizard and store; the loop
    // therefore ends on the summary.
    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(w->windowTitle(), QString("Konfigurationsassistent - Schritt %1 von 5").arg(step));
        EXPECT_EQ(label(*w, "LblTitel"), titles[step - 1]);
        EXPECT_EQ(page(*w), QString("Frame%1").arg(step));
        EXPECT_EQ(w->step(), step);
        // CmdWeiter is the button that steps back, hence disabled on step 1; CmdOK goes forward
        // and changes its text on the last step.
        EXPECT_EQ(button(*w, "CmdWeiter")->isEnabled(), step > 1);
        EXPECT_EQ(button(*w, "CmdOK")->text(), step < 5 ? "&Weiter >" : "Fertig stellen");
        if (step < 5)
            w->CmdOKClick();
    }
    EXPECT_EQ(label(*w, "LblArbeitszeit"), "08:00 Stunden");
    EXPECT_EQ(label(*w, "LblPause"), "00 Minuten");
    EXPECT_EQ(label(*w, "LblAutostart"), "Aktiviert");
    EXPECT_EQ(label(*w, "LblLogdatei"), "Aktiviert");

    for (int step = 5; step > 1; --step)
        w->CmdWeiterClick();
    EXPECT_EQ(w->step(), 1);
    EXPECT_EQ(page(*w), "Frame1");
    EXPECT_FALSE(button(*w, "CmdWeiter")->isEnabled());
    EXPECT_EQ(button(*w, "CmdOK")->text(), "&Weiter >");
    w->CmdWeiterClick(); // nothing before the first step
    EXPECT_EQ(w->step(), 1);

    // The summary has already been shown once with 08:00, so a second visit proves that it is
    // filled on each entry and not just the first time.
    setTime(*w, 9, 5, 30);
    box(*w, "CheckAutoStart")->setChecked(false);
    box(*w, "CheckLogFile")->setChecked(false);
    for (int step = 1; step < 5; ++step)
        w->CmdOKClick();
    EXPECT_EQ(label(*w, "LblArbeitszeit"), "09:05 Stunden");
    EXPECT_EQ(label(*w, "LblPause"), "30 Minuten");
    EXPECT_EQ(label(*w, "LblAutostart"), "Deaktiviert");
    EXPECT_EQ(label(*w, "LblLogdatei"), "Deaktiviert");
    EXPECT_FALSE(settings.contains("WorkingTime")); // nothing stored before the finish
}

TEST_F(FrmInputTest, CancelOnTheSummaryChangesNothing)
{
    settings.Save("WorkingTime", "0830");
    settings.Save("WorkingTimeBackup", "0800");
    settings.Save("Pause", "30");
    settings.Save("LogMode", "0");
    auto w = open();
    // Time, break and log box all differ from what is stored, so a value written too early would
    // show up below.
    setTime(*w, 6, 15, 45);
    box(*w, "CheckLogFile")->setChecked(true);
    for (int step = 1; step < 5; ++step)
        w->CmdOKClick();
    button(*w, "CmdAbbrechen")->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(wizardOpen, 0);
    EXPECT_EQ(settings.Get("WorkingTime"), "0830");
    EXPECT_EQ(settings.Get("WorkingTimeBackup"), "0800");
    EXPECT_EQ(settings.Get("Pause"), "30");
    EXPECT_EQ(settings.Get("LogMode"), "0");
    EXPECT_FALSE(settings.contains("AWrite"));
    // The autostart box was left checked, so applying it would have created this file.
    EXPECT_FALSE(QFile::exists(autostart.userEntryPath()));
}

TEST_F(FrmInputTest, UncheckedAutostartRemovesTheEntryOrFindsNone)
{
    // The first run needs an entry to remove; the second finds none and must still end as
    // accepted.
    ASSERT_TRUE(autostart.enable());
    for (int run = 0; run < 2; ++run) {
        auto w = open();
        box(*w, "CheckAutoStart")->setChecked(false);
        clickThrough(*w);
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_FALSE(autostart.CheckAutoStart());
        EXPECT_FALSE(QFile::exists(autostart.userEntryPath()));
    }
}

TEST_F(FrmInputTest, FromTheMenuItSetsUpTheDayAndOpensTheLog)
{
    auto w = open(FrmInput::Opening::Menu);
    // The spy has to be connected before the clicks, as it counts only signals sent after its
    // creation.
    QSignalSpy applied(w.get(), &FrmInput::workingTimeApplied);
    setTime(*w, 8, 0, 30);
    clickThrough(*w);
    EXPECT_EQ(applied.count(), 1);
    // The day starts at the clock's 08:00; 8 hours of work and 30 minutes of break put its end at
    // 16:30.
    EXPECT_EQ(settings.Get("AbStunden"), "8");
    EXPECT_EQ(settings.Get("AeStunden"), "16");
    EXPECT_EQ(settings.Get("AeMinuten"), "30");
    EXPECT_EQ(IniFile::readString(log.logFilePath(), DayRecord::sectionName(clock.today()), "Beginn"),
              "08:00:00");

    // The day has its start: a new working time waits for the next day.
    clock.setTime(QTime(10, 0, 0));
    auto again = open(FrmInput::Opening::Menu);
    QSignalSpy appliedAgain(again.get(), &FrmInput::workingTimeApplied);
    setTime(*again, 6, 0, 0);
    clickThrough(*again);
    EXPECT_EQ(appliedAgain.count(), 0);
    EXPECT_EQ(settings.Get("WorkingTime"), "0600");
    // Still the end set by the first wizard: 6 hours from the 08:00 start would give 14.
    EXPECT_EQ(settings.Get("AeStunden"), "16");
}

TEST_F(FrmInputTest, AtTheFirstStartDayAndLogAreLeftToTheStartUp)
{
    auto w = open(FrmInput::Opening::StartUp);
    QSignalSpy applied(w.get(), &FrmInput::workingTimeApplied);
    clickThrough(*w);
    EXPECT_EQ(applied.count(), 0);
    // The log choice is stored and put into the state even here; what must not happen yet is the
    // signal, the day's keys and the log file of the clock's year.
    EXPECT_EQ(settings.Get("LogMode"), "1");
    EXPECT_EQ(state.LogMode, 1);
    EXPECT_FALSE(settings.contains("AWrite"));
    EXPECT_FALSE(settings.contains("LWrite"));
    EXPECT_FALSE(QFile::exists(dir.file(DayRecord::fileName(2026))));
}

// The unset plan of the first start is no earlier plan: a log from before keeps its
// targets. A later change in the wizard does keep the plan before it.
TEST_F(FrmInputTest, TheFirstStartRecordsNoEarlierPlan)
{
    auto first = open(FrmInput::Opening::StartUp);
    setTime(*first, 8, 0, 30);
    clickThrough(*first);
    EXPECT_EQ(settings.Get("WorkingTime"), "0830");
    EXPECT_FALSE(settings.contains("PlanHistory")) << settings.Get("PlanHistory").toStdString();

    clock.advanceMs(24 * 3600 * 1000);
    auto later = open();
    setTime(*later, 7, 0, 30);
    clickThrough(*later);
    EXPECT_EQ(settings.Get("PlanHistory"), "15.12.2026=0830,0830,0830,0830,0830,0830,0830");
}

TEST_F(FrmInputTest, SwitchingTheLogOffClosesTodaysEntryFirst)
{
    // Setting and state are both switched on before the log is activated, so the wizard meets a
    // log in use with an entry begun at 08:00.
    settings.Save("LogMode", "1");
    state.LogMode = 1;
    log.ActivateLogfile();
    // Moved on so that the end written to the entry can be told from its beginning.
    clock.setTime(QTime(9, 15, 0));
    auto w = open();
    box(*w, "CheckLogFile")->setChecked(false);
    clickThrough(*w);
    EXPECT_EQ(IniFile::readString(log.logFilePath(), DayRecord::sectionName(clock.today()), "Ende"),
              "09:15:00");
    EXPECT_EQ(settings.Get("LogMode"), "0");
    EXPECT_EQ(state.LogMode, 0);
}

TEST_F(FrmInputTest, SummaryNamesTheWeekdaysWithHoursOfTheirOwn)
{
    // Weekday values include the break: 06:00 less 30 minutes gives 05:30. "0000" means a day off
    // and has no break taken from it. Weekdays without a key of their own are not listed.
    settings.Save("WorkingTimeFr", "0600");
    settings.Save("WorkingTimeSo", "0000");
    auto w = open();
    setTime(*w, 8, 0, 30);
    for (int step = 1; step < 5; ++step)
        w->CmdOKClick();
    // As work without the break, like the working time before them.
    EXPECT_EQ(label(*w, "LblArbeitszeit"), "08:00 Stunden (Fr 05:30, So frei)");
}
