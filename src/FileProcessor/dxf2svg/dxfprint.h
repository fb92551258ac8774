#pragma once

#include <dl_attributes.h>
#include <dl_entities.h>

// The plain-text report that the DXF adapters print to standard output as they read.
namespace DxfPrint {

void attributes(const DL_Attributes &attributes);
void layer(const DL_LayerData &data, const DL_Attributes &attributes);
void point(const DL_PointData &data, const DL_Attributes &attributes);
void face3d(const DL_3dFaceData &data, const DL_Attributes &attributes);

} // namespace DxfPrint
