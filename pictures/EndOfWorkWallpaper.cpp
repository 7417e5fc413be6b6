/*
 * Shows the picture on the desktop once the end of work is reached, and handles the menu switch
 * for it. DesktopWP holds the switch; DesktopWPState is 0 before a try, 1 once the picture has
 * been requested and 2 after a failure. Ticks arrive through FeierabendOn and start a try only
 * from state 0, so a failure is reported once and not on every tick. The desktop answers through
 * callbacks, and m_restoring holds back a new try while the old wallpaper is being put back.
 */
#include "pictures/EndOfWorkWallpaper.h"

#include "core/MessageService.h"
#include "core/PopUpService.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/WorkdayState.h"
#include "platform/AppPaths.h"
#include "platform/Wallpaper.h"

#include <QFileInfo>

EndOfWorkWallpaper::EndOfWorkWallpaper(Services services) : m_s(std::move(services)) {}

QString EndOfWorkWallpaper::picturePath() const
{
    return AppPaths::join(m_s.dataDir, fileName());
}

void EndOfWorkWallpaper::FeierabendOn()
{
    if (m_s.state.DesktopWPState == 0 && m_s.state.DesktopWP == 1 && !m_restoring)
        ActivateDesktopWP();
}

void EndOfWorkWallpaper::ActivateDesktopWP()
{
    const QString path = picturePath();
    // Copied into the callback below, since the answer may come after this method has returned. It
    // captures this, so the object must outlive a pending answer.
    const auto failed = [this] {
        m_s.state.DesktopWPState = 2;
        m_s.popUp.ShowPopUp(QStringLiteral("Hintergrundbild bei Feierabend"),
                            QStringLiteral("Das Desktop Hintergrundbild konnte nicht aktiviert werden. Bitte "
                                           "korrigieren Sie die Einstellungen unter 'Hintergrundbild bei "
                                           "Feierabend' oder deaktivieren Sie das Feature."),
                            0, true);
    };
    if (!QFileInfo(path).isFile()) {
        failed();
        return;
    }
    // Set before the desktop answers: the ticks meanwhile must not start another try.
    m_s.state.DesktopWPState = 1;
    m_s.wallpaper.show(path, [failed](bool ok) {
        if (!ok)
            failed();
    });
}

void EndOfWorkWallpaper::MnuDesktopWP()
{
    // A reference into the shared state: assigning to it switches the feature at once, while the
    // settings are saved separately.
    std::uint8_t& on = m_s.state.DesktopWP;
    if (on != 0) {
        on = 0;
        m_s.settings.SaveSwitch(SettingsKeys::DesktopWP, false);
        // The desktop keeps a wallpaper for good, not for the session: the
        // user's own goes back now. Switched on again, the picture is shown
        // anew, as when it is switched on after the end of work.
        if (m_s.state.DesktopWPState == 1)
            m_s.state.DesktopWPState = 0;
        restore();
        return;
    }
    // From here the switch is off, and it turns on only when a picture is in place at the target.
    const QString target = picturePath();
    if (QFileInfo(target).isFile()) {
        switch (m_s.messages.askYesNoCancel(
            QStringLiteral("Möchten Sie das bereits vorhandene Hintergrundbild verwenden?"),
            MessageService::Icon::Question)) {
        case MessageService::Answer::Cancel:
            return;
        case MessageService::Answer::Yes:
            on = 1;
            m_s.settings.SaveSwitch(SettingsKeys::DesktopWP, true);
            return;
        case MessageService::Answer::No:
            break;
        }
    }
    // A missing dialog function counts as a cancelled dialog: the switch stays off and is saved as
    // off.
    const QString chosen = m_s.openPicture ? m_s.openPicture() : QString();
    if (!chosen.isEmpty()) {
        // The picture itself, under whatever name: nothing to copy.
        const bool same = chosen == target ||
                          (QFileInfo::exists(target) &&
                           QFileInfo(chosen).canonicalFilePath() == QFileInfo(target).canonicalFilePath());
        // Converting the target onto itself is avoided by testing for the same file first. The
        // existence test matters because canonicalFilePath is empty for a missing file.
        if (same || (m_s.convert && m_s.convert(chosen, target)))
            on = 1;
        else
            m_s.messages.inform(
                QStringLiteral("Das gewählte Hintergrundbild konnte nicht konfiguriert werden."),
                MessageService::Icon::Warning);
    }
    m_s.settings.SaveSwitch(SettingsKeys::DesktopWP, on == 1);
}

void EndOfWorkWallpaper::restoreAtStart()
{
    restore();
}

void EndOfWorkWallpaper::restore()
{
    // Set before the call, so an answer that arrives within it is not overwritten. The flag is
    // cleared whether or not the restore succeeded, otherwise the end of work would wait forever.
    m_restoring = true;
    m_s.wallpaper.restore([this](bool) { m_restoring = false; });
}
