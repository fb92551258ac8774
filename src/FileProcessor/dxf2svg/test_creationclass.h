#pragma once

#include <dl_creationadapter.h>

#include <opencv2/core/types_c.h>

#include <string>
#include <vector>

// The entities of a DXF drawing, collected block by block. Coordinates are floats (z dropped),
// lengths and angles (degrees) doubles.
struct DXFLine {
    CvPoint2D32f start;
    CvPoint2D32f end;
};

struct DXFCircle {
    CvPoint2D32f centre;
    double radius;
};

struct DXFArc {
    CvPoint2D32f centre;
    double radius;
    double startAngle;
    double endAngle;
};

// bulges[i] bends the segment that starts at vertices[i]: the tangent of a quarter of its arc's
// angle, counter-clockwise when positive, 0 for a straight segment.
struct DXFPolylineEntities {
    std::vector<CvPoint2D32f> vertices;
    bool closed = false;
    std::vector<double> bulges;
};

struct BlockObj {
    std::string name;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double scaleZ = 1.0;
    double insertX = 0.0;
    double insertY = 0.0;
    double insertZ = 0.0;
    std::vector<DXFLine> lines;
    std::vector<DXFCircle> circles;
    std::vector<DXFPolylineEntities> polylines;
    std::vector<DXFArc> arcs;
    bool visible = true;
};

// Collects lines, circles, arcs and polylines into blocks: the entities outside block definitions
// go to visible "entities" blocks, each block definition to a hidden block of its own that an
// insert of the model space makes visible, or an insert inside a block that is itself drawn
// (resolveInserts, once the drawing is read). Entities with coordinates that are not finite floats
// are dropped. The drawing unit ("$INSUNITS") is kept.
class Test_CreationClass : public DL_CreationAdapter
{
public:
    Test_CreationClass();

    void addLayer(const DL_LayerData &data) override;
    void addBlock(const DL_BlockData &data) override;
    void endBlock() override;
    void addPoint(const DL_PointData &data) override;
    void addLine(const DL_LineData &data) override;
    void addArc(const DL_ArcData &data) override;
    void addCircle(const DL_CircleData &data) override;
    void addPolyline(const DL_PolylineData &data) override;
    void addVertex(const DL_VertexData &data) override;
    void addInsert(const DL_InsertData &data) override;
    void add3dFace(const DL_3dFaceData &data) override;
    void setVariableInt(const std::string &key, int value, int code) override;

    // Makes visible the blocks that a drawn block inserts, until none is left.
    void resolveInserts();
    // Inserts that are drawn (of the model space or of a drawn block) but name no block.
    int missingInserts() const { return m_missing; }
    // Millimetres per drawing unit: "$INSUNITS", unitless or missing as millimetres.
    double millimetresPerUnit() const;

    void printAttributes();

    std::vector<BlockObj> blocks;

private:
    struct NestedInsert {
        size_t owner; // the block whose definition holds the insert
        DL_InsertData data;
    };
    bool insert(const DL_InsertData &data);

    bool m_inBlock = false;
    std::vector<NestedInsert> m_nested;
    int m_units = 0;
    int m_missing = 0;
};
