/*
 * Keeps the number of checked rows in step with the rows, so that checkedCount() needs no loop.
 */
#include "analysis/DayTable.h"

void DayTable::setChecked(int row, bool checked)
{
    Row& r = m_rows[row];
    // Only a real change may move the count; setting the same check twice would otherwise count
    // twice.
    if (r.checked != checked) {
        r.checked = checked;
        m_checkedCount += checked ? 1 : -1;
    }
}

void DayTable::setAllChecked(bool checked)
{
    for (Row& r : m_rows)
        r.checked = checked;
    m_checkedCount = checked ? count() : 0;
}

void DayTable::append(const DayRecord& day, bool checked)
{
    m_rows.append({day, checked});
    if (checked)
        ++m_checkedCount;
}

// Kept sections refer to row numbers, so they must go together with the rows.
void DayTable::clear()
{
    m_rows.clear();
    m_checkedCount = 0;
    m_todaySection.clear();
    m_kept.clear();
    m_byteOrderMark = false;
}
