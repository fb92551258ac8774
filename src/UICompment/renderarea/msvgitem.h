#pragma once

#include "handleitem.h"

#include <QGraphicsSvgItem>

// An SVG drawing on the canvas.
class mSvgItem : public HandleItem<QGraphicsSvgItem>
{
    Q_OBJECT
public:
    explicit mSvgItem(QGraphicsItem *parent = nullptr);
    mSvgItem(const QString &fileName, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void Sig_PosTag(QPointF, QString);
    void Sig_HidePosTag();
    void Sig_ShowPos(QRectF);

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void emitPosTag(const QPointF &pos, const QString &text) override { emit Sig_PosTag(pos, text); }
    void emitHidePosTag() override { emit Sig_HidePosTag(); }
    void emitShowPos(const QRectF &rect) override { emit Sig_ShowPos(rect); }
};
