#include "msvgitem.h"

#include <QPainter>
#include <QSvgRenderer>

mSvgItem::mSvgItem(QGraphicsItem *parent) : HandleItem<QGraphicsSvgItem>(parent)
{
    m_handle.rect = QRectF(0, 0, 400, 400);
    setupItem();
}

mSvgItem::mSvgItem(const QString &fileName, QGraphicsItem *parent)
    : HandleItem<QGraphicsSvgItem>(fileName, parent)
{
    setupItem();
}

QRectF mSvgItem::boundingRect() const
{
    return m_handle.rect.adjusted(-2, -2, 2, 2);
}

void mSvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!renderer() || !renderer()->isValid())
        return;
    renderer()->render(painter, boundingRect());
    painter->setPen(ResizeHandle::outlinePen(3));
    painter->drawRect(m_handle.rect);
}

void mSvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (endResize())
        emit Sig_HidePosTag();
    QGraphicsSvgItem::mouseReleaseEvent(event);
}
