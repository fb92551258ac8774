#pragma once

#include <dl_attributes.h>
#include <dl_entities.h>

#include <QLoggingCategory>

#include <string>

// What the DXF adapters read, entity by entity: off unless asked for
// ("pellion.dxf.entities.debug=true"), and then printed as plain text on standard output.
Q_DECLARE_LOGGING_CATEGORY(lcDxfEntities)

// The plain-text report that the DXF adapters print as they read.
namespace DxfPrint {

void attributes(const DL_Attributes &attributes);
void layer(const DL_LayerData &data, const DL_Attributes &attributes);
void point(const DL_PointData &data, const DL_Attributes &attributes);
void face3d(const DL_3dFaceData &data, const DL_Attributes &attributes);
void line(const DL_LineData &data, const DL_Attributes &attributes);
void arc(const DL_ArcData &data, const DL_Attributes &attributes);
void circle(const DL_CircleData &data, const DL_Attributes &attributes);
void polyline(const DL_PolylineData &data, const DL_Attributes &attributes);
void vertex(const DL_VertexData &data, const DL_Attributes &attributes);
// The SVG text collected from a drawing.
void collected(const std::string &svg);

} // namespace DxfPrint
