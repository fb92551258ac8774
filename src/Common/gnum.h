#pragma once

#include <QByteArray>
#include <QString>

// Numbers as they are written into G-code lines: always with a point, never grouped.
namespace GNum {

// At most 6 significant digits without trailing zeros, like "%g" (also QString::arg(double)).
QString g(double v);
// One digit after the point, like "%.1f".
QString f1(double v);

} // namespace GNum
