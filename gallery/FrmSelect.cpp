/*
 * Runs the skin dialog: a grid of slot previews, the switch for the automatic change and a popup
 * menu. Signals from the previews set two slot numbers that must be kept apart: m_clickedSlot,
 * where the mouse was last released, is what Öffnen fills, while m_selectedSlot, the skin chosen
 * or -1 for none, is what Speichern saves and Löschen deletes. Slot files change at once, but the
 * choice reaches the settings and the clock only through Speichern. Slot numbers count from 1, the
 * arrays from 0.
 */
#include "gallery/FrmSelect.h"

#include "core/DesktopPlacement.h"
#include "core/MessageService.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/WorkdayState.h"
#include "gallery/SkinPreview.h"
#include "pictures/SkinSlots.h"
#include "platform/gui/Launcher.h"
#include "platform/gui/WindowHints.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kTwips = DesktopPlacement::TwipsPerPixel;

QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// Slot places in the frame, row by row.
constexpr std::array<QPoint, 9> SlotPlaces = {QPoint(180, 270),  QPoint(1170, 270),  QPoint(2160, 270),
                                              QPoint(180, 1260), QPoint(1170, 1260), QPoint(2160, 1260),
                                              QPoint(180, 2250), QPoint(1170, 2250), QPoint(2160, 2250)};
// Places lie 990 apart, which leaves 165 between slots.
constexpr int SlotSize = 825;
// Distances to the clock.
constexpr int Beside = 300 / kTwips;
constexpr int Above = 3000 / kTwips;

const QString SizeMessage =
    QStringLiteral("Die Grafik muss 136 x 136 Pixel groß sein und im GIF, BMP oder JPG-Format vorliegen.");

// A file that cannot be read gives a null pixmap, which showSlot takes as a free slot.
QPixmap loadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true); // a GIF may carry a slot's .bmp name
    return QPixmap::fromImage(reader.read());
}

} // namespace

// The base class is built before the members, so services.clock is read before services is moved
// from.
FrmSelect::FrmSelect(Services services)
    : QDialog(&services.clock,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_s(std::move(services)),
      m_checkWallpaper(new QCheckBox(QStringLiteral("Skin automatisch wechseln"), this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_cmdApply(new QPushButton(QStringLiteral("Ü&bernehmen"), this)), m_mnuPopUp(this)
{
    setObjectName(QStringLiteral("FrmSelect"));
    setWindowTitle(QStringLiteral("Skin"));
    setFixedSize(3360 / kTwips, 4200 / kTwips);
    // The clock's small text size: the captions fit the design's buttons.
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);
    if (m_s.state.OnTop == 1)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(twips(90, 45, 3165, 3255));
    for (int i = 1; i <= SkinSlots::Count; ++i) {
        auto* preview = new SkinPreview(i, frame);
        const QPoint at = SlotPlaces[size_t(i - 1)];
        preview->setGeometry(twips(at.x(), at.y(), SlotSize, SlotSize));
        connect(preview, &SkinPreview::released, this, &FrmSelect::slotReleased);
        connect(preview, &SkinPreview::doubleClicked, this, &FrmSelect::slotDoubleClicked);
        connect(preview, &SkinPreview::dropped, this, &FrmSelect::slotDropped);
        m_previews[size_t(i - 1)] = preview;
    }

    m_checkWallpaper->setObjectName(QStringLiteral("CheckWallpaper"));
    m_checkWallpaper->setGeometry(QRect(135 / kTwips, 3465 / kTwips, 3165 / kTwips, 17));
    m_checkWallpaper->setToolTip(QStringLiteral("Wechselt bei jedem Programmstart automatisch die Skin"));
    m_cmdOK->setObjectName(QStringLiteral("CmdOK"));
    m_cmdOK->setGeometry(twips(765, 3780, 1185, 330));
    m_cmdOK->setDefault(true);
    m_cmdOK->setToolTip(QStringLiteral("Skin übernehmen und Dialog verlassen"));
    m_cmdApply->setObjectName(QStringLiteral("CmdApply"));
    m_cmdApply->setGeometry(twips(2070, 3780, 1185, 330));
    m_cmdApply->setEnabled(false);
    m_cmdApply->setToolTip(QStringLiteral("Skin übernehmen"));
    // A wide system font widens the buttons leftwards, the right edge staying.
    const int buttonWidth =
        std::max({m_cmdOK->width(), m_cmdOK->sizeHint().width(), m_cmdApply->sizeHint().width()});
    if (buttonWidth > m_cmdApply->width()) {
        // right() is x + width - 1, hence the ones added below. With OK at 110 and Übernehmen at
        // 200, both 80 wide, right is 279 and gap 11; a width of 90 puts Übernehmen at 190 and OK
        // at 90, and the gap is still 11.
        const int right = m_cmdApply->geometry().right(), gap = m_cmdApply->x() - m_cmdOK->geometry().right();
        m_cmdApply->setGeometry(right + 1 - buttonWidth, m_cmdApply->y(), buttonWidth, m_cmdApply->height());
        m_cmdOK->setGeometry(m_cmdApply->x() - gap - buttonWidth + 1, m_cmdOK->y(), buttonWidth,
                             m_cmdOK->height());
    }
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        Speichern();
        close();
    });
    connect(m_cmdApply, &QPushButton::clicked, this, [this] {
        Speichern();
        m_cmdApply->setEnabled(false);
    });

    m_mnuPopUp.setObjectName(QStringLiteral("MnuPopUp"));
    const auto add = [this](const QString& name, const QString& text) {
        QAction* a = m_mnuPopUp.addAction(text);
        a->setObjectName(name);
        return a;
    };
    connect(add(QStringLiteral("MnuOeffnen"), QStringLiteral("Öffnen...")), &QAction::triggered, this,
            &FrmSelect::MnuOeffnen);
    connect(add(QStringLiteral("MnuAktualisieren"), QStringLiteral("Aktualisieren")), &QAction::triggered,
            this, &FrmSelect::Aktualisieren);
    // Kept, unlike the other actions, because slotReleased switches it on and off.
    m_mnuLoeschen = add(QStringLiteral("MnuLoeschen"), QStringLiteral("Löschen"));
    connect(m_mnuLoeschen, &QAction::triggered, this, &FrmSelect::MnuLoeschen);
    m_mnuPopUp.addSeparator();
    connect(add(QStringLiteral("MnuHilfe"), QStringLiteral("Hilfe")), &QAction::triggered, this,
            [this] { Launcher::showHelp(23, this); });

    const int current = m_s.settings.read(SettingsKeys::Wallpaper);
    for (int i = 1; i <= SkinSlots::Count; ++i) {
        // The slot must be loaded before occupied() can tell whether the saved skin still has a
        // picture; without one, nothing is marked.
        showSlot(i);
        if (i == current && preview(i)->occupied()) {
            Markieren(i);
            m_selectedSlot = i;
        }
    }
    m_checkWallpaper->setChecked(m_s.state.ChangeWallpaper == 1);
    place();
}

