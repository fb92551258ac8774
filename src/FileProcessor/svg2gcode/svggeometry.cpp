#include "svggeometry.h"

#include "planegeometry.h"
#include "svgpathdata.h"
#include "svgstylesheet.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using PlaneGeometry::Affine;
using PlaneGeometry::ClipRegion;
using PlaneGeometry::Point;
using SvgPathData::parseNumbers;
using SvgPathData::parsePathData;
using SvgPathData::PathBuilder;
using SvgPathData::Scanner;

// Anything beyond this, in output units, is no drawing a machine could cut.
constexpr double kMaxCoordinate = 1e9;
constexpr double kPi = 3.14159265358979323846;
// A clip's outline is flattened this much finer than the cut, so that where it crosses a
// curve stays well within the cut's tolerance.
constexpr double kClipFineness = 4;
// Internal entities may expand to this many characters in all.
constexpr int kEntityExpansionLimit = 4096;
constexpr double kFontSizePx = 16;
// px to the inch of SVG's lengths
constexpr double kSvgDpi = 96;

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

// A number and the unit right after it (empty for none), nothing else.
bool splitLength(const QByteArray &text, double &v, QByteArray &unit)
{
    Scanner s(text);
    if (!s.number(v))
        return false;
    unit = s.word();
    return s.atEnd();
}

// v in a unit other than a percentage, in px; false for a unit we do not know.
bool toPixels(double v, const QByteArray &unit, double dpi, double &px)
{
    const double perUnit = pixelsPer(unit, dpi);
    if (perUnit <= 0)
        return false;
    px = v * perUnit;
    return std::isfinite(px);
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
    Reader(const char *units, float dpi, SvgOutlines outlines)
        : m_dpi(dpi > 0 && std::isfinite(dpi) ? dpi : 96), m_outlines(outlines)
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
        SvgStyleSheet::Declarations sheet; // what the style sheets give it
    };
    // What an element hands down to the elements in it.
    struct Context {
        Affine transform;                // user units to output units
        double viewport[2] = {100, 100}; // what percentages refer to, in user units
        bool fill = true;
        bool stroke = false;
        bool hidden = false; // visibility hidden
        // What clips the element: nested viewports and clip paths, in output units; what is
        // drawn lies inside all of them.
        std::vector<std::shared_ptr<const ClipRegion>> clips;
        int depth = 0;
    };
    // The geometry of one element, in output units, with the rule that fills it.
    struct Outline {
        NSVGshape shape;
        bool evenOdd = false;
    };

    // A presentation property: from the style attribute, which wins, the style sheets or the
    // attribute of its name; null when none gives it.
    QString property(const Node &node, QLatin1String name) const;
    // Whether an element in this context gives outlines to cut.
    bool isDrawn(const Context &context) const;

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
    // The clip path an element refers to, in the element's user space (the context given), and
    // the clip paths that clip that one, added to into; nothing when it refers to none.
    void clipPaths(const Node &node, const Context &context,
                   std::vector<std::shared_ptr<const ClipRegion>> &into);
    // The outlines of the elements inside node (a clip path, or anything measured for its
    // bounding box), whatever their paint, in the context given.
    std::vector<Outline> outlinesOf(const Node &node, const Context &context, bool ownChildren);
    // An element that cannot be read as a whole: what it held before the fault is kept, if anything.
    void malformed(const Node &node, const char *what);

    double m_dpi;
    SvgOutlines m_outlines;
    double m_pxToOutput;
    double m_mmPerOutput = 0;
    // Where outlines go: the drawing's shapes, or what a clip path collects.
    std::vector<Outline> *m_collecting = nullptr;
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
    double v;
    QByteArray unit;
    if (!splitLength(attrs.value(QLatin1String(name)).toLatin1(), v, unit))
        return false;
    if (unit == "%") {
        const double *vp = context.viewport;
        const double ref = axis == 2 ? std::hypot(vp[0], vp[1]) / std::sqrt(2.0) : vp[axis];
        value = v / 100 * ref;
        return true;
    }
    return toPixels(v, unit, dpi, value);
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
    m_mmPerOutput = m_image->mmPerOutput();
    return true;
}

