#include "gallery/SkinPreview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

SkinPreview::SkinPreview(int slot, QWidget* parent) : QWidget(parent), m_slot(slot)
{
    setObjectName(QStringLiteral("ImagePreview%1").arg(slot));
    setAcceptDrops(true);
    setFree();
}

void SkinPreview::setOccupied(const QPixmap& picture, const QString& name)
{
    m_picture = picture;
    setToolTip(name);
    update();
}

void SkinPreview::setFree()
{
    m_picture = QPixmap();
    setToolTip(QStringLiteral("[frei]"));
    update();
}

void SkinPreview::setMarked(bool marked)
{
    m_borderWidth = marked ? 4 : 1;
    update();
}

void SkinPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    if (m_picture.isNull()) {
        p.fillRect(r, palette().color(QPalette::Base));
        p.fillRect(r, QBrush(palette().color(QPalette::Text), Qt::BDiagPattern));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(r, m_picture);
    }
    // The mark in the selection colour, so that it reads on any picture.
    const QColor border =
        marked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
    const int w = m_borderWidth;
    p.fillRect(QRect(0, 0, r.width(), w), border);
    p.fillRect(QRect(0, r.height() - w, r.width(), w), border);
    p.fillRect(QRect(0, 0, w, r.height()), border);
    p.fillRect(QRect(r.width() - w, 0, w, r.height()), border);
}

void SkinPreview::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(m_slot, event->button(), event->globalPosition().toPoint());
}

void SkinPreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(m_slot);
}

void SkinPreview::dragEnterEvent(QDragEnterEvent* event)
{
    // Whatever holds files is taken; the gallery tells when it is not one picture.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void SkinPreview::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void SkinPreview::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // After the drop has ended: the gallery may ask or warn, and the program
    // the files came from waits for the drop's end meanwhile.
    QMetaObject::invokeMethod(
        this, [this, urls] { emit dropped(m_slot, urls); }, Qt::QueuedConnection);
}
