#include "svggeometry.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Anything beyond this, in output units, is no drawing a machine could cut.
constexpr double kMaxCoordinate = 1e9;
constexpr double kPi = 3.14159265358979323846;
// Control point distance of a quarter circle of radius 1.
constexpr double kKappa = 0.5522847493;
// Internal entities may expand to this many characters in all.
constexpr int kEntityExpansionLimit = 4096;
constexpr double kFontSizePx = 16;
// px to the inch of SVG's lengths
constexpr double kSvgDpi = 96;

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

// Reads the numbers, flags and separators of attribute values.
class Scanner
{
public:
    explicit Scanner(const QByteArray &text)
        : m_text(text), m_p(m_text.constData()), m_end(m_text.constData() + m_text.size())
    {
    }

    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    // white space with at most one comma in it
    void skipSeparator()
    {
        skipSpace();
        if (m_p < m_end && *m_p == ',') {
            ++m_p;
            skipSpace();
        }
    }
    bool atEnd()
    {
        skipSpace();
        return m_p >= m_end;
    }
    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    void advance() { ++m_p; }
    bool startsNumber() const
    {
        const char ch = peek();
        return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+';
    }

    // A number of the SVG grammar; false (and nothing consumed) when there is none or it is not finite.
    bool number(double &value)
    {
        skipSpace();
        const char *p = m_p;
        bool negative = false;
        if (p < m_end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        const char *start = p;
        int digits = 0;
        while (p < m_end && isDigit(*p)) {
            ++p;
            ++digits;
        }
        if (p < m_end && *p == '.') {
            ++p;
            while (p < m_end && isDigit(*p)) {
                ++p;
                ++digits;
            }
        }
        if (digits == 0)
            return false;
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            const char *q = p + 1;
            if (q < m_end && (*q == '+' || *q == '-'))
                ++q;
            if (q < m_end && isDigit(*q)) {
                while (q < m_end && isDigit(*q))
                    ++q;
                p = q;
            }
        }
        double v = 0;
        const auto result = std::from_chars(start, p, v);
        if (result.ec != std::errc() || result.ptr != p || !std::isfinite(v))
            return false;
        value = negative ? -v : v;
        m_p = p;
        return true;
    }
    // An arc flag: a single 0 or 1, which needs no separator after it.
    bool flag(bool &value)
    {
        skipSpace();
        if (m_p < m_end && (*m_p == '0' || *m_p == '1')) {
            value = *m_p == '1';
            ++m_p;
            return true;
        }
        return false;
    }
    // An identifier made of letters (a transform name or a unit).
    QByteArray word()
    {
        const char *p = m_p;
        while (m_p < m_end && (std::isalpha(static_cast<unsigned char>(*m_p)) || *m_p == '%'))
            ++m_p;
        return QByteArray(p, int(m_p - p));
    }

    static bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f'; }

private:
    static bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

    const QByteArray m_text; // kept, so that a temporary can be scanned
    const char *m_p;
    const char *m_end;
};

// Collects the subpaths of one element in user units.
class PathBuilder
{
public:
    void moveTo(Point p)
    {
        finish();
        m_points.push_back(p);
        m_start = p;
        m_current = p;
    }
    void lineTo(Point p)
    {
        begin();
        const Point c = m_current;
        cubicTo({c.x + (p.x - c.x) / 3, c.y + (p.y - c.y) / 3},
                {c.x + 2 * (p.x - c.x) / 3, c.y + 2 * (p.y - c.y) / 3}, p);
    }
    void cubicTo(Point c1, Point c2, Point p)
    {
        begin();
        m_points.push_back(c1);
        m_points.push_back(c2);
        m_points.push_back(p);
        m_current = p;
    }
    void quadTo(Point q, Point p)
    {
        const Point c = m_current;
        cubicTo({c.x + 2 * (q.x - c.x) / 3, c.y + 2 * (q.y - c.y) / 3},
                {p.x + 2 * (q.x - p.x) / 3, p.y + 2 * (q.y - p.y) / 3}, p);
    }
    void arcTo(double rx, double ry, double rotation, bool large, bool sweep, Point p);
    // A closed subpath always gets its closing line, even where it already ends on its start.
    // One of a lone moveto draws nothing and is dropped.
    void close()
    {
        if (m_points.empty())
            return;
        if (m_points.size() >= 4)
            lineTo(m_start);
        m_closed = true;
        finish();
        m_current = m_start;
    }
    Point current() const { return m_current; }
    // Ends the subpath in progress; returns every finished subpath.
    std::vector<std::pair<std::vector<Point>, bool>> take()
    {
        finish();
        return std::move(m_paths);
    }

private:
    // A drawing command after a close starts a new subpath at the closed one's start.
    void begin()
    {
        if (m_points.empty()) {
            m_points.push_back(m_current);
            m_start = m_current;
        }
    }
    void finish()
    {
        if (m_points.size() >= 4)
            m_paths.emplace_back(std::move(m_points), m_closed);
        m_points.clear();
        m_closed = false;
    }

