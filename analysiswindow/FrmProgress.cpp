/*
 * Builds the small frameless waiting window at fixed places, converted from twips to pixels, and
 * shows it in the middle of its owner. Callers reach the label and the bar through text() and
 * bar() and change them directly; the window itself only sets the starting values.
 */
#include "analysiswindow/FrmProgress.h"

#include "analysiswindow/AnalysisFonts.h"
#include "widgets/ProgramIcon.h"
#include "widgets/XProgBar.h"
#include "platform/gui/WindowHints.h"

#include <QFrame>
#include <QLabel>

namespace {

constexpr int kTwips = 15;

QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

} // namespace

FrmProgress::FrmProgress(bool onTop, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_picture1(new QLabel(this)),
      m_lblText(new QLabel(QStringLiteral("Bitte warten..."), this)), m_progBar(new XProgBar(this))
{
    setObjectName(QStringLiteral("FrmProgress"));
    setWindowTitle(QStringLiteral("Bitte warten..."));
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    setFixedSize(3135 / kTwips, 915 / kTwips);
    setFont(AnalysisFonts::window());

    // The dialog frame the window system would draw.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    frame->setGeometry(rect());
    // Created last, the frame would otherwise lie on top of the picture, the text and the bar.
    frame->lower();

    m_picture1->setGeometry(twips(180, 225, 540, 540));
    m_picture1->setPixmap(ProgramIcon::pixmap(m_picture1->width()));
    m_lblText->setObjectName(QStringLiteral("LblText"));
    m_lblText->setGeometry(twips(915, 150, 2040, 240));
    QFont bold = m_lblText->font();
    bold.setBold(true);
    m_lblText->setFont(bold);
    m_progBar->setObjectName(QStringLiteral("XProgBar1"));
    m_progBar->setGeometry(twips(915, 510, 2040, 240));
    m_progBar->setValue(0);
}

void FrmProgress::showCentred()
{
    // Without a parent there is nothing to centre on, and the position is left alone.
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        // Half the size is taken off the centre: at 209 by 61 pixels the window starts 104 left of
        // it and 30 above.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void FrmProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WindowHints::keepOffTaskbar(this);
}
