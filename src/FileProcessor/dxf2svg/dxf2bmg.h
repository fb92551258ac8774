#pragma once

#include "test_creationclass.h"

#include "Common/picturelimits.h"

#include <QSizeF>
#include <QString>

#include <opencv2/core.hpp>

#include <string>
#include <vector>

// Draws the lines, circles, arcs and polylines of a DXF drawing in black on white at its own size,
// one pixel per scene unit (0.1 mm, the drawing unit from "$INSUNITS", millimetres when it has
// none), with a margin of a tenth of the extent, into "saveDXF.bmp" in the working directory. A
// drawing that would need a picture larger than maxSide x maxSide or maxPixels pixels is drawn
// smaller, to fit them. A drawing that is unreadable or holds nothing to draw writes no file.
class Dxf2Bmg
{
public:
    static constexpr int maxSide = PictureLimits::kCanvasUnits;
    static constexpr long long maxPixels = PictureLimits::kMaxPixels;

    Dxf2Bmg();

    void setFile(std::string path);
    void getimgdxfborder(Test_CreationClass *creation);
    void drawdxfimg(cv::Mat *image, Test_CreationClass *creation);
    cv::Point setWorldCoordinate(int rows, std::vector<BlockObj>::iterator block, CvPoint2D32f point);
    void getWorldCoordinateborder(std::vector<BlockObj>::iterator block, CvPoint2D32f point);

    // Why the last drawing wrote no picture; empty when it wrote one.
    QString refusal() const { return m_refusal; }
    // The last drawing's own size in millimetres when it was drawn smaller to fit the limits;
    // not valid when it was drawn at its own size.
    QSizeF scaledFrom() const { return m_scaledFrom; }
    // Pixels per drawing unit of the last drawing.
    double scale() const { return m_scale; }

private:
    bool rasterise(const std::string &path, Test_CreationClass *creation);
    // The reason on the standard error stream and in the log.
    void refuse(const QString &reason);
    void widen(double x, double y);

    double m_scale = 1;
    int m_xOffset = 0;
    int m_yOffset = 0;
    double m_minX = 0;
    double m_maxX = 0;
    double m_minY = 0;
    double m_maxY = 0;
    QString m_refusal;
    QSizeF m_scaledFrom;
};
