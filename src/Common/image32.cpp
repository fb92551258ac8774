/*
 * Helpers that bring a QImage to 32-bit ARGB words: toArgbWords converts only when needed, and
 * onWhite flattens transparency by painting onto a white RGB32 canvas.
 */
#include "image32.h"

#include <QPainter>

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

QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    // Ending the painter finishes drawing before the copy is returned.
    painter.end();
    return opaque;
}

} // namespace Image32
