#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>

class Clock;
class QLabel;

// The notice balloon: a bold title and a text on a speech-balloon picture,
// cut to the balloon's shape. It stays on top without taking the focus and is
// kept out of the taskbar. A click closes it; a left click on the balloon
// itself first reports its title, so that the owner can act on it.
class FrmPopUp : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize windowSize() { return QSize(433, 100); }

    explicit FrmPopUp(const Clock& clock, QWidget* parent = nullptr);

    void setHeader(const QString& header);
    QString header() const;
    void setText(const QString& text);
    QString text() const;

    // Closes the balloon `seconds` from now; 0 or less keeps it until clicked.
    void setDisplayTime(int seconds);
    // When it closes by itself; invalid while it waits for a click.
    QDateTime closesAt() const { return m_closesAt; }
    // The timer's event: closes once the display time is over, or waits on.
    void Timer1Timer();
    const QTimer& Timer1() const { return m_timer1; }

    // Whether the close button shows its hover picture.
    bool closeButtonHighlighted() const;
    // The balloon as painted last, at the screen's device pixel ratio.
    const QImage& bitmap() const { return m_bitmap; }

signals:
    // A left click on the balloon, with the title it showed.
    void balloonClicked(const QString& header);
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintBitmap(qreal devicePixelRatio);
    void highlightCloseButton(bool on);
    void armTimer();

    const Clock& m_clock;
    QImage m_bitmap;
    QLabel* m_lblHeader;
    QLabel* m_lblText;
    QLabel* m_imgButton;
    QTimer m_timer1;
    QDateTime m_closesAt;
    qint64 m_displayMs = 0;
};
