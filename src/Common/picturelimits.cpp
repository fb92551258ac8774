#include "picturelimits.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRectF>

#include <algorithm>

namespace PictureLimits {

namespace {

bool check(QImageReader &reader, const QString &name, QSize *size, QString *why)
{
    const QSize s = reader.size();
    if (size)
        *size = s;
    if (!s.isValid() || s.isEmpty()) {
        if (why)
            *why = QString("%1 is not a readable picture").arg(name);
        return false;
    }
    if (qint64(s.width()) * s.height() > kMaxPixels) {
        if (why)
            *why = QString("%1 is too large (%2 x %3 pixels, at most %4 pixels)")
                       .arg(name)
                       .arg(s.width())
                       .arg(s.height())
                       .arg(kMaxPixels);
        return false;
    }
    return true;
}

} // namespace

bool checkFile(const QString &path, QSize *size, QString *why)
{
    QImageReader reader(path);
    return check(reader, path, size, why);
}

bool checkData(const QByteArray &data, QSize *size, QString *why)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return check(reader, "the picture", size, why);
}

QImage load(const QString &path, QString *why)
{
    QImageReader reader(path);
    if (!check(reader, path, nullptr, why))
        return QImage();
    QImage image = reader.read();
    if (image.isNull() && why)
        *why = QString("%1 could not be decoded: %2").arg(path, reader.errorString());
    return image;
}

QImage loadCapped(const QString &path, QString *refused)
{
    refused->clear();
    QImageReader reader(path);
    QSize size;
    QString why;
    if (!check(reader, path, &size, &why)) {
        if (size.isValid() && !size.isEmpty())
            *refused = why;
        return QImage();
    }
    return reader.read();
}

bool onCanvas(const QRectF &placed, QString *why)
{
    // A side below 0 is no work at all. Written so that a corner that is not a number fails the
    // comparisons and is refused.
    const double left = placed.x(), top = placed.y();
    const double right = left + std::max(0.0, placed.width()), bottom = top + std::max(0.0, placed.height());
    const bool inside = left >= 0 && top >= 0 && right <= kCanvasUnits && bottom <= kCanvasUnits;
    if (!inside && why)
        *why = QString("the work at (%1, %2) of %3 x %4 units leaves the canvas of %5 x %5 units")
                   .arg(left)
                   .arg(top)
                   .arg(placed.width())
                   .arg(placed.height())
                   .arg(kCanvasUnits);
    return inside;
}

} // namespace PictureLimits
