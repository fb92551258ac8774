#include "svggeometry.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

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

// Display "none", as an attribute or in the style attribute.
bool isHidden(const QXmlStreamAttributes &attrs)
{
    if (attrs.value("display").trimmed() == QLatin1String("none"))
        return true;
    const QStringList decls = attrs.value("style").toString().split(';');
    for (const QString &decl : decls) {
        const int colon = decl.indexOf(':');
        if (colon > 0 && decl.left(colon).trimmed() == "display" && decl.mid(colon + 1).trimmed() == "none")
            return true;
    }
    return false;
}

class Reader
{
public:
    Reader(const char *units, float dpi) : m_dpi(dpi > 0 && std::isfinite(dpi) ? dpi : 96)
    {
        const double perUnit = pixelsPer(units ? QByteArray(units) : QByteArray(), m_dpi);
        m_pxToOutput = perUnit > 0 ? 1 / perUnit : 1;
    }

    NSVGimage *read(const QByteArray &document, QString *why);

private:
    struct Level {
        Affine transform;
    };

    bool element(QXmlStreamReader &xml);
    bool root(const QXmlStreamAttributes &attrs, Affine &transform);
    bool shape(const QStringRef &name, const QXmlStreamAttributes &attrs, const Affine &transform);
    bool length(const QXmlStreamAttributes &attrs, const char *name, int axis, double &value,
                double fallback = 0);
    bool addShape(PathBuilder &builder, const Affine &transform);

    double m_dpi;
    double m_pxToOutput;
    double m_viewport[2] = {100, 100}; // width and height that percentages refer to, in user units
    std::vector<Level> m_levels;
    std::unique_ptr<NSVGimage> m_image;
    bool m_seenRoot = false;
};

// A length attribute in user units; axis 0 = x, 1 = y, 2 = both (radii). A missing attribute
// gives the fallback; a malformed one fails.
bool Reader::length(const QXmlStreamAttributes &attrs, const char *name, int axis, double &value,
                    double fallback)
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
        const double ref =
            axis == 2 ? std::hypot(m_viewport[0], m_viewport[1]) / std::sqrt(2.0) : m_viewport[axis];
        value = v / 100 * ref;
        return true;
    }
    const double perUnit = pixelsPer(unit, m_dpi);
    if (perUnit <= 0)
        return false;
    value = v * perUnit;
    return std::isfinite(value);
}

// The document's own size and view box: the transform from user units to output units.
bool Reader::root(const QXmlStreamAttributes &attrs, Affine &transform)
{
    std::vector<double> box;
    if (attrs.hasAttribute("viewBox")) {
        Scanner s(attrs.value("viewBox").toLatin1());
        if (!parseNumbers(s, box) || box.size() != 4)
            return false;
        if (box[2] <= 0 || box[3] <= 0)
            box.clear();
    }
    if (!box.empty()) {
        m_viewport[0] = box[2];
        m_viewport[1] = box[3];
    }
    const bool hasWidth =
        attrs.hasAttribute("width") && attrs.value("width").trimmed() != QLatin1String("auto");
    const bool hasHeight =
        attrs.hasAttribute("height") && attrs.value("height").trimmed() != QLatin1String("auto");
    double width = 0, height = 0;
    if ((hasWidth && !length(attrs, "width", 0, width)) || (hasHeight && !length(attrs, "height", 1, height)))
        return false;

    Affine view;
    if (!box.empty()) {
        if (!hasWidth && !hasHeight) {
            width = box[2];
            height = box[3];
        } else if (!hasWidth) {
            width = height * box[2] / box[3];
        } else if (!hasHeight) {
            height = width * box[3] / box[2];
        }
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
        view = Affine::translate(tx, ty) * Affine::scale(sx, sy);
    } else if (width > 0 && height > 0) {
        m_viewport[0] = width;
        m_viewport[1] = height;
    }
    m_image->width = float(width * m_pxToOutput);
    m_image->height = float(height * m_pxToOutput);
    transform = Affine::scale(m_pxToOutput, m_pxToOutput) * view;
    m_image->userScale[0] = transform.a;
    m_image->userScale[1] = transform.d;
    m_image->userOffset[0] = transform.e;
    m_image->userOffset[1] = transform.f;
    return true;
}

bool Reader::addShape(PathBuilder &builder, const Affine &transform)
{
    NSVGshape shape;
    // The subpaths of one element come last first.
    auto subpaths = builder.take();
    std::reverse(subpaths.begin(), subpaths.end());
    for (auto &sub : subpaths) {
        NSVGpath path;
        path.npts = int(sub.first.size());
        path.closed = sub.second ? 1 : 0;
        path.pts.reserve(sub.first.size() * 2);
        for (const Point &p : sub.first) {
            const Point q = transform.map(p);
            if (!(std::fabs(q.x) <= kMaxCoordinate && std::fabs(q.y) <= kMaxCoordinate))
                return false; // also catches NaN
            path.pts.push_back(float(q.x));
            path.pts.push_back(float(q.y));
        }
        shape.paths.push_back(std::move(path));
    }
    if (!shape.paths.empty())
        m_image->shapes.push_back(std::move(shape));
    return true;
}

