#pragma once

#include <QAbstractSlider>

// A pair of arrow buttons that steps a value: the upper arrow raises it by
// one, the lower one lowers it; held down, they repeat. Up and Down keys and
// the mouse wheel do the same. The value shows in a field beside it.
class SpinBar : public QAbstractSlider
{
    Q_OBJECT
public:
    explicit SpinBar(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Arrow
    {
        None,
        Up,
        Down
    };

    QRect arrowRect(Arrow arrow) const;

    Arrow m_pressed = Arrow::None;
};
