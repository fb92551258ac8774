#include "picturelimits.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRectF>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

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

quint32 crc32(const uchar *data, qint64 size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (qint64 i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Marker segments up to the end marker; the entropy-coded data after a start of scan runs to the
// next marker that is neither a stuffed zero nor a restart.
QString jpegDamage(const uchar *d, qint64 n)
{
    qint64 at = 2;
    while (at < n) {
        if (d[at] != 0xff)
            return QStringLiteral("a marker is missing at byte %1").arg(at);
        while (at < n && d[at] == 0xff)
            ++at;
        if (at >= n)
            break;
        const uchar marker = d[at++];
        if (marker == 0xd9)
            return QString();
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)
            continue;
        if (at + 2 > n)
            break;
        const int length = qFromBigEndian<quint16>(d + at);
        if (length < 2)
            return QStringLiteral("a segment has the length %1").arg(length);
        at += length;
        if (marker != 0xda)
            continue;
        while (at + 1 < n && !(d[at] == 0xff && d[at + 1] != 0 && !(d[at + 1] >= 0xd0 && d[at + 1] <= 0xd7)))
            ++at;
        if (at + 1 >= n)
            break;
    }
    return QStringLiteral("it ends before its end marker (cut short)");
}

QString pngDamage(const uchar *d, qint64 n)
{
    qint64 at = 8;
    while (at + 12 <= n) {
        const quint32 length = qFromBigEndian<quint32>(d + at);
        if (length > quint32(n - at - 12))
            break;
        const QByteArray type(reinterpret_cast<const char *>(d + at + 4), 4);
        const quint32 stored = qFromBigEndian<quint32>(d + at + 8 + length);
        if (crc32(d + at + 4, 4 + length) != stored)
            return QStringLiteral("the checksum of its chunk %1 at byte %2 is wrong")
                .arg(QString::fromLatin1(type))
                .arg(at);
        if (type == "IEND")
            return QString();
        at += 12 + length;
    }
    return QStringLiteral("it ends before its end chunk (cut short)");
}

QString bmpDamage(const uchar *d, qint64 n)
{
    if (n < 30)
        return QStringLiteral("its header is cut short");
    const quint32 offset = qFromLittleEndian<quint32>(d + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(d + 14);
    qint64 width = 0, height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(d + 18);
        height = qFromLittleEndian<quint16>(d + 20);
        bits = qFromLittleEndian<quint16>(d + 24);
    } else if (headerSize >= 40 && n >= 34) {
        width = qFromLittleEndian<qint32>(d + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(d + 22)));
        bits = qFromLittleEndian<quint16>(d + 28);
        compression = qFromLittleEndian<quint32>(d + 30);
    } else {
        return QStringLiteral("its header of %1 bytes is of no known kind").arg(headerSize);
    }
    if (offset > n)
        return QStringLiteral("its pixels would begin at byte %1, beyond its end").arg(offset);
    // Run-length coded rows have no fixed length; uncompressed and bit-field rows do.
    if (compression != 0 && compression != 3)
        return QString();
    const qint64 row = (width * bits + 31) / 32 * 4;
    if (width <= 0 || bits <= 0 || qint64(offset) + row * height > n)
        return QStringLiteral("its %1 x %2 pixels reach beyond its %3 bytes").arg(width).arg(height).arg(n);
    return QString();
}

} // namespace

bool intact(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QString("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    const qint64 n = file.size();
    QByteArray whole;
    const uchar *d = n > 0 ? file.map(0, n) : nullptr;
    if (!d && n > 0) {
        whole = file.readAll();
        d = reinterpret_cast<const uchar *>(whole.constData());
    }
    QString damage;
    if (n >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff)
        damage = jpegDamage(d, n);
    else if (n >= 8 && memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        damage = pngDamage(d, n);
    else if (n >= 2 && d[0] == 'B' && d[1] == 'M')
        damage = bmpDamage(d, n);
    if (damage.isEmpty())
        return true;
    if (why)
        *why = QString("%1 is damaged: %2").arg(path, damage);
    return false;
}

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
    if (!check(reader, path, nullptr, why) || !intact(path, why))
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
