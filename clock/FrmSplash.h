#pragma once

#include "timelog/LogNotice.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>

// The small notice shown while the day's log entry is opened: a neutral LED
// that turns green or red, and Escape to switch the log function off.
class FrmSplash : public QWidget, public LogNotice
{
    Q_OBJECT
public:
    enum class Led { Neutral, Green, Red };
    using Waiter = std::function<void(int seconds)>;

    // `onEscape` switches the log off; `waiter` waits with events running
    // (tests pass one that does not sleep).
    explicit FrmSplash(std::function<void()> onEscape, Waiter waiter = {}, QWidget* parent = nullptr);

    void showNotice() override;
    void waitSeconds(int seconds) override;
    void showResult(bool opened) override;

    Led led() const { return m_led; }
    QString message() const { return m_label1->text(); }
    QTimer& exitTimer() { return m_timerExit; }

    static QPixmap ledPicture(Led led, int size);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setLed(Led led);

    std::function<void()> m_onEscape;
    Waiter m_waiter;
    Led m_led = Led::Neutral;
    QLabel* m_picLogo;
    QLabel* m_label2;
    QLabel* m_imageLed;
    QLabel* m_label1;
    QTimer m_timerExit;
};
