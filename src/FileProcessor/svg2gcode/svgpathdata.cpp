/*
 * Turns SVG path data into calls on a PathBuilder, and elliptical arcs into cubic pieces.
 * parsePathData reads the data with a Scanner one coordinate group at a time. It keeps the current
 * command, so bare numbers repeat it, and the last control point, so S and T can reflect it. arcTo
 * turns an endpoint arc into centre form and, like arcAround, hands it to arcPieces, which emits
 * equal cubics. On a fault, parsing returns false, and what was already built stays in the
 * builder.
 */
#include "svgpathdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SvgPathData {

namespace {

constexpr double kPi = 3.14159265358979323846;
// No cubic of an arc turns through more than this: its distance from the ellipse stays below
// 5e-6 of the radius.
constexpr double kMaxArcStep = kPi / 4;

} // namespace

void PathBuilder::arcTo(double rx, double ry, double rotation, bool large, bool sweep, Point p)
{
    const Point p0 = m_current;
    // An arc that ends where it starts draws nothing.
    if (p0.x == p.x && p0.y == p.y)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // A zero radius makes the arc a straight line.
    if (rx == 0 || ry == 0) {
        lineTo(p);
        return;
    }
    const double phi = rotation * kPi / 180;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, rotated into the ellipse's own axes, so the centre can be found as for an
    // unrotated ellipse.
    const double dx2 = (p0.x - p.x) / 2;
    const double dy2 = (p0.y - p.y) / 2;
    const double x1 = cosPhi * dx2 + sinPhi * dy2;
    const double y1 = -sinPhi * dx2 + cosPhi * dy2;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Radii too small to reach p are scaled up until they just do, which puts the centre on the
    // chord's midpoint. For example, rx = ry = 1 with the ends 4 apart along x gives x1 = 2 and
    // lambda = 4, so both radii become 2.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After scaling, rounding can leave num slightly negative, so it is clamped. den is 0 only for
    // a zero chord, which returned earlier.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Of the two possible centres, this picks the one that gives the large or small arc in the
    // asked direction.
    if (large == sweep)
        coef = -coef;
    const double cx1 = coef * rx * y1 / ry;
    const double cy1 = -coef * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (p0.x + p.x) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (p0.y + p.y) / 2;

    const double theta1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    const double theta2 = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
    double delta = theta2 - theta1;
    // The sweep takes the sign of the direction, so a positive sweep means increasing angles. For
    // example, theta1 = 0 and theta2 = -pi/2 with sweep set gives delta = 3pi/2.
    if (sweep && delta < 0)
        delta += 2 * kPi;
    else if (!sweep && delta > 0)
        delta -= 2 * kPi;
    // Non-finite input yields a NaN angle, and the arc then falls back to a line.
    if (!std::isfinite(delta)) {
        lineTo(p);
        return;
    }

    arcPieces({cx, cy}, rx, ry, cosPhi, sinPhi, theta1, delta, p);
}

void PathBuilder::arcAround(Point center, double rx, double ry, double start, double sweep)
{
    // The arc is unrotated, so cosPhi is 1 and sinPhi is 0.
    const Point end{center.x + rx * std::cos(start + sweep), center.y + ry * std::sin(start + sweep)};
    arcPieces(center, rx, ry, 1, 0, start, sweep, end);
}

void PathBuilder::arcPieces(Point c, double rx, double ry, double cosPhi, double sinPhi, double theta1,
                            double delta, Point end)
{
    // The 1e-9 keeps an exact multiple of 45 degrees from rounding up to an extra piece. For
    // example, a full turn of 2pi gives 8 pieces.
    const int segments = std::max(1, int(std::ceil(std::fabs(delta) / kMaxArcStep - 1e-9)));
    const double step = delta / segments;
    // Handle length per unit of tangent for a cubic matching an arc of this step. A negative step
    // gives a negative t, which matches the reversed direction.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double angle) {
        return Point{c.x + rx * std::cos(angle) * cosPhi - ry * std::sin(angle) * sinPhi,
                     c.y + rx * std::cos(angle) * sinPhi + ry * std::sin(angle) * cosPhi};
    };
    auto tangent = [&](double angle) {
        return Point{-rx * std::sin(angle) * cosPhi - ry * std::cos(angle) * sinPhi,
                     -rx * std::sin(angle) * sinPhi + ry * std::cos(angle) * cosPhi};
    };
    Point from = m_current;
    for (int i = 0; i < segments; ++i) {
        const double a1 = theta1 + i * step;
        const double a2 = a1 + step;
        // The last piece ends exactly at end, so rounding in at() leaves no gap.
        const Point to = i == segments - 1 ? end : at(a2);
        const Point d1 = tangent(a1);
        const Point d2 = tangent(a2);
        cubicTo({from.x + t * d1.x, from.y + t * d1.y}, {to.x - t * d2.x, to.y - t * d2.y}, to);
        from = to;
    }
}

