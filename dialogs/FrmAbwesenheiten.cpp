/*
 * Shows one month as a grid of weeks and lets the user give the marked days an absence or take it
 * away. showMonth sets m_month and calls reload, which reads the calendar and the logged days anew
 * into m_calendar and m_logged and refills the cells. A day's cell carries its date as item data,
 * and selectedRange turns marked cells back into dates from there. enterSelection and
 * removeSelection write to the absence file, reload after the write and emit `changed` when
 * something was written. enterSelection judges working days by m_calendar, so it relies on the
 * last reload.
 */
#include "dialogs/FrmAbwesenheiten.h"

#include "analysis/DayTable.h"
#include "analysis/LogReader.h"
#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/SettingsStore.h"
#include "timelog/DayAbsenceFile.h"
#include "timelog/DayRecord.h"
#include "timelog/SharedLogFolder.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Six weeks are the most a month can touch: 31 days that start on a Sunday fill the cells 6 to 36,
// and cell 36 lies in row 5, the sixth.
constexpr int kRows = 6;

// The first match wins: a holiday hides an absence, and an absence hides a logged day. reload
// picks the cell's text in the same order, so the two have to change together. The constructor's
// legend repeats the colours as hex values.
QColor colourOf(const CalendarTarget::Day& day, bool logged, const QDate& date)
{
    if (!day.holiday.isEmpty())
        return QColor(0xf4, 0xb6, 0xb6); // holiday: red
    if (day.absence) {
        switch (day.absence->kind) {
        case DayAbsence::Kind::Urlaub:
            return QColor(0xa8, 0xd0, 0xf0); // blue
        case DayAbsence::Kind::Krank:
            return QColor(0xf6, 0xc8, 0x8c); // orange
        case DayAbsence::Kind::Gleittag:
            return QColor(0xf4, 0xe8, 0x8c); // yellow
        case DayAbsence::Kind::Sonstiges:
            return QColor(0xd4, 0xbc, 0xec); // violet
        }
    }
    if (logged)
        return QColor(0xb8, 0xe6, 0xb0); // green
    // Either condition is enough, so a Saturday with planned hours is grey too until it is logged
    // or gets an absence.
    if (day.planMinutes <= 0 || date.dayOfWeek() >= 6)
        return QColor(0xdc, 0xdc, 0xdc); // weekend or day off: grey
    return QColor(Qt::white);
}

} // namespace

