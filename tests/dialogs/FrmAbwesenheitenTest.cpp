/*
 * Drives the absence calendar and the calendar part of the advanced settings through their own
 * widgets, then checks the effect in cell texts, signals, the stored absence file and the
 * settings. The calendar test is one continuous story: the absences entered first are halved and
 * then partly removed, so its steps depend on their order. The settings test accepts the dialog
 * untouched, then with an unreadable date, then corrected, with the same in-memory store behind it
 * throughout.
 */
#include "dialogs/FrmAbwesenheiten.h"

#include "analysis/AnalysisTestSupport.h"
#include "core/MemorySettingsStore.h"
#include "dialogs/CalendarSettingsBox.h"
#include "dialogs/FrmErweitert.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "timelog/DayAbsenceFile.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

using namespace analysis_test;

TEST(FrmAbwesenheitenTest, CalendarShowsTheMonthAndEntersARangeOfWorkingDays)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save(SettingsKeys::WorkingTime, QStringLiteral("0830"));
    settings.Save(SettingsKeys::Pause, QStringLiteral("30"));
    settings.Save(SettingsKeys::WorkingTimeSa, QStringLiteral("0000"));
    settings.Save(SettingsKeys::WorkingTimeSo, QStringLiteral("0000"));
    settings.Save(SettingsKeys::Bundesland, QStringLiteral("HE"));
    settings.Save(SettingsKeys::VacationDays, QStringLiteral("28"));
    // The log has to exist before the window is built on the same folder, as the cell of 1
    // December is expected to say "erfasst" right after show().
    TempDir::write(dir.file("kalotrix.2026"), day(QDate(2026, 12, 1), "08:00:00", "16:30:00", "08:30"));
    const FakeClock clock(QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
    FrmAbwesenheiten window(settings, clock, dir.path());
    int changes = 0;
    QObject::connect(&window, &FrmAbwesenheiten::changed, [&] { ++changes; });
    window.show();
    EXPECT_EQ(window.shownMonth(), QDate(2026, 12, 1));
    // December 2026 begins on a Tuesday: the first row's Monday is empty.
    EXPECT_FALSE(window.dateAt(0, 0).isValid());
    EXPECT_EQ(window.dateAt(0, 1), QDate(2026, 12, 1));
    // Rows are weeks and columns run from Monday. The day is made zero-based with - 1 and shifted
    // by the one empty cell before Tuesday the 1st with + 1. The 25th gives 25, so row 3, column
    // 4, a Friday. The shift holds for December 2026 alone.
    const auto cell = [&](const QDate& d) {
        const int i = d.day() - 1 + 1;
        return window.calendarTable()->item(i / 7, i % 7);
    };
    EXPECT_TRUE(cell(QDate(2026, 12, 1))->text().contains("erfasst"));
    EXPECT_TRUE(cell(QDate(2026, 12, 25))->text().contains("1. Weihnachtstag"));
    const QColor weekday = cell(QDate(2026, 12, 2))->background().color();
    EXPECT_NE(cell(QDate(2026, 12, 5))->background().color(), weekday);
    EXPECT_NE(cell(QDate(2026, 12, 25))->background().color(), weekday);

    // 21.12. to 31.12. holds a weekend and two holidays: eight working days.
    window.selectRange(QDate(2026, 12, 21), QDate(2026, 12, 31));
    // The 21st to 24th and the 28th to 31st are entered, four days each. The 24th and 31st count
    // as full working days, and the 26th is both a holiday and a Saturday. 28 days less 8 leaves
    // 20.
    window.kindField()->setCurrentText(QStringLiteral("Urlaub"));
    ASSERT_TRUE(window.enterSelection());
    EXPECT_EQ(changes, 1);
    const DayAbsenceFile::Loaded stored = DayAbsenceFile::read(dir.file("abwesenheit.2026"));
    EXPECT_EQ(stored.days.size(), 8);
    EXPECT_FALSE(stored.days.contains(QDate(2026, 12, 26)));
    EXPECT_TRUE(cell(QDate(2026, 12, 22))->text().contains("Urlaub"));
    EXPECT_EQ(window.vacationLabel()->text(),
              QStringLiteral("Urlaub 2026: 8 Tage genommen, 20 von 28 Tagen übrig"));

    // A single day takes the half.
    window.selectRange(QDate(2026, 12, 31), QDate(2026, 12, 31));
    // Entering over a stored day replaces it: the 31st falls from 1 to 0.5, so 8 becomes 7.5,
    // written with a decimal comma.
    window.halfBox()->setChecked(true);
    ASSERT_TRUE(window.enterSelection());
    EXPECT_TRUE(window.vacationLabel()->text().contains("7,5 Tage genommen"));

    // Takes out the second four days, among them the half one, and leaves the 21st to 24th. Two
    // entries and one removal make three signals, one per action and not one per day.
    window.selectRange(QDate(2026, 12, 28), QDate(2026, 12, 31));
    ASSERT_TRUE(window.removeSelection());
    EXPECT_EQ(DayAbsenceFile::read(dir.file("abwesenheit.2026")).days.size(), 4);
    EXPECT_EQ(changes, 3);
    // Nothing selected: nothing happens.
    window.calendarTable()->clearSelection();
    EXPECT_FALSE(window.enterSelection());

    // KALOTRIX_DOCS_DIR asks for the README's picture.
    const QString docs = qEnvironmentVariable("KALOTRIX_DOCS_DIR");
    if (!docs.isEmpty()) {
        window.selectRange(QDate(2026, 12, 14), QDate(2026, 12, 18));
        // The half was ticked for the 31st and must not carry over to this full week.
        window.halfBox()->setChecked(false);
        window.enterSelection();
        window.selectRange(QDate(2026, 12, 9), QDate(2026, 12, 9));
        window.kindField()->setCurrentText(QStringLiteral("Krank"));
        window.enterSelection();
        window.calendarTable()->clearSelection();
        window.resize(640, 480);
        EXPECT_TRUE(window.grab().save(docs + "/absence-calendar.png"));
    }
}