    std::vector<Point> m_points;
    bool m_closed = false;
    Point m_start;
    Point m_current;
    std::vector<std::pair<std::vector<Point>, bool>> m_paths;
};

void PathBuilder::arcTo(double rx, double ry, double rotation, bool large, bool sweep, Point p)
{
    const Point p0 = m_current;
    if (p0.x == p.x && p0.y == p.y)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        lineTo(p);
        return;
    }
    const double phi = rotation * kPi / 180;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx2 = (p0.x - p.x) / 2;
    const double dy2 = (p0.y - p.y) / 2;
    const double x1 = cosPhi * dx2 + sinPhi * dy2;
    const double y1 = -sinPhi * dx2 + cosPhi * dy2;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large == sweep)
        coef = -coef;
    const double cx1 = coef * rx * y1 / ry;
    const double cy1 = -coef * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (p0.x + p.x) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (p0.y + p.y) / 2;

    const double theta1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    const double theta2 = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
    double delta = theta2 - theta1;
    if (sweep && delta < 0)
        delta += 2 * kPi;
    else if (!sweep && delta > 0)
        delta -= 2 * kPi;
    if (!std::isfinite(delta)) {
        lineTo(p);
        return;
    }

    const int segments = std::max(1, int(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)));
    const double step = delta / segments;
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double angle) {
        return Point{cx + rx * std::cos(angle) * cosPhi - ry * std::sin(angle) * sinPhi,
                     cy + rx * std::cos(angle) * sinPhi + ry * std::sin(angle) * cosPhi};
    };
    auto tangent = [&](double angle) {
        return Point{-rx * std::sin(angle) * cosPhi - ry * std::cos(angle) * sinPhi,
                     -rx * std::sin(angle) * sinPhi + ry * std::cos(angle) * cosPhi};
    };
    Point from = p0;
    for (int i = 0; i < segments; ++i) {
        const double a1 = theta1 + i * step;
        const double a2 = a1 + step;
        const Point to = i == segments - 1 ? p : at(a2);
        const Point d1 = tangent(a1);
        const Point d2 = tangent(a2);
        cubicTo({from.x + t * d1.x, from.y + t * d1.y}, {to.x - t * d2.x, to.y - t * d2.y}, to);
        from = to;
    }
}

// Path data ("d"): every command of the grammar, absolute and relative.
bool parsePathData(const QByteArray &data, PathBuilder &builder)
{
    Scanner s(data);
    char command = 0;
    Point lastControl; // second control point of the last C/S or the control point of the last Q/T
    char lastKind = 0; // 'C' or 'Q' when lastControl is valid
    while (!s.atEnd()) {
        const char ch = s.peek();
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
        lastKind = kind;
        s.skipSeparator();
    }
    return true;
}

// A list of numbers separated by white space and commas ("points", "viewBox", transform arguments).
bool parseNumbers(Scanner &s, std::vector<double> &out, char terminator = '\0')
{
    s.skipSpace();
    while (!s.atEnd() && s.peek() != terminator) {
        double v;
        if (!s.number(v))
            return false;
        out.push_back(v);
        s.skipSeparator();
    }
    return true;
}

