#pragma once

#include <cstdint>

class MessageService;
class SettingsStore;

// The two automatic update switches of the context menu, which exclude each
// other. Neither starts or stops anything at once: both take effect at the
// next start.
class UpdateSwitches
{
public:
    UpdateSwitches(SettingsStore& settings, MessageService& messages);

    void readAutoUpdate();
    void readAutoInternetUpdate();
    std::uint8_t autoUpdate() const { return m_autoUpdate; }
    std::uint8_t autoInternetUpdate() const { return m_autoInternetUpdate; }

    // "Automatisches Update (lokal)" and "Automatisches Update (Internet)".
    void MnuAutoUpdate();
    void MnuAutoInternetUpdate();

private:
    SettingsStore& m_settings;
    MessageService& m_messages;
    std::uint8_t m_autoUpdate = 0;
    std::uint8_t m_autoInternetUpdate = 0;
};
