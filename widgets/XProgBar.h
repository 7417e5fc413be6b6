#pragma once

#include <cstdint>
#include <QVariantMap>
#include <QWidget>

// A plain bar for an integer value between Min and Max: a filled rectangle in
// BarColor over BackColor, growing from the left or, vertically, from the
// bottom. The setters keep 0 <= Min < Max, 1 <= Max and Min <= Value <= Max.
class XProgBar : public QWidget
{
    Q_OBJECT
public:
    explicit XProgBar(QWidget* parent = nullptr);

    std::uint32_t BackColor() const { return m_backColor; }
    void setBackColor(std::uint32_t colour);
    std::uint32_t BarColor() const { return m_barColor; }
    void setBarColor(std::uint32_t colour);
    bool Vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    std::int32_t Min() const { return m_min; }
    void setMin(std::int32_t min);
    std::int32_t Max() const { return m_max; }
    void setMax(std::int32_t max);
    std::int32_t Value() const { return m_value; }
    void setValue(std::int32_t value);
    // Flat: no border; otherwise a single-line border.
    bool Flat() const { return m_flat; }
    void setFlat(bool flat);

    // Applies the stored properties through the setters, in the order that
    // keeps the range rules: BackColor, BarColor, Vertical, Max, Min, Value,
    // Flat. An entry that cannot be read is skipped.
    void loadLayout(const QVariantMap& properties);
    // The properties that differ from their defaults.
    QVariantMap saveLayout() const;

    // The part of the inner area the bar covers, in widget pixels.
    QRect barRect() const;

    QSize sizeHint() const override;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::uint32_t m_backColor;
    std::uint32_t m_barColor;
    bool m_vertical = false;
    std::int32_t m_min = 0;
    std::int32_t m_max = 100;
    std::int32_t m_value = 50;
    bool m_flat = false;
};
