#pragma once

#include "clock/WindowDrag.h"

#include <cstdint>
#include <QMenu>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QLabel;
class SpinBar;
class ValueField;
struct WorkdayState;

// A small borderless window in the clock's skin, shape and text colour that
// stays docked beside the clock: right of it, left of it near the screen's
// right edge, or in the work area's corner while the clock is hidden. Its
// commands "OK", "Abbrechen" and "Hilfe" are in a context menu. Its form state
// in OpenWindows runs 0 (closed), 1 (loaded, hidden) and 2 (shown).
class SatelliteWindow : public QWidget
{
    Q_OBJECT
public:
    // Size in twips.
    static constexpr int DesignWidth = 1605;
    static constexpr int DesignHeight = 1605;
    static constexpr int DockInterval = 250; // ms

    ~SatelliteWindow() override;

    // Timer1's event: docks beside the clock and shows the window at its first run.
    void DockStep();
    // Colours the bold labels with FontColor.
    void ChangeFontColor();
    // Takes the clock's background picture (its skin) as this window's background.
    void TakeSkin();
    // The clock's round or rectangular outline, after Cube.
    void ApplyShape();

    QMenu* menu() { return &m_menu; }
    QAction* action(const QString& name) const;
    const QTimer& Timer1() const { return m_timer1; }
    std::uint8_t formState() const { return m_formState; }
    // The work area the window last docked in, while the clock was hidden.
    QRect workArea() const { return m_workArea; }

protected:
    SatelliteWindow(QWidget& clock, WorkdayState& state, std::uint8_t& formState, int helpTopic,
                    const QString& menuName, const QString& menuTitle);

    // The common end of loading: form state 1, timer started, on top, skin,
    // colour and shape.
    void Load();
    // A bold label in the font colour; right button presses on it open the menu.
    QLabel* addLabel(const QString& name, const QString& text, int leftTwips, int topTwips);
    ValueField* addField(const QString& name, int leftTwips, int topTwips);
    SpinBar* addSpinBar(const QString& name, int leftTwips, int topTwips, int max);
    // Labels that move the window when dragged with the left button.
    void setLabelsDrag(bool on) { m_labelsDrag = on; }
    void showMenu(const QPoint& globalPos);

    virtual void MnuOK() = 0;

    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    WorkdayState& m_state;

private:
    void fitLabels();
    void unload();

    QWidget& m_clock;
    std::uint8_t& m_formState;
    int m_helpTopic;
    QRect m_workArea; // as last read, while the clock is hidden
    QMenu m_menu;
    QTimer m_timer1;
    QList<QLabel*> m_labels;
    bool m_labelsDrag = false;
    WindowDrag m_drag{*this};
    bool m_unloaded = false;
};
