/*
 * Flattens cubic Béziers into chords within a tolerance, and clips chains of cubics against filled
 * areas. A chain holds 3n + 1 points, and each segment shares its first point with the previous
 * segment's last point. ClipRegion keeps each area as edges with unit directions and bounding
 * boxes, plus one epsilon that grows with the largest area added. contains tests a point against
 * the areas by winding or by even-odd rule. crossings finds where a cubic meets the edges by
 * halving, and clip cuts a chain at those parameters and keeps the pieces whose middles lie
 * inside.
 */
#include "planegeometry.h"

#include <algorithm>
#include <cmath>

namespace PlaneGeometry {

namespace {

// No cubic is cut into more chords than this, however large against its tolerance.
constexpr int kMaxChords = 1 << 16;

// Squared distance from (x, y) to the segment pq, with the projection parameter clamped to [0, 1].
// For example, (1, 1) against (0, 0) to (2, 0) gives t = 0.5 and 1; a zero-length segment measures
// to p.
double segmentDistance2(double x, double y, double px, double py, double qx, double qy)
{
    const double ux = qx - px, uy = qy - py;
    const double d = ux * ux + uy * uy;
    double t = d > 0 ? ((x - px) * ux + (y - py) * uy) / d : 0;
    t = std::min(std::max(t, 0.0), 1.0);
    const double dx = px + t * ux - x, dy = py + t * uy - y;
    return dx * dx + dy * dy;
}

// The chords of the cubic p (x, y pairs), each point handed to put.
template <typename Put> int flattenCubic(const double *p, const Flattening &f, Put put)
{
    const double x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3], x2 = p[4], y2 = p[5], x3 = p[6], y3 = p[7];
    const double tol = f.tolerance;
    const double tol2 = tol * tol;
    // The curve lies in the hull of its points: control points near the chord keep it near too.
    if (!(tol > 0) || (segmentDistance2(x1, y1, x0, y0, x3, y3) <= tol2 &&
                       segmentDistance2(x2, y2, x0, y0, x3, y3) <= tol2)) {
        // A non-positive or NaN tolerance, or a curve whose control points lie near the chord,
        // gives one chord. The start point is never handed to put, so the caller already holds it.
        put(x3, y3);
        return 1;
    }
    // Even steps of the parameter: the chords stay within 3/4 of the largest second difference
    // over the square of their count (Wang).
    const double d0x = x0 - 2 * x1 + x2, d0y = y0 - 2 * y1 + y2;
    const double d1x = x1 - 2 * x2 + x3, d1y = y1 - 2 * y2 + y3;
    const double m = std::sqrt(std::max(d0x * d0x + d0y * d0y, d1x * d1x + d1y * d1y));
    // For example, m = 12 and tol = 0.25 give sqrt(0.75 * 12 / 0.25) = 6 chords.
    double n = std::ceil(std::sqrt(0.75 * m / tol));
    const double minChord = f.minChord > 0 ? f.minChord : 0;
    if (minChord > 0) {
        const double chord = std::hypot(x3 - x0, y3 - y0);
        const double polygon =
            std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1) + std::hypot(x3 - x2, y3 - y2);
        // The arc length lies between the chord and the control polygon, so their mean estimates
        // it, and n is capped so no chord is expected to be shorter than minChord; floor may give
        // 0.
        n = std::min(n, std::floor((chord + polygon) / 2 / minChord));
    }
    // Written negated so that a NaN, as well as 0, falls back to one chord.
    if (!(n >= 1))
        n = 1;
    // Capped while still a double, so that converting a huge or infinite n to int cannot overflow.
    const int count = int(std::min(n, double(kMaxChords)));
    const double min2 = minChord * minChord;
    double lx = x0, ly = y0;
    int added = 0;
    for (int i = 1; i < count; ++i) {
        const double t = double(i) / count, s = 1 - t;
        const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
        const double qx = b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3;
        const double qy = b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3;
        // a chord the machine cannot step is left to the next one
        if ((qx - lx) * (qx - lx) + (qy - ly) * (qy - ly) < min2 ||
            (qx - x3) * (qx - x3) + (qy - y3) * (qy - y3) < min2)
            continue;
        put(qx, qy);
        lx = qx;
        ly = qy;
        ++added;
    }
    put(x3, y3);
    // Counts the points handed to put, the end point included.
    return added + 1;
}

