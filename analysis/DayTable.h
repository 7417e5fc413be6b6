#pragma once

#include "timelog/DayRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The day table of one log file: the finished days in file order, each with
// its check; what the repair needs besides (today's section, the
// sections that could not be rebuilt) travels with it.
class DayTable
{
public:
    // A section of the file that is not in the table (a faulty day), kept word
    // for word so that a repair does not drop it; it stood before row `beforeRow`.
    struct KeptSection
    {
        int beforeRow = 0;
        QByteArray text; // without line end after its last line
    };

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const DayRecord& day(int row) const { return m_rows.at(row).day; }
    bool isChecked(int row) const { return m_rows.at(row).checked; }
    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    int checkedCount() const { return m_checkedCount; }

    void append(const DayRecord& day, bool checked = true);
    void reserve(int rows) { m_rows.reserve(rows); }
    void clear();

    // Today's section as the reader rebuilt it, without a line end; empty when
    // today has no usable section.
    const QString& TodaySection() const { return m_todaySection; }
    void setTodaySection(const QString& text) { m_todaySection = text; }

    // The file began with a UTF-8 byte-order mark, which a repair keeps.
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    void setByteOrderMark(bool on) { m_byteOrderMark = on; }

    const QList<KeptSection>& keptSections() const { return m_kept; }
    void keepSection(const QByteArray& text) { m_kept.append({count(), text}); }

private:
    struct Row
    {
        DayRecord day;
        bool checked = true;
    };

    QList<Row> m_rows;
    int m_checkedCount = 0;
    QString m_todaySection;
    QList<KeptSection> m_kept;
    bool m_byteOrderMark = false;
};
