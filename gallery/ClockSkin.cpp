/*
 * Has SkinSlots choose a slot from the saved number, the automatic-change switch and a test of the
 * slots' files, then gives the clock that picture, an empty one, or nothing new.
 */
#include "gallery/ClockSkin.h"

#include "clock/FrmMain.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/WorkdayState.h"
#include "pictures/SkinSlots.h"

#include <QImageReader>
#include <QPixmap>

// Clock, settings and state are held by reference and must outlive this object.
ClockSkin::ClockSkin(FrmMain& clock, SettingsStore& settings, const WorkdayState& state, QString dataDir)
    : m_clock(clock), m_settings(settings), m_state(state), m_dataDir(std::move(dataDir))
{
}

void ClockSkin::LoadWallpaper()
{
    const SkinSlots::Choice choice = SkinSlots::choose(
        m_settings.read(SettingsKeys::Wallpaper), m_state.ChangeWallpaper == 1,
        [this](int slot) { return SkinSlots::IsSkinPicture(SkinSlots::path(m_dataDir, slot)); });
    switch (choice.kind) {
    case SkinSlots::Choice::NoSkin:
        m_clock.setSkin(QPixmap());
        break;
    case SkinSlots::Choice::Keep:
        break; // no skin anywhere: the clock keeps its look, the setting stays
    case SkinSlots::Choice::Slot: {
        // Saved back because the choice may differ from the setting; the next change then starts
        // from the slot chosen now.
        m_settings.SaveInt(SettingsKeys::Wallpaper, choice.slot);
        QImageReader reader(SkinSlots::path(m_dataDir, choice.slot));
        reader.setDecideFormatFromContent(true); // a GIF may carry the slot's .bmp name
        m_clock.setSkin(QPixmap::fromImage(reader.read()));
        break;
    }
    }
}
