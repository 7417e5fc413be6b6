#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// The pictures of the notice balloon, painted once at first use.
class PopUpPictures
{
public:
    // Everything outside the balloon has this colour; the window is cut to the rest.
    static QColor keyColour() { return QColor(255, 0, 255); }
    // The grey close cross of the balloon, where the close button lies.
    static constexpr QRect closeButton() { return QRect(408, 6, 18, 18); }

    // 431 x 99: a light yellow speech balloon with an information symbol,
    // the grey close cross and a tail at the bottom right, on the key colour.
    // At a device pixel ratio above 1 it is painted with that many pixels per
    // point, while its outline, and so the key colour, keeps whole points: the
    // window's shape has no finer steps.
    static QImage balloon(qreal devicePixelRatio = 1);
    // 18 x 18: an orange square with a white cross, shown under the mouse.
    static QImage hoverCross(qreal devicePixelRatio = 1);

private:
    static QImage paintBalloon(qreal devicePixelRatio);
    static QImage paintHoverCross(qreal devicePixelRatio);
};
