// The picture checks on any bytes: judged from headers and coded-data lengths alone, a picture is
// refused or taken; one taken is decoded within the cap, at most what it declares.
#include "Common/picturelimits.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const PictureLimits::Examined examined = PictureLimits::examineData(bytes);
    if (!examined.taken())
        return 0;
    if (qint64(examined.size.width()) * examined.size.height() > PictureLimits::kMaxPixels)
        std::abort();
    const QImage image = PictureLimits::decodeData(bytes, QSize(64, 64));
    if (!image.isNull() && (image.width() > qMax(64, examined.shown.width()) ||
                            image.height() > qMax(64, examined.shown.height())))
        std::abort();
    return 0;
}
