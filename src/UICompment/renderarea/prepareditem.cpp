/*
 * Reads canvas items on any thread, so the scene only places and draws them: an SVG file becomes a
 * cut region plus a renderer, and a picture becomes an image decoded for its placement size.
 * Results are kept in a mutex-guarded table by file name, beside the file's size and modification
 * time. take hands each one out once, and only while both still match.
 */
#include "prepareditem.h"

#include "Common/picturecache.h"
#include "FileProcessor/svg2gcode/svggeometry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSvgRenderer>
#include <QThread>

namespace {

struct Kept {
    PreparedItem item;
    // -1 marks a file that was absent when it was remembered, and also the default that take gets
    // for an unknown name, so both count as nothing kept.
    qint64 size = -1;
    QDateTime time;
};

QMutex mutex;
QHash<QString, Kept> kept;

// The renderer goes where the canvas is, and is deleted there, whichever thread lets go last.
std::shared_ptr<QSvgRenderer> forCanvas(QSvgRenderer *renderer)
{
    QThread *gui = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
    if (gui && renderer->thread() != gui)
        renderer->moveToThread(gui);
    // deleteLater lets the renderer's own (GUI) thread perform the deletion.
    return std::shared_ptr<QSvgRenderer>(renderer, [](QSvgRenderer *r) { r->deleteLater(); });
}

} // namespace

PreparedItem PreparedItem::drawing(const QString &file, QString *why)
{
    PreparedItem item;
    QString unread;
    // On failure, the item returned still carries this region but has no renderer.
    item.region = svg2gcode::cutRegion(file, &unread);
    if (!unread.isEmpty()) {
        *why = unread;
        return item;
    }
    std::shared_ptr<QSvgRenderer> renderer = PreparedItem::canvasRenderer(file);
    if (!renderer->isValid()) {
        *why = "the canvas cannot draw it";
        return item;
    }
    item.renderer = renderer;
    return item;
}

std::shared_ptr<QSvgRenderer> PreparedItem::canvasRenderer(const QString &file)
{
    QFile in(file);
    const QByteArray document = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    // the renderer leaves units and style sheets aside where the cut reads them
    const QByteArray placed = nsvgForCanvas(document);
    // An unopenable file gives an empty document; if the conversion yields nothing, the raw bytes
    // are drawn.
    return forCanvas(placed.isEmpty() ? new QSvgRenderer(document) : new QSvgRenderer(placed));
}

PreparedItem PreparedItem::picture(const QString &file, const QSize &size)
{
    PreparedItem item;
    item.shown = PictureCache::decodeForCanvas(file, size);
    item.shownFor = size;
    return item;
}

namespace PreparedItems {

void remember(const QString &file, const PreparedItem &item)
{
    const QFileInfo info(file);
    QMutexLocker lock(&mutex);
    kept.insert(file, Kept{item, info.exists() ? info.size() : -1, info.lastModified()});
}

PreparedItem take(const QString &file)
{
    // The entry is removed even when it turns out stale below, so it is handed out at most once.
    Kept found;
    {
        QMutexLocker lock(&mutex);
        found = kept.take(file);
    }
    if (found.size < 0)
        return PreparedItem();
    const QFileInfo info(file);
    if (info.size() != found.size || info.lastModified() != found.time)
        return PreparedItem();
    return found.item;
}

void forget(const QString &file)
{
    // Declared before the locker, so the dropped entry and any renderer it releases are destroyed
    // after the mutex is unlocked.
    Kept dropped;
    QMutexLocker lock(&mutex);
    dropped = kept.take(file);
}

} // namespace PreparedItems
