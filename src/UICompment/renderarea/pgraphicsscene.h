#pragma once

#include "canvasjob.h"

#include <QGraphicsScene>
#include <QList>
#include <QVector>

class PixmapItem;
class mSvgItem;
class QGraphicsTextItem;

// The canvas: rulers in millimetres or inches, the picture and SVG items in the order they were
// made, and the hover size tag. Scene units are 0.1 mm; the ruler origin is at (30, 30).
class PGraphicsScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit PGraphicsScene(QObject *parent = nullptr);
    ~PGraphicsScene() override;

    // Rulers, unit text and origin mark in the stored unit, replacing any earlier set.
    void drawAxis();
    void loadImage(QString path, bool isFont);
    // Puts a picture item made from file (a copy of its own) with rect at the ruler origin in
    // place of picture item index: it keeps the old item's kind and image type word and its place
    // in the lists, and becomes the last picture item. The rect becomes the placement rectangle.
    void replacePicture(int index, const QString &file, const QRectF &rect);
    void setRect(QRectF rect);
    QRectF placementRect() const { return m_rect; }
    void setHW(QPointF m);
    // Takes every item off the scene but the hover size tag, and empties the item lists.
    void removeAllItems();
    // The same, but rulers already drawn in the stored unit stay as they are (drawn anew in it
    // otherwise): the canvas is cleared without making its many ruler items again.
    void removeContent();
    void roateItem(double angle);

    const QVector<PixmapItem *> &picItems() const { return m_picItems; }
    const QVector<mSvgItem *> &svgItems() const { return m_svgItems; }
    const QList<QString> &picPaths() const { return m_picPaths; }
    const QList<QString> &svgPaths() const { return m_svgPaths; }
    PixmapItem *lastPicItem() const { return m_lastPic; }
    QGraphicsTextItem *posTag() const { return m_posTag; }

    // The files and geometry of every item, for job preparation and the bounding rectangle.
    CanvasJob jobCopy() const;
    // The topmost picture or SVG item at a scene point, or null.
    QGraphicsItem *contentAt(const QPointF &point) const;

    // While locked, pointer presses, drags, releases and double-clicks reach no item: nothing
    // moves or resizes, and the size editor does not open.
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }
    // True while an item's picture is still on its way to the screen.
    bool contentPending() const;

public slots:
    void slotPosTag(QPointF pos, QString text);
    void slotHidePosTag();
    void slotShowPos(QRectF rect);
    void slotLoadImageType(QString imageType);

signals:
    void Sig_ShowPos(QRectF);
    void Sig_LoadImageType(QString);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    void drawRuler(bool horizontal, double step, const QString &unit);
    // A file of the item's own for path: a handed-over file as it is, else a copy. Each goes
    // once no item shows it any more (releaseOwnCopies) and when the application ends.
    QString ownCopy(const QString &path);
    void releaseOwnCopies(bool everything = false);
    // The lists emptied and the hover size tag hidden, once the items are off the scene.
    void forgetContent();
    QGraphicsItem *editTarget() const;

    QVector<PixmapItem *> m_picItems;
    QVector<mSvgItem *> m_svgItems;
    QList<QString> m_picPaths;
    QList<QString> m_svgPaths;
    QGraphicsTextItem *m_posTag = nullptr;
    PixmapItem *m_lastPic = nullptr;
    QRectF m_rect;

    QList<QGraphicsItem *> m_axisItems;
    QString m_axisUnit; // the unit the rulers were drawn in
    QStringList m_ownCopies;
    QObject *m_edited = nullptr;
    bool m_locked = false;
};
