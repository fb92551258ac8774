#pragma once

#include "test_creationclass.h"

#include "Common/picturelimits.h"

#include <QString>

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
    static constexpr long long maxPixels = PictureLimits::kMaxPixels;

    Dxf2Bmg();

    void setFile(std::string path);
    void getimgdxfborder(Test_CreationClass *creation);
    void drawdxfimg(cv::Mat *image, Test_CreationClass *creation);
    cv::Point setWorldCoordinate(int rows, std::vector<BlockObj>::iterator block, CvPoint2D32f point);
    void getWorldCoordinateborder(std::vector<BlockObj>::iterator block, CvPoint2D32f point);

    // Why the last drawing wrote no picture; empty when it wrote one.
    QString refusal() const { return m_refusal; }

private:
    bool rasterise(const std::string &path, Test_CreationClass *creation);
    // The reason on the standard error stream and in the log.
    void refuse(const QString &reason);

    int m_scale = 1;
    int m_xOffset = 0;
    int m_yOffset = 0;
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    QString m_refusal;
};
