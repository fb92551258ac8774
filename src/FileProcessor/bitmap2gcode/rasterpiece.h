#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>

class QIODevice;

// The raster rules of the engraving generator as plain functions on pictures and devices.
namespace RasterPiece {

struct Params {
    QPointF origin;     // top-left corner of the picture in millimetres
    int rowStep = 1;    // only every rowStep-th row is burnt; below 1 counts as 1
    int columnStep = 1; // only every columnStep-th pixel of a row is visited; below 1 counts as 1
    int power = 0;      // percent, clamped to 0..100
    int dwell = 0;      // "G4 P" per dark pixel
};

// 11 R + 16 G + 5 B, 0 (black) to 8160 (white).
inline int weightedSum(QRgb pixel)
{
    return 11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel);
}
inline int greyLevel(QRgb pixel)
{
    return weightedSum(pixel) >> 5;
}
// Grey levels 254 and 255 are not burnt.
inline bool isDark(QRgb pixel)
{
    return weightedSum(pixel) < 8128;
}

// Writes the header and the serpentine raster of picture (one pixel per 0.1 mm) to out.
// Returns whether the last visited pixel left a dark run open. *complete, when given, tells
// whether out took every byte (a full disk takes part of a write without an error).
bool write(const QImage &picture, const Params &params, QIODevice *out, bool *complete = nullptr);

// Atkinson error diffusion on a grey copy; monochrome, indexed and null pictures come back as they are.
QImage dither(const QImage &src);

// Blocks of 5 x 5 pixels painted with one of six dot patterns after their summed grey level.
QImage halftone(const QImage &src);

} // namespace RasterPiece