Point lerp(Point a, Point b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Point at(const Point p[4], double t)
{
    const double s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
            b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

// De Casteljau at t: left covers [0, t] and right covers [t, 1], and both share mid.
void split(const Point p[4], double t, Point left[4], Point right[4])
{
    const Point p01 = lerp(p[0], p[1], t), p12 = lerp(p[1], p[2], t), p23 = lerp(p[2], p[3], t);
    const Point p012 = lerp(p01, p12, t), p123 = lerp(p12, p23, t);
    const Point mid = lerp(p012, p123, t);
    const Point l[4] = {p[0], p01, p012, mid};
    const Point r[4] = {mid, p123, p23, p[3]};
    std::copy(l, l + 4, left);
    std::copy(r, r + 4, right);
}

// Where the cubic with Bernstein coefficients d crosses zero within (t0, t1), by halving.
void roots(const double d[4], double t0, double t1, int depth, std::vector<double> &out)
{
    // A cubic lies in the hull of its coefficients, so coefficients that are all of one strict
    // sign prove there is no zero; a zero coefficient stops this pruning.
    if ((d[0] > 0 && d[1] > 0 && d[2] > 0 && d[3] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0 && d[3] < 0))
        return;
    // The interval is now 2^-36 wide, about 1.5e-11, so the neighbouring roots that a touching
    // curve yields fall well within the 1e-9 that crossings merges.
    if (depth >= 36) {
        out.push_back((t0 + t1) / 2);
        return;
    }
    // Halves the coefficients at the middle of the parameter range, in the same way as split.
    const double d01 = (d[0] + d[1]) / 2, d12 = (d[1] + d[2]) / 2, d23 = (d[2] + d[3]) / 2;
    const double d012 = (d01 + d12) / 2, d123 = (d12 + d23) / 2, mid = (d012 + d123) / 2;
    const double left[4] = {d[0], d01, d012, mid};
    const double right[4] = {mid, d123, d23, d[3]};
    const double tm = (t0 + t1) / 2;
    roots(left, t0, tm, depth + 1, out);
    roots(right, tm, t1, depth + 1, out);
}

// Boxes are min x, min y, max x, max y, and each is widened by eps.
bool overlaps(const double a[4], const double b[4], double eps)
{
    return a[0] <= b[2] + eps && b[0] <= a[2] + eps && a[1] <= b[3] + eps && b[1] <= a[3] + eps;
}

double chainLength(const std::vector<Point> &chain)
{
    double length = 0;
    for (size_t i = 1; i < chain.size(); ++i)
        length += std::hypot(chain[i].x - chain[i - 1].x, chain[i].y - chain[i - 1].y);
    return length;
}

} // namespace

Flattening Flattening::at(double mmPerUnit, double fineness)
{
    Flattening f;
    // With a non-positive, infinite or NaN scale, the tolerances keep the type's defaults; a
    // larger fineness divides both tolerances, which makes them finer.
    if (mmPerUnit > 0 && std::isfinite(mmPerUnit)) {
        f.tolerance = kToleranceMm / mmPerUnit / fineness;
        f.minChord = kMinChordMm / mmPerUnit / fineness;
    }
    return f;
}

int flatten(const float p[8], const Flattening &f, std::vector<float> &out)
{
    // Widened to double so that both overloads share flattenCubic.
    const double d[8] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
    return flattenCubic(d, f, [&out](double x, double y) {
        out.push_back(float(x));
        out.push_back(float(y));
    });
}

int flatten(const Point p[4], const Flattening &f, std::vector<Point> &out)
{
    const double d[8] = {p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y};
    return flattenCubic(d, f, [&out](double x, double y) { out.push_back({x, y}); });
}

// Splits at t1 first, then rescales t0 into the left piece: t0 = 0.25 and t1 = 0.5 split the left
// half at 0.5. A t1 of 1 or more is clamped to 1, and the t1 > 0 test keeps t0 / t1 defined.
void subCubic(const Point p[4], double t0, double t1, Point out[4])
{
    Point left[4], right[4], unused[4];
    if (t1 < 1) {
        split(p, t1, left, unused);
    } else {
        std::copy(p, p + 4, left);
        t1 = 1;
    }
    if (t0 > 0 && t1 > 0) {
        split(left, t0 / t1, unused, right);
        std::copy(right, right + 4, out);
    } else {
        std::copy(left, left + 4, out);
    }
}

void ClipRegion::addArea(const std::vector<std::vector<Point>> &rings, bool evenOdd)
{
    Area area;
    area.evenOdd = evenOdd;
    area.box[0] = area.box[1] = HUGE_VAL;
    area.box[2] = area.box[3] = -HUGE_VAL;
    for (const std::vector<Point> &ring : rings) {
        for (size_t i = 0; i < ring.size(); ++i) {
            // Each ring is closed by an edge from its last point back to its first.
            const Point a = ring[i], b = ring[(i + 1) % ring.size()];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            area.box[0] = std::min(area.box[0], a.x);
            area.box[1] = std::min(area.box[1], a.y);
            area.box[2] = std::max(area.box[2], a.x);
            area.box[3] = std::max(area.box[3], a.y);
            // Zero-length edges are dropped, but their points have already widened the box.
            if (!(length > 0))
                continue;
            Edge e;
            e.a = a;
            e.u = {(b.x - a.x) / length, (b.y - a.y) / length};
            e.length = length;
            e.box[0] = std::min(a.x, b.x);
            e.box[1] = std::min(a.y, b.y);
            e.box[2] = std::max(a.x, b.x);
            e.box[3] = std::max(a.y, b.y);
            area.edges.push_back(e);
        }
    }
    // An area without extent holds nothing, but still clips everything away.
    if (area.box[0] > area.box[2])
        area.box[0] = area.box[1] = area.box[2] = area.box[3] = 0;
    const double size = std::max(area.box[2] - area.box[0], area.box[3] - area.box[1]);
    // One epsilon serves every area and never shrinks; an area 1000 wide raises it to at least
    // 1e-6.
    m_epsilon = std::max(m_epsilon, size * 1e-9);
    m_areas.push_back(std::move(area));
}

bool ClipRegion::inArea(const Area &area, Point p) const
{
    const double eps = m_epsilon;
    if (p.x < area.box[0] - eps || p.x > area.box[2] + eps || p.y < area.box[1] - eps ||
        p.y > area.box[3] + eps)
        return false;
    int winding = 0, crossings = 0;
    for (const Edge &e : area.edges) {
        const double rx = p.x - e.a.x, ry = p.y - e.a.y;
        const double along = rx * e.u.x + ry * e.u.y;
        // Points within eps of an edge count as inside, before any crossing is counted.
        const double side = e.u.x * ry - e.u.y * rx; // > 0: p left of the edge (y down: clockwise)
        if (std::fabs(side) <= eps && along >= -eps && along <= e.length + eps)
            return true; // on the boundary
        const double ay = e.a.y, by = e.a.y + e.u.y * e.length;
        // Half-open rule: an edge counts only when p.y lies in [low end, high end), so a vertex on
        // p's line counts once and horizontal edges never count. Upward edges with p on their left
        // add one and downward edges with p on their right take one away.
        if (ay <= p.y) {
            if (by > p.y && side > 0) {
                ++winding;
                ++crossings;
            }
        } else if (by <= p.y && side < 0) {
            --winding;
            ++crossings;
        }
    }
    return area.evenOdd ? (crossings % 2) != 0 : winding != 0;
}

bool ClipRegion::contains(Point p) const
{
    for (const Area &area : m_areas)
        if (inArea(area, p))
            return true;
    return false;
}

void ClipRegion::crossings(const Point p[4], std::vector<double> &ts) const
{
    ts.clear();
    double box[4] = {p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < 4; ++i) {
        box[0] = std::min(box[0], p[i].x);
        box[1] = std::min(box[1], p[i].y);
        box[2] = std::max(box[2], p[i].x);
        box[3] = std::max(box[3], p[i].y);
    }
    const double eps = m_epsilon;
    std::vector<double> found;
    for (const Area &area : m_areas) {
        if (!overlaps(area.box, box, eps))
            continue;
        for (const Edge &e : area.edges) {
            if (!overlaps(e.box, box, eps))
                continue;
            double d[4];
            bool along = true;
            for (int i = 0; i < 4; ++i) {
                // The signed distances of the control points from the edge's line are the
                // Bernstein coefficients of the curve's distance, so the roots of d are where the
                // curve meets that line.
                d[i] = e.u.x * (p[i].y - e.a.y) - e.u.y * (p[i].x - e.a.x);
                along = along && std::fabs(d[i]) <= eps;
            }
            // All four coefficients are within eps of zero, so the curve runs along the edge.
            if (along)
                continue; // runs along the edge: on the boundary, inside
            found.clear();
            roots(d, 0, 1, 0, found);
            for (double t : found) {
                // Crossings at a segment's ends are left out, since clip always cuts at 0 and 1.
                if (t <= 1e-9 || t >= 1 - 1e-9)
                    continue;
                const Point q = at(p, t);
                const double s = (q.x - e.a.x) * e.u.x + (q.y - e.a.y) * e.u.y;
                // A crossing counts only if it falls within the edge's span along its direction.
                if (s >= -eps && s <= e.length + eps)
                    ts.push_back(t);
            }
        }
    }
    std::sort(ts.begin(), ts.end());
    // Sorted parameters within 1e-9 of a kept one are merged into it, so duplicates from several
    // edges or from deep halving yield one cut.
    ts.erase(std::unique(ts.begin(), ts.end(), [](double a, double b) { return b - a < 1e-9; }), ts.end());
}

bool ClipRegion::holds(const std::vector<Point> &chain) const
{
    // An empty chain, or one that starts outside, is not held.
    if (chain.empty() || !contains(chain.front()))
        return false;
    // a segment that does not cross the boundary lies on the side of its middle (its ends may
    // touch the boundary from either side)
    std::vector<double> ts;
    // Each step takes four points, chain[i] to chain[i + 3], which is one cubic segment.
    for (size_t i = 0; i + 3 < chain.size(); i += 3) {
        crossings(&chain[i], ts);
        if (!ts.empty() || !contains(at(&chain[i], 0.5)))
            return false;
    }
    return true;
}

std::vector<std::vector<Point>> ClipRegion::clip(const std::vector<Point> &chain, bool closed) const
{
    std::vector<std::vector<Point>> runs;
    std::vector<Point> run;
    bool startInside = false, endInside = false, first = true;
    std::vector<double> ts;
    auto flush = [&]() {
        // A run needs at least one whole segment and a length above epsilon, or it is dropped.
        if (run.size() >= 4 && chainLength(run) > m_epsilon)
            runs.push_back(run);
        else if (runs.empty())
            startInside = false; // the first run is no run
        run.clear();
    };
    for (size_t i = 0; i + 3 < chain.size(); i += 3) {
        const Point *seg = &chain[i];
        crossings(seg, ts);
        ts.insert(ts.begin(), 0.0);
        ts.push_back(1.0);
        for (size_t k = 0; k + 1 < ts.size(); ++k) {
            const double t0 = ts[k], t1 = ts[k + 1];
            // No crossing lies strictly between t0 and t1, so the middle point decides the side of
            // the whole piece.
            const bool inside = contains(at(seg, (t0 + t1) / 2));
            if (first) {
                startInside = inside;
                first = false;
            }
            endInside = inside;
            if (!inside) {
                flush();
                continue;
            }
            Point piece[4];
            subCubic(seg, t0, t1, piece);
            // The chain's own end points are restored so that neighbouring pieces join exactly,
            // despite rounding in subCubic.
            if (t0 == 0)
                piece[0] = seg[0];
            if (t1 == 1)
                piece[3] = seg[3];
            // Only a run's first piece adds its start point, because each later piece starts where
            // the previous one ended.
            if (run.empty())
                run.push_back(piece[0]);
            run.insert(run.end(), piece + 1, piece + 4);
        }
    }
    const size_t before = runs.size();
    flush();
    const bool endKept = runs.size() > before;
    // The closing segment runs on into the start.
    if (closed && startInside && endInside && endKept && runs.size() >= 2) {
        std::vector<Point> &last = runs.back();
        last.insert(last.end(), runs.front().begin() + 1, runs.front().end());
        runs.erase(runs.begin());
    }
    return runs;
}

} // namespace PlaneGeometry
