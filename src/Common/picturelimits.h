#pragma once

#include "sceneunits.h"

#include <QSize>
#include <QString>

class QImage;
class QRectF;

// Pictures are sized from their header before they are decoded: a small file can claim a huge
// picture. The ruled canvas is 400 mm on a side, which at 0.1 mm per pixel is 4000 pixels.
namespace PictureLimits {

// Largest picture decoded anywhere: 4000 x 4000 pixels (64 MB as ARGB32).
constexpr qint64 kMaxPixels = 4000LL * 4000LL;
// Longest side of the ruled canvas in scene units (0.1 mm).
constexpr int kCanvasUnits = SceneUnits::kCanvasExtent;

// Reads the size from the picture's header. False with a reason (for the log or a notice) when
// the file is not a readable picture or is larger than kMaxPixels.
bool checkFile(const QString &path, QSize *size = nullptr, QString *why = nullptr);
// Same check for a picture held in memory by its encoded bytes.
bool checkData(const QByteArray &data, QSize *size = nullptr, QString *why = nullptr);
// False with a reason when the file is damaged where a decoder would carry on with made-up pixels:
// a JPEG that ends before its end marker, a PNG with a chunk whose checksum is wrong or that ends
// before its end chunk, an uncompressed BMP whose pixel rows reach beyond the file. Other files
// are left to their decoders.
bool intact(const QString &path, QString *why = nullptr);
// Decodes the picture only when checkFile and intact allow it and the decoder reads it whole; a
// null image otherwise.
QImage load(const QString &path, QString *why = nullptr);

// Like load, but tells a picture refused for its size (*refused holds the reason) from one that
// is not readable at all (a null image with *refused empty).
QImage loadCapped(const QString &path, QString *refused);

// True when work placed at this rectangle (scene units relative to the ruler origin) lies on the
// ruled canvas, kCanvasUnits on a side from the origin. False with a reason otherwise, also for
// a rectangle that is not finite.
bool onCanvas(const QRectF &placed, QString *why = nullptr);

} // namespace PictureLimits
