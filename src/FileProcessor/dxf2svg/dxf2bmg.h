#pragma once

#include "test_creationclass.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

// Draws the lines, circles, arcs and polylines of a DXF drawing in black on white, one pixel
// per drawing unit with a margin of a tenth of the extent, into "saveDXF.bmp" in the working
// directory. A drawing that is unreadable, holds nothing to draw or would need a picture larger
// than maxSide x maxSide or maxPixels pixels writes no file at all.
class Dxf2Bmg
{
public:
    static constexpr int maxSide = 8192;
    static constexpr long long maxPixels = 1LL << 24;

    Dxf2Bmg();

    void setFile(std::string path);
    void getimgdxfborder(Test_CreationClass *creation);
    void drawdxfimg(cv::Mat *image, Test_CreationClass *creation);
    cv::Point setWorldCoordinate(int rows, std::vector<BlockObj>::iterator block, CvPoint2D32f point);
    void getWorldCoordinateborder(std::vector<BlockObj>::iterator block, CvPoint2D32f point);

private:
    bool rasterise(const std::string &path, Test_CreationClass *creation);

    int m_scale = 1;
    int m_xOffset = 0;
    int m_yOffset = 0;
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
};
