#pragma once

#include <cstdint>
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QWidget>

// A labelled bar for a floating-point value between MinValue and MaxValue. It
// draws into a bitmap of its own, which a repaint shows; every property change
// redraws the bitmap at once. Out-of-range values are rejected, never clamped.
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

    // Results of the last redraw.
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    int BarWidth() const { return m_barWidth; }
    QString LabelText() const { return m_labelText; }
    int LabelX() const { return m_labelX; }
    int LabelY() const { return m_labelY; }
    // The inner surface as drawn last, without the border.
    const QImage& bitmap() const { return m_bitmap; }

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
    void fitSurface();
    void resizeSurface();
    void redraw(float value);
    void drawBar(QPainter& painter);
    void drawLabel(QPainter& painter);

    std::uint32_t m_backColor;
    int m_borderStyle = 0;
    float m_minValue = 0.0f;
    float m_maxValue = 100.0f;
    float m_value = 0.0f;
    float m_pixelsPerUnit = 0.0f;
    int m_barWidth = 0;
    QString m_labelText;
    QString m_caption = QStringLiteral("ProBar1");
    int m_labelX = 0;
    int m_labelY = 0;
    int m_labelStyle = CaptionLabel;
    int m_labelPos = Centred;
    int m_barStyle = InvertedBar;
    int m_textStyle = PlainText;
    QImage m_bitmap;
};
