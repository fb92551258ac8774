#pragma once

#include "sceneunits.h"

#include <QByteArray>
#include <QSize>
#include <QString>

class QImage;
class QRectF;

// Pictures are sized from their headers before they are decoded: a small file can claim a huge
// picture. The headers and the lengths of the coded data are read as bytes, never decoded, so
// that judging a file costs next to nothing whatever it claims. The ruled canvas is 400 mm on a
// side, which at 0.1 mm per pixel is 4000 pixels.
namespace PictureLimits {

// Largest picture decoded anywhere: 4000 x 4000 pixels (64 MB as ARGB32).
constexpr qint64 kMaxPixels = 4000LL * 4000LL;
// Longest side of the ruled canvas in scene units (0.1 mm).
constexpr int kCanvasUnits = SceneUnits::kCanvasExtent;

enum class Verdict {
    Taken,
    Unreadable, // no picture of a kind that is read, or a header that does not parse
    TooLarge,   // more than kMaxPixels declared
    Damaged,    // cut short, a wrong checksum, or less coded data than the declared pixels need
};

// What a picture file is found to be, from its bytes alone.
struct Examined {
    Verdict verdict = Verdict::Unreadable;
    QByteArray format; // the decoder that reads it ("png", "jpeg", "bmp", "gif", ...)
    QSize size;        // as its header declares it (as stored), when it parses
    QSize shown;       // a taken picture's size as it is shown, turned as its EXIF orientation says
    QString why;       // for the log, naming the file
    QString notice;    // for the user, in the interface's language: what the header declares

    bool taken() const { return verdict == Verdict::Taken; }
};

// Judges the picture at path, or held in memory by its encoded bytes, against a cap of pixels.
Examined examine(const QString &path, qint64 cap = kMaxPixels);
Examined examineData(const QByteArray &data, const QString &name = QStringLiteral("the picture"),
                     qint64 cap = kMaxPixels);

// Reads the size from the picture's header. False with a reason (for the log or a notice) when
// the file is not a readable picture or is larger than kMaxPixels.
bool checkFile(const QString &path, QSize *size = nullptr, QString *why = nullptr);
// Same check for a picture held in memory by its encoded bytes.
bool checkData(const QByteArray &data, QSize *size = nullptr, QString *why = nullptr);
// False with a reason when the file is damaged where a decoder would carry on with made-up pixels:
// a JPEG that ends before its end marker, a PNG with a chunk whose checksum is wrong or that ends
// before its end chunk, an uncompressed BMP whose pixel rows reach beyond the file, or any file
// whose coded data is too short for the pixels it declares.
bool intact(const QString &path, QString *why = nullptr);

// Decodes the picture only when examine takes it, turned as its EXIF orientation says, with the
// decoder examine chose. With a valid `within` (as shown), a picture larger than it on either
// side is decoded at that size (reduced while decoding where the format allows it). A null image
// otherwise, with *why.
QImage decode(const QString &path, const QSize &within = QSize(), QString *why = nullptr,
              qint64 cap = kMaxPixels);
QImage decodeData(const QByteArray &data, const QSize &within = QSize(), QString *why = nullptr);

// decode at full size.
QImage load(const QString &path, QString *why = nullptr);
// Like load, but tells a picture refused for its size or its damage (*refused holds the reason)
// from one that is not readable at all (a null image with *refused empty).
QImage loadCapped(const QString &path, QString *refused);

// True when work placed at this rectangle (scene units relative to the ruler origin) lies on the
// ruled canvas, kCanvasUnits on a side from the origin. False with a reason otherwise, also for
// a rectangle that is not finite.
bool onCanvas(const QRectF &placed, QString *why = nullptr);

} // namespace PictureLimits
