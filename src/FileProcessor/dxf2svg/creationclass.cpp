/*
 * Collects SVG elements in m_svg as a DXF reader calls the add methods, and each call also prints
 * its data through DxfPrint. Only lines, arcs and circles add elements. setFile writes the
 * collection into one document, wrapped in a root element and a group that scales, flips y and
 * sets the stroke style, then clears it. The add calls therefore have to come before setFile for
 * their elements to appear.
 */
#include "creationclass.h"

#include "dxfprint.h"

#include "Common/gnum.h"

#include <cmath>

namespace {

// Formats a number with GNum::g as a std::string, ready to join into the path text.
std::string n(double v)
{
    return GNum::g(v).toStdString();
}

} // namespace

double deg2rad(double degrees)
{
    return degrees * M_PI / 180.0;
}

CreationClass::CreationClass() = default;

CreationClass::~CreationClass()
{
    if (m_file)
        std::fclose(m_file);
}

void CreationClass::addLayer(const DL_LayerData &data)
{
    DxfPrint::layer(data, attributes);
}

void CreationClass::addPoint(const DL_PointData &data)
{
    DxfPrint::point(data, attributes);
}

void CreationClass::addLine(const DL_LineData &data)
{
    DxfPrint::line(data, attributes);
    m_svg += "<path d=\"M" + n(data.x1) + "," + n(data.y1) + " " + n(data.x2) + "," + n(data.y2) + "\"/>\n";
}

void CreationClass::addArc(const DL_ArcData &data)
{
    DxfPrint::arc(data, attributes);
    const double a1 = deg2rad(data.angle1);
    const double a2 = deg2rad(data.angle2);
    // Arcs run counter-clockwise from angle1 to angle2, so a smaller end wraps by a turn: angle1
    // 350 and angle2 10 give a sweep of 20. The large-arc flag is then 0, and it is 1 only past
    // 180 degrees.
    const double sweep = data.angle2 - data.angle1 + (data.angle2 < data.angle1 ? 360 : 0);
    const double r = data.radius;
    m_svg += "<path d=\"M" + n(data.cx + r * std::cos(a1)) + "," + n(data.cy + r * std::sin(a1)) + " A" +
             n(r) + "," + n(r) + " 0 " + (sweep > 180 ? "1" : "0") + ",1 " + n(data.cx + r * std::cos(a2)) +
             "," + n(data.cy + r * std::sin(a2)) + "\"/>\n";
}

void CreationClass::addCircle(const DL_CircleData &data)
{
    DxfPrint::circle(data, attributes);
    m_svg += "<circle cx=\"" + n(data.cx) + "\" cy=\"" + n(data.cy) + "\" r=\"" + n(data.radius) + "\"/>\n";
}

void CreationClass::addPolyline(const DL_PolylineData &data)
{
    DxfPrint::polyline(data, attributes);
}

void CreationClass::addVertex(const DL_VertexData &data)
{
    DxfPrint::vertex(data, attributes);
}

void CreationClass::add3dFace(const DL_3dFaceData &data)
{
    DxfPrint::face3d(data, attributes);
}

void CreationClass::printAttributes()
{
    DxfPrint::attributes(attributes);
}

void CreationClass::setFile(std::string path)
{
    // An earlier file still open is closed before a new one replaces it.
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    // When the file cannot be opened, m_svg is kept, so the elements remain for a later call.
    if (!m_file)
        return;
    DxfPrint::collected(m_svg);
    std::fputs("<svg id=\"svg\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">", m_file);
    // The negative y scale turns the drawing's upward y into SVG's downward y.
    std::fputs("<g transform=\"scale(3.543299873306695,-3.543299873306695)\" style=\"stroke:black; "
               "stroke-width:0.2; stroke-linecap:round; stroke-linejoin:round; fill:none\">",
               m_file);
    std::fputs(m_svg.c_str(), m_file);
    std::fputs("</g>\n</svg>", m_file);
    // Emptied so that the next document holds only elements added after this one.
    m_svg.clear();
    std::fclose(m_file);
    m_file = nullptr;
}
