#include "picturecache.h"

#include "picturelimits.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
    // Until the first look at the canvas copy: the file as it stood when it was remembered, so
    // that the look right after the file was written need not read it back.
    bool fresh = false;
    QDateTime freshTime;
};

QMutex mutex;
QHash<QString, Entry> entries;

// The entry of path when the file still holds its bytes; a fresh entry whose file has kept its
// size and time is taken as it is, once.
bool current(const QString &path, Entry *entry, bool takeFresh = false)
{
    {
        QMutexLocker lock(&mutex);
        const auto it = entries.find(path);
        if (it == entries.end())
            return false;
        *entry = *it;
        if (takeFresh)
            it->fresh = false;
    }
    if (takeFresh && entry->fresh) {
        const QFileInfo info(path);
        if (info.size() == entry->bytes.size() && info.lastModified() == entry->freshTime)
            return true;
    }
    QFile file(path);
    return file.size() == entry->bytes.size() && file.open(QIODevice::ReadOnly) &&
           file.readAll() == entry->bytes;
}

// What an entry held goes on a helper thread: freeing a full-size picture takes long enough to
// be felt when the window is the one doing it.
void releaseAside(Entry &&entry)
{
    if (entry.bytes.isEmpty() && entry.shown.isNull())
        return;
    QtConcurrent::run([held = std::move(entry)]() mutable { held = Entry(); });
}

} // namespace

void remember(const QString &path, const QByteArray &bytes, const QFuture<QImage> &decoded,
              const QImage &shown, const QSize &shownFor)
{
    Entry dropped;
    {
        QMutexLocker lock(&mutex);
        dropped = entries.take(path);
        const QFileInfo info(path);
        entries.insert(
            path, Entry{bytes, decoded, shown, shownFor, info.size() == bytes.size(), info.lastModified()});
    }
    releaseAside(std::move(dropped));
}

void forget(const QString &path)
{
    Entry dropped;
    {
        QMutexLocker lock(&mutex);
        dropped = entries.take(path);
    }
    releaseAside(std::move(dropped));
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
    if (!current(path, &entry, true) || entry.shown.isNull() || entry.shownFor != size)
        return QImage();
    return entry.shown;
}

QFuture<QImage> decodeAside(const QByteArray &bytes)
{
    return QtConcurrent::run([bytes] { return PictureLimits::decodeData(bytes); });
}

QImage decodeForCanvas(const QByteArray &bytes, const QSize &size)
{
    return PictureLimits::decodeData(bytes, size);
}

QImage decodeForCanvas(const QString &path, const QSize &size)
{
    return PictureLimits::decode(path, size);
}

} // namespace PictureCache
