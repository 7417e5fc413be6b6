// Draws the example skins shipped in this folder. They are 136 x 136 pixels,
// dark enough in the middle for the clock's light labels, and the clock shows
// their top left 115 x 107 pixels. Run: make_skins <this folder>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr int Size = 136;

// Deterministic noise, so that every run draws the same pictures.
double hash(int x, int y, int seed)
{
    // Unsigned arithmetic wraps by definition, so overflow and negative coordinates still give the
    // same value in every run.
    std::uint32_t h =
        std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 24 bits scaled to 0 to 1, both ends included.
    return double((h ^ (h >> 16)) & 0xffffff) / double(0xffffff);
}

// Blends the hashes of the four grid points around (x, y), so the result stays within 0 to 1 and
// changes without steps; the caller's divisor sets the size of the spots, x / 22.0 giving cells 22
// pixels wide.
double smoothNoise(double x, double y, int seed)
{
    // Floor, not a plain cast, keeps fx and fy in 0 to 1 for negative coordinates too.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    // Flattens the weight at both ends so that no grid lines show: fx = 0.25 becomes 0.0625 * 2.5
    // = 0.156.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
    const double c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Goes from a at t = 0 to b at t = 1; t outside that range is clamped, which keeps the channels
// valid for fromRgbF.
QColor mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QImage canvas()
{
    // A new QImage of a given size holds uninitialised pixels, hence the fill.
    QImage image(Size, Size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Evening sky over dark hills, the sun going down behind them.
QImage abendrot()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, Size);
    sky.setColorAt(0.0, QColor(0x1b, 0x11, 0x40));
    sky.setColorAt(0.35, QColor(0x5e, 0x27, 0x6a));
    sky.setColorAt(0.6, QColor(0xc2, 0x4e, 0x5a));
    sky.setColorAt(0.8, QColor(0xf3, 0x9c, 0x4f));
    p.fillRect(image.rect(), sky);
    // The gradient's radius equals the ellipse's and its last stop is transparent, so the glow
    // fades out without a rim.
    QRadialGradient sun(QPointF(78, 84), 30);
    sun.setColorAt(0.0, QColor(255, 236, 170, 255));
    sun.setColorAt(0.35, QColor(255, 190, 100, 230));
    sun.setColorAt(1.0, QColor(255, 140, 80, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(78, 84), 30, 30);
    // Drawn from back to front: the darker, lower ridge covers the foot of the first. The base
    // height also serves as the phase, which gives the two ridges different outlines. At x = 78
    // the first ridge lies at about y = 81, just above the sun's centre at 84.
    for (const auto& [base, amp, colour] :
         {std::tuple{86.0, 7.0, QColor(0x3a, 0x1b, 0x3f)}, std::tuple{97.0, 5.0, QColor(0x22, 0x10, 0x2b)}}) {
        QPainterPath hills;
        hills.moveTo(0, Size);
        for (int x = 0; x <= Size; x += 2)
            hills.lineTo(x, base - amp * std::sin(x / 17.0 + base) - 3 * std::sin(x / 6.0));
        hills.lineTo(Size, Size);
        p.setBrush(colour);
        p.drawPath(hills);
    }
    return image;
}

// Green and teal curtains of light over a starry night.
QImage nordlicht()
{
    QImage image = canvas();
    QPainter p(&image);
    QLinearGradient night(0, 0, 0, Size);
    night.setColorAt(0.0, QColor(0x02, 0x08, 0x18));
    night.setColorAt(1.0, QColor(0x0a, 0x22, 0x3c));
    p.fillRect(image.rect(), night);
    // The second hash argument picks a separate series for x, y and brightness; alpha runs from 80
    // to 230.
    for (int i = 0; i < 70; ++i) {
        const int x = int(hash(i, 1, 7) * Size), y = int(hash(i, 2, 7) * Size);
        p.setPen(QColor(255, 255, 255, int(80 + 150 * hash(i, 3, 7))));
        p.drawPoint(x, y);
    }
    // Adds the light to what is there, so stars shine through and crossing curtains get brighter.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    const struct
    {
        double y, amp, phase;
        QColor colour;
    } curtains[] = {{46, 10, 0.3, QColor(40, 220, 140)},
                    {62, 8, 2.1, QColor(30, 170, 190)},
                    {36, 6, 4.0, QColor(120, 90, 200)}};
    for (const auto& c : curtains) {
        // Each curtain is painted as strips one pixel wide, because its lower edge moves up and
        // down with x.
        for (int x = 0; x < Size; ++x) {
            const double top = c.y + c.amp * std::sin(x / 19.0 + c.phase) + 4 * std::sin(x / 7.0 + c.phase);
            // Between 0.55 and 1; the phase picks a different row of noise for each curtain.
            const double glow = 0.55 + 0.45 * smoothNoise(x / 9.0, c.phase, 11);
            QLinearGradient ray(x, top - 26, x, top + 8);
            QColor bright = c.colour;
            bright.setAlphaF(float(0.55 * glow));
            QColor faint = c.colour;
            faint.setAlphaF(0);
            // Transparent at both ends and brightest at 0.8 of the 34 pixels, about one pixel
            // below top: a long fade upwards, a short one downwards.
            ray.setColorAt(0.0, faint);
            ray.setColorAt(0.8, bright);
            ray.setColorAt(1.0, faint);
            p.fillRect(QRectF(x, top - 26, 1, 34), ray);
        }
    }
    return image;
}

// Slate: a quiet grey-blue stone with fine grain and soft layers.
QImage schiefer()
{
    QImage image = canvas();
    const QColor dark(0x2c, 0x33, 0x3d), light(0x4a, 0x55, 0x63);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            // The noise shifts the sine by up to 3 radians, which bends the otherwise straight,
            // slightly tilted bands.
            const double layers =
                0.5 + 0.5 * std::sin((x * 0.35 + y) / 9.0 + 3 * smoothNoise(x / 22.0, y / 22.0, 3));
            const double grain = smoothNoise(x / 2.5, y / 2.5, 5) * 0.35;
            // The weights add up to at most 0.1 + 0.55 + 0.35 = 1, so mix does not cut off the
            // light end.
            image.setPixelColor(x, y, mix(dark, light, 0.1 + 0.55 * layers + grain));
        }
    QPainter p(&image);
    // Centred on the 115 x 107 part that the clock shows, not on the whole picture; darkening
    // starts 54 pixels out (0.6 * 90).
    QRadialGradient vignette(QPointF(58, 54), 90);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 110));
    p.fillRect(image.rect(), vignette);
    return image;
}