bool Reader::shape(const QStringRef &name, const QXmlStreamAttributes &attrs, const Affine &transform)
{
    PathBuilder b;
    if (name == QLatin1String("path")) {
        if (!parsePathData(attrs.value("d").toLatin1(), b))
            return false;
    } else if (name == QLatin1String("rect")) {
        double x, y, w, h, rx, ry;
        if (!length(attrs, "x", 0, x) || !length(attrs, "y", 1, y) || !length(attrs, "width", 0, w) ||
            !length(attrs, "height", 1, h) || !length(attrs, "rx", 0, rx, -1) ||
            !length(attrs, "ry", 1, ry, -1))
            return false;
        if (w <= 0 || h <= 0)
            return true;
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
        double cx, cy, rx, ry;
        if (!length(attrs, "cx", 0, cx) || !length(attrs, "cy", 1, cy))
            return false;
        if (name == QLatin1String("circle")) {
            if (!length(attrs, "r", 2, rx))
                return false;
            ry = rx;
        } else if (!length(attrs, "rx", 0, rx) || !length(attrs, "ry", 1, ry)) {
            return false;
        }
        if (rx <= 0 || ry <= 0)
            return true;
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
        if (!length(attrs, "x1", 0, x1) || !length(attrs, "y1", 1, y1) || !length(attrs, "x2", 0, x2) ||
            !length(attrs, "y2", 1, y2))
            return false;
        b.moveTo({x1, y1});
        b.lineTo({x2, y2});
    } else if (name == QLatin1String("polyline") || name == QLatin1String("polygon")) {
        Scanner s(attrs.value("points").toLatin1());
        std::vector<double> v;
        if (!parseNumbers(s, v) || v.size() % 2 != 0)
            return false;
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            if (i == 0)
                b.moveTo({v[0], v[1]});
            else
                b.lineTo({v[i], v[i + 1]});
        }
        if (name == QLatin1String("polygon"))
            b.close();
    } else {
        return true;
    }
    return addShape(b, transform);
}

// Handles one start element; false when the document cannot be parsed.
bool Reader::element(QXmlStreamReader &xml)
{
    const QStringRef name = xml.name();
    const QXmlStreamAttributes attrs = xml.attributes();
    Level level = m_levels.back();
    if (!m_seenRoot) {
        if (name != QLatin1String("svg") || !root(attrs, level.transform))
            return false;
        m_seenRoot = true;
    }
    static const char *const inert[] = {"defs", "symbol", "clipPath", "mask", "pattern", "marker", "style"};
    bool skip = isHidden(attrs);
    for (const char *inertName : inert)
        skip = skip || name == QLatin1String(inertName);
    if (skip) {
        xml.skipCurrentElement();
        return !xml.hasError();
    }
    if (attrs.hasAttribute("transform")) {
        Affine own;
        if (!parseTransform(attrs.value("transform").toLatin1(), own))
            return false;
        level.transform = level.transform * own;
    }
    m_levels.push_back(level);
    return shape(name, attrs, level.transform);
}

NSVGimage *Reader::read(const QByteArray &document, QString *why)
{
    m_image.reset(new NSVGimage);
    m_levels.assign(1, Level());
    QXmlStreamReader xml(document);
    xml.setEntityExpansionLimit(kEntityExpansionLimit);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!element(xml)) {
                if (why)
                    *why = xml.hasError()
                               ? QString("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber())
                               : QString("the <%1> element at line %2 cannot be read")
                                     .arg(xml.name().toString())
                                     .arg(xml.lineNumber());
                return nullptr;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (m_levels.size() > 1)
                m_levels.pop_back();
            break;
        default:
            break;
        }
    }
    if (xml.hasError() || !m_seenRoot) {
        if (why)
            *why = xml.hasError() ? QString("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber())
                                  : QString("no <svg> root element");
        return nullptr;
    }
    return m_image.release();
}

} // namespace

NSVGimage *nsvgParse(const QByteArray &document, const char *units, float dpi, QString *why)
{
    Reader reader(units, dpi);
    return reader.read(document, why);
}

NSVGimage *nsvgParseFromFile(const char *filename, const char *units, float dpi, QString *why)
{
    QFile file(QFile::decodeName(filename));
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return nullptr;
    }
    return nsvgParse(file.readAll(), units, dpi, why);
}

void nsvgDelete(NSVGimage *image)
{
    delete image;
}