bool parseTransform(const QByteArray &text, Affine &out)
{
    Scanner s(text);
    Affine result;
    while (!s.atEnd()) {
        const QByteArray name = s.word();
        s.skipSpace();
        if (name.isEmpty() || s.peek() != '(')
            return false;
        s.advance();
        std::vector<double> args;
        if (!parseNumbers(s, args, ')') || s.peek() != ')')
            return false;
        s.advance();
        const size_t n = args.size();
        Affine t;
        if (name == "matrix" && n == 6) {
            t = {args[0], args[1], args[2], args[3], args[4], args[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t = Affine::translate(args[0], n == 2 ? args[1] : 0);
        } else if (name == "scale" && (n == 1 || n == 2)) {
            t = Affine::scale(args[0], n == 2 ? args[1] : args[0]);
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            const double a = args[0] * kPi / 180;
            const Affine r{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
            t = n == 3 ? Affine::translate(args[1], args[2]) * r * Affine::translate(-args[1], -args[2]) : r;
        } else if (name == "skewX" && n == 1) {
            t.c = std::tan(args[0] * kPi / 180);
        } else if (name == "skewY" && n == 1) {
            t.b = std::tan(args[0] * kPi / 180);
        } else {
            return false;
        }
        result = result * t;
        s.skipSeparator();
    }
    out = result;
    return true;
}

// Pixels per unit at the given resolution; 0 for a unit we do not know.
double pixelsPer(const QByteArray &unit, double dpi)
{
    if (unit.isEmpty() || unit == "px")
        return 1;
    if (unit == "pt")
        return dpi / 72;
    if (unit == "pc")
        return dpi / 6;
    if (unit == "mm")
        return dpi / 25.4;
    if (unit == "cm")
        return dpi / 2.54;
    if (unit == "in")
        return dpi;
    if (unit == "em")
        return kFontSizePx;
    if (unit == "ex")
        return kFontSizePx / 2;
    return 0;
}

// A presentation property, from the style attribute (which wins) or the attribute of its name;
// null when the element gives none.
QString property(const QXmlStreamAttributes &attrs, QLatin1String name)
{
    const QStringList decls = attrs.value("style").toString().split(';');
    for (auto decl = decls.crbegin(); decl != decls.crend(); ++decl) {
        const int colon = decl->indexOf(':');
        if (colon > 0 && decl->left(colon).trimmed() == name)
            return decl->mid(colon + 1).trimmed().remove(QLatin1String("!important")).trimmed();
    }
    if (attrs.hasAttribute(name))
        return attrs.value(name).trimmed().toString();
    return QString();
}

// Opacity 0 (as a number or a percentage) hides an element and everything in it.
bool isTransparent(const QString &opacity)
{
    if (opacity.isEmpty())
        return false;
    const bool percent = opacity.endsWith('%');
    bool ok = false;
    const double v = (percent ? opacity.chopped(1) : opacity).toDouble(&ok);
    return ok && v <= 0;
}

// A paint ("fill", "stroke") that draws something; inherit or nothing keeps the parent's.
bool paints(const QString &paint, bool inherited)
{
    if (paint.isEmpty() || paint == QLatin1String("inherit"))
        return inherited;
    return paint != QLatin1String("none") && paint != QLatin1String("transparent");
}

// The referred id of an href ("#id"), empty for anything else.
QString hrefId(const QXmlStreamAttributes &attrs)
{
    QStringRef ref = attrs.value(QLatin1String("xlink:href"));
    if (ref.isEmpty())
        ref = attrs.value(QLatin1String("href"));
    const QString text = ref.trimmed().toString();
    return text.startsWith('#') ? text.mid(1) : QString();
}

// Clips a path of straight or cubic pieces to a rectangle; the pieces that run outside it are
// flattened and cut away, what is left comes out as open paths of straight pieces.
class Clipper
{
public:
    Clipper(double x0, double y0, double x1, double y1) : m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1) {}

    bool inside(Point p) const { return p.x >= m_x0 && p.x <= m_x1 && p.y >= m_y0 && p.y <= m_y1; }

    // Runs of points inside the rectangle.
    std::vector<std::vector<Point>> clip(const std::vector<Point> &bezier) const
    {
        std::vector<Point> line{bezier.front()};
        for (size_t i = 1; i + 2 < bezier.size(); i += 3)
            flatten(bezier[i - 1], bezier[i], bezier[i + 1], bezier[i + 2], 0, line);
        std::vector<std::vector<Point>> runs;
        std::vector<Point> run;
        for (size_t i = 1; i < line.size(); ++i) {
            Point a = line[i - 1], b = line[i];
            if (a.x == b.x && a.y == b.y)
                continue;
            if (!segment(a, b)) {
                flush(run, runs);
                continue;
            }
            if (run.empty() || run.back().x != a.x || run.back().y != a.y) {
                flush(run, runs);
                run.push_back(a);
            }
            run.push_back(b);
        }
        flush(run, runs);
        return runs;
    }

private:
    static void flush(std::vector<Point> &run, std::vector<std::vector<Point>> &runs)
    {
        if (run.size() >= 2)
            runs.push_back(run);
        run.clear();
    }
    // Liang-Barsky: cuts a to b down to the rectangle; false when nothing of it is inside, or no more
    // than a point (where it touches the rectangle).
    bool segment(Point &a, Point &b) const
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t0 = 0, t1 = 1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {a.x - m_x0, m_x1 - a.x, a.y - m_y0, m_y1 - a.y};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0)
                    return false;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        if (t0 >= t1)
            return false;
        const Point from = a;
        a = {from.x + t0 * dx, from.y + t0 * dy};
        b = {from.x + t1 * dx, from.y + t1 * dy};
        return true;
    }
    static void flatten(Point p1, Point p2, Point p3, Point p4, int level, std::vector<Point> &out)
    {
        const double ux = 3 * p2.x - 2 * p1.x - p4.x, uy = 3 * p2.y - 2 * p1.y - p4.y;
        const double vx = 3 * p3.x - 2 * p4.x - p1.x, vy = 3 * p3.y - 2 * p4.y - p1.y;
        const double flat = std::max(ux * ux, vx * vx) + std::max(uy * uy, vy * vy);
        if (level >= 12 || flat <= 16 * kTolerance * kTolerance) {
            out.push_back(p4);
            return;
        }
        auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
        const Point p12 = mid(p1, p2), p23 = mid(p2, p3), p34 = mid(p3, p4);
        const Point p123 = mid(p12, p23), p234 = mid(p23, p34), p1234 = mid(p123, p234);
        flatten(p1, p12, p123, p1234, level + 1, out);
        flatten(p1234, p234, p34, p4, level + 1, out);
    }

    // in output units, as fine as the path writer flattens
    static constexpr double kTolerance = 0.1;
    double m_x0, m_y0, m_x1, m_y1;
};

