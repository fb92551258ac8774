#include "dxfprint.h"

#include <cstdio>

namespace DxfPrint {

void attributes(const DL_Attributes &attributes)
{
    std::printf("  Attributes: Layer: %s, ", attributes.getLayer().c_str());
    std::printf(" Color: ");
    const int color = attributes.getColor();
    if (color == 0)
        std::printf("BYBLOCK");
    else if (color == 256)
        std::printf("BYLAYER");
    else
        std::printf("%d", color);
    std::printf(" Width: ");
    const int width = attributes.getWidth();
    if (width == -3)
        std::printf("DEFAULT");
    else if (width == -2)
        std::printf("BYBLOCK");
    else if (width == -1)
        std::printf("BYLAYER");
    else
        std::printf("%d", width);
    const std::string type = attributes.getLinetype();
    std::printf(" Type: %s\n", type.empty() ? "BYLAYER" : type.c_str());
}

void layer(const DL_LayerData &data, const DL_Attributes &attrs)
{
    std::printf("LAYER: %s flags: %d\n", data.name.c_str(), data.flags);
    attributes(attrs);
}

void point(const DL_PointData &data, const DL_Attributes &attrs)
{
    std::printf("POINT    (%6.3f, %6.3f, %6.3f)\n", data.x, data.y, data.z);
    attributes(attrs);
}

void face3d(const DL_3dFaceData &data, const DL_Attributes &attrs)
{
    std::printf("3DFACE\n");
    for (int i = 0; i < 4; ++i)
        std::printf("   corner %d: %6.3f %6.3f %6.3f\n", i, data.x[i], data.y[i], data.z[i]);
    attributes(attrs);
}

} // namespace DxfPrint
