/*
 * Helpers for the analysis tests: log file text built from keys and values, day tables built from
 * short row lists, and the check marks of a table read back as a list. The PrintTo overloads make
 * failed comparisons show strings as text.
 */
#pragma once

#include "analysis/DayLine.h"
#include "analysis/DayTable.h"
#include "timelog/DayRecord.h"

#include <ostream>
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// GoogleTest finds PrintTo by the argument's namespace, so the overloads for Qt types must stay
// global, outside analysis_test.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << '"' << b.toStdString() << '"';
}

namespace analysis_test {

using Keys = QList<QPair<QString, QString>>;

// One section as the file holds it, CR LF after every line.
inline QByteArray section(const QString& name, const Keys& keys)
{
    // Latin-1 gives each umlaut one byte; characters beyond it are lost.
    QByteArray out = '[' + name.toLatin1() + "]\r\n";
    for (const auto& kv : keys)
        out += kv.first.toLatin1() + '=' + kv.second.toLatin1() + "\r\n";
    return out;
}

// A complete day as the log writer writes it, under [Montag, 14.12.2026].
inline QByteArray day(const QDate& date, const QString& begin, const QString& end, const QString& work,
                      const QString& noBreak = QStringLiteral("0"),
                      const QString& timeCount = QStringLiteral("500"))
{
    return section(DayRecord::sectionName(date), {{QStringLiteral("Beginn"), begin},
                                                  {QStringLiteral("Ende"), end},
                                                  {QStringLiteral("Arbeitszeit"), work},
                                                  {QStringLiteral("NoBreak"), noBreak},
                                                  {QStringLiteral("TimeCount"), timeCount}});
}

struct Row
{
    QDate date;
    QString work;
    bool noBreak = false;
    QString begin = QStringLiteral("08:00");
    QString end = QStringLiteral("16:30");
};

inline DayTable table(const QList<Row>& rows)
{
    DayTable t;
    // The parse result is dereferenced unchecked, so a row must hold times that DayRecord::parse
    // accepts.
    for (const Row& r : rows)
        t.append(*DayRecord::parse(r.date, r.begin, r.end, r.work, r.noBreak, 500));
    return t;
}

// Same order as the table's rows, so a test can compare all marks at once.
inline QList<bool> checks(const DayTable& t)
{
    QList<bool> out;
    for (int i = 0; i < t.count(); ++i)
        out.append(t.isChecked(i));
    return out;
}

} // namespace analysis_test
