/*
 * Turns a picture into polygons with holes through potrace. trace thresholds the image into a
 * one-bit bitmap and traces it with the configured parameters. It then flattens each outer path
 * into a polygon and that path's negative children into its holes, sampling every Bezier segment
 * at precision points. With many outer paths, the flattening is split across threads in
 * interleaved runs. The previous polygon list and the potrace state are freed on a separate
 * thread, which the next trace or the destructor joins.
 */
#include "qxpotrace.h"

#include "Common/image32.h"
#include "Common/sidebyside.h"

#include <potracelib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace {

// Bits per potrace word, for example 64 for an 8-byte word.
constexpr int wordBits = int(sizeof(potrace_word)) * 8;
// From so many outer paths on their polygons are made side by side, in runs of so many.
constexpr size_t kSideBySideFrom = 2048;
constexpr size_t kRun = 64;

QPointF point(const potrace_dpoint_t &p)
{
    return QPointF(p.x, p.y);
}

// Written as (1 - t) p + t q, so that t = 1 gives q exactly.
QPointF lerp(const QPointF &p, const QPointF &q, double t)
{
    return (1.0 - t) * p + t * q;
}

QPointF bezier(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3, double t)
{
    const QPointF a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
    return lerp(lerp(a, b, t), lerp(b, c, t), t);
}

} // namespace

QxPotrace::QxPotrace() = default;

QxPotrace::~QxPotrace()
{
    // Joined so that the freeing thread never outlives the object.
    if (m_freeing.joinable())
        m_freeing.join();
}

void QxPotrace::freeAside(potrace_state_s *state, QList<Polygon> old)
{
    try {
        m_freeing = std::thread([state, old = std::move(old)]() mutable {
            potrace_state_free(state);
            old = QList<Polygon>();
        });
    } catch (const std::system_error &) {
        // No thread could start: the state is freed on this thread instead.
        potrace_state_free(state);
    }
}

bool QxPotrace::trace(const QImage &image)
{
    // Joined first: assigning a new thread to a still-joinable std::thread would terminate the
    // program.
    if (m_freeing.joinable())
        m_freeing.join();
    // A null picture gives no polygons and counts as success.
    if (image.isNull()) {
        m_polygons.clear();
        return true;
    }
    potrace_bitmap_t *bitmap = bitmapFromImage(image, m_threshold);
    potrace_param_t *param = bitmap ? potrace_param_default() : nullptr;
    potrace_state_t *state = nullptr;
    if (param) {
        param->turdsize = m_turdSize;
        param->alphamax = m_alphaMax;
        param->opttolerance = m_curveTolerance;
        state = potrace_trace(param, bitmap);
    }
    freeBitmap(bitmap);
    potrace_param_free(param);

    // A failed trace clears the previous result and reports false.
    if (!state || state->status != POTRACE_STATUS_OK) {
        if (state)
            potrace_state_free(state);
        m_polygons.clear();
        return false;
    }
    QList<Polygon> old = tracedPolygonsFromPath(state->plist, m_bezierPrecision);
    // After the swap, m_polygons holds the new result and old holds the previous list, which is
    // then freed aside.
    m_polygons.swap(old);
    freeAside(state, std::move(old));
    return true;
}

potrace_bitmap_s *QxPotrace::bitmapFromImage(const QImage &image, int threshold)
{
    const QImage pixels = Image32::toArgbWords(image);
    const bool byAlpha = pixels.hasAlphaChannel();
    const int w = pixels.width();
    const int h = pixels.height();
    // Words per bitmap row, rounded up: a width of 100 with 64-bit words gives 2.
    const int dy = (w + wordBits - 1) / wordBits;

    auto *bitmap = static_cast<potrace_bitmap_t *>(std::calloc(1, sizeof(potrace_bitmap_t)));
    if (!bitmap)
        return nullptr;
    bitmap->w = w;
    bitmap->h = h;
    bitmap->dy = dy;
    const size_t words = size_t(dy) * size_t(h);
    // At least one word is allocated, so an empty picture still gets a buffer.
    bitmap->map = static_cast<potrace_word *>(std::calloc(words ? words : 1, sizeof(potrace_word)));
    if (!bitmap->map) {
        std::free(bitmap);
        return nullptr;
    }
    const potrace_word highBit = potrace_word(1) << (wordBits - 1);
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        potrace_word *line = bitmap->map + size_t(y) * size_t(dy);
        for (int x = 0; x < w; ++x) {
            // With an alpha channel, a pixel whose alpha is above threshold is foreground.
            // Otherwise the low byte of the ARGB word (blue) at or below threshold counts as dark
            // foreground.
            const bool foreground = byAlpha ? qAlpha(row[x]) > threshold : int(row[x] & 0xff) <= threshold;
            // Bits fill from the most significant end: with 64-bit words, x = 65 sets the
            // second-highest bit of word 1.
            if (foreground)
                line[x / wordBits] |= highBit >> (x % wordBits);
        }
    }
    return bitmap;
}

