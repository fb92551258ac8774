#pragma once

// Plane geometry of the drawings: points, affine maps, the flattening of cubic Bezier segments
// into chords and the clipping of chains of cubics to a region.
//
// A chain holds its start point and then three points (two control points and an end point)
// per segment.

#include <vector>

namespace PlaneGeometry {

struct Point {
    double x = 0;
    double y = 0;
};

// x' = a x + c y + e, y' = b x + d y + f
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Point map(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // this after other
    Affine operator*(const Affine &o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    static Affine translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// How finely curves are cut, in millimetres at the size they are cut at: every chord lies within
// kToleranceMm of its curve, and none but a segment's last is shorter than kMinChordMm, the
// smallest step the machine makes. What the numbers written add stays within the rest of 0.05 mm.
constexpr double kToleranceMm = 0.025;
constexpr double kMinChordMm = 0.01;

// The same in the units a curve is flattened in.
struct Flattening {
    double tolerance = 0;
    double minChord = 0;
    // For units of mmPerUnit millimetres each; finer by fineness.
    static Flattening at(double mmPerUnit, double fineness = 1);
};

// The chords of one cubic (x, y of its start, two control points and end): the points after its
// start, its end point always last, appended to out as x, y pairs. A cubic whose control points
// lie within the tolerance of its chord is that chord alone. Returns the number of points added.
int flatten(const float p[8], const Flattening &f, std::vector<float> &out);
int flatten(const Point p[4], const Flattening &f, std::vector<Point> &out);

// The part of a cubic between the parameters t0 and t1.
void subCubic(const Point p[4], double t0, double t1, Point out[4]);

// A region bounded by closed polygons: the union of areas, each filled by the nonzero or the
// even-odd rule. A point on the boundary is inside.
class ClipRegion
{
public:
    // One area from its rings (each closed by itself).
    void addArea(const std::vector<std::vector<Point>> &rings, bool evenOdd);
    bool isEmpty() const { return m_areas.empty(); }
    bool contains(Point p) const;
    // The pieces of a chain of cubics inside the region, each a chain of cubics that follows the
    // curves themselves; a closed chain whose start is inside comes out with its last piece and
    // its first joined. Pieces that only touch the region are left out.
    std::vector<std::vector<Point>> clip(const std::vector<Point> &chain, bool closed) const;
    // Whether the whole chain lies inside (then clip() would return it unchanged).
    bool holds(const std::vector<Point> &chain) const;

private:
    struct Edge {
        Point a, u;    // start and unit direction
        double length; // along u
        double box[4]; // min x, min y, max x, max y
    };
    struct Area {
        std::vector<Edge> edges;
        bool evenOdd = false;
        double box[4] = {0, 0, 0, 0};
    };
    bool inArea(const Area &area, Point p) const;
    // The parameters where a cubic crosses the region's boundary, sorted, within (0, 1).
    void crossings(const Point p[4], std::vector<double> &ts) const;

    std::vector<Area> m_areas;
    double m_epsilon = 0; // how near to the boundary counts as on it
};

} // namespace PlaneGeometry
