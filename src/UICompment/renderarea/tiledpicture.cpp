/*
 * Cuts a picture into 256-pixel tiles at a chain of levels, each half the size of the one before,
 * so a frame can draw only the tiles it exposes, at the level nearest the on-screen scale. make
 * builds the levels and can run on any thread. paint picks a level, turns tile images into pixmaps
 * the first time they are drawn and stops making new ones when the frame's time budget runs out.
 * When paint reports tiles left out, the caller uses drawAgainSoon to queue one more update.
 * release hands the last reference's memory to a helper thread.
 */
#include "tiledpicture.h"

#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QPainter>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

std::shared_ptr<TiledPicture> TiledPicture::make(const QImage &picture)
{
    auto tiled = std::make_shared<TiledPicture>();
    tiled->m_size = picture.size();
    // Each pass cuts the current level, then halves it; the loop stops once the longest side fits
    // one tile. For example, 1000x600 gives 1000x600 (4x3 tiles), then 500x300 (2x2), then 250x150
    // (one tile).
    QImage level = picture;
    while (!level.isNull()) {
        Level cut;
        cut.size = level.size();
        for (int y = 0; y < level.height(); y += kTile)
            for (int x = 0; x < level.width(); x += kTile) {
                // Tiles on the right and bottom edges are clipped to the level, so they can be
                // narrower or shorter than kTile.
                const QRect area = QRect(x, y, kTile, kTile).intersected(QRect(QPoint(0, 0), level.size()));
                cut.tiles.append(Tile{area, level.copy(area), nullptr});
            }
        tiled->m_levels.append(cut);
        if (std::max(level.width(), level.height()) <= kTile)
            break;
        // std::max keeps each side at least 1 pixel, so 3000x1 halves to 1500x1 and never to zero.
        level = level.scaled(std::max(1, level.width() / 2), std::max(1, level.height() / 2),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return tiled;
}

void TiledPicture::release(std::shared_ptr<TiledPicture> &&tiled)
{
    // Moving into a local leaves the caller's pointer empty on every path; when other holders
    // remain, only this reference is dropped.
    std::shared_ptr<TiledPicture> held = std::move(tiled);
    if (!held || held.use_count() > 1)
        return;
    // The pixmaps are the window's; the rest may go anywhere.
    for (Level &level : held->m_levels)
        for (Tile &tile : level.tiles)
            tile.shown.reset();
    // The pixmaps were already dropped on this thread. The moved pointer makes the helper the last
    // owner, so the images and vectors are destroyed there.
    QtConcurrent::run([held = std::move(held)]() mutable { held.reset(); });
}

void TiledPicture::drawAgainSoon(QObject *owner, QGraphicsItem *item, bool *asked)
{
    // The flag folds any number of requests into one queued update until the timer fires.
    if (*asked)
        return;
    *asked = true;
    // Because the timer is tied to owner, the call is dropped if owner is destroyed first. The
    // flag is cleared before update, so a paint during that update can ask again.
    QTimer::singleShot(0, owner, [item, asked] {
        *asked = false;
        item->update();
    });
}

bool TiledPicture::paint(QPainter *painter, const QRectF &target, const QRectF &exposed)
{
    if (m_levels.isEmpty() || target.isEmpty())
        return false;
    // Device pixels a picture pixel takes; the level whose pixels come nearest without being
    // smaller than the screen's.
    const QTransform &world = painter->worldTransform();
    // The length of the world transform's x-axis image, times target width over picture width,
    // gives the device pixels one picture pixel covers.
    const double onScreen =
        std::hypot(world.m11(), world.m12()) * target.width() / std::max(1, m_size.width());
    int chosen = 0;
    // Level k is taken while onScreen is at most 0.5/2^k. For example, onScreen 0.3 passes 0.5 but
    // not 0.25, so level 1 is chosen, where each level pixel covers 0.6 device pixels.
    while (chosen + 1 < m_levels.size() && onScreen <= 0.5 / (1 << chosen))
        ++chosen;
    Level &level = m_levels[chosen];
    // These map level pixels to item units. A level half the picture's size doubles them.
    double sx = target.width() / level.size.width();
    double sy = target.height() / level.size.height();
    // a picture made for its place is drawn pixel for pixel
    if (std::abs(sx - 1.0) < 0.01 && std::abs(sy - 1.0) < 0.01)
        sx = sy = 1.0;
    // Only tiles that meet the exposed part of the target are drawn.
    const QRectF wanted = exposed.intersected(target);

    painter->save();
    if (sx != 1.0 || sy != 1.0)
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QElapsedTimer spent;
    spent.start();
    bool leftOut = false, madeOne = false;
    for (Tile &tile : level.tiles) {
        const QRectF place(target.x() + tile.area.x() * sx, target.y() + tile.area.y() * sy,
                           tile.area.width() * sx, tile.area.height() * sy);
        if (!place.intersects(wanted))
            continue;
        // A tile that already has its pixmap is always drawn. Only converting a new tile counts
        // against the time budget.
        if (!tile.shown) {
            // the first new tile of a frame always goes
            if (leftOut || (madeOne && spent.elapsed() >= kFrameBudgetMs)) {
                // Once one new tile is skipped, every later new tile in this frame is skipped as
                // well.
                leftOut = true;
                continue;
            }
            // The image is moved into the conversion, so from then on the pixmap is the tile's
            // only copy of its pixels.
            tile.shown = std::make_shared<QPixmap>(QPixmap::fromImage(std::move(tile.image)));
            madeOne = true;
        }
        painter->drawPixmap(place, *tile.shown, QRectF(tile.shown->rect()));
    }
    painter->restore();
    // When this is true, the caller should draw again so the skipped tiles arrive in later frames.
    return leftOut;
}
