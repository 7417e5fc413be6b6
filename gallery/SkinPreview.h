#pragma once

#include <QList>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

// One slot of the skin gallery: an occupied slot shows its picture stretched
// to fit, a free one an upward diagonal hatch; the marked slot has a border
// 4 pixels wide, the others 1 pixel. Takes dropped files.
class SkinPreview : public QWidget
{
    Q_OBJECT
public:
    SkinPreview(int slot, QWidget* parent);

    int slot() const { return m_slot; }
    // "1" occupied, "0" free.
    QString tag() const { return m_picture.isNull() ? QStringLiteral("0") : QStringLiteral("1"); }
    bool occupied() const { return !m_picture.isNull(); }
    void setOccupied(const QPixmap& picture, const QString& name);
    void setFree();
    bool marked() const { return m_borderWidth == 4; }
    int borderWidth() const { return m_borderWidth; }
    void setMarked(bool marked);

signals:
    void released(int slot, Qt::MouseButton button, const QPoint& globalPos);
    void doubleClicked(int slot);
    void dropped(int slot, const QList<QUrl>& urls);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int m_slot;
    QPixmap m_picture;
    int m_borderWidth = 1;
};
