#pragma once

#include <QSize>
#include <QString>

class QIODevice;
class QPaintDevice;

// Qt Svg lives in a module of its own, loaded at the first SVG export, so
// that neither the clock's start nor the other commands of kalotrix-log load
// it. The module's exported function makes a paint device that writes SVG to
// `out` when its painter ends; the caller deletes it. The interface version
// guards against a module left from another release.
using CreateSvgDevice = QPaintDevice* (*)(QIODevice* out, const QSize& size, const QString& title);
inline constexpr char createSvgDeviceName[] = "kalotrix_create_svg_device";
inline constexpr int svgDeviceInterface = 1;
inline constexpr char svgDeviceInterfaceName[] = "kalotrix_svg_device_interface";