// Accepting an untouched dialog must not write calendar keys, so defaults do not turn into stored
// choices.
TEST(FrmAbwesenheitenTest, AdvancedSettingsStoreTheCalendarOnlyWhenChosen)
{
    MemorySettingsStore settings;
    {
        FrmErweitert dialog(settings, QDate(2026, 12, 14));
        dialog.accept();
    }
    for (const char* key : {"Bundesland", "MunicipalHolidays", "ExtraHolidays", "RemovedHolidays",
                            "VacationDays", "CalendarBalance"})
        EXPECT_FALSE(settings.contains(key)) << key;

    FrmErweitert dialog(settings, QDate(2026, 12, 14));
    dialog.show();
    CalendarSettingsBox* box = dialog.calendarBox();
    // Municipal days exist only in some states.
    EXPECT_FALSE(box->municipalBox(0)->isEnabled());
    // The state is found by its stored code, not by the name in the list, so the test does not
    // depend on the wording or order of the entries.
    box->stateField()->setCurrentIndex(box->stateField()->findData(QStringLiteral("BY")));
    EXPECT_TRUE(box->municipalBox(0)->isEnabled());
    EXPECT_FALSE(box->municipalBox(1)->isEnabled());
    box->municipalBox(0)->setChecked(true);
    // Two entries parted by a semicolon: the first is a date with a name, the second a day that
    // does not exist.
    box->addedField()->setText(QStringLiteral("24.12.2026=Betriebsruhe; 32.12.2026"));
    box->vacationField()->setValue(30);
    box->calendarBalanceBox()->setChecked(true);
    QString shown;
    // accept() stays inside the message box until it is closed. The zero timer fires in the box's
    // own event loop, keeps the text and closes it; without it the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = b->text();
            b->accept();
        }
    });
    dialog.accept();
    EXPECT_TRUE(shown.contains("32.12.2026")) << shown.toStdString();
    // One bad entry holds back the valid state as well: storing is all or nothing.
    EXPECT_FALSE(settings.contains("Bundesland"));

    box->addedField()->setText(QStringLiteral("24.12.2026=Betriebsruhe"));
    dialog.accept();
    const QList<QPair<QString, QString>> stored = {{"Bundesland", "BY"},
                                                   {"MunicipalHolidays", "mariae-himmelfahrt"},
                                                   {"ExtraHolidays", "24.12.2026=Betriebsruhe"},
                                                   {"VacationDays", "30"},
                                                   {"CalendarBalance", "1"}};
    // The fallback text tells a missing key from one stored with another value.
    for (const auto& [key, value] : stored)
        EXPECT_EQ(settings.Get(key, "<fehlt>"), value) << key.toStdString();
    EXPECT_FALSE(settings.contains("RemovedHolidays"));
}