// The widgets start without a parent; the layouts installed on the dialog make it their owner.
FrmAbwesenheiten::FrmAbwesenheiten(const SettingsStore& settings, const Clock& clock, const QString& dataDir,
                                   QWidget* parent)
    : QDialog(parent), m_settings(settings), m_clock(clock), m_dataDir(dataDir),
      m_table(new QTableWidget(kRows, 7)), m_title(new QLabel), m_kind(new QComboBox),
      m_half(new QCheckBox(QStringLiteral("Halber Tag"))), m_vacation(new QLabel), m_status(new QLabel)
{
    setObjectName(QStringLiteral("FrmAbwesenheiten"));
    setWindowTitle(QStringLiteral("Abwesenheiten"));

    auto* previous = new QPushButton(QStringLiteral("<"));
    auto* next = new QPushButton(QStringLiteral(">"));
    previous->setObjectName(QStringLiteral("CmdVormonat"));
    next->setObjectName(QStringLiteral("CmdFolgemonat"));
    previous->setFixedWidth(32);
    next->setFixedWidth(32);
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    connect(previous, &QPushButton::clicked, this, [this] {
        // m_month is the first of its month, so the step cannot be cut short by a shorter month,
        // and January leads to December of the year before.
        const QDate d = m_month.addMonths(-1);
        showMonth(d.year(), d.month());
    });
    connect(next, &QPushButton::clicked, this, [this] {
        const QDate d = m_month.addMonths(1);
        showMonth(d.year(), d.month());
    });
    auto* head = new QHBoxLayout;
    head->addWidget(previous);
    head->addWidget(m_title, 1);
    head->addWidget(next);

    m_table->setObjectName(QStringLiteral("TabelleKalender"));
    QStringList days;
    // Weekdays are numbered as in QDate, 1 for Monday, which puts Monday in column 0 as the offset
    // in reload expects.
    for (int d = 1; d <= 7; ++d)
        days.append(GermanCalendar::weekdayShort(d));
    m_table->setHorizontalHeaderLabels(days);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The mouse marks a rectangle of cells; selectedRange closes the gaps between its rows.
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_table->setMinimumSize(560, 330);
    m_table->setWordWrap(true);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QDate> range = selectedRange();
        m_status->setText(range.isEmpty() ? QString()
                                          : QStringLiteral("Ausgewählt: %1 bis %2")
                                                .arg(GermanCalendar::formatDate(range.first()),
                                                     GermanCalendar::formatDate(range.last())));
    });

    // The kind's number is stored as item data and enterSelection reads it back, so the list's
    // order and texts carry no meaning.
    for (DayAbsence::Kind kind : {DayAbsence::Kind::Urlaub, DayAbsence::Kind::Krank,
                                  DayAbsence::Kind::Gleittag, DayAbsence::Kind::Sonstiges})
        m_kind->addItem(DayAbsence::kindName(kind), int(kind));
    m_kind->setObjectName(QStringLiteral("ComboArt"));
    m_half->setObjectName(QStringLiteral("CheckHalberTag"));
    auto* enter = new QPushButton(QStringLiteral("Eintragen"));
    auto* remove = new QPushButton(QStringLiteral("Löschen"));
    enter->setObjectName(QStringLiteral("CmdEintragen"));
    remove->setObjectName(QStringLiteral("CmdLoeschen"));
    connect(enter, &QPushButton::clicked, this, [this] { enterSelection(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeSelection(); });
    auto* actions = new QHBoxLayout;
    actions->addWidget(new QLabel(QStringLiteral("Art:")));
    actions->addWidget(m_kind);
    actions->addWidget(m_half);
    actions->addStretch(1);
    actions->addWidget(enter);
    actions->addWidget(remove);

    auto* legend =
        new QLabel(QStringLiteral("<span style='background:#f4b6b6'>&nbsp;Feiertag&nbsp;</span> "
                                  "<span style='background:#dcdcdc'>&nbsp;Wochenende&nbsp;</span> "
                                  "<span style='background:#b8e6b0'>&nbsp;erfasst&nbsp;</span> "
                                  "<span style='background:#a8d0f0'>&nbsp;Urlaub&nbsp;</span> "
                                  "<span style='background:#f6c88c'>&nbsp;Krank&nbsp;</span> "
                                  "<span style='background:#f4e88c'>&nbsp;Gleittag&nbsp;</span> "
                                  "<span style='background:#d4bcec'>&nbsp;Sonstiges&nbsp;</span>"));
    m_vacation->setObjectName(QStringLiteral("LabelUrlaub"));
    m_status->setObjectName(QStringLiteral("LabelStatus"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_table, 1);
    layout->addWidget(legend);
    layout->addLayout(actions);
    layout->addWidget(m_vacation);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // This has to come last: showMonth gives m_month its first value, and its reload fills the
    // table and labels set up above.
    const QDate today = clock.today();
    showMonth(today.year(), today.month());
}

// Year and month must form a valid date, because reload takes the first weekday from it and walks
// the days on from there.
void FrmAbwesenheiten::showMonth(int year, int month)
{
    m_month = QDate(year, month, 1);
    m_title->setText(GermanCalendar::monthName(month) + u' ' + QString::number(year));
    reload();
}

void FrmAbwesenheiten::reload()
{
    QStringList problems;
    // The range reaches one year to either side: for a month of 2024 it is 2023 to 2025. Reading
    // again on each call brings in absences that were just written.
    m_calendar =
        CalendarTarget::read(m_settings, m_dataDir, m_month.year() - 1, m_month.year() + 1, &problems);
    m_logged.clear();
    const QString log = QDir(m_dataDir).filePath(DayRecord::fileName(m_month.year()));
    // With a shared log folder every computer's days count as logged.
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_settings, m_dataDir);
    // Without a shared folder the list holds one entry, the year's log in m_dataDir, so both cases
    // go through the same LoadMerged call.
    const QList<SharedLogFolder::Source> sources =
        shared.isOn() ? shared.sources(m_month.year()) : QList<SharedLogFolder::Source>{{log, {}, false}};
    if (!sources.isEmpty() && QFileInfo(sources.first().path).isFile()) {
        DayTable table;
        LogReader(m_clock).LoadMerged(sources, sources.first().path, false, table);
        for (int i = 0; i < table.count(); ++i)
            m_logged.insert(table.day(i).date);
    }
    // Drops the old items but keeps the header. Days of the month shown before would otherwise
    // stay in cells outside the new one, and the loop below finds the cells to blank by their
    // missing item.
    m_table->clearContents();
    // For a month that starts on a Thursday the offset is 3: day 1 goes to cell 3, and day 15 to
    // cell 17, which is row 2, column 3.
    const int offset = m_month.dayOfWeek() - 1;
    for (QDate d = m_month; d.month() == m_month.month(); d = d.addDays(1)) {
        const int cell = offset + d.day() - 1;
        const CalendarTarget::Day day = m_calendar.day(d);
        QString text = QString::number(d.day());
        if (!day.holiday.isEmpty())
            text += u'\n' + day.holiday;
        else if (day.absence)
            text += u'\n' + day.absence->text();
        else if (m_logged.contains(d))
            text += QStringLiteral("\nerfasst");
        auto* item = new QTableWidgetItem(text);
        // dateAt and selectedRange read the date from here, not from the text.
        item->setData(Qt::UserRole, d);
        item->setBackground(colourOf(day, m_logged.contains(d), d));
        // The backgrounds are fixed pale colours, so the text colour is fixed as well; a dark
        // theme's light text would be hard to read on them.
        item->setForeground(Qt::black);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (d == m_clock.today()) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        m_table->setItem(cell / 7, cell % 7, item);
    }
    // Cells before the first and after the last day get an item without flags, so they cannot be
    // marked, and without a date, so dateAt gives a null date for them.
    for (int cell = 0; cell < kRows * 7; ++cell) {
        if (!m_table->item(cell / 7, cell % 7)) {
            auto* empty = new QTableWidgetItem;
            empty->setFlags(Qt::NoItemFlags);
            m_table->setItem(cell / 7, cell % 7, empty);
        }
    }
    const int year = m_month.year();
    // Vacation is counted in half days and for the whole year, not just the shown month. With an
    // allowance of 30 days and 5 half days taken, 30 * 2 - 5 = 55 half days are left, which is
    // 27.5 days. An allowance of 0 leaves that part out.
    const int taken = m_calendar.vacationHalfDays(year);
    const int allowance = m_settings.read(SettingsKeys::VacationDays);
    QString vacation =
        QStringLiteral("Urlaub %1: %2 Tage genommen").arg(year).arg(CalendarTarget::daysText(taken));
    if (allowance > 0)
        vacation += QStringLiteral(", %1 von %2 Tagen übrig")
                        .arg(CalendarTarget::daysText(allowance * 2 - taken))
                        .arg(allowance);
    m_vacation->setText(vacation);
    // Without problems the status line is left alone.
    if (!problems.isEmpty())
        m_status->setText(problems.join(u'\n'));
}