bool isShape(const QString &name)
{
    static const char *const shapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
    for (const char *shapeName : shapes)
        if (name == QLatin1String(shapeName))
            return true;
    return false;
}

// Elements a drawing holds but never draws where they stand.
bool isInert(const QString &name)
{
    static const char *const inert[] = {"defs",           "symbol",         "clipPath", "mask",
                                        "pattern",        "marker",         "style",    "title",
                                        "desc",           "metadata",       "script",   "filter",
                                        "linearGradient", "radialGradient", "font",     "foreignObject"};
    for (const char *inertName : inert)
        if (name == QLatin1String(inertName))
            return true;
    return false;
}

class Reader
{
public:
    Reader(const char *units, float dpi, bool everyOutline = false)
        : m_dpi(dpi > 0 && std::isfinite(dpi) ? dpi : 96), m_everyOutline(everyOutline)
    {
        const double perUnit = pixelsPer(units ? QByteArray(units) : QByteArray(), m_dpi);
        m_pxToOutput = perUnit > 0 ? 1 / perUnit : 1;
    }

    NSVGimage *read(const QByteArray &document, QString *why);

private:
    struct Node {
        QString name;
        QXmlStreamAttributes attrs;
        qint64 line = 0;
        std::vector<int> children;
    };
    // What an element hands down to the elements in it.
    struct Context {
        Affine transform;                // user units to output units
        double viewport[2] = {100, 100}; // what percentages refer to, in user units
        bool fill = true;
        bool stroke = false;
        bool hidden = false;  // visibility hidden
        bool clipped = false; // by the viewport of a nested drawing, in output units
        double clip[4] = {0, 0, 0, 0};
        int depth = 0;
    };

    bool root(const QXmlStreamAttributes &attrs, Context &context);
    // Takes the element's own style and transform into the context; false when it draws nothing.
    bool enter(const Node &node, Context &context);
    void walk(int index, Context context);
    void draw(const Node &node, const Context &context);
    void children(const Node &node, const Context &context);
    // A nested viewport (<svg>, or a <symbol> that a <use> draws): its place, size and view box.
    void viewport(const Node &node, const Node &sizes, double x, double y, Context context);
    void use(const Node &node, Context context);
    void shape(const Node &node, const Context &context);
    // A length in user units: px at 96 to the inch, as SVG has them; lengthAt takes another
    // resolution (the output's, for the root's own size).
    bool length(const QXmlStreamAttributes &attrs, const char *name, int axis, double &value,
                const Context &context, double fallback = 0)
    {
        return lengthAt(kSvgDpi, attrs, name, axis, value, context, fallback);
    }
    bool lengthAt(double dpi, const QXmlStreamAttributes &attrs, const char *name, int axis, double &value,
                  const Context &context, double fallback = 0);
    void addShape(const Node &node, PathBuilder &builder, const Context &context);
    // An element that cannot be read as a whole: what it held before the fault is kept, if anything.
    void malformed(const Node &node, const char *what);

    double m_dpi;
    bool m_everyOutline;
    double m_pxToOutput;
    std::vector<Node> m_nodes;
    QHash<QString, int> m_ids;
    std::vector<int> m_walking; // the elements being drawn, outermost first
    int m_instances = 0;
    std::unique_ptr<NSVGimage> m_image;
};

// Nested viewports and uses deeper than this are not drawn.
constexpr int kMaxDepth = 256;
// Elements drawn through <use> in all; beyond it no further use is drawn.
constexpr int kMaxInstances = 200000;

void Reader::malformed(const Node &node, const char *what)
{
    ++m_image->malformed;
    qWarning().noquote()
        << QString("SVG: the <%1> element at line %2 %3").arg(node.name).arg(node.line).arg(what);
}

