#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QVector>

#include <memory>

class QGraphicsItem;
class QObject;
class QPainter;

// A large picture the canvas shows, cut into tiles at a few sizes (each half the one before), so
// that a frame draws only the tiles it shows, at the size it shows them, and brings new tiles to
// the screen a few at a time.
class TiledPicture
{
public:
    // Any thread: the cutting is what takes the time.
    static std::shared_ptr<TiledPicture> make(const QImage &picture);
    // Pictures above this many pixels are tiled; smaller ones are drawn whole.
    static bool worthTiling(const QSize &size) { return qint64(size.width()) * size.height() > kTiledAbove; }

    // GUI thread: lets go of tiled; what its pixels took is freed on a helper thread.
    static void release(std::shared_ptr<TiledPicture> &&tiled);

    // Has item (whose QObject is owner) drawn again with the next round of events, once however
    // often it is asked before then; *asked tells that it is asked.
    static void drawAgainSoon(QObject *owner, QGraphicsItem *item, bool *asked);

    QSize size() const { return m_size; }
    // GUI thread. Draws the picture into target (item coordinates), as far as exposed reaches.
    // True when some tiles were left out to keep the frame short: draw again soon.
    bool paint(QPainter *painter, const QRectF &target, const QRectF &exposed);

private:
    static constexpr int kTile = 256;
    static constexpr qint64 kTiledAbove = 1024 * 1024;
    // New tiles a frame brings to the screen, by time
    static constexpr qint64 kFrameBudgetMs = 4;

    struct Tile {
        QRect area; // in the level's pixels
        QImage image;
        // made when first drawn, on the GUI thread
        std::shared_ptr<QPixmap> shown;
    };
    struct Level {
        QSize size;
        QVector<Tile> tiles;
    };

    QSize m_size;
    QVector<Level> m_levels; // the picture itself first
};
