#pragma once

#include <QImage>
#include <QString>

// The dithered copy of the working image, made on a helper thread once the picture is opened,
// so that a grey engraving does not wait for it at Start. Safe from any thread.
namespace DitherAhead {

// Dithers the picture that PictureCache holds for path (as the engraving loads it), replacing
// what was dithered before.
void start(const QString &path);
// The dithered copy of picture when it is the one dithered ahead (waiting for it while it is
// still being made); a null image otherwise.
QImage take(const QImage &picture);
// Drops the copy; one still being made is dropped when it is done.
void forget();

} // namespace DitherAhead
