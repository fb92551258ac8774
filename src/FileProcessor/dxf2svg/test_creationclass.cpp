#include "test_creationclass.h"

#include "dxfprint.h"

#include <cfloat>
#include <cmath>

namespace {

BlockObj entitiesBlock()
{
    BlockObj block;
    block.name = "entities";
    return block;
}

bool isFinite(double v)
{
    return std::isfinite(v);
}

// A coordinate that a float can hold.
bool isCoordinate(double v)
{
    return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX);
}

CvPoint2D32f point(double x, double y)
{
    return cvPoint2D32f(x, y);
}

} // namespace

Test_CreationClass::Test_CreationClass()
{
    blocks.push_back(entitiesBlock());
}

void Test_CreationClass::addLayer(const DL_LayerData &data)
{
    DxfPrint::layer(data, attributes);
}

void Test_CreationClass::addBlock(const DL_BlockData &data)
{
    blocks.back().name = data.name;
    blocks.back().visible = false;
}

void Test_CreationClass::endBlock()
{
    blocks.push_back(entitiesBlock());
}

void Test_CreationClass::addPoint(const DL_PointData &data)
{
    DxfPrint::point(data, attributes);
}

void Test_CreationClass::addLine(const DL_LineData &data)
{
    if (!isCoordinate(data.x1) || !isCoordinate(data.y1) || !isCoordinate(data.x2) || !isCoordinate(data.y2))
        return;
    blocks.back().lines.push_back({point(data.x1, data.y1), point(data.x2, data.y2)});
}

void Test_CreationClass::addArc(const DL_ArcData &data)
{
    if (!isCoordinate(data.cx) || !isCoordinate(data.cy) || !isFinite(data.radius) ||
        !isFinite(data.angle1) || !isFinite(data.angle2))
        return;
    blocks.back().arcs.push_back({point(data.cx, data.cy), data.radius, data.angle1, data.angle2});
}

void Test_CreationClass::addCircle(const DL_CircleData &data)
{
    if (!isCoordinate(data.cx) || !isCoordinate(data.cy) || !isFinite(data.radius))
        return;
    blocks.back().circles.push_back({point(data.cx, data.cy), data.radius});
}

void Test_CreationClass::addPolyline(const DL_PolylineData &data)
{
    DXFPolylineEntities polyline;
    polyline.closed = data.flags != 0;
    blocks.back().polylines.push_back(polyline);
}

void Test_CreationClass::addVertex(const DL_VertexData &data)
{
    if (blocks.back().polylines.empty() || !isCoordinate(data.x) || !isCoordinate(data.y))
        return;
    blocks.back().polylines.back().vertices.push_back(point(data.x, data.y));
}

void Test_CreationClass::addInsert(const DL_InsertData &data)
{
    if (!isFinite(data.ipx) || !isFinite(data.ipy) || !isFinite(data.ipz) || !isFinite(data.sx) ||
        !isFinite(data.sy) || !isFinite(data.sz))
        return;
    for (BlockObj &block : blocks)
        if (block.name == data.name) {
            block.insertX = data.ipx;
            block.insertY = data.ipy;
            block.insertZ = data.ipz;
            block.scaleX = data.sx;
            block.scaleY = data.sy;
            block.scaleZ = data.sz;
            block.visible = true;
            return;
        }
}

void Test_CreationClass::add3dFace(const DL_3dFaceData &data)
{
    DxfPrint::face3d(data, attributes);
}

void Test_CreationClass::printAttributes()
{
    DxfPrint::attributes(attributes);
}
