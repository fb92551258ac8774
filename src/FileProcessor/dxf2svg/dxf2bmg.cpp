#include "dxf2bmg.h"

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

const char *const outputFile = "saveDXF.bmp";

// Far beyond any picture that passes the size limits, and well inside int.
constexpr double coordinateLimit = 1e9;

double worldX(const BlockObj &block, double x, int scale)
{
    return (x * block.scaleX + block.insertX) * scale;
}

double worldY(const BlockObj &block, double y, int scale)
{
    return (y * block.scaleY + block.insertY) * scale;
}

// Anything beyond the limit (or not a number) makes the extent too large to draw.
int toExtent(double v)
{
    if (!(v > -coordinateLimit))
        return int(-coordinateLimit);
    if (!(v < coordinateLimit))
        return int(coordinateLimit);
    return int(v);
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
    return cv::Point(int(worldX(*block, point.x, m_scale) + m_xOffset),
                     int(rows - (worldY(*block, point.y, m_scale) + m_yOffset)));
}

void Dxf2Bmg::getWorldCoordinateborder(std::vector<BlockObj>::iterator block, CvPoint2D32f point)
{
    const int x = toExtent(worldX(*block, point.x, m_scale));
    const int y = toExtent(worldY(*block, point.y, m_scale));
    m_minX = std::min(m_minX, x);
    m_maxX = std::max(m_maxX, x);
    m_minY = std::min(m_minY, y);
    m_maxY = std::max(m_maxY, y);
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
        for (const DXFCircle &circle : block->circles)
            getWorldCoordinateborder(block, circle.centre);
        for (const DXFArc &arc : block->arcs)
            getWorldCoordinateborder(block, arc.centre);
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
    getimgdxfborder(creation);
    const double width = double(m_maxX) - double(m_minX);
    const double height = double(m_maxY) - double(m_minY);
    const double columns = std::floor(width * 1.2);
    const double rows = std::floor(height * 1.2);
    if (columns < 1 || rows < 1) {
        refuse(QString("%1 holds nothing to draw.").arg(QString::fromStdString(path)));
        return false;
    }
    if (columns > maxSide || rows > maxSide || columns * rows > double(maxPixels)) {
        refuse(QString("%1 is too large to draw (%2 x %3 pixels).")
                   .arg(QString::fromStdString(path))
                   .arg(columns, 0, 'f', 0)
                   .arg(rows, 0, 'f', 0));
        return false;
    }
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
