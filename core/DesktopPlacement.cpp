/*
 * Corrects a window's position one axis at a time after converting the desktop's pixel rectangles
 * to twips. The size is never changed, and a position that needs no correction is returned as it
 * came.
 */
#include "core/DesktopPlacement.h"

namespace DesktopPlacement {

QPoint keepOnDesktop(const QRect& w, const QRect& workArea, const QRect& screen, bool smallFonts)
{
    int left = w.x();
    int top = w.y();
    const int width = w.width();
    const int height = w.height();
    const int screenLeft = screen.x() * TwipsPerPixel;
    const int screenTop = screen.y() * TwipsPerPixel;
    if (smallFonts) {
        const int areaLeft = workArea.x() * TwipsPerPixel;
        const int areaTop = workArea.y() * TwipsPerPixel;
        // Built from x plus width because QRect::right() lies one pixel short of the true edge. An
        // area ending at 1000 px gives 15000 twips, so a window reaching past 14800 is moved flush
        // with that edge.
        const int areaRight = (workArea.x() + workArea.width()) * TwipsPerPixel;
        const int areaBottom = (workArea.y() + workArea.height()) * TwipsPerPixel;
        // Top and left count from the screen's edge, not the work area's.
        if (top + height > areaBottom - Margin)
            top = areaBottom - height;
        else if (top < screenTop + Margin)
            top = areaTop;
        if (left + width > areaRight - Margin)
            left = areaRight - width;
        else if (left < screenLeft + Margin)
            left = areaLeft;
    } else {
        const int screenRight = (screen.x() + screen.width()) * TwipsPerPixel;
        const int screenBottom = (screen.y() + screen.height()) * TwipsPerPixel;
        if (left + width > screenRight - Margin) {
            // A window wider than the screen would now start left of it; its left edge takes
            // precedence, so it starts at the work area instead.
            left = screenRight - width;
            if (left < screenLeft)
                left = workArea.x() * TwipsPerPixel;
        }
        if (top + height > screenBottom - Margin) {
            top = screenBottom - height;
            if (top < screenTop)
                top = workArea.y() * TwipsPerPixel;
        }
    }
    return {left, top};
}

} // namespace DesktopPlacement