void Reader::addShape(const Node &node, PathBuilder &builder, const Context &context)
{
    NSVGshape shape;
    // The subpaths of one element come last first.
    auto subpaths = builder.take();
    std::reverse(subpaths.begin(), subpaths.end());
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
        for (const Point &p : sub.first) {
            const Point q = context.transform.map(p);
            if (!(std::fabs(q.x) <= kMaxCoordinate && std::fabs(q.y) <= kMaxCoordinate)) {
                malformed(node, "lies beyond any machine and is not drawn"); // also catches NaN
                return;
            }
            points.push_back(q);
        }
        // Each clip in turn keeps the pieces inside it, which follow the curves themselves.
        std::vector<std::pair<std::vector<Point>, bool>> pieces{{std::move(points), sub.second}};
        for (const auto &clip : context.clips) {
            std::vector<std::pair<std::vector<Point>, bool>> kept;
            for (auto &piece : pieces) {
                if (clip->holds(piece.first)) {
                    kept.push_back(std::move(piece));
                    continue;
                }
                m_image->clipped += m_collecting ? 0 : 1;
                for (std::vector<Point> &run : clip->clip(piece.first, piece.second))
                    kept.emplace_back(std::move(run), false);
            }
            pieces = std::move(kept);
        }
        for (const auto &piece : pieces)
            add(piece.first, piece.second);
    }
    if (shape.paths.empty())
        return;
    if (m_collecting)
        m_collecting->push_back(
            {std::move(shape), property(node, QLatin1String("clip-rule")) == QLatin1String("evenodd")});
    else
        m_image->shapes.push_back(std::move(shape));
}

bool Reader::isDrawn(const Context &context) const
{
    if (context.hidden)
        return false;
    // A traced picture's outlines carry no paint: they are drawn because the tracer wrote them,
    // as is the geometry of a clip path, whose paint never shows.
    if (m_outlines == SvgOutlines::Traced || m_collecting)
        return true;
    return context.fill || context.stroke;
}

void Reader::shape(const Node &node, const Context &context)
{
    const QString &name = node.name;
    const QXmlStreamAttributes &attrs = node.attrs;
    // Only what is drawn is cut.
    if (!isDrawn(context))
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
            auto lineIfLong = [&](Point p) {
                if (p.x != b.current().x || p.y != b.current().y)
                    b.lineTo(p);
            };
            const double quarter = kPi / 2;
            b.moveTo({x + rx, y});
            lineIfLong({x + w - rx, y});
            b.arcAround({x + w - rx, y + ry}, rx, ry, -quarter, quarter);
            lineIfLong({x + w, y + h - ry});
            b.arcAround({x + w - rx, y + h - ry}, rx, ry, 0, quarter);
            lineIfLong({x + rx, y + h});
            b.arcAround({x + rx, y + h - ry}, rx, ry, quarter, quarter);
            lineIfLong({x, y + ry});
            b.arcAround({x + rx, y + ry}, rx, ry, 2 * quarter, quarter);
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
        b.moveTo({cx + rx, cy});
        b.arcAround({cx, cy}, rx, ry, 0, 2 * kPi);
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
    std::vector<Point> corners{context.transform.map({x, y}), context.transform.map({x + width, y}),
                               context.transform.map({x + width, y + height}),
                               context.transform.map({x, y + height})};
    auto region = std::make_shared<ClipRegion>();
    region->addArea({corners}, false);
    context.clips.push_back(std::move(region));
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
    if (property(node, QLatin1String("display")) == QLatin1String("none") ||
        isTransparent(property(node, QLatin1String("opacity"))))
        return false;
    if (++context.depth > kMaxDepth) {
        malformed(node, "lies too deep and is not drawn");
        return false;
    }
    context.fill = paints(property(node, QLatin1String("fill")), context.fill);
    context.stroke = paints(property(node, QLatin1String("stroke")), context.stroke);
    const QString visibility = property(node, QLatin1String("visibility"));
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
    // The clip path is in the user space of the element, its own transform included.
    if (!m_collecting)
        clipPaths(node, context, context.clips);
    return true;
}

QString Reader::property(const Node &node, QLatin1String name) const
{
    const QStringList decls = node.attrs.value("style").toString().split(';');
    for (auto decl = decls.crbegin(); decl != decls.crend(); ++decl) {
        const int colon = decl->indexOf(':');
        if (colon > 0 && decl->left(colon).trimmed() == name)
            return decl->mid(colon + 1).trimmed().remove(QLatin1String("!important")).trimmed();
    }
    for (auto decl = node.sheet.crbegin(); decl != node.sheet.crend(); ++decl)
        if (decl->first == name)
            return decl->second;
    if (node.attrs.hasAttribute(name))
        return node.attrs.value(name).trimmed().toString();
    return QString();
}

std::vector<Reader::Outline> Reader::outlinesOf(const Node &node, const Context &context, bool ownChildren)
{
    std::vector<Outline> outlines;
    std::vector<Outline> *outer = m_collecting;
    m_collecting = &outlines;
    if (ownChildren)
        children(node, context);
    else
        draw(node, context);
    m_collecting = outer;
    return outlines;
}

