/*
 * Prints each layer, point, 3D face, line, arc, circle, polyline and vertex the DXF adapters read
 * as plain text on standard output, each followed by its attributes, and at the end the collected
 * SVG text. Every public function first checks whether debug output of the "pellion.dxf.entities"
 * category is on, and returns without printing when it is off, so the adapters can call them on
 * every entity.
 */
#include "dxfprint.h"

#include <cstdio>

// With QtInfoMsg as the default level, debug messages of this category are disabled until a
// logging rule enables them, so nothing is printed by default.
Q_LOGGING_CATEGORY(lcDxfEntities, "pellion.dxf.entities", QtInfoMsg)

namespace DxfPrint {

namespace {

bool asked()
{
    // Only the debug level decides; enabling info or warning messages of the category prints
    // nothing here.
    return lcDxfEntities().isDebugEnabled();
}

void printAttributes(const DL_Attributes &attributes)
{
    std::printf("  Attributes: Layer: %s, ", attributes.getLayer().c_str());
    std::printf(" Color: ");
    const int color = attributes.getColor();
    // Colours 0 and 256 are printed by name, any other index as its number.
    if (color == 0)
        std::printf("BYBLOCK");
    else if (color == 256)
        std::printf("BYLAYER");
    else
        std::printf("%d", color);
    std::printf(" Width: ");
    const int width = attributes.getWidth();
    // Widths -3, -2 and -1 are printed by name; every other value, 0 included, as a number.
    if (width == -3)
        std::printf("DEFAULT");
    else if (width == -2)
        std::printf("BYBLOCK");
    else if (width == -1)
        std::printf("BYLAYER");
    else
        std::printf("%d", width);
    const std::string type = attributes.getLinetype();
    // An empty line type name is reported as BYLAYER.
    std::printf(" Type: %s\n", type.empty() ? "BYLAYER" : type.c_str());
}

} // namespace

void attributes(const DL_Attributes &attrs)
{
    if (asked())
        printAttributes(attrs);
}

void layer(const DL_LayerData &data, const DL_Attributes &attrs)
{
    if (!asked())
        return;
    std::printf("LAYER: %s flags: %d\n", data.name.c_str(), data.flags);
    printAttributes(attrs);
}

void point(const DL_PointData &data, const DL_Attributes &attrs)
{
    if (!asked())
        return;
    std::printf("POINT    (%6.3f, %6.3f, %6.3f)\n", data.x, data.y, data.z);
    printAttributes(attrs);
}

void face3d(const DL_3dFaceData &data, const DL_Attributes &attrs)
{
    if (!asked())
        return;
    std::printf("3DFACE\n");
    // All four corners are printed, numbered 0 to 3.
    for (int i = 0; i < 4; ++i)
        std::printf("   corner %d: %6.3f %6.3f %6.3f\n", i, data.x[i], data.y[i], data.z[i]);
    printAttributes(attrs);
}

void line(const DL_LineData &data, const DL_Attributes &attrs)
{
    if (!asked())
        return;
    std::printf("LINE     (%6.3f, %6.3f, %6.3f) (%6.3f, %6.3f, %6.3f)\n", data.x1, data.y1, data.z1, data.x2,
                data.y2, data.z2);
    printAttributes(attrs);
}

void arc(const DL_ArcData &data, const DL_Attributes &attrs)
{
    if (!asked())
        return;
    std::printf("ARC      (%6.3f, %6.3f, %6.3f) %6.3f, %6.3f, %6.3f\n", data.cx, data.cy, data.cz,
                data.radius, data.angle1, data.angle2);
    printAttributes(attrs);
}

void circle(const DL_CircleData &data, const DL_Attributes &attrs)
{
    if (!asked())
        return;
    std::printf("CIRCLE   (%6.3f, %6.3f, %6.3f) %6.3f\n", data.cx, data.cy, data.cz, data.radius);
    printAttributes(attrs);
}

void polyline(const DL_PolylineData &data, const DL_Attributes &attrs)
{
    if (!asked())
        return;
    std::printf("POLYLINE \n");
    std::printf("flags: %d\n", data.flags);
    printAttributes(attrs);
}

void vertex(const DL_VertexData &data, const DL_Attributes &attrs)
{
    if (!asked())
        return;
    std::printf("VERTEX   (%6.3f, %6.3f, %6.3f) %6.3f\n", data.x, data.y, data.z, data.bulge);
    printAttributes(attrs);
}

void collected(const std::string &svg)
{
    // No newline is added after the text, so the next output continues on its last line unless the
    // SVG ends with one.
    if (asked())
        std::printf("All svg:\n %s", svg.c_str());
}

} // namespace DxfPrint