// A length attribute in user units; axis 0 = x, 1 = y, 2 = both (radii). A missing attribute
// gives the fallback; a malformed one fails.
bool Reader::lengthAt(double dpi, const QXmlStreamAttributes &attrs, const char *name, int axis,
                      double &value, const Context &context, double fallback)
{
    if (!attrs.hasAttribute(QLatin1String(name))) {
        value = fallback;
        return true;
    }
    Scanner s(attrs.value(QLatin1String(name)).toLatin1());
    double v;
    if (!s.number(v))
        return false;
    const QByteArray unit = s.word();
    if (!s.atEnd())
        return false;
    if (unit == "%") {
        const double *vp = context.viewport;
        const double ref = axis == 2 ? std::hypot(vp[0], vp[1]) / std::sqrt(2.0) : vp[axis];
        value = v / 100 * ref;
        return true;
    }
    const double perUnit = pixelsPer(unit, dpi);
    if (perUnit <= 0)
        return false;
    value = v * perUnit;
    return std::isfinite(value);
}

// The transform of a view box onto a viewport of width x height; identity without a usable box.
Affine viewTransform(const QXmlStreamAttributes &attrs, const std::vector<double> &box, double width,
                     double height)
{
    if (box.empty())
        return Affine();
    double sx = width / box[2];
    double sy = height / box[3];
    double tx = -box[0] * sx;
    double ty = -box[1] * sy;
    const QString aspect = attrs.value("preserveAspectRatio").toString().simplified();
    if (!aspect.startsWith("none")) {
        const double s = aspect.contains("slice") ? std::max(sx, sy) : std::min(sx, sy);
        const double alignX = aspect.contains("xMin") ? 0 : aspect.contains("xMax") ? 1 : 0.5;
        const double alignY = aspect.contains("YMin") ? 0 : aspect.contains("YMax") ? 1 : 0.5;
        tx = -box[0] * s + (width - box[2] * s) * alignX;
        ty = -box[1] * s + (height - box[3] * s) * alignY;
        sx = sy = s;
    }
    return Affine::translate(tx, ty) * Affine::scale(sx, sy);
}

// A view box of four numbers and a positive size; empty for anything else.
std::vector<double> viewBox(const QXmlStreamAttributes &attrs)
{
    std::vector<double> box;
    if (!attrs.hasAttribute("viewBox"))
        return box;
    Scanner s(attrs.value("viewBox").toLatin1());
    if (!parseNumbers(s, box) || box.size() != 4 || !(box[2] > 0) || !(box[3] > 0))
        box.clear();
    return box;
}

// The document's own size and view box: the transform from user units to output units, and the
// size in millimetres at 96 px per inch.
bool Reader::root(const QXmlStreamAttributes &attrs, Context &context)
{
    const std::vector<double> box = viewBox(attrs);
    if (!box.empty()) {
        context.viewport[0] = box[2];
        context.viewport[1] = box[3];
    }
    // Both at the asked resolution and at 96 px per inch, in px; a size that cannot be read
    // (or is below zero, or "auto") counts as none.
    double size[2][2] = {{0, 0}, {0, 0}};
    bool given[2] = {false, false};
    const char *names[2] = {"width", "height"};
    for (int axis = 0; axis < 2; ++axis) {
        double own = 0, at96 = 0;
        if (attrs.hasAttribute(names[axis]) && lengthAt(m_dpi, attrs, names[axis], axis, own, context) &&
            length(attrs, names[axis], axis, at96, context) && own >= 0) {
            given[axis] = true;
            size[0][axis] = own;
            size[1][axis] = at96;
        }
    }
    if (!box.empty()) {
        for (double *s : size) {
            if (!given[0] && !given[1]) {
                s[0] = box[2];
                s[1] = box[3];
            } else if (!given[0]) {
                s[0] = s[1] * box[2] / box[3];
            } else if (!given[1]) {
                s[1] = s[0] * box[3] / box[2];
            }
        }
    } else if (size[1][0] > 0 && size[1][1] > 0) {
        context.viewport[0] = size[1][0];
        context.viewport[1] = size[1][1];
    }
    const double mmPerPx = 25.4 / 96;
    m_image->width = float(size[0][0] * m_pxToOutput);
    m_image->height = float(size[0][1] * m_pxToOutput);
    m_image->mmWidth = size[1][0] * mmPerPx;
    m_image->mmHeight = size[1][1] * mmPerPx;
    context.transform =
        Affine::scale(m_pxToOutput, m_pxToOutput) * viewTransform(attrs, box, size[0][0], size[0][1]);
    m_image->userScale[0] = context.transform.a;
    m_image->userScale[1] = context.transform.d;
    m_image->userOffset[0] = context.transform.e;
    m_image->userOffset[1] = context.transform.f;
    // Without a view box a user unit is a px.
    const Affine real =
        box.empty() ? Affine::scale(mmPerPx, mmPerPx)
                    : Affine::scale(mmPerPx, mmPerPx) * viewTransform(attrs, box, size[1][0], size[1][1]);
    m_image->mmPerUser[0] = real.a;
    m_image->mmPerUser[1] = real.d;
    return true;
}

