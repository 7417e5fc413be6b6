/*
 * Turns a chart into a PNG, an SVG or a printed page, with ChartRenderer::paint() doing the
 * drawing in each case. PNG goes through an in-memory image; SVG needs a paint device from a
 * module that is resolved at run time, so it can fail where PNG works. Failures come back as an
 * Outcome with a German message for the user.
 */
#include "chart/ChartExport.h"

#include "chart/ChartRenderer.h"
#include "chart/SvgDevice.h"
#include "platform/InstallLocation.h"
#include "platform/ModuleLoader.h"

#include <memory>
#include <QBuffer>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

Outcome cannotWrite()
{
    return Outcome::failed(QStringLiteral("Das Diagramm konnte nicht geschrieben werden."));
}

CreateSvgDevice svgModule(QString* error)
{
    // It stays loaded, as the devices it made run its code.
    return reinterpret_cast<CreateSvgDevice>(ModuleLoader::resolve(
        InstallLocation::modulePath(ModuleLoader::svgModule()), QStringLiteral("Das SVG-Modul"),
        svgDeviceInterfaceName, svgDeviceInterface, createSvgDeviceName, error));
}

} // namespace

QImage ChartExport::image(const ChartData& data, ChartView view, const QSize& size)
{
    // A new QImage holds uninitialised pixels, so the fill must come before any drawing.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    ChartRenderer::paint(painter, QRectF(QPointF(0, 0), size), data, view);
    return picture;
}

Outcome ChartExport::write(QIODevice& out, Format format, const ChartData& data, ChartView view,
                           const QSize& size)
{
    if (format == Format::Png)
        return image(data, view, size).save(&out, "PNG") ? Outcome::done() : cannotWrite();
    QString error;
    const CreateSvgDevice create = svgModule(&error);
    // The loader's reason is appended and ends in exactly one full stop, whether or not it brought
    // its own.
    if (!create)
        return Outcome::failed(QStringLiteral("SVG-Dateien lassen sich nicht schreiben: ") + error +
                               (error.endsWith(u'.') ? QString() : QStringLiteral(".")));
    // Collected first: the generator reports no write error of its own.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and then the device, so the SVG is complete
        // before the buffer is read. A failure in here returns with the output untouched.
        const std::unique_ptr<QPaintDevice> svg(create(&buffer, size, ChartRenderer::title(view)));
        QPainter painter;
        if (!painter.begin(svg.get()))
            return cannotWrite();
        ChartRenderer::paint(painter, QRectF(QPointF(0, 0), size), data, view);
        if (!painter.end())
            return cannotWrite();
    }
    // A short write counts as a failure too: 4096 of 5000 bytes written gives the error.
    return out.write(buffer.data()) == buffer.size() ? Outcome::done() : cannotWrite();
}

void ChartExport::drawOnPage(QPainter& painter, const QPagedPaintDevice& device, const ChartData& data,
                             ChartView view)
{
    const double width = device.width();
    // A portrait page of 4000 by 6000 gets a chart 3000 high; a landscape page of 6000 by 4000
    // keeps its 4000, as 4500 would not fit.
    const double height = std::min<double>(device.height(), width * 3 / 4);
    ChartRenderer::paint(painter, QRectF(0, 0, width, height), data, view);
}

Outcome ChartExport::printPage(QPagedPaintDevice& device, const ChartData& data, ChartView view)
{
    QPainter painter;
    if (!painter.begin(&device))
        return Outcome::failed(QStringLiteral("Das Diagramm konnte nicht gedruckt werden."));
    drawOnPage(painter, device, data, view);
    return painter.end() ? Outcome::done()
                         : Outcome::failed(QStringLiteral("Das Diagramm konnte nicht gedruckt werden."));
}

bool ChartExport::formatOf(const QString& path, Format* format)
{
    // Only the part after the last dot counts, so "a.svg.PNG" is a PNG. For another suffix or
    // none, the format is left unchanged.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        *format = Format::Png;
    else if (suffix == QLatin1String("svg"))
        *format = Format::Svg;
    else
        return false;
    return true;
}
