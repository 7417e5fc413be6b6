#pragma once

#include <QPoint>
#include <QRect>

// Keeps a window on the visible desktop. Places and sizes of the window are in
// twips (15 per pixel at the standard text size), the desktop's in pixels.
namespace DesktopPlacement {

constexpr int TwipsPerPixel = 15;
constexpr int Margin = 200; // twips

// The window's new top-left in twips, against the screen that holds it (its
// geometry in desktop coordinates, which need not start at 0,0) and that
// screen's work area. With the standard text size it snaps to the work area's
// edges when it comes within the margin of them; otherwise it is only kept
// inside the screen.
QPoint keepOnDesktop(const QRect& windowTwips, const QRect& workArea, const QRect& screen, bool smallFonts);

} // namespace DesktopPlacement
