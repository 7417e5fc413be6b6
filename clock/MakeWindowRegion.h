#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>

class QWidget;

// The region of a window of `size` less every pixel of `bitmap` whose colour
// equals `key` (alpha ignored). Where the bitmap does not reach, the window is
// kept. Built from runs of non-key pixels, row by row. `size` is in points:
// a bitmap of a higher device pixel ratio is sampled once per point.
QRegion KeyColourRegion(const QImage& bitmap, const QColor& key, const QSize& size);

// Cuts `window` down to the pixels of `bitmap` that differ from `key`: clicks
// on the cut-away parts fall through to what lies below.
void MakeWindowRegion(QWidget& window, const QImage& bitmap, const QColor& key);
// The same with the window's own picture, rendered with its children.
void MakeWindowRegion(QWidget& window, const QColor& key);
