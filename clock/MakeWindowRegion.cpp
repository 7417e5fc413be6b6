/*
 * Turns a picture into a window mask by collecting the runs of pixels that differ from the key
 * colour. Each row becomes a list of runs, equal rows are merged into bands, and the bands'
 * rectangles form the region. The window overloads pass a given or a freshly rendered picture
 * through this and set the result as the mask.
 */
#include "clock/MakeWindowRegion.h"

#include <algorithm>
#include <cmath>
#include <QWidget>
#include <vector>

namespace {

struct Run
{
    int left;
    int right; // exclusive
    bool operator==(const Run&) const = default;
};

} // namespace

QRegion KeyColourRegion(const QImage& bitmap, const QColor& key, const QSize& size)
{
    if (size.isEmpty())
        return QRegion();
    QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
    const qreal dpr = bitmap.devicePixelRatio();
    if (dpr != 1) {
        // The shape is in points: each takes the first device pixel that is its own.
        const auto device = [dpr](int v) { return int(std::ceil(v * dpr)); };
        // At a ratio of 1.5 a 650 x 150 picture gives 433 x 100 points, and points 0, 1 and 2 read
        // device pixels 0, 2 and 3.
        QImage points(int(image.width() / dpr), int(image.height() / dpr), QImage::Format_RGB32);
        for (int y = 0; y < points.height(); ++y)
            for (int x = 0; x < points.width(); ++x)
                points.setPixel(x, y,
                                image.pixel(std::min(device(x), image.width() - 1),
                                            std::min(device(y), image.height() - 1)));
        image = points;
    }
    // The top byte is masked off here and in the comparisons, so only red, green and blue count.
    const QRgb keyRgb = key.rgb() & 0x00FFFFFF;
    const int w = size.width();
    const int h = size.height();

    // Equal neighbouring rows share one band, which keeps the region small.
    std::vector<QRect> rects;
    std::vector<Run> band;
    int bandTop = 0;
    const auto flush = [&](int bottom) {
        for (const Run& r : band)
            rects.emplace_back(r.left, bandTop, r.right - r.left, bottom - bandTop);
    };
    std::vector<Run> row;
    for (int y = 0; y < h; ++y) {
        row.clear();
        const bool inBitmap = y < image.height();
        const auto* line = inBitmap ? reinterpret_cast<const QRgb*>(image.constScanLine(y)) : nullptr;
        // Below the bitmap this is 0, so line is never read and the row becomes one run over the
        // full width.
        const int covered = inBitmap ? std::min(w, image.width()) : 0;
        int x = 0;
        while (x < w) {
            while (x < covered && (line[x] & 0x00FFFFFF) == keyRgb)
                ++x;
            if (x >= w)
                break;
            const int start = x;
            while (x < w && (x >= covered || (line[x] & 0x00FFFFFF) != keyRgb))
                ++x;
            // With w = 6 and key pixels at 0, 1 and 5, the row gives the single run {2, 5}, a
            // rectangle 3 wide.
            row.push_back({start, x});
        }
        if (y == 0 || row != band) {
            // Closes the band above: if rows 0 to 2 are equal and row 3 differs, it is written
            // with height 3. At y = 0 the band is still empty and nothing is written.
            flush(y);
            band.swap(row);
            bandTop = y;
        }
    }
    flush(h);

    QRegion region;
    // setRects needs rectangles sorted by row and then column, without overlap and of equal height
    // within a band, which is the order they were built in.
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

void MakeWindowRegion(QWidget& window, const QImage& bitmap, const QColor& key)
{
    window.setMask(KeyColourRegion(bitmap, key, window.size()));
}

void MakeWindowRegion(QWidget& window, const QColor& key)
{
    // Pixels a former mask leaves unpainted count as key.
    QImage picture(window.size(), QImage::Format_RGB32);
    picture.fill(key);
    window.render(&picture);
    MakeWindowRegion(window, picture, key);
}
