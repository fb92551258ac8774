#pragma once

#include <QPointF>
#include <QRectF>

// The canvas works in scene units of 0.1 mm; its rulers start at (30, 30) in the scene.
namespace SceneUnits {

// Scene units in one millimetre.
constexpr double kPerMillimetre = 10;
// Both coordinates of the ruler origin in the scene.
constexpr double kOrigin = 30;

inline double toMillimetres(double units)
{
    return units / kPerMillimetre;
}
inline QPointF toMillimetres(const QPointF &units)
{
    return units / kPerMillimetre;
}
inline QRectF toMillimetres(const QRectF &units)
{
    return QRectF(toMillimetres(units.topLeft()), units.size() / kPerMillimetre);
}

// The ruler origin as a scene point, and a scene point relative to it.
inline QPointF origin()
{
    return QPointF(kOrigin, kOrigin);
}
inline QPointF fromOrigin(const QPointF &scene)
{
    return scene - origin();
}

} // namespace SceneUnits
