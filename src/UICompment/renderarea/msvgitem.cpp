#include "msvgitem.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {
// A drawing that is one line still gets a rect this thick (scene units).
constexpr double kMinSide = 1.0;
} // namespace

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

void mSvgItem::setDrawing(const std::shared_ptr<QSvgRenderer> &renderer, const svg2gcode::CutRegion &region)
{
    setSharedRenderer(renderer.get());
    m_renderer = renderer;
    m_region = region;
}

QRectF mSvgItem::boundingRect() const
{
    return m_handle.rect.adjusted(-2, -2, 2, 2);
}

QRectF mSvgItem::fitted(const QRectF &placement) const
{
    if (!m_region.isValid())
        return placement;
    const double w = m_region.extent.width(), h = m_region.extent.height();
    const double longer = std::max(placement.width(), placement.height());
    QSizeF size = w >= h ? QSizeF(longer, longer * h / w) : QSizeF(longer * w / h, longer);
    size = size.expandedTo(QSizeF(kMinSide, kMinSide));
    return QRectF(placement.topLeft(), size);
}

void mSvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!renderer() || !renderer()->isValid())
        return;
    const QRectF &r = m_handle.rect;
    if (m_region.isValid()) {
        // The cut region onto the rect; a drawing that is one line gets the thickness of the rect.
        QRectF view = m_region.user;
        if (view.height() <= 0 && r.width() > 0)
            view.setHeight(view.width() * r.height() / r.width());
        if (view.width() <= 0 && r.height() > 0)
            view.setWidth(view.height() * r.width() / r.height());
        painter->save();
        // strokes along the region's edge show whole, as far as the bounding rect reaches
        painter->setClipRect(boundingRect());
        if (m_region.clipped && !m_region.outlines.isEmpty()) {
            // the renderer cannot clip: what is cut is shown instead
            painter->translate(r.topLeft());
            painter->scale(view.width() > 0 ? r.width() / view.width() : 1,
                           view.height() > 0 ? r.height() / view.height() : 1);
            painter->translate(-view.topLeft());
            QPen pen(Qt::black, 0);
            pen.setCosmetic(true);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(m_region.outlines);
        } else {
            renderer()->setViewBox(view);
            renderer()->render(painter, r);
        }
        painter->restore();
    } else {
        renderer()->render(painter, boundingRect());
    }
    painter->setPen(ResizeHandle::outlinePen(3));
    painter->drawRect(r);
}

void mSvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (endResize())
        emit Sig_HidePosTag();
    QGraphicsSvgItem::mouseReleaseEvent(event);
}