void Reader::addShape(const Node &node, PathBuilder &builder, const Context &context)
{
    NSVGshape shape;
    // The subpaths of one element come last first.
    auto subpaths = builder.take();
    std::reverse(subpaths.begin(), subpaths.end());
    const Clipper clipper(context.clip[0], context.clip[1], context.clip[2], context.clip[3]);
    auto add = [&shape](const std::vector<Point> &points, bool closed) {
        NSVGpath path;
        path.npts = int(points.size());
        path.closed = closed ? 1 : 0;
        path.pts.reserve(points.size() * 2);
        for (const Point &q : points) {
            path.pts.push_back(float(q.x));
            path.pts.push_back(float(q.y));
        }
        shape.paths.push_back(std::move(path));
    };
    for (auto &sub : subpaths) {
        std::vector<Point> points;
        points.reserve(sub.first.size());
        bool inside = true;
        for (const Point &p : sub.first) {
            const Point q = context.transform.map(p);
            if (!(std::fabs(q.x) <= kMaxCoordinate && std::fabs(q.y) <= kMaxCoordinate)) {
                malformed(node, "lies beyond any machine and is not drawn"); // also catches NaN
                return;
            }
            inside = inside && (!context.clipped || clipper.inside(q));
            points.push_back(q);
        }
        if (inside) {
            add(points, sub.second);
            continue;
        }
        // Straight pieces with their control points at the thirds, as PathBuilder makes them.
        for (const std::vector<Point> &run : clipper.clip(points)) {
            std::vector<Point> cubic{run.front()};
            for (size_t i = 1; i < run.size(); ++i) {
                const Point a = run[i - 1], b = run[i];
                cubic.push_back({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
                cubic.push_back({a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3});
                cubic.push_back(b);
            }
            add(cubic, false);
        }
    }
    if (!shape.paths.empty())
        m_image->shapes.push_back(std::move(shape));
}

void Reader::shape(const Node &node, const Context &context)
{
    const QString &name = node.name;
    const QXmlStreamAttributes &attrs = node.attrs;
    // Only what is drawn is cut.
    if (context.hidden || (!context.fill && !context.stroke && !m_everyOutline))
        return;
    auto len = [&](const char *attr, int axis, double &v, double fallback = 0) {
        return length(attrs, attr, axis, v, context, fallback);
    };
    PathBuilder b;
    if (name == QLatin1String("path")) {
        if (!parsePathData(attrs.value("d").toLatin1(), b))
            malformed(node, "has a fault in its path data; what precedes it is drawn");
    } else if (name == QLatin1String("rect")) {
        double x, y, w, h, rx, ry;
        if (!len("x", 0, x) || !len("y", 1, y) || !len("width", 0, w) || !len("height", 1, h) ||
            !len("rx", 0, rx, -1) || !len("ry", 1, ry, -1))
            return malformed(node, "has a length that cannot be read and is not drawn");
        if (w <= 0 || h <= 0)
            return;
        if (rx < 0)
            rx = ry;
        if (ry < 0)
            ry = rx;
        rx = std::min(std::max(rx, 0.0), w / 2);
        ry = std::min(std::max(ry, 0.0), h / 2);
        if (rx == 0 || ry == 0) {
            b.moveTo({x, y});
            b.lineTo({x + w, y});
            b.lineTo({x + w, y + h});
            b.lineTo({x, y + h});
        } else {
            const double kx = rx * (1 - kKappa);
            const double ky = ry * (1 - kKappa);
            auto lineIfLong = [&](Point p) {
                if (p.x != b.current().x || p.y != b.current().y)
                    b.lineTo(p);
            };
            b.moveTo({x + rx, y});
            lineIfLong({x + w - rx, y});
            b.cubicTo({x + w - kx, y}, {x + w, y + ky}, {x + w, y + ry});
            lineIfLong({x + w, y + h - ry});
            b.cubicTo({x + w, y + h - ky}, {x + w - kx, y + h}, {x + w - rx, y + h});
            lineIfLong({x + rx, y + h});
            b.cubicTo({x + kx, y + h}, {x, y + h - ky}, {x, y + h - ry});
            lineIfLong({x, y + ry});
            b.cubicTo({x, y + ky}, {x + kx, y}, {x + rx, y});
        }
        b.close();
    } else if (name == QLatin1String("circle") || name == QLatin1String("ellipse")) {
        double cx = 0, cy = 0, rx = 0, ry = 0;
        bool read = len("cx", 0, cx) && len("cy", 1, cy);
        if (name == QLatin1String("circle")) {
            read = read && len("r", 2, rx);
            ry = rx;
        } else {
            read = read && len("rx", 0, rx) && len("ry", 1, ry);
        }
        if (!read)
            return malformed(node, "has a length that cannot be read and is not drawn");
        if (rx <= 0 || ry <= 0)
            return;
        const double kx = rx * kKappa;
        const double ky = ry * kKappa;
        b.moveTo({cx + rx, cy});
        b.cubicTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
        b.cubicTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
        b.cubicTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
        b.cubicTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
        b.close();
    } else if (name == QLatin1String("line")) {
        double x1, y1, x2, y2;
        if (!len("x1", 0, x1) || !len("y1", 1, y1) || !len("x2", 0, x2) || !len("y2", 1, y2))
            return malformed(node, "has a length that cannot be read and is not drawn");
        b.moveTo({x1, y1});
        b.lineTo({x2, y2});
    } else if (name == QLatin1String("polyline") || name == QLatin1String("polygon")) {
        Scanner s(attrs.value("points").toLatin1());
        std::vector<double> v;
        // A fault, or an odd number at the end, ends the list.
        if (!parseNumbers(s, v) || v.size() % 2 != 0)
            malformed(node, "has a fault in its points; the points before it are drawn");
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            if (i == 0)
                b.moveTo({v[0], v[1]});
            else
                b.lineTo({v[i], v[i + 1]});
        }
        if (name == QLatin1String("polygon"))
            b.close();
    } else {
        return;
    }
    addShape(node, b, context);
}

void Reader::children(const Node &node, const Context &context)
{
    for (int child : node.children)
        walk(child, context);
}

void Reader::viewport(const Node &node, const Node &sizes, double x, double y, Context context)
{
    double width = 0, height = 0;
    if (!length(sizes.attrs, "width", 0, width, context, context.viewport[0]) ||
        !length(sizes.attrs, "height", 1, height, context, context.viewport[1]))
        return malformed(sizes, "has a size that cannot be read and is not drawn");
    if (!(width > 0) || !(height > 0))
        return;
    // Its viewport clips what it holds.
    const Point corners[2] = {context.transform.map({x, y}), context.transform.map({x + width, y + height})};
    const Point other[2] = {context.transform.map({x + width, y}), context.transform.map({x, y + height})};
    double box[4] = {std::min({corners[0].x, corners[1].x, other[0].x, other[1].x}),
                     std::min({corners[0].y, corners[1].y, other[0].y, other[1].y}),
                     std::max({corners[0].x, corners[1].x, other[0].x, other[1].x}),
                     std::max({corners[0].y, corners[1].y, other[0].y, other[1].y})};
    if (context.clipped) {
        box[0] = std::max(box[0], context.clip[0]);
        box[1] = std::max(box[1], context.clip[1]);
        box[2] = std::min(box[2], context.clip[2]);
        box[3] = std::min(box[3], context.clip[3]);
    }
    std::copy(box, box + 4, context.clip);
    context.clipped = true;
    const std::vector<double> view = viewBox(node.attrs);
    context.transform =
        context.transform * Affine::translate(x, y) * viewTransform(node.attrs, view, width, height);
    context.viewport[0] = view.empty() ? width : view[2];
    context.viewport[1] = view.empty() ? height : view[3];
    children(node, context);
}

void Reader::use(const Node &node, Context context)
{
    const auto target = m_ids.constFind(hrefId(node.attrs));
    if (target == m_ids.constEnd())
        return;
    if (std::find(m_walking.begin(), m_walking.end(), *target) != m_walking.end() ||
        ++m_instances > kMaxInstances) {
        malformed(node, "refers to itself or to too much and is not drawn");
        return;
    }
    double x = 0, y = 0;
    if (!length(node.attrs, "x", 0, x, context) || !length(node.attrs, "y", 1, y, context))
        return malformed(node, "has a length that cannot be read and is not drawn");
    m_walking.push_back(*target);
    const Node &drawn = m_nodes[size_t(*target)];
    if (drawn.name == QLatin1String("symbol") || drawn.name == QLatin1String("svg")) {
        // The use's own size, where it gives one, stands for the symbol's.
        Node sizes;
        sizes.name = node.name;
        sizes.line = node.line;
        for (const char *attr : {"width", "height"})
            if (node.attrs.hasAttribute(QLatin1String(attr)))
                sizes.attrs.append(QLatin1String(attr), node.attrs.value(QLatin1String(attr)).toString());
            else if (drawn.attrs.hasAttribute(QLatin1String(attr)))
                sizes.attrs.append(QLatin1String(attr), drawn.attrs.value(QLatin1String(attr)).toString());
        if (drawn.name == QLatin1String("svg")) {
            double sx = 0, sy = 0;
            if (length(drawn.attrs, "x", 0, sx, context) && length(drawn.attrs, "y", 1, sy, context)) {
                x += sx;
                y += sy;
            }
        }
        Context inner = context;
        if (enter(drawn, inner))
            viewport(drawn, sizes, x, y, inner);
    } else {
        context.transform = context.transform * Affine::translate(x, y);
        walk(*target, context);
    }
    m_walking.pop_back();
}

bool Reader::enter(const Node &node, Context &context)
{
    const QXmlStreamAttributes &attrs = node.attrs;
    if (property(attrs, QLatin1String("display")) == QLatin1String("none") ||
        isTransparent(property(attrs, QLatin1String("opacity"))))
        return false;
    if (++context.depth > kMaxDepth) {
        malformed(node, "lies too deep and is not drawn");
        return false;
    }
    context.fill = paints(property(attrs, QLatin1String("fill")), context.fill);
    context.stroke = paints(property(attrs, QLatin1String("stroke")), context.stroke);
    const QString visibility = property(attrs, QLatin1String("visibility"));
    if (visibility == QLatin1String("hidden") || visibility == QLatin1String("collapse"))
        context.hidden = true;
    else if (visibility == QLatin1String("visible"))
        context.hidden = false;
    if (attrs.hasAttribute("transform")) {
        Affine own;
        if (!parseTransform(attrs.value("transform").toLatin1(), own)) {
            malformed(node, "has a transform that cannot be read and is not drawn");
            return false;
        }
        context.transform = context.transform * own;
    }
    return true;
}

void Reader::walk(int index, Context context)
{
    const Node &node = m_nodes[size_t(index)];
    const QString &name = node.name;
    if (isInert(name) || !enter(node, context))
        return;
    m_walking.push_back(index);
    draw(node, context);
    m_walking.pop_back();
}

void Reader::draw(const Node &node, const Context &context)
{
    const QString &name = node.name;
    if (name == QLatin1String("svg")) {
        double x = 0, y = 0;
        if (!length(node.attrs, "x", 0, x, context) || !length(node.attrs, "y", 1, y, context))
            return malformed(node, "has a length that cannot be read and is not drawn");
        viewport(node, node, x, y, context);
    } else if (name == QLatin1String("use")) {
        use(node, context);
    } else if (name == QLatin1String("text")) {
        m_image->texts += context.hidden ? 0 : 1;
    } else if (name == QLatin1String("image")) {
        m_image->pictures += context.hidden ? 0 : 1;
    } else if (name == QLatin1String("switch")) {
        // the first choice is the one drawn
        if (!node.children.empty())
            walk(node.children.front(), context);
    } else if (name == QLatin1String("g") || name == QLatin1String("a") || !isShape(name)) {
        children(node, context);
    } else {
        shape(node, context);
    }
}

NSVGimage *Reader::read(const QByteArray &document, QString *why)
{
    m_image.reset(new NSVGimage);
    m_nodes.clear();
    m_ids.clear();
    QXmlStreamReader xml(document);
    xml.setEntityExpansionLimit(kEntityExpansionLimit);
    std::vector<int> open;
    QString refused;
    while (!xml.atEnd() && refused.isEmpty()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.empty() && !m_nodes.empty()) {
                refused = "a second root element";
                break;
            }
            Node node;
            node.name = xml.name().toString();
            node.attrs = xml.attributes();
            node.line = xml.lineNumber();
            const int index = int(m_nodes.size());
            const QString id = node.attrs.value("id").toString();
            if (!id.isEmpty() && !m_ids.contains(id))
                m_ids.insert(id, index);
            if (!open.empty())
                m_nodes[size_t(open.back())].children.push_back(index);
            m_nodes.push_back(std::move(node));
            open.push_back(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::DTD:
            // what an outside entity holds is read by nobody, the canvas included
            for (const QXmlStreamEntityDeclaration &entity : xml.entityDeclarations())
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    refused = QString("the entity %1 at line %2 refers to an outside file")
                                  .arg(entity.name().toString())
                                  .arg(xml.lineNumber());
            break;
        default:
            break;
        }
    }
    if (refused.isEmpty() && xml.hasError())
        refused = QString("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    if (refused.isEmpty() && (m_nodes.empty() || m_nodes.front().name != QLatin1String("svg")))
        refused = "no <svg> root element";
    if (!refused.isEmpty()) {
        if (why)
            *why = refused;
        return nullptr;
    }
    Context context;
    const Node &top = m_nodes.front();
    root(top.attrs, context);
    if (enter(top, context))
        children(top, context);
    return m_image.release();
}

} // namespace
NSVGimage *nsvgParse(const QByteArray &document, const char *units, float dpi, QString *why,
                     bool everyOutline)
{
    Reader reader(units, dpi, everyOutline);
    return reader.read(document, why);
}

NSVGimage *nsvgParseFromFile(const char *filename, const char *units, float dpi, QString *why,
                             bool everyOutline)
{
    QFile file(QFile::decodeName(filename));
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return nullptr;
    }
    return nsvgParse(file.readAll(), units, dpi, why, everyOutline);
}

void nsvgDelete(NSVGimage *image)
{
    delete image;
}