// Deep water: light falling from above, a few rising bubbles.
QImage tiefsee()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient water(QPointF(60, 10), 130);
    water.setColorAt(0.0, QColor(0x23, 0x86, 0x96));
    water.setColorAt(0.5, QColor(0x0d, 0x45, 0x58));
    water.setColorAt(1.0, QColor(0x03, 0x14, 0x1e));
    p.fillRect(image.rect(), water);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        // Beams start 24 pixels apart, each moved right by up to 8, so the gaps vary between 16
        // and 32.
        const double x = 10 + i * 24 + 8 * hash(i, 0, 21);
        QLinearGradient ray(0, 0, 0, Size);
        ray.setColorAt(0.0, QColor(200, 240, 255, 60));
        ray.setColorAt(1.0, QColor(200, 240, 255, 0));
        p.setBrush(ray);
        // Leans right and widens from 9 pixels at the top to 14 at the bottom.
        p.drawPolygon(
            QPolygonF({QPointF(x, 0), QPointF(x + 9, 0), QPointF(x + 26, Size), QPointF(x + 12, Size)}));
    }
    for (int i = 0; i < 14; ++i) {
        const double r = 1.2 + 2.6 * hash(i, 1, 33);
        // Centres stay within x 70 to 100 and y 8 to 100; with a radius of at most 3.8, every
        // bubble lies inside the part the clock shows.
        const QPointF at(70 + 30 * hash(i, 2, 33), 8 + 92 * hash(i, 3, 33));
        p.setBrush(QColor(190, 235, 255, 40));
        p.setPen(QPen(QColor(210, 245, 255, 150), 0.8));
        p.drawEllipse(at, r, r);
    }
    return image;
}

// Cherry wood: warm rings and fine grain.
QImage kirschholz()
{
    QImage image = canvas();
    const QColor dark(0x4a, 0x1f, 0x12), light(0x7d, 0x3b, 0x22);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            // The rings' centre lies 60 pixels left of the picture, and the factor 0.22 stretches
            // them upright, so they cross it as gently curved, near-vertical lines.
            const double dx = x + 60, dy = (y - 40) * 0.22;
            const double r = std::sqrt(dx * dx + dy * dy) + 6 * smoothNoise(x / 30.0, y / 12.0, 9);
            const double rings = 0.5 + 0.5 * std::sin(r / 2.6);
            const double grain = smoothNoise(x / 1.5, y / 14.0, 13);
            // The cube narrows the light rings: a middle value of 0.5 drops to 0.125. The sum
            // reaches at most 0.9.
            image.setPixelColor(x, y, mix(dark, light, 0.55 * std::pow(rings, 3) + 0.35 * grain));
        }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QGuiApplication is built, which reads it; the tool then runs without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // All five pictures are drawn while this table is built, before the first file is written.
    const struct
    {
        const char* name;
        QImage image;
        const char* format;
    } skins[] = {{"Abendrot.jpg", abendrot(), "JPEG"},
                 {"Nordlicht.bmp", nordlicht(), "BMP"},
                 {"Schiefer.bmp", schiefer(), "BMP"},
                 {"Tiefsee.jpg", tiefsee(), "JPEG"},
                 {"Kirschholz.bmp", kirschholz(), "BMP"}};
    int failed = 0;
    for (const auto& skin : skins) {
        const QString path = out.filePath(QString::fromLatin1(skin.name));
        // 24-bit BMPs; JPEGs of high quality, so that the gradients stay smooth.
        const QImage image = skin.image.convertToFormat(QImage::Format_RGB888);
        // A failed file is reported and counted, but the others are still written; the exit code
        // is 1 if at least one failed. The target folder is not created here.
        if (!image.save(path, skin.format, 92)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