// An empty cell and a position outside the table both end in a null date, since a missing value
// converts to one.
QDate FrmAbwesenheiten::dateAt(int row, int column) const
{
    const QTableWidgetItem* item = m_table->item(row, column);
    return item ? item->data(Qt::UserRole).toDate() : QDate();
}

// The old selection is cleared first, or selectedRange would stretch over both. Days outside the
// shown month have no cell and are left out; with `from` after `to` nothing is marked.
void FrmAbwesenheiten::selectRange(const QDate& from, const QDate& to)
{
    m_table->clearSelection();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < 7; ++column) {
            const QDate d = dateAt(row, column);
            if (d.isValid() && d >= from && d <= to)
                m_table->item(row, column)->setSelected(true);
        }
    }
}

// Finds the earliest and latest marked date, as the items come in no promised order, and returns
// all days between them. A rectangle over the 3rd, 4th, 10th and 11th therefore gives the nine
// days from the 3rd to the 11th.
QList<QDate> FrmAbwesenheiten::selectedRange() const
{
    QDate first;
    QDate last;
    for (const QTableWidgetItem* item : m_table->selectedItems()) {
        const QDate d = item->data(Qt::UserRole).toDate();
        if (!d.isValid())
            continue;
        if (!first.isValid() || d < first)
            first = d;
        if (!last.isValid() || d > last)
            last = d;
    }
    QList<QDate> range;
    // With nothing marked `first` is null, the loop does not run and the list stays empty.
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1))
        range.append(d);
    return range;
}

