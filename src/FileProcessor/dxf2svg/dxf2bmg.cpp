#include "dxf2bmg.h"

#include "Common/workfiles.h"
#include "bmpfile.h"

#include <dl_dxf.h>

#include <QDebug>
#include <QStringList>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <sstream>

namespace {

const char *const outputFile = WorkFiles::kDxfBitmap;

// Far beyond any picture that passes the size limits, and well inside int.
constexpr double coordinateLimit = 1e9;

double worldX(const BlockObj &block, double x, double scale)
{
    return (x * block.scaleX + block.insertX) * scale;
}

double worldY(const BlockObj &block, double y, double scale)
{
    return (y * block.scaleY + block.insertY) * scale;
}

// A pixel coordinate as int; anything beyond the limit (or not a number) is held at it.
int toPixel(double v)
{
    if (!(v > -coordinateLimit))
        return int(-coordinateLimit);
    if (!(v < coordinateLimit))
        return int(coordinateLimit);
    return int(v);
}

// Whether the angle a (degrees) lies on the arc from a1 counter-clockwise to a2; equal ends make
// a whole circle, as the arc is drawn.
bool onArc(double a, double a1, double a2)
{
    auto turn = [](double v) {
        v = std::fmod(v, 360.0);
        return v < 0 ? v + 360 : v;
    };
    const double sweep = turn(a2 - a1);
    return sweep == 0 || turn(a - a1) <= sweep;
}

// The vertices that begin or end a drawn segment: all of them, except the lone vertex of an
// open polyline.
bool drawsVertices(const DXFPolylineEntities &polyline)
{
    return polyline.vertices.size() >= 2 || (polyline.closed && !polyline.vertices.empty());
}

// The start and end angle for cv::ellipse, brought near 0 by whole turns so that hostile angles
// cost nothing; the sweep is at most one turn.
void arcAngles(double a1, double a2, double *start, double *end)
{
    if (a2 > a1) {
        *start = 360 - a2;
        *end = 360 - a1;
    } else {
        *start = 360 - a1;
        *end = -a2;
    }
    const double sweep = std::clamp(*end - *start, -360.0, 360.0);
    *start = std::fmod(*start, 360.0);
    *end = *start + sweep;
}

// How far a drawn arc may stray from the chords that draw it, in pixels.
constexpr double arcTolerance = 0.25;

// The arc that a bulge makes of the segment from p to q, at `pixels` pixels to the unit: centre,
// radius, start angle and signed sweep (radians, counter-clockwise when positive). False for a
// segment drawn straight: no bulge, or one that bends it by less than the tolerance (writers put
// bulges of 1e-16 on straight segments, whose far centres would only add rounding), or an arc
// beyond what a float holds.
struct BulgeArc {
    double cx, cy, r, start, sweep;
};
bool bulgeArc(const CvPoint2D32f &p, const CvPoint2D32f &q, double bulge, double pixels, BulgeArc *arc)
{
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    const double chord = std::hypot(dx, dy);
    if (!(std::fabs(bulge) * chord / 2 * pixels > arcTolerance))
        return false;
    // The centre lies off the chord's middle, to its left for a positive bulge.
    const double off = (1 - bulge * bulge) / (4 * bulge);
    arc->cx = (double(p.x) + q.x) / 2 - dy * off;
    arc->cy = (double(p.y) + q.y) / 2 + dx * off;
    arc->r = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
    arc->sweep = 4 * std::atan(bulge);
    arc->start = std::atan2(p.y - arc->cy, p.x - arc->cx);
    const double limit = 1e37;
    return std::fabs(arc->cx) + arc->r < limit && std::fabs(arc->cy) + arc->r < limit;
}

double bulgeAt(const DXFPolylineEntities &polyline, size_t i)
{
    return i < polyline.bulges.size() ? polyline.bulges[i] : 0;
}

// Pixels to the unit of a block's polylines: their arcs follow both scales.
double polylinePixels(const BlockObj &block, double scale)
{
    return std::max(std::fabs(block.scaleX), std::fabs(block.scaleY)) * scale;
}

// The chords of an arc that keep within the tolerance of it.
int chordsOf(const BulgeArc &arc, double pixels)
{
    const double r = arc.r * pixels;
    const double step = 2 * std::acos(1 - std::min(1.0, arcTolerance / r));
    // an arc drawn in the picture needs far fewer; this only bounds a hostile one
    return int(std::clamp(std::ceil(std::fabs(arc.sweep) / step), 1.0, 1024.0));
}

} // namespace

