#pragma once

#include "handleitem.h"

#include <QGraphicsPixmapItem>
#include <QObject>

// A raster picture on the canvas: an opened picture, a text picture or a phone upload.
class PixmapItem : public QObject, public HandleItem<QGraphicsPixmapItem>
{
    Q_OBJECT
public:
    explicit PixmapItem(QGraphicsItem *parent = nullptr);

    // The file this item shows; a resize re-reads it when the item has an image type word.
    QString sourceFile() const { return m_sourceFile; }
    void setSourceFile(const QString &file) { m_sourceFile = file; }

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

    float m_widthAtHover = 1.0f;
    QString m_sourceFile;
};