bool FrmAbwesenheiten::enterSelection()
{
    const QList<QDate> range = selectedRange();
    QList<DayAbsence> days;
    for (const QDate& d : range) {
        // From a Friday to the Monday after, a plan without weekend hours leaves two of four days.
        // A single Saturday or holiday is still entered.
        const CalendarTarget::Day day = m_calendar.day(d);
        // A range takes working days only; a single day is taken as chosen.
        if (range.size() > 1 && (day.planMinutes <= 0 || !day.holiday.isEmpty()))
            continue;
        days.append(DayAbsence{d, DayAbsence::Kind(m_kind->currentData().toInt()), m_half->isChecked()});
    }
    // Reached with nothing marked, and also with a range that holds days off alone, such as a
    // Saturday and Sunday.
    if (days.isEmpty()) {
        m_status->setText(QStringLiteral("Wählen Sie mit der Maus einen oder mehrere Arbeitstage aus."));
        return false;
    }
    // Any result but Written counts as a failure. The table shows one month, so the first day's
    // year names the right file for all of them.
    if (DayAbsenceFile::set(m_dataDir, days) != IniFile::Update::Written) {
        QMessageBox::warning(
            this, QStringLiteral("Kalotrix"),
            QStringLiteral("Die Abwesenheiten konnten nicht gespeichert werden (%1).")
                .arg(QDir(m_dataDir).filePath(DayAbsenceFile::fileName(days.first().date.year()))));
        return false;
    }
    // Reloading comes before the message, since reload may write to the status line itself, and
    // before the signal, so that receivers find this window up to date.
    reload();
    m_status->setText(QStringLiteral("Eingetragen: %1 %2 %3")
                          .arg(days.size())
                          .arg(days.size() == 1 ? QStringLiteral("Tag") : QStringLiteral("Tage"))
                          .arg(days.first().text()));
    emit changed();
    return true;
}

// The range is not filtered by working days here, so an absence entered on a single day off can
// also be removed as part of a longer range.
bool FrmAbwesenheiten::removeSelection()
{
    const QList<QDate> range = selectedRange();
    if (range.isEmpty())
        return false;
    const IniFile::Update removed = DayAbsenceFile::remove(m_dataDir, range);
    // Failed and Locked get a warning. The other results besides Written mean that nothing was
    // changed: the status line says so, `changed` is not emitted and the result is false.
    if (removed == IniFile::Update::Failed || removed == IniFile::Update::Locked) {
        QMessageBox::warning(this, QStringLiteral("Kalotrix"),
                             QStringLiteral("Die Abwesenheiten konnten nicht gelöscht werden."));
        return false;
    }
    reload();
    m_status->setText(removed == IniFile::Update::Written ? QStringLiteral("Gelöscht.")
                                                          : QStringLiteral("Keine Abwesenheit ausgewählt."));
    if (removed == IniFile::Update::Written)
        emit changed();
    return removed == IniFile::Update::Written;
}
