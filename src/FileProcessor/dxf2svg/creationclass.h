#pragma once

#include <dl_creationadapter.h>

#include <cstdio>
#include <string>

double deg2rad(double degrees);

// Writes the lines, arcs and circles of a DXF drawing as SVG elements; polylines, vertices,
// layers, points and 3D faces are only printed (see DxfPrint).
class CreationClass : public DL_CreationAdapter
{
public:
    CreationClass();
    ~CreationClass() override;
    CreationClass(const CreationClass &) = delete;
    CreationClass &operator=(const CreationClass &) = delete;

    void addLayer(const DL_LayerData &data) override;
    void addPoint(const DL_PointData &data) override;
    void addLine(const DL_LineData &data) override;
    void addArc(const DL_ArcData &data) override;
    void addCircle(const DL_CircleData &data) override;
    void addPolyline(const DL_PolylineData &data) override;
    void addVertex(const DL_VertexData &data) override;
    void add3dFace(const DL_3dFaceData &data) override;

    void printAttributes();
    // Writes the collected elements as an SVG document to path and starts a new collection.
    void setFile(std::string path);

private:
    std::FILE *m_file = nullptr;
    std::string m_svg;
};
