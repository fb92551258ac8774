#pragma once

#include "dxffilter.h"
#include "test_creationclass.h"

#include "Common/picturelimits.h"

#include <QSizeF>
#include <QString>

#include <opencv2/core.hpp>

#include <map>
#include <string>
#include <vector>

// Draws the lines, circles, arcs and polylines (their bulges as arcs) of a DXF drawing in black on
// white at its own size, one pixel per scene unit (0.1 mm, the drawing unit from "$INSUNITS",
// millimetres when it has none), with a margin of a tenth of the extent on every side, into
// "saveDXF.bmp" in the working directory. The picture is at most maxSide on a side: the margin
// narrows to what is left of it, and a drawing larger than that is drawn smaller, to fit it. A
// drawing that is unreadable or holds nothing to draw writes no file.
class Dxf2Bmg
{
public:
    static constexpr int maxSide = PictureLimits::kCanvasUnits;
    static constexpr long long maxPixels = PictureLimits::kMaxPixels;

    // Why a drawing wrote no picture.
    enum class Refusal { None, Unopened, NothingToDraw, TooLarge, Failed };

    Dxf2Bmg();

    void setFile(std::string path);
    void getimgdxfborder(Test_CreationClass *creation);
    void drawdxfimg(cv::Mat *image, Test_CreationClass *creation);
    cv::Point setWorldCoordinate(int rows, std::vector<BlockObj>::iterator block, CvPoint2D32f point);
    void getWorldCoordinateborder(std::vector<BlockObj>::iterator block, CvPoint2D32f point);

    // Why the last drawing wrote no picture, for the log; empty when it wrote one.
    QString refusal() const { return m_refusal; }
    Refusal refusalKind() const { return m_refusalKind; }
    // The last drawing's own size in millimetres when it is larger than maxSide scene units and
    // was drawn smaller; not valid when it was drawn at its own size.
    QSizeF scaledFrom() const { return m_scaledFrom; }
    // The entities of the last drawing that were not drawn, by kind ("ELLIPSE", "TEXT", ...;
    // "INSERT" for inserts of a missing block), counted where they would have been drawn.
    const std::map<std::string, int> &notDrawn() const { return m_notDrawn; }
    // Pixels per drawing unit of the last drawing.
    double scale() const { return m_scale; }

private:
    bool rasterise(const std::string &path, Test_CreationClass *creation);
    // The reason on the standard error stream and in the log.
    void refuse(Refusal kind, const QString &reason);
    void widen(double x, double y);
    void tally(Test_CreationClass *creation, const DxfFilter::NotDrawn &filtered);

    double m_scale = 1;
    int m_xOffset = 0;
    int m_yOffset = 0;
    double m_minX = 0;
    double m_maxX = 0;
    double m_minY = 0;
    double m_maxY = 0;
    QString m_refusal;
    Refusal m_refusalKind = Refusal::None;
    QSizeF m_scaledFrom;
    std::map<std::string, int> m_notDrawn;
};