QString FrmSelect::slotPath(int slot) const
{
    return SkinSlots::path(m_s.dataDir, slot);
}

void FrmSelect::showSlot(int slot)
{
    const QString path = slotPath(slot);
    const QPixmap picture = SkinSlots::IsSkinPicture(path) ? loadPicture(path) : QPixmap();
    if (picture.isNull())
        preview(slot)->setFree();
    else
        preview(slot)->setOccupied(picture, SkinSlots::fileName(slot));
}

// Puts the dialog beside the clock, or into the lower right corner of the work area while the
// clock is hidden. The clock's right side is tried first: with a screen ending at 1920, a clock
// from 1700 to 1850 and a dialog 230 wide, it would reach at least 2080, so it goes to the left.
void FrmSelect::place()
{
    const QWidget& clock = m_s.clock;
    const QScreen* screen = clock.screen() ? clock.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    QPoint at;
    if (clock.isVisible()) {
        const QRect c = clock.frameGeometry();
        at.setX(c.x() + c.width() + Beside);
        if (at.x() + size.width() > screen->geometry().right() + 1)
            at.setX(c.x() - size.width() - Beside);
        at.setY(c.y() - Above);
    } else {
        // bottomRight() is the last pixel inside, so (1, 1) is added: an area of 1920 x 1040 at
        // the origin and a dialog of 230 x 300 give (1690, 740).
        at = area.bottomRight() + QPoint(1, 1) - QPoint(size.width(), size.height());
    }
    // Its title bar stays on the work area, where it can be grabbed.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    // std::clamp needs an upper bound that is not below the lower one; for a dialog taller than
    // the area, std::max makes both the top edge.
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    move(at);
}

void FrmSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    WindowHints::keepOffTaskbar(this);
}

// Reads the files again, which picks up changes made outside the dialog; m_selectedSlot stays as
// it is.
void FrmSelect::Aktualisieren()
{
    for (int i = 1; i <= SkinSlots::Count; ++i)
        showSlot(i);
}

// A number that no slot has, such as 0, clears all marks.
void FrmSelect::Markieren(int slot)
{
    for (int i = 1; i <= SkinSlots::Count; ++i)
        preview(i)->setMarked(i == slot);
}