void Reader::clipPaths(const Node &node, const Context &context,
                       std::vector<std::shared_ptr<const ClipRegion>> &into)
{
    const QString ref = property(node, QLatin1String("clip-path"));
    if (!ref.startsWith(QLatin1String("url(")))
        return;
    QString id = ref.mid(4);
    id.chop(id.endsWith(')') ? 1 : 0);
    id = id.trimmed().remove('"').remove('\'');
    const auto target = m_ids.constFind(id.startsWith('#') ? id.mid(1) : QString());
    // a reference to nothing, or to no clip path, clips nothing
    if (target == m_ids.constEnd() || m_nodes[size_t(*target)].name != QLatin1String("clipPath"))
        return;
    const int index = *target;
    if (std::find(m_walking.begin(), m_walking.end(), index) != m_walking.end()) {
        malformed(node, "has a clip path that clips itself; it is drawn unclipped");
        return;
    }
    const Node &clip = m_nodes[size_t(index)];
    Context inside;
    inside.transform = context.transform;
    inside.viewport[0] = context.viewport[0];
    inside.viewport[1] = context.viewport[1];
    inside.depth = context.depth;
    if (clip.attrs.value("clipPathUnits").trimmed() == QLatin1String("objectBoundingBox")) {
        // the unit square is the element's bounding box in its user space
        Context measured = inside;
        measured.transform = Affine();
        double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        m_walking.push_back(index);
        for (const Outline &o : outlinesOf(node, measured, false))
            for (const NSVGpath &path : o.shape.paths)
                for (int i = 0; i < path.npts; ++i) {
                    box[0] = std::min(box[0], double(path.pts[size_t(i) * 2]));
                    box[1] = std::min(box[1], double(path.pts[size_t(i) * 2 + 1]));
                    box[2] = std::max(box[2], double(path.pts[size_t(i) * 2]));
                    box[3] = std::max(box[3], double(path.pts[size_t(i) * 2 + 1]));
                }
        m_walking.pop_back();
        if (!(box[0] <= box[2]))
            return into.push_back(std::make_shared<ClipRegion>()); // nothing to measure: nothing shows
        inside.transform = inside.transform * Affine::translate(box[0], box[1]) *
                           Affine::scale(box[2] - box[0], box[3] - box[1]);
    }
    if (clip.attrs.hasAttribute("transform")) {
        Affine own;
        if (!parseTransform(clip.attrs.value("transform").toLatin1(), own)) {
            malformed(clip, "has a transform that cannot be read; it clips everything away");
            return into.push_back(std::make_shared<ClipRegion>());
        }
        inside.transform = inside.transform * own;
    }
    m_walking.push_back(index);
    const std::vector<Outline> outlines = outlinesOf(clip, inside, true);
    auto region = std::make_shared<ClipRegion>();
    const PlaneGeometry::Flattening flat = PlaneGeometry::Flattening::at(m_mmPerOutput, kClipFineness);
    for (const Outline &o : outlines) {
        std::vector<std::vector<Point>> rings;
        for (const NSVGpath &path : o.shape.paths) {
            std::vector<Point> ring{{path.pts[0], path.pts[1]}};
            for (int i = 0; i + 3 < path.npts; i += 3) {
                const float *q = &path.pts[size_t(i) * 2];
                const Point p[4] = {{q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, {q[6], q[7]}};
                PlaneGeometry::flatten(p, flat, ring);
            }
            rings.push_back(std::move(ring));
        }
        region->addArea(rings, o.evenOdd);
    }
    into.push_back(std::move(region));
    // a clip path that is clipped itself shows only where both do
    clipPaths(clip, context, into);
    m_walking.pop_back();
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
        m_image->texts += context.hidden || m_collecting ? 0 : 1;
    } else if (name == QLatin1String("image")) {
        m_image->pictures += context.hidden || m_collecting ? 0 : 1;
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
    SvgStyleSheet sheet;
    QString styleText;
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
        case QXmlStreamReader::Characters:
            if (!open.empty() && m_nodes[size_t(open.back())].name == QLatin1String("style"))
                styleText += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!open.empty() && m_nodes[size_t(open.back())].name == QLatin1String("style")) {
                sheet.add(styleText);
                styleText.clear();
            }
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
    if (!sheet.isEmpty())
        for (Node &node : m_nodes)
            node.sheet = sheet.matching(node.name, node.attrs);
    Context context;
    const Node &top = m_nodes.front();
    root(top.attrs, context);
    if (enter(top, context))
        children(top, context);
    return m_image.release();
}

} // namespace
NSVGimage *nsvgParse(const QByteArray &document, const char *units, float dpi, QString *why,
                     SvgOutlines outlines)
{
    Reader reader(units, dpi, outlines);
    return reader.read(document, why);
}

