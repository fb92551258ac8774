#include "dxf2bmg.h"

#include "Common/workfiles.h"
#include "bmpfile.h"
#include "dxffilter.h"

#include <dl_dxf.h>

#include <QDebug>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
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
        for (const DXFPolylineEntities &polyline : block->polylines)
            if (drawsVertices(polyline))
                for (const CvPoint2D32f &vertex : polyline.vertices)
                    getWorldCoordinateborder(block, vertex);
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
            for (size_t i = 0; i + 1 < v.size(); ++i)
                cv::line(*image, setWorldCoordinate(rows, block, v[i]),
                         setWorldCoordinate(rows, block, v[i + 1]), white, 1, 8, 0);
            if (polyline.closed)
                cv::line(*image, setWorldCoordinate(rows, block, v.back()),
                         setWorldCoordinate(rows, block, v.front()), white, 1, 8, 0);
        }
    }
}

bool Dxf2Bmg::rasterise(const std::string &path, Test_CreationClass *creation)
{
    const QString name = QString::fromStdString(path);
    creation->resolveInserts();
    const double pixelsPerMillimetre = SceneUnits::kPerMillimetre;
    m_scale = creation->millimetresPerUnit() * pixelsPerMillimetre;
    getimgdxfborder(creation);
    double width = m_maxX - m_minX;
    double height = m_maxY - m_minY;
    if (!std::isfinite(width) || !std::isfinite(height)) {
        refuse(QString("%1 is too large to draw.").arg(name));
        return false;
    }
    if (std::floor(width * 1.2) < 1 || std::floor(height * 1.2) < 1) {
        refuse(QString("%1 holds nothing to draw.").arg(name));
        return false;
    }
    // Drawn smaller when its own size needs a larger picture than the limits allow.
    const double fit =
        std::min({maxSide / (width * 1.2), maxSide / (height * 1.2),
                  std::sqrt(double(maxPixels)) / std::sqrt(width * 1.2) / std::sqrt(height * 1.2)});
    if (fit < 1) {
        m_scaledFrom = QSizeF(width, height) / pixelsPerMillimetre;
        m_scale *= fit * (1 - 1e-9);
        m_minX = m_maxX = m_minY = m_maxY = 0;
        getimgdxfborder(creation);
        width = m_maxX - m_minX;
        height = m_maxY - m_minY;
    }
    const double columns = std::floor(width * 1.2);
    const double rows = std::floor(height * 1.2);
    if (columns < 1 || rows < 1 || columns > maxSide || rows > maxSide ||
        columns * rows > double(maxPixels)) {
        refuse(QString("%1 is too large to draw (%2 x %3 pixels).")
                   .arg(name)
                   .arg(columns, 0, 'f', 0)
                   .arg(rows, 0, 'f', 0));
        return false;
    }
    if (m_scaledFrom.isValid())
        qWarning().noquote() << QString("%1 is drawn at %2 of its own size of %3 x %4 mm")
                                    .arg(name)
                                    .arg(fit)
                                    .arg(m_scaledFrom.width())
                                    .arg(m_scaledFrom.height());
    m_xOffset = int(width * 0.1 - m_minX);
    m_yOffset = int(height * 0.1 - m_minY);

    cv::Mat image(int(rows), int(columns), CV_8UC3, cv::Scalar(0, 0, 0));
    drawdxfimg(&image, creation);
    cv::bitwise_xor(image, cv::Scalar(255, 255, 255, 255), image);
    if (!BmpFile::write(image, QString::fromLatin1(outputFile))) {
        refuse(QString("%1 could not be written.").arg(outputFile));
        return false;
    }
    return true;
}

void Dxf2Bmg::refuse(const QString &reason)
{
    std::fprintf(stderr, "%s\n", reason.toUtf8().constData());
    qWarning().noquote() << reason;
    if (m_refusal.isEmpty())
        m_refusal = reason;
}

void Dxf2Bmg::setFile(std::string path)
{
    m_refusal.clear();
    m_scaledFrom = QSizeF();
    auto creation = std::make_unique<Test_CreationClass>();
    auto dxf = std::make_unique<DL_Dxf>();
    bool written = false;
    try {
        std::string text;
        if (DxfFilter::readFile(path, &text)) {
            std::istringstream drawable(DxfFilter::keepDrawable(text));
            dxf->in(drawable, creation.get());
        } else {
            refuse(QString("%1 could not be opened.").arg(QString::fromStdString(path)));
        }
        written = rasterise(path, creation.get());
    } catch (const std::exception &e) {
        refuse(QString("%1 could not be drawn: %2")
                   .arg(QString::fromStdString(path), QString::fromUtf8(e.what())));
    }
    // Leave nothing that could pass for this drawing.
    if (!written)
        std::remove(outputFile);
    m_minX = m_maxX = m_minY = m_maxY = 0;
}
