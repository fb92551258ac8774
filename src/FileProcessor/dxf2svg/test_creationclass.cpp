/*
 * Collects DXF entities as the reader calls this adapter, always into the last element of blocks.
 * That last element starts as a visible "entities" block; addBlock turns it into a hidden
 * definition, and endBlock appends a fresh one. An insert in model space makes the named block
 * visible at once. An insert inside a definition waits in m_nested until resolveInserts, called
 * once reading is done, finds its owner visible. Coordinates are checked against the float range
 * before they are narrowed.
 */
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
    // point() narrows to float, so a finite double beyond FLT_MAX would not fit and is refused
    // here.
    return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX);
}

CvPoint2D32f point(double x, double y)
{
    return cvPoint2D32f(x, y);
}

} // namespace

Test_CreationClass::Test_CreationClass()
{
    // blocks.back() must exist before the first add call reaches it.
    blocks.push_back(entitiesBlock());
}

void Test_CreationClass::addLayer(const DL_LayerData &data)
{
    DxfPrint::layer(data, attributes);
}

void Test_CreationClass::addBlock(const DL_BlockData &data)
{
    // The current "entities" block becomes the definition, and stays hidden until an insert names
    // it.
    blocks.back().name = data.name;
    blocks.back().visible = false;
    m_inBlock = true;
}

void Test_CreationClass::endBlock()
{
    // Entities after the definition, whether of the next block or of model space, land in this new
    // block.
    blocks.push_back(entitiesBlock());
    m_inBlock = false;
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
    if (!isCoordinate(data.cx) || !isCoordinate(data.cy) || !isCoordinate(data.radius) ||
        !isFinite(data.angle1) || !isFinite(data.angle2))
        return;
    blocks.back().arcs.push_back({point(data.cx, data.cy), data.radius, data.angle1, data.angle2});
}

void Test_CreationClass::addCircle(const DL_CircleData &data)
{
    if (!isCoordinate(data.cx) || !isCoordinate(data.cy) || !isCoordinate(data.radius))
        return;
    blocks.back().circles.push_back({point(data.cx, data.cy), data.radius});
}

void Test_CreationClass::addPolyline(const DL_PolylineData &data)
{
    DXFPolylineEntities polyline;
    // Any nonzero flags value marks it closed; the vertices that follow go to this last polyline
    // through addVertex.
    polyline.closed = data.flags != 0;
    blocks.back().polylines.push_back(polyline);
}

void Test_CreationClass::addVertex(const DL_VertexData &data)
{
    // A vertex with no polyline before it is dropped. vertices and bulges are pushed together, so
    // they keep the same length. A bulge that is not finite becomes 0, a straight segment.
    if (blocks.back().polylines.empty() || !isCoordinate(data.x) || !isCoordinate(data.y))
        return;
    DXFPolylineEntities &polyline = blocks.back().polylines.back();
    polyline.vertices.push_back(point(data.x, data.y));
    polyline.bulges.push_back(isFinite(data.bulge) ? data.bulge : 0);
}

void Test_CreationClass::addInsert(const DL_InsertData &data)
{
    // The owner recorded is blocks.size() - 1, the definition being collected now. A model-space
    // insert naming no block is counted as missing at once.
    if (!isFinite(data.ipx) || !isFinite(data.ipy) || !isFinite(data.ipz) || !isFinite(data.sx) ||
        !isFinite(data.sy) || !isFinite(data.sz))
        return;
    // An insert inside a block definition counts only once that block is drawn.
    if (m_inBlock)
        m_nested.push_back({blocks.size() - 1, data});
    else if (!insert(data))
        ++m_missing;
}

void Test_CreationClass::resolveInserts()
{
    // Resolving one insert can make another block visible, whose own nested inserts are only
    // resolved on a later pass. For example, with A inserting B and B inserting C, C becomes
    // visible after B does. Inserts whose owner never becomes visible stay in m_nested and are not
    // counted.
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto nested = m_nested.begin(); nested != m_nested.end();) {
            if (!blocks[nested->owner].visible) {
                ++nested;
                continue;
            }
            if (!insert(nested->data))
                ++m_missing;
            nested = m_nested.erase(nested);
            changed = true;
        }
    }
}

void Test_CreationClass::setVariableInt(const std::string &key, int value, int)
{
    // Every other integer header variable is ignored.
    if (key == "$INSUNITS")
        m_units = value;
}

double Test_CreationClass::millimetresPerUnit() const
{
    // "$INSUNITS" 1 to 24; 0 (unitless) and anything else read as millimetres.
    static const double perUnit[] = {1,
                                     25.4,
                                     304.8,
                                     1609344,
                                     1,
                                     10,
                                     1000,
                                     1e6,
                                     25.4e-6,
                                     0.0254,
                                     914.4,
                                     1e-7,
                                     1e-6,
                                     1e-3,
                                     100,
                                     1e4,
                                     1e5,
                                     1e12,
                                     1.495978707e14,
                                     9.4607304725808e18,
                                     3.0856775814913673e19,
                                     304.8006096,
                                     25.4000508,
                                     914.4018288,
                                     1609347.2187};
    // Indices outside 0 to 24, such as -1 or 25, fall back to 1, millimetres.
    if (m_units < 0 || m_units >= int(sizeof perUnit / sizeof perUnit[0]))
        return 1;
    return perUnit[m_units];
}

// Only the first block with a matching name is updated. A later insert of the same block
// overwrites its placement and scale, so only the last one is kept.
bool Test_CreationClass::insert(const DL_InsertData &data)
{
    for (BlockObj &block : blocks)
        if (block.name == data.name) {
            block.insertX = data.ipx;
            block.insertY = data.ipy;
            block.insertZ = data.ipz;
            block.scaleX = data.sx;
            block.scaleY = data.sy;
            block.scaleZ = data.sz;
            block.visible = true;
            return true;
        }
    return false;
}

// 3D faces, like points and layers, are only printed and never collected.
void Test_CreationClass::add3dFace(const DL_3dFaceData &data)
{
    DxfPrint::face3d(data, attributes);
}

void Test_CreationClass::printAttributes()
{
    DxfPrint::attributes(attributes);
}
