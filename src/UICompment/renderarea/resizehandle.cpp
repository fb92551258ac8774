/*
 * Holds a rectangle whose height setSize derives from its width through a stored width-to-height
 * ratio. It turns pointer positions near the bottom-right corner into cursor shapes and resize
 * steps. A hover move inside the corner zone arms the handle, and leaving the zone disarms it.
 */
#include "resizehandle.h"

#include "Common/sceneunits.h"

#include <QColor>
#include <QObject>

#include <cmath>

namespace {
constexpr double kZone = 20.0;
constexpr double kMinSide = 1.0;
constexpr int kBottomRight = 4;
} // namespace

ResizeHandle::ResizeHandle(const QRectF &r) : rect(r)
{
}

void ResizeHandle::setRatio(double width, double height)
{
    setRatio(height > 0 ? width / height : 1.0);
}

void ResizeHandle::setRatio(double ratio)
{
    // Zero, negative, NaN or infinite ratios become 1, so setSize never divides by them.
    m_ratio = (std::isfinite(ratio) && ratio > 0) ? ratio : 1.0;
}

bool ResizeHandle::inZone(const QPointF &scenePos, const QPointF &itemPos) const
{
    const double right = itemPos.x() + rect.x() + rect.width();
    const double bottom = itemPos.y() + rect.y() + rect.height();
    // A 40 by 40 square centred on the corner, with open edges: an item at (100,100) with rect
    // (0,0,50,30) has its corner at (150,130) and accepts x in (130,170), y in (110,150).
    return scenePos.x() > right - kZone && scenePos.x() < right + kZone && scenePos.y() > bottom - kZone &&
           scenePos.y() < bottom + kZone;
}

bool ResizeHandle::zoneCursor(bool inside)
{
    if (inside) {
        cursor.setShape(Qt::SizeFDiagCursor);
        handle = kBottomRight;
    } else {
        armed = false;
        cursor.setShape(Qt::SizeAllCursor);
    }
    return inside;
}

bool ResizeHandle::hoverEnter(const QPointF &scenePos, const QPointF &itemPos)
{
    // Entering only sets the cursor and handle; arming waits for a hover move.
    return zoneCursor(inZone(scenePos, itemPos));
}

bool ResizeHandle::hoverMove(const QPointF &scenePos, const QPointF &itemPos)
{
    const bool inside = zoneCursor(inZone(scenePos, itemPos));
    if (inside)
        armed = true;
    return inside;
}

void ResizeHandle::hoverLeave()
{
    cursor.setShape(Qt::ArrowCursor);
    armed = false;
}

QPointF ResizeHandle::dragStep(const QPointF &p)
{
    const QPointF d = p - pressPoint;
    pressPoint = p;
    // With ratio 2, rect (0,0,100,50) and step (10,4): top-left becomes (5,2), size 110 by 55, and
    // (-5,-2) is returned. Vertical motion never changes the size.
    rect.moveTopLeft(rect.topLeft() + d / 2);
    setSize(rect.width() + d.x());
    return -d / 2;
}

void ResizeHandle::resetRect(const QRectF &r)
{
    rect.moveTopLeft(r.topLeft());
    setSize(r.width());
}

void ResizeHandle::setSize(double width)
{
    // Never 0 or negative on either side.
    const double minWidth = std::max(kMinSide, kMinSide * m_ratio);
    // This also keeps the height at 1 or more: ratio 4 gives at least 4 by 1, and ratio 0.5 gives
    // 1 by 2.
    width = std::max(width, minWidth);
    rect.setWidth(width);
    rect.setHeight(width / m_ratio);
}

QString ResizeHandle::sizeText() const
{
    return sizeText(rect);
}

QString ResizeHandle::sizeText(const QRectF &r)
{
    return QObject::tr("W:%1 H:%2")
        .arg(SceneUnits::toMillimetres(r.width()))
        .arg(SceneUnits::toMillimetres(r.height()));
}

QPen ResizeHandle::outlinePen(qreal width)
{
    QPen pen(QColor(0, 170, 231, 255), width, Qt::DashDotDotLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}
