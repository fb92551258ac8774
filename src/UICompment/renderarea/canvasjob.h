#pragma once

#include "Common/sceneunits.h"

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

// What job preparation needs of one canvas item, copied on the GUI thread so that the worker
// never touches the live scene.
struct CanvasJobItem {
    QString file; // the item's source file
    QRectF rect;  // the item rect, item coordinates
    QPointF pos;  // the item position, scene units
    bool isFont = false;

    // The scene top-left of the rect relative to the ruler origin.
    QPointF position() const { return SceneUnits::fromOrigin(rect.topLeft() + pos); }
    QPointF size() const { return QPointF(rect.width(), rect.height()); }
    QRectF placed() const { return QRectF(position(), rect.size()); }
};

struct CanvasJob {
    QVector<CanvasJobItem> svgItems;
    QVector<CanvasJobItem> picItems;
};

Q_DECLARE_METATYPE(CanvasJob)
