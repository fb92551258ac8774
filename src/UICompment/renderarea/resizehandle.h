#pragma once

#include <QCursor>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

// The geometry both canvas items share: their own rect in item coordinates, the locked aspect
// ratio and the bottom-right resize handle. The items forward their pointer events here and
// emit their signals from the results.
class ResizeHandle
{
public:
    explicit ResizeHandle(const QRectF &rect);

    QRectF rect;
    bool armed = false;
    QCursor cursor;
    QPointF pressPoint;
    QPointF movePoint;
    int handle = 0;

    double ratio() const { return m_ratio; }
    // Width divided by height; a side of 0 or less (a picture that did not load) gives 1.
    void setRatio(double width, double height);
    void setRatio(double ratio);

    // Strictly inside 20 units of the rect's bottom-right corner, on the scene.
    bool inZone(const QPointF &scenePos, const QPointF &itemPos) const;

    // Hover enter and hover move; true when the pointer is inside the handle zone.
    bool hoverEnter(const QPointF &scenePos, const QPointF &itemPos);
    bool hoverMove(const QPointF &scenePos, const QPointF &itemPos);
    void hoverLeave();

    // One resize step towards the pointer p; returns how far the item position moves so that
    // the rect's top-left stays where it is on the scene.
    QPointF dragStep(const QPointF &p);
    // Top-left and width from r, height from the ratio.
    void resetRect(const QRectF &r);

    // "W:%1 H:%2" in millimetres.
    QString sizeText() const;

    static QPen outlinePen(qreal width);
    static QString sizeText(const QRectF &r);

private:
    void setSize(double width);
    bool zoneCursor(bool inside);

    double m_ratio = 1.0;
};