bool parsePathData(const QByteArray &data, PathBuilder &builder)
{
    Scanner s(data);
    char command = 0;
    Point lastControl; // second control point of the last C/S or the control point of the last Q/T
    char lastKind = 0; // 'C' or 'Q' when lastControl is valid
    while (!s.atEnd()) {
        const char ch = s.peek();
        // A letter starts a new command, and bare numbers repeat the current one.
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", ch))
                return false;
            if (command == 0 && ch != 'M' && ch != 'm')
                return false;
            command = ch;
            s.advance();
            if (command == 'Z' || command == 'z') {
                builder.close();
                lastKind = 0;
                continue;
            }
        } else if (command == 0 || command == 'Z' || command == 'z') {
            return false;
        }

        const bool relative = command >= 'a';
        // Taken once per group, so every relative point of a segment is measured from that
        // segment's start.
        const Point cur = builder.current();
        auto number = [&](double &v) {
            s.skipSeparator();
            return s.number(v);
        };
        auto point = [&](Point &p) {
            if (!number(p.x) || !number(p.y))
                return false;
            if (relative) {
                p.x += cur.x;
                p.y += cur.y;
            }
            return true;
        };
        // The reflection applies only right after the matching curve kind (C or S before S, Q or T
        // before T). Otherwise the first control point is the current point.
        auto reflected = [&](char kind) {
            if (lastKind != kind)
                return cur;
            return Point{2 * cur.x - lastControl.x, 2 * cur.y - lastControl.y};
        };

        char kind = 0;
        Point p = cur, c1, c2;
        const char upper = char(std::toupper(static_cast<unsigned char>(command)));
        switch (upper) {
        case 'M':
            if (!point(p))
                return false;
            builder.moveTo(p);
            command = relative ? 'l' : 'L'; // further pairs are line pieces
            break;
        case 'L':
            if (!point(p))
                return false;
            builder.lineTo(p);
            break;
        case 'H':
        case 'V': {
            // H and V change one axis, and the other keeps the current point's value.
            double &axis = upper == 'H' ? p.x : p.y;
            double v;
            if (!number(v))
                return false;
            axis = relative ? axis + v : v;
            builder.lineTo(p);
            break;
        }
        case 'C':
        case 'S':
            if (upper == 'S')
                c1 = reflected('C');
            else if (!point(c1))
                return false;
            if (!point(c2) || !point(p))
                return false;
            builder.cubicTo(c1, c2, p);
            kind = 'C';
            lastControl = c2;
            break;
        case 'Q':
        case 'T':
            if (upper == 'T')
                c1 = reflected('Q');
            else if (!point(c1))
                return false;
            if (!point(p))
                return false;
            builder.quadTo(c1, p);
            kind = 'Q';
            lastControl = c1;
            break;
        case 'A': {
            double rx, ry, rotation;
            bool large, sweep;
            if (!number(rx) || !number(ry) || !number(rotation))
                return false;
            s.skipSeparator();
            if (!s.flag(large))
                return false;
            s.skipSeparator();
            if (!s.flag(sweep) || !point(p))
                return false;
            builder.arcTo(rx, ry, rotation, large, sweep, p);
            break;
        }
        }
        // Commands other than curves leave kind at 0, so a following S or T has nothing to
        // reflect.
        lastKind = kind;
        s.skipSeparator();
    }
    return true;
}

bool parseNumbers(Scanner &s, std::vector<double> &out, char terminator)
{
    s.skipSpace();
    // Numbers are read until the terminator or the end, without consuming the terminator. A value
    // that is not a number returns false and keeps in out the values already read.
    while (!s.atEnd() && s.peek() != terminator) {
        double v;
        if (!s.number(v))
            return false;
        out.push_back(v);
        s.skipSeparator();
    }
    return true;
}

} // namespace SvgPathData