Dxf2Bmg::Dxf2Bmg() = default;

cv::Point Dxf2Bmg::setWorldCoordinate(int rows, std::vector<BlockObj>::iterator block, CvPoint2D32f point)
{
    return cv::Point(toPixel(worldX(*block, point.x, m_scale) + m_xOffset),
                     toPixel(rows - (worldY(*block, point.y, m_scale) + m_yOffset)));
}

void Dxf2Bmg::widen(double x, double y)
{
    // a number that is none makes the extent one too
    m_minX = std::isnan(x) ? x : std::min(m_minX, x);
    m_maxX = std::isnan(x) ? x : std::max(m_maxX, x);
    m_minY = std::isnan(y) ? y : std::min(m_minY, y);
    m_maxY = std::isnan(y) ? y : std::max(m_maxY, y);
}

void Dxf2Bmg::getWorldCoordinateborder(std::vector<BlockObj>::iterator block, CvPoint2D32f point)
{
    widen(std::trunc(worldX(*block, point.x, m_scale)), std::trunc(worldY(*block, point.y, m_scale)));
}

void Dxf2Bmg::getimgdxfborder(Test_CreationClass *creation)
{
    for (auto block = creation->blocks.begin(); block != creation->blocks.end(); ++block) {
        if (!block->visible)
            continue;
        for (const DXFLine &line : block->lines) {
            getWorldCoordinateborder(block, line.start);
            getWorldCoordinateborder(block, line.end);
        }
        // The whole of every circle and arc, at the radius they are drawn with.
        for (const DXFCircle &circle : block->circles) {
            const double x = worldX(*block, circle.centre.x, m_scale);
            const double y = worldY(*block, circle.centre.y, m_scale);
            const double r = std::fabs(block->scaleX * circle.radius * m_scale);
            widen(std::floor(x - r), std::floor(y - r));
            widen(std::ceil(x + r), std::ceil(y + r));
        }
        for (const DXFArc &arc : block->arcs) {
            const double x = worldX(*block, arc.centre.x, m_scale);
            const double y = worldY(*block, arc.centre.y, m_scale);
            const double r = std::fabs(block->scaleX * arc.radius * m_scale);
            std::vector<double> angles{arc.startAngle, arc.endAngle};
            for (double quarter : {0.0, 90.0, 180.0, 270.0})
                if (onArc(quarter, arc.startAngle, arc.endAngle))
                    angles.push_back(quarter);
            for (double a : angles) {
                const double px = x + r * std::cos(a * M_PI / 180), py = y + r * std::sin(a * M_PI / 180);
                widen(std::floor(px), std::floor(py));
                widen(std::ceil(px), std::ceil(py));
            }
        }
        for (const DXFPolylineEntities &polyline : block->polylines) {
            if (!drawsVertices(polyline))
                continue;
            const std::vector<CvPoint2D32f> &v = polyline.vertices;
            const double pixels = polylinePixels(*block, m_scale);
            for (size_t i = 0; i < v.size(); ++i) {
                getWorldCoordinateborder(block, v[i]);
                // the farthest points of a bulge's arc: where it crosses the axes through its centre
                BulgeArc a;
                const bool drawn = i + 1 < v.size() || (polyline.closed && v.size() > 1);
                if (!drawn || !bulgeArc(v[i], v[(i + 1) % v.size()], bulgeAt(polyline, i), pixels, &a))
                    continue;
                const double from = a.start * 180 / M_PI, to = (a.start + a.sweep) * 180 / M_PI;
                for (double quarter : {0.0, 90.0, 180.0, 270.0})
                    if (a.sweep > 0 ? onArc(quarter, from, to) : onArc(quarter, to, from)) {
                        const double x = a.cx + a.r * std::cos(quarter * M_PI / 180);
                        const double y = a.cy + a.r * std::sin(quarter * M_PI / 180);
                        widen(std::trunc(worldX(*block, x, m_scale)), std::trunc(worldY(*block, y, m_scale)));
                    }
            }
        }
    }
}

