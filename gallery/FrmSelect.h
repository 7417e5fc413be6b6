#pragma once

#include <array>
#include <functional>
#include <QDialog>
#include <QMenu>

class MessageService;
class QCheckBox;
class QPushButton;
class SettingsStore;
class SkinPreview;
struct WorkdayState;

// The gallery "Skin": the nine skin slots as a 3 x 3 grid of previews. A slot
// is filled by dropping a picture on it or through "Öffnen...", emptied
// through "Löschen", and chosen for the clock with "OK" or "Übernehmen";
// "Skin automatisch wechseln" moves on to the next skin at every start. Esc
// closes it without saving; the slot files changed meanwhile stay changed.
class FrmSelect : public QDialog
{
    Q_OBJECT
public:
    struct Services
    {
        SettingsStore& settings;
        WorkdayState& state;
        MessageService& messages;
        QString dataDir;
        // The clock window: the gallery opens beside it.
        QWidget& clock;
        // The open dialog for a picture: its path, or empty when cancelled.
        std::function<QString()> openPicture;
        // ConvertAndCopyPicture: true when the destination has been written.
        std::function<bool(const QString& source, const QString& destination)> convert;
        // LoadWallpaper of the clock window.
        std::function<void()> loadWallpaper;
    };

    explicit FrmSelect(Services services);

    // The automatic change of skins as the store keeps it, at the start;
    // afterwards only "Speichern" here changes it.
    static void loadChangeWallpaper(WorkdayState& state, SettingsStore& settings);

    // Gives every slot the look of its file now; the mark stays.
    void Aktualisieren();
    // Marks one slot; 0 marks none.
    void Markieren(int slot);
    // Saves the choice and puts the skin on the clock.
    void Speichern();

    int SelectedSlot() const { return m_selectedSlot; }
    int ClickedSlot() const { return m_clickedSlot; }
    SkinPreview* preview(int slot) const { return m_previews.at(slot - 1); }
    QCheckBox* CheckWallpaper() const { return m_checkWallpaper; }
    QPushButton* CmdOK() const { return m_cmdOK; }
    QPushButton* CmdApply() const { return m_cmdApply; }
    QMenu* menu() { return &m_mnuPopUp; }

    // The events of a slot, also for tests.
    void slotReleased(int slot, Qt::MouseButton button, const QPoint& globalPos);
    void slotDoubleClicked(int slot);
    void slotDropped(int slot, const QList<QUrl>& urls);
    void MnuOeffnen();
    void MnuLoeschen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void place();
    // Steps 3 and 4 of a drop: the picture into the slot and the slot's look.
    void fill(int slot, const QString& picture);
    void showSlot(int slot);
    QString slotPath(int slot) const;

    Services m_s;
    std::array<SkinPreview*, 9> m_previews{};
    QCheckBox* m_checkWallpaper;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdApply;
    QMenu m_mnuPopUp;
    QAction* m_mnuLoeschen = nullptr;
    int m_selectedSlot = -1;
    int m_clickedSlot = 0;
};
