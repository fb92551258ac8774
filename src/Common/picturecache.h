#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures already decoded, kept beside the files they were decoded from, so that a file that
// still holds the same bytes is not decoded again: the working image an opening wrote is shown
// by the canvas and engraved from what the opening decoded. Safe from any thread.
namespace PictureCache {

// The file at path holds bytes; decoded gives their pixels (possibly still being decoded on a
// helper thread), shown the canvas copy for the placement size shownFor (may be null). Replaces
// what was remembered for path.
void remember(const QString &path, const QByteArray &bytes, const QFuture<QImage> &decoded,
              const QImage &shown = QImage(), const QSize &shownFor = QSize());
void forget(const QString &path);

// The pixels of the file, when it still holds the remembered bytes; a null image otherwise.
// Waits for a decoding that is still under way.
QImage decoded(const QString &path);
// The canvas copy of the file for this placement size, when the file still holds the remembered
// bytes and a copy for that size was remembered; a null image otherwise. The first look after
// remember takes a file of unchanged size and time without reading it back.
QImage shown(const QString &path, const QSize &size);

// Decodes encoded picture bytes on a helper thread. Every decoding here is judged first and
// turned as the picture's EXIF orientation says (PictureLimits::decode).
QFuture<QImage> decodeAside(const QByteArray &bytes);
// The picture the canvas shows for bytes placed at size: scaled to it (smoothly, the aspect as
// the size gives it) when the picture is larger than the size on either side, the picture
// itself otherwise. Decoded at a reduced size where the format allows it.
QImage decodeForCanvas(const QByteArray &bytes, const QSize &size);
// The same for a file.
QImage decodeForCanvas(const QString &path, const QSize &size);

} // namespace PictureCache
