#pragma once

#include <QByteArray>
#include <QString>

// Numbers as they are written into G-code lines: always with a point, never grouped.
namespace GNum {

// At most 6 significant digits without trailing zeros, like "%g" (also QString::arg(double)).
QString g(double v);
// The same into out, which must hold G_MAX characters; returns the end of what was written.
constexpr int G_MAX = 32;
char *g(double v, char *out);
// Exactly C's "%g" (ties of the binary value to even, "100.062" for 100.0625), whatever the locale.
QString printfG(double v);
// One digit after the point, like "%.1f" (an exact tie such as 0.25 rounds to even: 0.2).
QString f1(double v);
// The same into out, which must hold F1_MAX characters; returns the end of what was written.
constexpr int F1_MAX = 320;
char *f1(double v, char *out);
// The same for a float, and quicker.
char *f1(float v, char *out);
// A float with decimals (1 to 6) digits after the point, like "%.*f"; out must hold F1_MAX
// characters.
char *fixed(float v, int decimals, char *out);

} // namespace GNum
