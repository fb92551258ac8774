#pragma once

#include <QImage>
#include <QList>
#include <QPolygonF>

#include <thread>

struct potrace_bitmap_s;
struct potrace_path_s;
struct potrace_state_s;

// Traces the foreground of a picture with potrace and samples the curves into polygons with holes.
// Coordinates are picture pixels, y growing downward.
class QxPotrace
{
public:
    struct Polygon {
        QPolygonF boundary;
        QList<QPolygonF> holes;
    };

    QxPotrace();
    // Waits until what the last trace left is freed.
    ~QxPotrace();
    QxPotrace(const QxPotrace &) = delete;
    QxPotrace &operator=(const QxPotrace &) = delete;

    // True when potrace succeeded; then the polygons are those of this image. A failed trace
    // leaves no polygons, so nothing of an earlier picture can be taken for this one.
    bool trace(const QImage &image);
    QList<Polygon> polygons() const { return m_polygons; }

    void setAlphaMax(double alphaMax) { m_alphaMax = alphaMax; }
    void setTurdSize(int turdSize) { m_turdSize = turdSize; }
    void setCurveTolerance(double tolerance) { m_curveTolerance = tolerance; }
    void setThreshold(int threshold) { m_threshold = threshold; }
    void setBezierPrecision(int precision) { m_bezierPrecision = precision; }

    // The steps of a trace. A pixel is foreground when its alpha is above the threshold in a
    // picture with an alpha channel, and when its blue component is at most the threshold in
    // one without. Returns null when the memory cannot be had; free with freeBitmap.
    static potrace_bitmap_s *bitmapFromImage(const QImage &image, int threshold);
    static void freeBitmap(potrace_bitmap_s *bitmap);
    // The polygons of the outer paths in their order; many are made side by side.
    static QList<Polygon> tracedPolygonsFromPath(potrace_path_s *paths, int precision);
    static Polygon tracedPolygonFromPath(potrace_path_s *path, int precision);
    static QList<QPolygonF> holesFromPath(potrace_path_s *path, int precision);
    static QPolygonF polygonFromPath(potrace_path_s *path, int precision);

private:
    void freeAside(potrace_state_s *state, QList<Polygon> old);

    double m_alphaMax = 1.0;
    int m_turdSize = 2;
    double m_curveTolerance = 0.2;
    int m_threshold = 128;
    int m_bezierPrecision = 4;
    QList<Polygon> m_polygons;
    // Frees potrace's paths and the polygons before, which take a while for a big picture.
    std::thread m_freeing;
};
