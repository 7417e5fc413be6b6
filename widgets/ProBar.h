#pragma once

#include <cstdint>
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QWidget>

// A labelled bar for a floating-point value between MinValue and MaxValue. It
// draws into a bitmap of its own, which a repaint shows; a property change
// marks the bitmap stale, and it is drawn again when it is painted or asked
// for, so that a hidden bar costs nothing and no font is loaded before the
// window is on the screen. Out-of-range values are rejected, never clamped.
// It takes no input: mouse events go to the window beneath.
class ProBar : public QWidget
{
    Q_OBJECT
public:
    // What the label shows.
    enum LabelStyles
    {
        NoLabel = 0,
        CaptionLabel = 1,
        ValueLabel = 2,
        PercentLabel = 3
    };
    // Where the label stands.
    enum LabelPositions
    {
        Left = 0,
        Right = 1,
        Centred = 2,
        InsideBarEnd = 3,
        BehindBarEnd = 4,
        CentredInBar = 5,
        CentredBehindBar = 6
    };
    enum BarStyles
    {
        InvertedBar = 0,
        RaisedBar = 1
    };
    enum TextStyles
    {
        PlainText = 0,
        EngravedText = 1,
        ShadowedText = 2
    };

    explicit ProBar(QWidget* parent = nullptr);

    int LabelStyle() const { return m_labelStyle; }
    void setLabelStyle(int style);
    int LabelPos() const { return m_labelPos; }
    void setLabelPos(int pos);
    int BarStyle() const { return m_barStyle; }
    void setBarStyle(int style);
    int TextStyle() const { return m_textStyle; }
    void setTextStyle(int style);
    std::uint32_t BackColor() const { return m_backColor; }
    void setBackColor(std::uint32_t colour);
    // 0 none, 1 a single-line border; other values are ignored.
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(std::int32_t style);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    float Value() const { return m_value; }
    void setValue(float value);
    float MinValue() const { return m_minValue; }
    void setMinValue(float min);
    float MaxValue() const { return m_maxValue; }
    void setMaxValue(float max);

    // The drawing of the current properties.
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    int BarWidth() const { return m_barWidth; }
    QString LabelText() const;
    int LabelX() const;
    int LabelY() const;
    // The inner surface, without the border.
    const QImage& bitmap() const;

    // Applies the stored properties through the setters in the order
    // BackColor, BorderStyle, LabelStyle, LabelPos, BarStyle, TextStyle,
    // Caption, Value, MinValue, MaxValue. A stored Value is taken only when it
    // lies in the range at that point (0..100 for a new bar).
    void loadLayout(const QVariantMap& properties);
    // The properties that differ from their stored defaults.
    QVariantMap saveLayout() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void redraw(float value);
    // Draws the bitmap if a change made it stale.
    void drawSurface() const;
    void drawBar(QPainter& painter) const;
    void drawLabel(QPainter& painter) const;

    std::uint32_t m_backColor;
    int m_borderStyle = 0;
    float m_minValue = 0.0f;
    float m_maxValue = 100.0f;
    float m_value = 0.0f;
    float m_pixelsPerUnit = 0.0f;
    int m_barWidth = 0;
    mutable QString m_labelText;
    QString m_caption = QStringLiteral("ProBar1");
    mutable int m_labelX = 0;
    mutable int m_labelY = 0;
    int m_labelStyle = CaptionLabel;
    int m_labelPos = Centred;
    int m_barStyle = InvertedBar;
    int m_textStyle = PlainText;
    mutable QImage m_bitmap;
    mutable bool m_stale = true;
};