void Dxf2Bmg::drawdxfimg(cv::Mat *image, Test_CreationClass *creation)
{
    const cv::Scalar white(255, 255, 255);
    const int rows = image->rows;
    // A circle wider than the picture's diagonal around a centre inside it never touches it.
    const double largestRadius = double(image->rows) + double(image->cols);
    auto radius = [&](const BlockObj &block, double r) { return std::fabs(block.scaleX * r * m_scale); };

    for (auto block = creation->blocks.begin(); block != creation->blocks.end(); ++block) {
        if (!block->visible)
            continue;
        for (const DXFLine &line : block->lines)
            cv::line(*image, setWorldCoordinate(rows, block, line.start),
                     setWorldCoordinate(rows, block, line.end), white, 1, 8, 0);
        for (const DXFCircle &circle : block->circles) {
            const double r = radius(*block, circle.radius);
            if (r <= largestRadius)
                cv::circle(*image, setWorldCoordinate(rows, block, circle.centre), int(r), white, 1, 8, 0);
        }
        for (const DXFArc &arc : block->arcs) {
            const double r = radius(*block, arc.radius);
            if (r > largestRadius)
                continue;
            double start = 0, end = 0;
            arcAngles(arc.startAngle, arc.endAngle, &start, &end);
            cv::ellipse(*image, setWorldCoordinate(rows, block, arc.centre), cv::Size(int(r), int(r)), 0,
                        start, end, white, 1, 8, 0);
        }
        for (const DXFPolylineEntities &polyline : block->polylines) {
            if (!drawsVertices(polyline))
                continue;
            const std::vector<CvPoint2D32f> &v = polyline.vertices;
            const double pixels = polylinePixels(*block, m_scale);
            const size_t segments = polyline.closed ? v.size() : v.size() - 1;
            for (size_t i = 0; i < segments; ++i) {
                const CvPoint2D32f &p = v[i], &q = v[(i + 1) % v.size()];
                const cv::Point end = setWorldCoordinate(rows, block, q);
                BulgeArc a;
                if (!bulgeArc(p, q, bulgeAt(polyline, i), pixels, &a)) {
                    cv::line(*image, setWorldCoordinate(rows, block, p), end, white, 1, 8, 0);
                    continue;
                }
                // the arc as chords from vertex to vertex, so that it meets its neighbours
                const int chords = chordsOf(a, pixels);
                cv::Point from = setWorldCoordinate(rows, block, p);
                for (int k = 1; k < chords; ++k) {
                    const double angle = a.start + a.sweep * k / chords;
                    const cv::Point to = setWorldCoordinate(
                        rows, block,
                        cvPoint2D32f(a.cx + a.r * std::cos(angle), a.cy + a.r * std::sin(angle)));
                    cv::line(*image, from, to, white, 1, 8, 0);
                    from = to;
                }
                cv::line(*image, from, end, white, 1, 8, 0);
            }
        }
    }
}

