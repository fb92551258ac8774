#pragma once

#include <QPointF>
#include <QRectF>

// The canvas works in scene units of 0.1 mm; its rulers start at (30, 30) in the scene.
namespace SceneUnits {

// Scene units in one millimetre, and one scene unit in millimetres: a pixel of a picture at its
// own size. Dividing by the one or multiplying by the other can differ in the last bit; each
// writer keeps the form its G-code was written with.
constexpr double kPerMillimetre = 10;
constexpr double kMillimetresPerUnit = 0.1;
// One inch: in millimetres (also for G-code and SVG lengths), and in scene units.
constexpr double kMillimetresPerInch = 25.4;
constexpr double kPerInch = 254;
// Both coordinates of the ruler origin in the scene.
constexpr double kOrigin = 30;
// The side of the ruled canvas: 400 mm.
constexpr int kCanvasExtent = 4000;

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
