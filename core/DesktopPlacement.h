#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Keeps a window on the visible desktop. Places and sizes of the window are in
// twips (15 per pixel at the standard text size), the desktop's in pixels.
namespace DesktopPlacement {

constexpr int TwipsPerPixel = 15;
constexpr int Margin = 200; // twips

// The window's new top-left in twips. With the standard text size it snaps to
// the work area's edges when it comes within the margin of them; otherwise it
// is only kept inside the screen.
QPoint keepOnDesktop(const QRect& windowTwips, const QRect& workArea, const QSize& screen, bool smallFonts);

} // namespace DesktopPlacement
