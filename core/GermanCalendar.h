#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Fixed German names and date forms, independent of the system locale, so that
// a log written on one machine reads back on any other.
namespace GermanCalendar {

// 1 = Montag ... 7 = Sonntag; empty outside that range.
QString weekdayName(int dayOfWeek);
// 1 = Mo ... 7 = So.
QString weekdayShort(int dayOfWeek);
// 1 = Januar ... 12 = Dezember.
QString monthName(int month);
// 1..7 for a full or short weekday name (any case), else 0.
int weekdayNumber(const QString& name);

QString formatDate(const QDate& date);      // dd.MM.yyyy
QString formatShortDate(const QDate& date); // dd.MM.yy
QString formatTime(const QTime& time);      // HH:mm:ss
QString formatHourMinute(int hour, int minute); // HH:MM
// A duration of whole minutes as "hh:mm", each part at least two digits.
QString formatMinutes(qint64 minutes);
// Two digits at least: "07".
QString twoDigits(qint64 n);

// dd.MM.yyyy (also d.M.yyyy); an invalid date for anything else.
QDate parseDate(const QString& text);
// dd.MM.yy with the century of 2000; an invalid date for anything else.
QDate parseShortDate(const QString& text);
// HH:mm:ss or HH:mm; an invalid time for anything else.
QTime parseTime(const QString& text);

// ISO 8601 week: weeks begin on Monday, week 1 holds the year's first Thursday.
int isoWeek(const QDate& date);
// Week of the year counted from Sunday, the week of 1 January being week 1.
int sundayWeek(const QDate& date);

} // namespace GermanCalendar
