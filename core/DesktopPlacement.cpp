#include "core/DesktopPlacement.h"

namespace DesktopPlacement {

QPoint keepOnDesktop(const QRect& w, const QRect& workArea, const QSize& screen, bool smallFonts)
{
    int left = w.x();
    int top = w.y();
    const int width = w.width();
    const int height = w.height();
    if (smallFonts) {
        const int areaLeft = workArea.x() * TwipsPerPixel;
        const int areaTop = workArea.y() * TwipsPerPixel;
        const int areaRight = (workArea.x() + workArea.width()) * TwipsPerPixel;
        const int areaBottom = (workArea.y() + workArea.height()) * TwipsPerPixel;
        if (top + height > areaBottom - Margin)
            top = areaBottom - height;
        else if (top < Margin)
            top = areaTop;
        if (left + width > areaRight - Margin)
            left = areaRight - width;
        else if (left < Margin)
            left = areaLeft;
    } else {
        const int screenWidth = screen.width() * TwipsPerPixel;
        const int screenHeight = screen.height() * TwipsPerPixel;
        if (left + width > screenWidth - Margin) {
            left = screenWidth - width;
            if (left < 0)
                left = workArea.x() * TwipsPerPixel;
        }
        if (top + height > screenHeight - Margin) {
            top = screenHeight - height;
            if (top < 0)
                top = workArea.y() * TwipsPerPixel;
        }
    }
    return {left, top};
}

} // namespace DesktopPlacement
