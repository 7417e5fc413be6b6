/*
 * Pins the German names, the date and time forms and the two ways of counting weeks to literal
 * values. Parsing is tested from both sides, and a refused text shows as an invalid QDate or
 * QTime.
 */
#include "core/GermanCalendar.h"

#include <gtest/gtest.h>

using namespace GermanCalendar;

TEST(GermanCalendar, NamesAndFormsAreFixedGerman)
{
    EXPECT_EQ(weekdayName(1), "Montag");
    EXPECT_EQ(weekdayName(7), "Sonntag");
    EXPECT_EQ(weekdayShort(3), "Mi");
    EXPECT_EQ(monthName(3), QString::fromUtf8("März"));
    EXPECT_EQ(weekdayNumber("donnerstag"), 4);
    EXPECT_EQ(weekdayNumber("Fr"), 5);
    EXPECT_EQ(formatDate(QDate(2026, 1, 5)), "05.01.2026");
    EXPECT_EQ(formatShortDate(QDate(2026, 12, 14)), "14.12.26");
    EXPECT_EQ(formatTime(QTime(8, 2, 3)), "08:02:03");
    EXPECT_EQ(parseDate("14.12.2026"), QDate(2026, 12, 14));
    EXPECT_FALSE(parseDate("0").isValid());
    EXPECT_FALSE(parseDate("31.02.2026").isValid());
    EXPECT_EQ(parseShortDate("14.12.26"), QDate(2026, 12, 14));
    EXPECT_FALSE(parseShortDate(".12.2026").isValid());
    EXPECT_EQ(parseTime("08:02:59"), QTime(8, 2, 59));
}

// Dates and times as the settings and logs hold them, and what is not one.
TEST(GermanCalendar, ParsingTakesOnlyItsOwnForms)
{
    // Outer blanks and one-digit days or months pass here, while the short form below refuses both
    // " 14.12.26" and "4.12.26".
    EXPECT_EQ(parseDate(" 1.2.2026 "), QDate(2026, 2, 1));
    EXPECT_EQ(parseTime("8:05"), QTime(8, 5, 0));
    EXPECT_EQ(parseTime(" 23:59:07\n"), QTime(23, 59, 7));
    // The last text writes 14 in Arabic-Indic digits, which Unicode counts as digits too, so only
    // ASCII digits may pass.
    for (const char* text : {"14.12.26", "14.12.02026", "14-12-2026", "+1.12.2026", "1..2026", "14.12.2026.",
                             "\u0661\u0664.12.2026"})
        EXPECT_FALSE(parseDate(QString::fromUtf8(text)).isValid()) << text;
    for (const char* text : {" 14.12.26", "4.12.26", "14.12.2026"})
        EXPECT_FALSE(parseShortDate(text).isValid()) << text;
    for (const char* text : {"8:5", "123:00", "08:00:0", "08:00:00:00", "08:", "24:00", "08:60", "8.05", ""})
        EXPECT_FALSE(parseTime(text).isValid()) << text;
}

TEST(GermanCalendar, WeekNumbers)
{
    EXPECT_EQ(isoWeek(QDate(2026, 12, 14)), 51);
    EXPECT_EQ(isoWeek(QDate(2027, 1, 1)), 53); // a Friday belongs to the last week of 2026
    // This Monday's week holds Thursday 2 January 2025, so it is week 1 of 2025.
    EXPECT_EQ(isoWeek(QDate(2024, 12, 30)), 1);
    // Week 1 starts on 1 January whatever the weekday, so in 2026 it has just three days.
    EXPECT_EQ(sundayWeek(QDate(2026, 1, 1)), 1); // Thursday
    EXPECT_EQ(sundayWeek(QDate(2026, 1, 3)), 1); // Saturday
    EXPECT_EQ(sundayWeek(QDate(2026, 1, 4)), 2); // Sunday starts week 2
}