NSVGimage *nsvgParseFromFile(const char *filename, const char *units, float dpi, QString *why,
                             SvgOutlines outlines)
{
    QFile file(QFile::decodeName(filename));
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return nullptr;
    }
    return nsvgParse(file.readAll(), units, dpi, why, outlines);
}

void nsvgDelete(NSVGimage *image)
{
    delete image;
}

namespace {

// Attributes that place or size an element, where a length may carry a unit.
bool isPlacing(const QStringRef &name)
{
    static const char *const placing[] = {"x",  "y",  "width", "height", "cx", "cy", "r",
                                          "rx", "ry", "x1",    "y1",     "x2", "y2"};
    for (const char *one : placing)
        if (name == QLatin1String(one))
            return true;
    return false;
}

// A length with an absolute unit, in px; false for a number without one, a percentage or none.
bool inPixels(const QStringRef &value, double &px)
{
    double v;
    QByteArray unit;
    if (!splitLength(value.toLatin1(), v, unit) || unit.isEmpty() || unit == "px" || unit == "%")
        return false;
    return toPixels(v, unit, kSvgDpi, px);
}

// Whether an attribute value after the root element may end in a unit ("...5mm'"); a quick
// look, so that the documents that need nothing are not read again.
bool mayCarryUnits(const QByteArray &document)
{
    const int root = document.indexOf("<svg");
    const int from = root < 0 ? 0 : document.indexOf('>', root);
    static const char *const units[] = {"mm", "cm", "in", "pt", "pc", "em", "ex"};
    const char *d = document.constData();
    for (int i = std::max(from, 3); i < document.size(); ++i) {
        if (d[i] != '"' && d[i] != '\'')
            continue;
        const char before = d[i - 3];
        if (!((before >= '0' && before <= '9') || before == '.'))
            continue;
        for (const char *unit : units)
            if (d[i - 2] == unit[0] && d[i - 1] == unit[1])
                return true;
    }
    return false;
}

} // namespace

QByteArray nsvgForCanvas(const QByteArray &document)
{
    const bool sheets = document.contains("<style");
    if (!sheets && !mayCarryUnits(document))
        return QByteArray();
    SvgStyleSheet sheet;
    if (sheets) {
        QXmlStreamReader xml(document);
        xml.setEntityExpansionLimit(kEntityExpansionLimit);
        int inStyle = 0;
        QString text;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("style"))
                ++inStyle;
            else if (token == QXmlStreamReader::Characters && inStyle)
                text += xml.text();
            else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("style") &&
                     inStyle) {
                --inStyle;
                sheet.add(text);
                text.clear();
            }
        }
        if (xml.hasError())
            return QByteArray();
    }
    QByteArray out;
    QXmlStreamReader xml(document);
    xml.setEntityExpansionLimit(kEntityExpansionLimit);
    QXmlStreamWriter writer(&out);
    bool changed = false, root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            writer.writeCurrentToken(xml);
            continue;
        }
        writer.writeStartElement(xml.qualifiedName().toString());
        for (const QXmlStreamNamespaceDeclaration &ns : xml.namespaceDeclarations())
            writer.writeAttribute(ns.prefix().isEmpty() ? QString("xmlns")
                                                        : "xmlns:" + ns.prefix().toString(),
                                  ns.namespaceUri().toString());
        const QXmlStreamAttributes attrs = xml.attributes();
        SvgStyleSheet::Declarations declared;
        if (!sheet.isEmpty())
            declared = sheet.matching(xml.name().toString(), attrs);
        auto sheetStyle = [&declared]() {
            QStringList decls;
            for (const auto &d : declared)
                decls << d.first + ":" + d.second;
            return decls.join(';');
        };
        bool styled = false;
        for (const QXmlStreamAttribute &attr : attrs) {
            double px = 0;
            if (!root && attr.namespaceUri().isEmpty() && isPlacing(attr.name()) &&
                inPixels(attr.value(), px)) {
                writer.writeAttribute(attr.qualifiedName().toString(), QString::number(px, 'g', 12));
                changed = true;
            } else if (!declared.empty() && attr.qualifiedName() == QLatin1String("style")) {
                writer.writeAttribute("style", sheetStyle() + ";" + attr.value().toString());
                styled = true;
            } else {
                writer.writeAttribute(attr.qualifiedName().toString(), attr.value().toString());
            }
        }
        // what the sheets give an element, as its own style, which the renderer reads
        if (!declared.empty() && !styled)
            writer.writeAttribute("style", sheetStyle());
        changed = changed || !declared.empty();
        root = false;
    }
    if (xml.hasError() || !changed)
        return QByteArray();
    return out;
}
