#pragma once

#include <QImage>

// Pictures whose pixels are read and written as 32-bit values 0xAARRGGBB.
namespace Image32 {

// True for the formats whose pixels already are 0xAARRGGBB words.
bool isArgbWord(QImage::Format format);
// The picture itself when its pixels are 0xAARRGGBB words; otherwise a copy converted to
// ARGB32 when it has an alpha channel and to RGB32 when it has none. A null picture stays null.
QImage toArgbWords(const QImage &image);
// The picture laid onto white: an opaque RGB32 copy when it has an alpha channel, so that
// transparent parts are white and not the colour stored under them; otherwise itself.
QImage onWhite(const QImage &image);

} // namespace Image32
