#include "image32.h"

namespace Image32 {

bool isArgbWord(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

QImage toArgbWords(const QImage &image)
{
    if (image.isNull() || isArgbWord(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace Image32