bool Dxf2Bmg::rasterise(const std::string &path, Test_CreationClass *creation)
{
    const QString name = QString::fromStdString(path);
    const double pixelsPerMillimetre = SceneUnits::kPerMillimetre;
    m_scale = creation->millimetresPerUnit() * pixelsPerMillimetre;
    getimgdxfborder(creation);
    double width = m_maxX - m_minX;
    double height = m_maxY - m_minY;
    if (!std::isfinite(width) || !std::isfinite(height)) {
        refuse(Refusal::TooLarge, QString("%1 is too large to draw.").arg(name));
        return false;
    }
    if (std::floor(width * 1.2) < 1 || std::floor(height * 1.2) < 1) {
        QString reason = QString("%1 holds nothing to draw").arg(name);
        if (!m_notDrawn.empty()) {
            QStringList kinds;
            for (const auto &kind : m_notDrawn)
                kinds << QString("%1 %2").arg(kind.second).arg(QString::fromStdString(kind.first));
            reason += QString(" (not drawn: %1)").arg(kinds.join(", "));
        }
        refuse(Refusal::NothingToDraw, reason + ".");
        return false;
    }
    // The picture holds the drawing and its far edge's pixels within maxSide: a drawing that
    // does not fit is drawn smaller, with a pixel to spare for the rounding of its new extent.
    // Only one larger than the work area is told.
    if (width > maxSide - 1 || height > maxSide - 1) {
        const QSizeF own = QSizeF(width, height) / pixelsPerMillimetre;
        if (width > maxSide || height > maxSide)
            m_scaledFrom = own;
        const double fit = (maxSide - 2) / std::max(width, height);
        m_scale *= fit;
        m_minX = m_maxX = m_minY = m_maxY = 0;
        getimgdxfborder(creation);
        width = m_maxX - m_minX;
        height = m_maxY - m_minY;
        qWarning().noquote() << QString("%1 is drawn at %2 of its own size of %3 x %4 mm")
                                    .arg(name)
                                    .arg(fit)
                                    .arg(own.width())
                                    .arg(own.height());
    }
    // A margin of a tenth of the extent on each side, narrowed to what the picture has room for.
    const double columns = std::min(std::floor(width * 1.2), double(maxSide));
    const double rows = std::min(std::floor(height * 1.2), double(maxSide));
    if (columns < 1 || rows < 1 || columns * rows > double(maxPixels)) {
        refuse(Refusal::TooLarge, QString("%1 is too large to draw (%2 x %3 pixels).")
                                      .arg(name)
                                      .arg(columns, 0, 'f', 0)
                                      .arg(rows, 0, 'f', 0));
        return false;
    }
    auto offset = [](double extent, double side, double min) {
        return side == std::floor(extent * 1.2) ? int(extent * 0.1 - min) : int((side - extent) / 2 - min);
    };
    m_xOffset = offset(width, columns, m_minX);
    m_yOffset = offset(height, rows, m_minY);

    cv::Mat image(int(rows), int(columns), CV_8UC3, cv::Scalar(0, 0, 0));
    drawdxfimg(&image, creation);
    cv::bitwise_xor(image, cv::Scalar(255, 255, 255, 255), image);
    if (!BmpFile::write(image, QString::fromLatin1(outputFile))) {
        refuse(Refusal::Failed, QString("%1 could not be written.").arg(outputFile));
        return false;
    }
    return true;
}

void Dxf2Bmg::tally(Test_CreationClass *creation, const DxfFilter::NotDrawn &filtered)
{
    m_notDrawn = filtered.outside;
    // A block inserted several times is drawn once, and so counted once.
    std::set<std::string> counted;
    for (const BlockObj &block : creation->blocks) {
        const auto inBlock = filtered.blocks.find(block.name);
        if (!block.visible || inBlock == filtered.blocks.end() || !counted.insert(block.name).second)
            continue;
        for (const auto &kind : inBlock->second)
            m_notDrawn[kind.first] += kind.second;
    }
    if (creation->missingInserts() > 0)
        m_notDrawn["INSERT"] += creation->missingInserts();
}

void Dxf2Bmg::refuse(Refusal kind, const QString &reason)
{
    std::fprintf(stderr, "%s\n", reason.toUtf8().constData());
    qWarning().noquote() << reason;
    if (m_refusal.isEmpty()) {
        m_refusal = reason;
        m_refusalKind = kind;
    }
}

void Dxf2Bmg::setFile(std::string path)
{
    m_refusal.clear();
    m_refusalKind = Refusal::None;
    m_scaledFrom = QSizeF();
    m_notDrawn.clear();
    auto creation = std::make_unique<Test_CreationClass>();
    auto dxf = std::make_unique<DL_Dxf>();
    bool written = false;
    try {
        std::string text;
        DxfFilter::NotDrawn filtered;
        if (DxfFilter::readFile(path, &text)) {
            std::istringstream drawable(DxfFilter::keepDrawable(text, &filtered));
            dxf->in(drawable, creation.get());
        } else {
            refuse(Refusal::Unopened, QString("%1 could not be opened.").arg(QString::fromStdString(path)));
        }
        creation->resolveInserts();
        tally(creation.get(), filtered);
        written = rasterise(path, creation.get());
    } catch (const std::exception &e) {
        refuse(Refusal::Failed, QString("%1 could not be drawn: %2")
                                    .arg(QString::fromStdString(path), QString::fromUtf8(e.what())));
    }
    // Leave nothing that could pass for this drawing.
    if (!written)
        std::remove(outputFile);
    m_minX = m_maxX = m_minY = m_maxY = 0;
}
