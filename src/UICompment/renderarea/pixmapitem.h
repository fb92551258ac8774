#pragma once

#include "handleitem.h"

#include <QGraphicsPixmapItem>
#include <QObject>

#include <memory>

class TiledPicture;

// A raster picture on the canvas: an opened picture, a text picture or a phone upload.
class PixmapItem : public QObject, public HandleItem<QGraphicsPixmapItem>
{
    Q_OBJECT
public:
    explicit PixmapItem(QGraphicsItem *parent = nullptr);
    ~PixmapItem() override;

    // The file this item shows; a resize re-reads it when the item has an image type word.
    QString sourceFile() const { return m_sourceFile; }
    void setSourceFile(const QString &file) { m_sourceFile = file; }

    // True while a large picture is still on its way to the screen (being tiled or drawn).
    bool pending() const { return m_tiling || m_drawAgain; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Added beside other pictures (a text picture or a phone upload).
    bool isFont = false;
    QString imageType;

public slots:
    void slotLoadImageType(QString imageType);

signals:
    void Sig_PosTag(QPointF, QString);
    void Sig_HidePosTag();
    void Sig_ShowPos(QRectF);

protected:
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void emitPosTag(const QPointF &pos, const QString &text) override { emit Sig_PosTag(pos, text); }
    void emitHidePosTag() override { emit Sig_HidePosTag(); }
    void emitShowPos(const QRectF &rect) override { emit Sig_ShowPos(rect); }

private:
    void rescaleTo(const QPixmap &source);
    // Cuts a large picture into tiles on a helper thread; it shows once they are there.
    void tileAside(const QPixmap &picture);

    float m_widthAtHover = 1.0f;
    QString m_sourceFile;
    std::shared_ptr<TiledPicture> m_tiles;
    qint64 m_tilesFor = 0; // the cache key of the pixmap they were cut from
    bool m_tiling = false;
    bool m_drawAgain = false;
};
