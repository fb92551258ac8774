#include "ditherahead.h"

#include "rasterpiece.h"

#include "Common/image32.h"
#include "Common/picturecache.h"
#include "Common/threadpriority.h"

#include <QFuture>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QtConcurrent>

namespace DitherAhead {

namespace {

struct Dithered {
    qint64 key = 0; // the cache key of the picture dithered
    QImage result;
};

// The dithering gives way to the window and to what the user does meanwhile: its own thread
// (and the helpers that the dithering starts, which take its priority) runs at a lower one.
struct Pool {
    QThreadPool threads;
    Pool() { threads.setMaxThreadCount(1); }
};
Q_GLOBAL_STATIC(Pool, pool)

QMutex mutex;
QFuture<Dithered> pending;

QFuture<Dithered> current()
{
    QMutexLocker lock(&mutex);
    return pending;
}

} // namespace

void start(const QString &path)
{
    QMutexLocker lock(&mutex);
    pending = QtConcurrent::run(&pool->threads, [path] {
        Dithered made;
        // the picture exactly as the engraving loads it
        const QImage picture = Image32::onWhite(PictureCache::decoded(path));
        if (picture.isNull())
            return made;
        made.key = picture.cacheKey();
        lowerThreadPriority();
        made.result = RasterPiece::dither(picture);
        return made;
    });
}

QImage take(const QImage &picture)
{
    QFuture<Dithered> made = current();
    // (an empty future counts as cancelled)
    if (picture.isNull() || made.isCanceled())
        return QImage();
    const Dithered done = made.result();
    return done.key == picture.cacheKey() ? done.result : QImage();
}

void forget()
{
    QMutexLocker lock(&mutex);
    pending = QFuture<Dithered>();
}

} // namespace DitherAhead
