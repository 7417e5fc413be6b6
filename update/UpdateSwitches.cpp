/*
 * Toggles two settings that must not both be on, holding each in memory and writing changes
 * through to the store. The read methods must run before the menu methods, which otherwise toggle
 * from the default 0. Switching off is immediate; switching on while the other is on asks first,
 * and a refusal leaves both as they were.
 */
#include "update/UpdateSwitches.h"

#include "core/MessageService.h"
#include "core/SettingsStore.h"

UpdateSwitches::UpdateSwitches(SettingsStore& settings, MessageService& messages)
    : m_settings(settings), m_messages(messages)
{
}

void UpdateSwitches::readAutoUpdate()
{
    m_autoUpdate = std::uint8_t(m_settings.read(SettingsKeys::AutoUpdate));
}

void UpdateSwitches::readAutoInternetUpdate()
{
    m_autoInternetUpdate = std::uint8_t(m_settings.read(SettingsKeys::AutoInternetUpdate));
}

void UpdateSwitches::MnuAutoUpdate()
{
    if (m_autoUpdate != 0) {
        m_autoUpdate = 0;
    } else if (m_autoInternetUpdate == 1) {
        const auto answer = m_messages.askYesNo(
            QStringLiteral("'Automatisches Update (lokal)' kann nicht zusammen mit 'Automatisches Update "
                           "(Internet)' verwendet werden.\nEs wird empfohlen, Kalotrix über das Internet zu "
                           "aktualisieren.\n\nMöchten Sie wirklich das Internet-Update deaktivieren und "
                           "stattdessen das lokale Update verwenden?"),
            MessageService::Icon::Warning);
        if (answer == MessageService::Answer::Yes) {
            // The other switch is cleared and stored before this one is set: an end between the
            // two writes leaves both off, not both on.
            m_autoInternetUpdate = 0;
            m_settings.SaveSwitch(SettingsKeys::AutoInternetUpdate, false);
            m_autoUpdate = 1;
        }
    } else {
        m_autoUpdate = 1;
    }
    // Also reached after a No: with local 0 and Internet 1, both keep their values and 0 is stored
    // again.
    m_settings.SaveSwitch(SettingsKeys::AutoUpdate, m_autoUpdate != 0);
}

void UpdateSwitches::MnuAutoInternetUpdate()
{
    if (m_autoInternetUpdate != 0) {
        m_autoInternetUpdate = 0;
    } else if (m_autoUpdate == 1) {
        const auto answer = m_messages.askOkCancel(
            QStringLiteral("'Automatisches Update (Internet)' kann nicht zusammen mit 'Automatisches Update "
                           "(lokal)' verwendet werden.\nKalotrix deaktiviert jetzt das lokale Update und "
                           "aktiviert das Internet-Update."),
            MessageService::Icon::Warning);
        if (answer == MessageService::Answer::Yes) {
            m_autoUpdate = 0;
            m_settings.SaveSwitch(SettingsKeys::AutoUpdate, false);
            m_autoInternetUpdate = 1;
        }
    } else {
        m_autoInternetUpdate = 1;
    }
    // After a refusal this stores the unchanged 0.
    m_settings.SaveSwitch(SettingsKeys::AutoInternetUpdate, m_autoInternetUpdate != 0);
}