void QxPotrace::freeBitmap(potrace_bitmap_s *bitmap)
{
    if (!bitmap)
        return;
    std::free(bitmap->map);
    std::free(bitmap);
}

QList<QxPotrace::Polygon> QxPotrace::tracedPolygonsFromPath(potrace_path_s *paths, int precision)
{
    std::vector<potrace_path_t *> outer;
    for (potrace_path_t *path = paths; path; path = path->next)
        if (path->sign == '+')
            outer.push_back(path);
    std::vector<Polygon> made(outer.size());
    const int threads = sideBySideParts(outer.size(), kSideBySideFrom, 8);
    // every threads-th run of polygons from the given one on
    runSideBySide(threads, [&](int first) {
        // Each thread takes every threads-th run from its own index on. With 2 threads, thread 0
        // does paths 0–63 and 128–191, and thread 1 does 64–127, so each slot of made is written
        // by exactly one thread.
        for (size_t run = size_t(first) * kRun; run < outer.size(); run += size_t(threads) * kRun)
            for (size_t k = run; k < std::min(outer.size(), run + kRun); ++k)
                made[k] = tracedPolygonFromPath(outer[k], precision);
    });
    QList<Polygon> polygons;
    polygons.reserve(int(made.size()));
    for (Polygon &polygon : made)
        polygons.append(std::move(polygon));
    return polygons;
}

QxPotrace::Polygon QxPotrace::tracedPolygonFromPath(potrace_path_s *path, int precision)
{
    return {polygonFromPath(path, precision), holesFromPath(path, precision)};
}

QList<QPolygonF> QxPotrace::holesFromPath(potrace_path_s *path, int precision)
{
    QList<QPolygonF> holes;
    for (potrace_path_t *child = path->childlist; child; child = child->sibling)
        if (child->sign == '-')
            holes.append(polygonFromPath(child, precision));
    return holes;
}

QPolygonF QxPotrace::polygonFromPath(potrace_path_s *path, int precision)
{
    const potrace_curve_t &curve = path->curve;
    const int n = curve.n;
    QPolygonF polygon;
    if (n <= 0)
        return polygon;
    for (int i = 0; i < n; ++i) {
        const potrace_dpoint_t *c = curve.c[i];
        if (curve.tag[i] == POTRACE_CORNER) {
            // A corner segment adds its vertex c[1] and its endpoint c[2].
            polygon << point(c[1]) << point(c[2]);
            continue;
        }
        // A curve segment starts where the previous one ended. For the first segment, that is the
        // endpoint of the last segment, since the curve is closed.
        const QPointF p0 = polygon.isEmpty() ? point(curve.c[n - 1][2]) : polygon.last();
        // Samples t = 1/precision up to 1, so the start point is not repeated. A precision of 0 or
        // below adds nothing.
        for (int j = 1; j <= precision; ++j)
            polygon << bezier(p0, point(c[0]), point(c[1]), point(c[2]), double(j) / precision);
    }
    // The curve closes on its start, so a last point matching the first within 1e-12 is dropped.
    if (!polygon.isEmpty() && std::abs(polygon.first().x() - polygon.last().x()) <= 1e-12 &&
        std::abs(polygon.first().y() - polygon.last().y()) <= 1e-12)
        polygon.removeLast();
    return polygon;
}