// Has to run before the dialog is built, because the check box starts from the state and not from
// the setting.
void FrmSelect::loadChangeWallpaper(WorkdayState& state, SettingsStore& settings)
{
    state.ChangeWallpaper = settings.read(SettingsKeys::ChangeWallpaper);
}

// The settings and the state are written before loadWallpaper is called, because
// ClockSkin::LoadWallpaper reads both. Slot 4 is saved as 4 without the automatic change and as 3
// with it.
void FrmSelect::Speichern()
{
    const bool change = m_checkWallpaper->isChecked();
    m_s.settings.SaveSwitch(SettingsKeys::ChangeWallpaper, change);
    // With the automatic change, loading moves on by one: so the chosen skin
    // shows now, and the next start shows the one after it.
    m_s.settings.SaveInt(SettingsKeys::Wallpaper, change ? m_selectedSlot - 1 : m_selectedSlot);
    m_s.state.ChangeWallpaper = change ? 1 : 0;
    if (m_s.loadWallpaper)
        m_s.loadWallpaper();
}

void FrmSelect::slotReleased(int slot, Qt::MouseButton button, const QPoint& globalPos)
{
    // Noted for free slots too, so that Öffnen can fill them.
    m_clickedSlot = slot;
    if (preview(slot)->occupied()) {
        Markieren(slot);
        m_selectedSlot = slot;
        if (m_s.settings.read(SettingsKeys::Wallpaper) != slot)
            m_cmdApply->setEnabled(true);
    }
    if (button == Qt::RightButton) {
        // Löschen works on m_selectedSlot, not on the clicked slot, so it is offered only where
        // the clicked slot is the marked one; a right click on a free slot does not move the mark
        // there.
        m_mnuLoeschen->setEnabled(preview(slot)->marked());
        m_mnuPopUp.popup(globalPos);
    }
}

void FrmSelect::slotDoubleClicked(int slot)
{
    if (!preview(slot)->occupied())
        m_selectedSlot = -1; // no skin
    // Takes the button's own path, saving and closing. For an occupied slot, m_selectedSlot is
    // used as slotReleased left it.
    m_cmdOK->click();
}

void FrmSelect::slotDropped(int slot, const QList<QUrl>& urls)
{
    // The count is tested first, so front() is not called on an empty list.
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        m_s.messages.inform(
            QStringLiteral("Sie können nur eine einzelne Grafik als Hintergrungbild einfügen."),
            MessageService::Icon::Warning);
        return;
    }
    const QString file = urls.front().toLocalFile();
    if (!SkinSlots::IsSkinPicture(file)) {
        m_s.messages.inform(SizeMessage, MessageService::Icon::Warning);
        return;
    }
    fill(slot, file);
}

// Shared by dropping and Öffnen, which have both checked the picture. Without a converter, or when
// it fails, the preview stays as it was. A new picture in the marked slot enables Übernehmen even
// if that slot's number is already the saved one, which slotReleased would not do.
void FrmSelect::fill(int slot, const QString& picture)
{
    if (!m_s.convert || !m_s.convert(picture, slotPath(slot)))
        return;
    showSlot(slot);
    if (preview(slot)->occupied() && preview(slot)->marked())
        m_cmdApply->setEnabled(true);
}

void FrmSelect::MnuOeffnen()
{
    // Copied before the file dialog runs, so a later change of m_clickedSlot does not move the
    // target.
    const int slot = m_clickedSlot;
    if (slot < 1 || slot > SkinSlots::Count)
        return;
    const QString file = m_s.openPicture ? m_s.openPicture() : QString();
    if (file.isEmpty())
        return;
    if (!SkinSlots::IsSkinPicture(file)) {
        m_s.messages.inform(SizeMessage, MessageService::Icon::Warning);
        return;
    }
    fill(slot, file);
}

// Removes the file itself, after a question; the saved skin number is left alone until Speichern
// runs.
void FrmSelect::MnuLoeschen()
{
    const int slot = m_selectedSlot;
    if (slot < 1 || slot > SkinSlots::Count)
        return;
    const QString path = slotPath(slot);
    if (m_s.messages.askYesNo(
            QStringLiteral("Möchten Sie die Datei '%1' endgültig löschen?").arg(SkinSlots::fileName(slot)),
            MessageService::Icon::Question) != MessageService::Answer::Yes)
        return; // declined: the slot stays as it is
    if (!QFile::remove(path))
        return;
    showSlot(slot);
    // The choice is dropped only once the slot, read again from disk, has turned out free.
    if (!preview(slot)->occupied()) {
        m_selectedSlot = -1;
        Markieren(0);
    }
}
