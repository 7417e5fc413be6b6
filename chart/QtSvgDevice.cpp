// The SVG module: QSvgGenerator behind the plain function of SvgDevice.h.
#include "chart/SvgDevice.h"

#include <QSvgGenerator>

// Reports the number this module was built with; a change to the function below needs
// svgDeviceInterface raised.
extern "C" Q_DECL_EXPORT int kalotrix_svg_device_interface()
{
    return svgDeviceInterface;
}

extern "C" Q_DECL_EXPORT QPaintDevice* kalotrix_create_svg_device(QIODevice* out, const QSize& size,
                                                                  const QString& title)
{
    auto* generator = new QSvgGenerator;
    generator->setOutputDevice(out);
    generator->setSize(size);
    // View box and size agree at 96 dpi, so unitOf() gives 1 and a drawing unit is one pixel.
    generator->setViewBox(QRect(QPoint(0, 0), size));
    generator->setResolution(96);
    generator->setTitle(title);
    generator->setDescription(QStringLiteral("Kalotrix"));
    return generator;
}
