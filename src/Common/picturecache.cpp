#include "picturecache.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent>

namespace PictureCache {

namespace {

struct Entry {
    QByteArray bytes;
    QFuture<QImage> decoded;
    QImage shown;
    QSize shownFor;
};

QMutex mutex;
QHash<QString, Entry> entries;

// The entry of path when the file still holds its bytes.
bool current(const QString &path, Entry *entry)
{
    {
        QMutexLocker lock(&mutex);
        const auto it = entries.constFind(path);
        if (it == entries.constEnd())
            return false;
        *entry = *it;
    }
    QFile file(path);
    return file.size() == entry->bytes.size() && file.open(QIODevice::ReadOnly) &&
           file.readAll() == entry->bytes;
}

QImage readForCanvas(QImageReader &reader, const QSize &size)
{
    const QSize full = reader.size();
    if (full.isValid() && size.width() > 0 && size.height() > 0 &&
        (full.width() > size.width() || full.height() > size.height()))
        reader.setScaledSize(size);
    return reader.read();
}

} // namespace

void remember(const QString &path, const QByteArray &bytes, const QFuture<QImage> &decoded,
              const QImage &shown, const QSize &shownFor)
{
    Entry dropped;
    QMutexLocker lock(&mutex);
    dropped = entries.take(path);
    entries.insert(path, Entry{bytes, decoded, shown, shownFor});
}

void forget(const QString &path)
{
    Entry dropped;
    QMutexLocker lock(&mutex);
    dropped = entries.take(path);
    // The pixels go when the lock is released and the last copy ends.
}

QImage decoded(const QString &path)
{
    Entry entry;
    if (!current(path, &entry))
        return QImage();
    return entry.decoded.result();
}

QImage shown(const QString &path, const QSize &size)
{
    Entry entry;
    if (!current(path, &entry) || entry.shown.isNull() || entry.shownFor != size)
        return QImage();
    return entry.shown;
}

QFuture<QImage> decodeAside(const QByteArray &bytes)
{
    return QtConcurrent::run([bytes] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader(&buffer).read();
    });
}

QImage decodeForCanvas(const QByteArray &bytes, const QSize &size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readForCanvas(reader, size);
}

QImage decodeForCanvas(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    return readForCanvas(reader, size);
}

} // namespace PictureCache
