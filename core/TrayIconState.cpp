#include "core/TrayIconState.h"

#include "core/WorkdayState.h"

QString TrayIconState::endOfWorkText(int d)
{
    // Before the start of work the planned end still lies ahead: that is no time "since".
    if (d <= 0)
        return QStringLiteral("Sie haben Feierabend! ");
    const int h = d / 60;
    if (h != 0)
        return QStringLiteral("Sie haben seit %1:%2 Stunde(n) Feierabend! ")
            .arg(h)
            .arg(d - 60 * h, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Sie haben seit %1 Minute(n) Feierabend! ").arg(d, 2, 10, QLatin1Char('0'));
}

TrayIconState::Result TrayIconState::UpdateTrayIcon(const WorkdayState& st, const QString& text,
                                                    const QTime& now, bool clockVisible)
{
    const bool noFault =
        st.SettingsError == 0 &&
        ((st.WorkingTimeError == 0 && st.LogError == 0) || (st.LogMode == 0 && st.LogError == 1));
    // The second picture only while the log function is on; otherwise the first stays, so a
    // red picture never outlives its fault.
    const auto blink = [&](Picture first, Picture second, bool toSecond) {
        if (toSecond) {
            m_current = st.LogMode == 1 ? second : first;
            m_secondNext = false;
        } else {
            m_current = first;
            m_secondNext = true;
        }
    };

    QString tip = text;
    if (text.contains(QLatin1String("Feierabend!"), Qt::CaseInsensitive)) {
        const int d = now.hour() * 60 + now.minute() - (st.AeStunden * 60 + st.AeMinuten);
        tip = endOfWorkText(d);
        if (noFault)
            blink(Picture::Green1, Picture::Green2, m_secondNext);
    } else if (noFault) {
        blink(Picture::Black1, Picture::Black2, m_secondNext || st.LogError == 1);
    }
    if (st.WorkingTimeError == 1 || st.SettingsError == 1 || (st.LogMode == 1 && st.LogError == 1))
        blink(Picture::Red1, Picture::Red2, m_secondNext);
    if (clockVisible)
        tip.clear();
    tip = tip.trimmed().left(63);
    // The balance changes once a day; it is shown whether the clock is visible or not.
    if (!st.FlexTimeText.isEmpty())
        tip = tip.isEmpty() ? st.FlexTimeText : tip + u'\n' + st.FlexTimeText;
    return {m_current, tip};
}
