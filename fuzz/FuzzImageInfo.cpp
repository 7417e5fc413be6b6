// The picture header reader: any bytes are read without reading beyond them or
// looping, and what is not recognised carries no size.
#include "pictures/ImageInfo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    ImageInfo info;
    info.parse(input);
    const int type = info.ImageType();
    if (type < ImageInfo::Unknown || type > ImageInfo::Tiff)
        abort();
    if (type == ImageInfo::Unknown && (info.Width() != 0 || info.Height() != 0 || info.Depth() != 0))
        abort();
    if (type == ImageInfo::Tiff && (info.Width() <= 0 || info.Height() <= 0 || info.Depth() == 0))
        abort();
    if (info.FileSize() != qsizetype(size))
        abort();
    // A second reading with the same object comes to the same result.
    const int width = info.Width(), height = info.Height(), depth = info.Depth();
    info.parse(input);
    if (info.ImageType() != type || info.Width() != width || info.Height() != height || info.Depth() != depth)
        abort();
    return 0;
}
