/*
 * Takes absences through real files in a scratch folder: set() spreads them over one file per
 * year, readYears() joins the years again, and remove() takes single days out. Hand-written text
 * then shows what read() does with sections it cannot use.
 */
#include "timelog/DayAbsenceFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(DayAbsenceFileTest, EntriesRoundTripPerYearAndRemovalKeepsTheRest)
{
    TempDir dir;
    const QList<DayAbsence> days = {
        {QDate(2026, 12, 24), DayAbsence::Kind::Urlaub, true},
        {QDate(2026, 12, 28), DayAbsence::Kind::Krank, false},
        {QDate(2027, 1, 4), DayAbsence::Kind::Gleittag, false},
    };
    ASSERT_EQ(DayAbsenceFile::set(dir.path(), days), IniFile::Update::Written);
    // Compared byte for byte: CRLF line ends, Halb as 1 or 0, and no trace of 4 January, which
    // belongs to the 2027 file.
    EXPECT_EQ(TempDir::read(dir.file("abwesenheit.2026")),
              QByteArray("[24.12.2026]\r\nArt=Urlaub\r\nHalb=1\r\n[28.12.2026]\r\nArt=Krank\r\nHalb=0\r\n"));
    DayAbsenceFile::Loaded both = DayAbsenceFile::readYears(dir.path(), 2026, 2027);
    // The values must come back in date order, as the list above has them.
    EXPECT_EQ(both.days.values(), days);
    EXPECT_TRUE(both.problems.isEmpty());

    // Entering a day again replaces its kind.
    ASSERT_EQ(DayAbsenceFile::set(dir.path(), {{QDate(2026, 12, 28), DayAbsence::Kind::Sonstiges, true}}),
              IniFile::Update::Written);
    EXPECT_EQ(DayAbsenceFile::read(dir.file("abwesenheit.2026")).days.value(QDate(2026, 12, 28)).kind,
              DayAbsence::Kind::Sonstiges);

    // One call removes days from two year files.
    ASSERT_EQ(DayAbsenceFile::remove(dir.path(), {QDate(2026, 12, 24), QDate(2027, 1, 4)}),
              IniFile::Update::Written);
    both = DayAbsenceFile::readYears(dir.path(), 2026, 2027);
    EXPECT_EQ(both.days.keys(), QList<QDate>{QDate(2026, 12, 28)});
    // 1 December was never entered, so there is nothing to write.
    EXPECT_EQ(DayAbsenceFile::remove(dir.path(), {QDate(2026, 12, 1)}), IniFile::Update::Unchanged);
}

TEST(DayAbsenceFileTest, UnreadableSectionsAreNamedAndSkipped)
{
    TempDir dir;
    TempDir::write(dir.file("abwesenheit.2026"),
                   "[01.12.2026]\r\nArt=Urlaub\r\n[Notiz]\r\nArt=Urlaub\r\n[02.12.2026]\r\nArt=Kur\r\n");
    const DayAbsenceFile::Loaded loaded = DayAbsenceFile::read(dir.file("abwesenheit.2026"));
    EXPECT_EQ(loaded.days.keys(), QList<QDate>{QDate(2026, 12, 1)});
    // Notiz is no date and Kur no known kind; the good section before them is still read.
    ASSERT_EQ(loaded.problems.size(), 2);
    EXPECT_TRUE(loaded.problems.at(0).contains("[Notiz]"));
    EXPECT_TRUE(loaded.problems.at(1).contains("[02.12.2026]"));
}
