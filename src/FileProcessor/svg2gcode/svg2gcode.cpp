#include "svg2gcode.h"

#include "pathordering.h"
#include "planegeometry.h"
#include "svggeometry.h"
#include "trialpool.h"

#include "Common/bytewriter.h"
#include "Common/gnum.h"
#include "Common/piecefile.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

namespace svg2gcode {

namespace {

constexpr int kLaserTextMax = 39;
constexpr int kHeaderTextMax = 59;
constexpr int kReorderPasses = 30;
// A curve's written coordinates are rounded to within this (mm at the size it is cut at, on
// each axis), straight paths to one decimal of the frame as ever.
constexpr double kCurveRoundingMm = 0.005;
// The flattening is taken again when the drawing turns out this much smaller than its points'
// bounds, against which the tolerance was first measured.
constexpr double kExtentSlack = 1.05;

// One cubic segment of a path (with doBez 0 only x1, y1 are used).
struct Record {
    float x1, y1, x2, y2, x3, y3, x4, y4;
    int path;
    char closed;
};

char pheader[kHeaderTextMax + 1] = "";
char pon[kLaserTextMax + 1] = "";
int g_width = 100;
float feed = 500;
float feed_travel = 2000;
int bLine = 1;
// The tracer's outlines, which carry no paint, or a drawing's painted ones.
SvgOutlines outlines = SvgOutlines::Painted;
// The longer side of the item the path G-code is placed at (mm); 0: the drawing's own size.
double cutSide = 0;

// The tables and figures of one conversion. The routines share one of them, so one conversion
// runs at a time: svgToGcode holds runLock throughout.
struct Run {
    int doBez = 1;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    int shapeCount = 0, pathCount = 0, pointsCount = 0;
    std::vector<float> bezPoints; // x, y pairs of the segment being flattened
    int bezCount = 0;
    std::vector<Record> records;
    std::vector<int> firstRecord;  // per path: its first record, or -1
    std::vector<float> pathStarts; // per path: x, y of its first point
    std::vector<int> order;
    // The texts and figures the paths are written with, as they were when the conversion began.
    char laserText[kLaserTextMax + 1] = "";
    float feed = 0, travelFeed = 0;
    bool closeLines = false;
    float scale = 0;
    // How curves are flattened (in the drawing's units) and how many decimals their paths are
    // written with.
    PlaneGeometry::Flattening flattening;
    int curveDecimals = 1;
    // The frame's corner: the top-left of what is written, so that a control point beyond a
    // curve leaves no empty band at the frame's edge.
    float originX = 0, originY = 0;
    QString refusal; // why the last conversion wrote no file
};
// Helpers left behind by a conversion may still read these while the process ends, so they are
// never destroyed.
Run &run = *new Run;
PathOrdering &ordering = *new PathOrdering;
std::mutex runLock;

int optionPos = 1; // position inside the current option cluster

void copyBounded(char *to, const char *from, int max)
{
    std::strncpy(to, from ? from : "", size_t(max));
    to[max] = '\0';
}

QByteArray fixed6(double v)
{
    return QByteArray::number(v, 'f', 6);
}

// Text of the file goes to a ByteWriter: the file's, or for a stretch of paths one of its own
// that holds the text until the stretch's turn comes.
void appendText(ByteWriter &out, const char *text)
{
    out.append(text, std::strlen(text));
}

// "G0 X%.1f Y%.1f Z%.1f" or "G1 ..." with Z always 1.0, then the line end given; the coordinates
// with more decimals where given.
void appendMove(ByteWriter &out, const char *head, float x, float y, const char *end, int decimals = 1)
{
    char line[2 * GNum::F1_MAX + 32];
    char *p = line;
    auto put = [&p](const char *text) {
        while (*text)
            *p++ = *text++;
    };
    put(head);
    p = GNum::fixed(x, decimals, p);
    put(" Y");
    p = GNum::fixed(y, decimals, p);
    put(" Z1.0");
    put(end);
    out.append(line, size_t(p - line));
}

void appendFeed(ByteWriter &out, const char *head, float value)
{
    char line[GNum::F1_MAX + 16];
    const size_t size = std::strlen(head);
    std::memcpy(line, head, size);
    char *p = GNum::f1(value, line + size);
    *p++ = ' ';
    *p++ = '\n';
    out.append(line, size_t(p - line));
}

// Flattens one record into points (x, y pairs; its start point is not added); returns how many.
int flatten(std::vector<float> &points, const Record &rec, const PlaneGeometry::Flattening &f)
{
    const float p[8] = {rec.x1, rec.y1, rec.x2, rec.y2, rec.x3, rec.y3, rec.x4, rec.y4};
    return PlaneGeometry::flatten(p, f, points);
}

// Decimals that keep the rounding of a frame coordinate within kCurveRoundingMm, for frame units
// of mmPerFrameUnit millimetres.
int curveDecimals(double mmPerFrameUnit)
{
    int decimals = 1;
    while (decimals < 6 && std::pow(10.0, -decimals) / 2 * mmPerFrameUnit > kCurveRoundingMm)
        ++decimals;
    return decimals;
}

// The smallest and largest x and y of what writePath writes with doBez 1: the start of every
// path that has a segment and its flattened points, but the points it skips (outside the
// bounds minX, maxX, maxY). Empty (min above max) when nothing is written.
struct Written {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    // whether the largest x and y come from a curved path, written with more decimals
    bool curvedMaxX = false, curvedMaxY = false;
    bool any() const { return minX <= maxX; }
    void take(float x, float y, bool curved)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        if (x >= maxX) {
            curvedMaxX = x > maxX ? curved : curvedMaxX || curved;
            maxX = x;
        }
        if (y >= maxY) {
            curvedMaxY = y > maxY ? curved : curvedMaxY || curved;
            maxY = y;
        }
    }
};

// Whether a point that the flattening gives is written: the points outside the bounds are not.
bool isWritten(float x, float y, float minX, float maxX, float maxY)
{
    return !(x > maxX || x < minX || std::isnan(x) || y > maxY);
}

// The flattened points of one path (x, y pairs, after its start), with the count of each
// segment's; true when a segment is curved, that is it flattens into more than its chord.
bool flattenPath(const NSVGpath &path, const PlaneGeometry::Flattening &f, std::vector<float> &points,
                 std::vector<int> *counts)
{
    points.clear();
    bool curved = false;
    const float *p = path.pts.data();
    for (int j = 0; j + 3 < path.npts; j += 3) {
        const int n = PlaneGeometry::flatten(p + size_t(j) * 2, f, points);
        curved = curved || n > 1;
        if (counts)
            counts->push_back(n);
    }
    return curved;
}

Written writtenPoints(const NSVGimage *image, float minX, float maxX, float maxY,
                      const PlaneGeometry::Flattening &f)
{
    Written w;
    std::vector<float> points;
    for (const NSVGshape &shape : image->shapes)
        for (const NSVGpath &path : shape.paths) {
            if (path.npts < 4)
                continue;
            const bool curved = flattenPath(path, f, points, nullptr);
            w.take(path.pts[0], path.pts[1], curved);
            for (size_t i = 0; i < points.size() / 2; ++i) {
                const float x = points[i * 2], y = points[i * 2 + 1];
                if (isWritten(x, y, minX, maxX, maxY))
                    w.take(x, y, curved);
            }
        }
    return w;
}

// How finely a drawing's curves are flattened (in its units) for the length of the longer side
// it is cut at, or for its own size; the tolerance is measured against the bounds of its points
// first and again against the extent written when that is notably smaller.
struct CurveFrame {
    PlaneGeometry::Flattening flattening;
    Written written;
    double mmPerUnit = 0;
};

CurveFrame curveFrame(const NSVGimage *image, float minX, float minY, float maxX, float maxY, double side)
{
    CurveFrame frame;
    const double bounds = std::max(double(maxX) - minX, double(maxY) - minY);
    frame.mmPerUnit = side > 0 && bounds > 0 ? side / bounds : image->mmPerOutput();
    frame.flattening = PlaneGeometry::Flattening::at(frame.mmPerUnit);
    frame.written = writtenPoints(image, minX, maxX, maxY, frame.flattening);
    if (side > 0 && frame.written.any()) {
        const Written &w = frame.written;
        const double extent = std::max(double(w.maxX) - w.minX, double(w.maxY) - w.minY);
        if (extent > 0 && side / extent > frame.mmPerUnit * kExtentSlack) {
            frame.mmPerUnit = side / extent;
            frame.flattening = PlaneGeometry::Flattening::at(frame.mmPerUnit);
            frame.written = writtenPoints(image, minX, maxX, maxY, frame.flattening);
        }
    }
    return frame;
}

// What one stretch writer keeps from path to path.
struct Scratch {
    std::vector<float> points;
    std::vector<int> counts;
};

// The text of the path at order position k, and the notes on its skipped points for standard
// output. It only reads the tables, so paths are written side by side, and a stretch of them
// again when its helper is late.
void writePath(int k, ByteWriter &text, QByteArray &notes, Scratch &scratch)
{
    const float scale = run.scale;
    const int path = run.order[size_t(k)];
    const int first = run.firstRecord[size_t(path)];
    if (first < 0)
        return;
    int end = first;
    while (end < int(run.records.size()) && run.records[size_t(end)].path == path)
        ++end;
    std::vector<float> &points = scratch.points;
    std::vector<int> &counts = scratch.counts;
    points.clear();
    counts.clear();
    bool curved = false;
    if (run.doBez)
        for (int r = first; r < end; ++r) {
            const int n = flatten(points, run.records[size_t(r)], run.flattening);
            counts.push_back(n);
            curved = curved || n > 1;
        }
    // A straight path is written as ever; a curved one as finely as its cut needs.
    const int decimals = curved ? run.curveDecimals : 1;
    const Record &start = run.records[size_t(first)];
    const float sx = (start.x1 - run.originX) * scale;
    const float sy = (start.y1 - run.originY) * scale;
    appendMove(text, "G0 X", sx, sy, "\n", decimals);
    appendText(text, run.laserText);
    appendFeed(text, "G1 F", run.feed);
    size_t at = 0;
    for (int r = first; r < end; ++r) {
        const Record &rec = run.records[size_t(r)];
        if (!run.doBez) {
            appendMove(text, "G1 X", (rec.x1 - run.originX) * scale, (rec.y1 - run.originY) * scale, " \n");
            continue;
        }
        const int n = counts[size_t(r - first)];
        for (int i = 0; i < n; ++i, ++at) {
            const float x = points[at * 2];
            const float y = points[at * 2 + 1];
            if (x > run.maxX || x < run.minX || std::isnan(x))
                notes += "bezPoints " + fixed6(x) + " " + fixed6(run.minX) + "\n";
            else if (y > run.maxY)
                notes += "bezPoints Y " + QByteArray::number(i) + "\n";
            else
                appendMove(text, "G1 X", (x - run.originX) * scale, (y - run.originY) * scale, " \n",
                           decimals);
        }
    }
    if (start.closed || run.closeLines)
        appendMove(text, "G1 X", sx, sy, " \n", decimals);
    appendText(text, "M4 P0\n");
    appendFeed(text, "G0 F", run.travelFeed);
}

// The text of a stretch of paths and its notes for standard output.
struct Stretch {
    ByteWriter text{nullptr, 4096};
    QByteArray notes;
};

constexpr int kPathsPerStretch = 16;
constexpr int kStretchesPerBatch = 512;

Stretch *writeStretch(int first)
{
    auto *stretch = new Stretch;
    Scratch scratch;
    const int to = std::min(run.pathCount, first + kPathsPerStretch);
    for (int k = first; k < to; ++k)
        writePath(k, stretch->text, stretch->notes, scratch);
    return stretch;
}

// Stretches written side by side, a batch at a time, and put into the file in order. A helper
// that takes a stretch claims its slot and hands the text over when done; the caller takes a
// stretch that nobody claimed, and writes one again itself when its helper is late. A batch
// has slots of its own, kept until no helper is at work, so that a helper left behind by the
// batch touches nothing of a later one.
class StretchBatches
{
public:
    enum : uint64_t { kFree, kClaimed, kDone, kTaken };
    struct Slot {
        std::atomic<uint64_t> state{0}; // round << 2 | one of the above
        Stretch *stretch = nullptr;     // the helper's text, once kDone
    };
    struct Batch {
        explicit Batch(int count) : stretchSlots(new Slot[size_t(count)]) {}
        std::unique_ptr<Slot[]> stretchSlots;
        int first = 0;      // the first path of the batch
        uint32_t round = 0; // the pool's round of the batch
    };

    // Writes every path in order.
    void write(ByteWriter &text, TrialPool *pool)
    {
        for (int first = 0; first < run.pathCount; first += kStretchesPerBatch * kPathsPerStretch) {
            const int count = std::min(kStretchesPerBatch,
                                       (run.pathCount - first + kPathsPerStretch - 1) / kPathsPerStretch);
            if (!pool) {
                for (int j = 0; j < count; ++j)
                    append(text, writeStretch(first + j * kPathsPerStretch));
                continue;
            }
            auto *batch = new Batch(count);
            batch->first = first;
            batch->round = pool->nextRound();
            for (int j = 0; j < count; ++j)
                batch->stretchSlots[size_t(j)].state.store(uint64_t(batch->round) << 2 | kFree,
                                                           std::memory_order_relaxed);
            m_batches.push_back(std::unique_ptr<Batch>(batch));
            m_current.store(batch, std::memory_order_release);
            pool->start(count, &StretchBatches::helperPart, this);
            for (int j = 0; j < count; ++j)
                append(text, collect(*batch, j, pool));
            pool->end();
        }
    }

    // Frees the batches once no helper is at work.
    void release(TrialPool *pool)
    {
        if (!pool || pool->idle()) {
            m_current.store(nullptr, std::memory_order_relaxed);
            m_batches.clear();
        }
    }

private:
    static void helperPart(void *context, int part, uint32_t round)
    {
        Batch *batch = static_cast<StretchBatches *>(context)->m_current.load(std::memory_order_acquire);
        if (batch && batch->round == round)
            claimAndWrite(*batch, part);
    }

    // Writes the stretch unless it is claimed already.
    static void claimAndWrite(Batch &batch, int part)
    {
        Slot &slot = batch.stretchSlots[size_t(part)];
        const uint64_t round = uint64_t(batch.round) << 2;
        uint64_t free = round | kFree;
        if (!slot.state.compare_exchange_strong(free, round | kClaimed, std::memory_order_acquire))
            return;
        Stretch *stretch = writeStretch(batch.first + part * kPathsPerStretch);
        slot.stretch = stretch;
        uint64_t claimed = round | kClaimed;
        if (!slot.state.compare_exchange_strong(claimed, round | kDone, std::memory_order_release))
            delete stretch; // the caller wrote it meanwhile
    }

    static Stretch *collect(Batch &batch, int part, TrialPool *pool)
    {
        Slot &slot = batch.stretchSlots[size_t(part)];
        const uint64_t round = uint64_t(batch.round) << 2;
        for (;;) {
            uint64_t state = slot.state.load(std::memory_order_acquire);
            if (state == (round | kDone))
                return slot.stretch;
            if (state == (round | kFree)) {
                if (slot.state.compare_exchange_strong(state, round | kTaken, std::memory_order_acquire))
                    return writeStretch(batch.first + part * kPathsPerStretch);
                continue;
            }
            // its helper is at it: help with one that nobody took yet, or else write it here too
            const int next = pool->take(batch.round);
            if (next >= 0) {
                claimAndWrite(batch, next);
                continue;
            }
            Stretch *mine = writeStretch(batch.first + part * kPathsPerStretch);
            if (slot.state.compare_exchange_strong(state, round | kTaken, std::memory_order_acquire))
                return mine;
            delete mine;
        }
    }

    static void append(ByteWriter &text, Stretch *stretch)
    {
        text.append(stretch->text);
        std::fputs(stretch->notes.constData(), stdout);
        delete stretch;
    }

    std::atomic<Batch *> m_current{nullptr};
    std::vector<std::unique_ptr<Batch>> m_batches;
};
// Never destroyed, as the tables.
StretchBatches &stretchBatches = *new StretchBatches;

// The pool, once no helper left behind by the last conversion still reads the tables.
TrialPool *settledPool()
{
    TrialPool *pool = TrialPool::instance();
    if (pool)
        pool->settle();
    return pool;
}

void releaseTables()
{
    run.records.clear();
    run.records.shrink_to_fit();
    run.firstRecord.clear();
    run.pathStarts.clear();
    run.order.clear();
    run.bezPoints.clear();
    run.bezPoints.shrink_to_fit();
    ordering.release();
}

} // namespace

QString lastRefusal()
{
    return run.refusal;
}

void setPrintLaster(const char *text)
{
    copyBounded(pon, text, kLaserTextMax);
}

void setPrintHead(const char *text)
{
    copyBounded(pheader, text, kHeaderTextMax);
}

void setPrintWidth(int width)
{
    g_width = width;
}

void setPrintSpeed(float value)
{
    feed = value;
}

void setTravelSpeed(float value)
{
    feed_travel = value;
}

void setTracedOutlines(int traced)
{
    outlines = traced ? SvgOutlines::Traced : SvgOutlines::Painted;
}

void setCutSide(double millimetres)
{
    cutSide = millimetres > 0 && std::isfinite(millimetres) ? millimetres : 0;
}

void setCloseLines(int closeLines)
{
    bLine = closeLines;
}

void calcBounds(const NSVGimage *image)
{
    settledPool();
    run.minX = run.minY = FLT_MAX;
    run.maxX = run.maxY = -FLT_MAX;
    run.shapeCount = run.pathCount = run.pointsCount = 0;
    for (const NSVGshape &shape : image->shapes) {
        for (const NSVGpath &path : shape.paths) {
            ++run.pathCount;
            if (path.npts < 2)
                continue;
            for (int i = 0; i < path.npts; ++i) {
                const float x = path.pts[size_t(i) * 2];
                const float y = path.pts[size_t(i) * 2 + 1];
                run.minX = std::min(run.minX, x);
                run.minY = std::min(run.minY, y);
                run.maxX = std::max(run.maxX, x);
                run.maxY = std::max(run.maxY, y);
            }
            run.pointsCount += path.npts - 1;
        }
        ++run.shapeCount;
    }
}

void calcPaths(const NSVGimage *image)
{
    settledPool();
    run.records.clear();
    run.firstRecord.assign(size_t(run.pathCount), -1);
    run.pathStarts.assign(size_t(run.pathCount) * 2, 0.0f);
    run.order.resize(size_t(run.pathCount));
    int number = 0;
    for (const NSVGshape &shape : image->shapes) {
        for (const NSVGpath &path : shape.paths) {
            const float *p = path.pts.data();
            if (path.npts > 0) {
                run.pathStarts[size_t(number) * 2] = p[0];
                run.pathStarts[size_t(number) * 2 + 1] = p[1];
            }
            if (path.npts >= 2) {
                const size_t first = run.records.size();
                const int step = run.doBez ? 3 : 1;
                for (int j = 0; j < path.npts - 1; j += step) {
                    const float *q = p + size_t(j) * 2;
                    Record r{q[0], q[1], 0, 0, 0, 0, 0, 0, number, path.closed};
                    if (run.doBez && j + 3 < path.npts) {
                        r.x2 = q[2];
                        r.y2 = q[3];
                        r.x3 = q[4];
                        r.y3 = q[5];
                        r.x4 = q[6];
                        r.y4 = q[7];
                    } else if (run.doBez) {
                        continue; // a chain that does not end on a segment end
                    }
                    run.records.push_back(r);
                }
                if (run.records.size() > first)
                    run.firstRecord[size_t(number)] = int(first);
            }
            run.order[size_t(number)] = number;
            ++number;
        }
    }
}

void reorder()
{
    ordering.pass(run.order, run.pathStarts);
}

void cubicBez(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float tol, int)
{
    run.bezPoints.resize(size_t(run.bezCount) * 2);
    const float p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    PlaneGeometry::Flattening f;
    f.tolerance = tol;
    PlaneGeometry::flatten(p, f, run.bezPoints);
    run.bezCount = int(run.bezPoints.size() / 2);
}

int pathOrder(int position)
{
    return run.order.at(size_t(position));
}

int svgToGcode(const char *input, const char *output, int bez)
{
    std::lock_guard<std::mutex> lock(runLock);
    TrialPool *pool = settledPool();
    stretchBatches.release(pool);
    run.doBez = bez;
    std::memcpy(run.laserText, pon, sizeof pon);
    run.feed = feed;
    run.travelFeed = feed_travel;
    run.closeLines = bLine != 0;
    run.refusal.clear();
    QString why;
    const std::unique_ptr<NSVGimage, void (*)(NSVGimage *)> parsed(
        nsvgParseFromFile(input, "mm", 0.1f, &why, outlines), nsvgDelete);
    const NSVGimage *image = parsed.get();
    if (!image) {
        std::printf("error: Can't open input %s\n", input);
        run.refusal = QString("the drawing %1 cannot be read: %2").arg(QFile::decodeName(input), why);
        qWarning().noquote() << run.refusal;
        return -1;
    }
    calcBounds(image);
    std::printf("shapes %d\n", run.shapeCount);

    const float width = std::fabs(run.minX - run.maxX);
    const float height = std::fabs(run.minY - run.maxY);
    // A drawing without width (or too narrow for a finite scale) is scaled by its height; one
    // without any extent, or whose scaled extent is no finite number, writes no paths.
    float scale = g_width / width;
    if (width == 0 || !std::isfinite(scale))
        scale = height > 0 ? g_width / height : 0;
    std::printf("ccbounds 0=%s 1=%s 2=%s 3=%s scale=%s\n", fixed6(run.minX).constData(),
                fixed6(run.minY).constData(), fixed6(run.maxX).constData(), fixed6(run.maxY).constData(),
                fixed6(scale).constData());

    const CurveFrame curves = curveFrame(image, run.minX, run.minY, run.maxX, run.maxY, cutSide);
    run.flattening = curves.flattening;
    run.curveDecimals = curveDecimals(curves.mmPerUnit / scale);
    const Written drawn = run.doBez ? curves.written : Written();
    run.originX = drawn.any() ? drawn.minX : run.minX;
    run.originY = drawn.any() ? drawn.minY : run.minY;

    PieceFile file(QFile::decodeName(output));
    if (!file.open()) {
        run.refusal = QString("%1 cannot be written: %2").arg(file.path(), file.errorString());
        qWarning().noquote() << run.refusal;
        return -1;
    }
    std::printf("paths %d points %d\n", run.pathCount, run.pointsCount);
    calcPaths(image);
    std::printf("total paths %d, total points %d\n", run.pathCount, int(run.records.size()));

    std::printf("reorder ");
    for (int pass = 0; pass < kReorderPasses; ++pass) {
        reorder();
        std::printf("%d... ", pass);
        std::fflush(stdout);
    }
    std::printf("\n");

    ByteWriter text(file.device());
    appendText(text, pheader);
    const bool writePaths =
        (width > 0 || height > 0) && std::isfinite(scale) && std::isfinite(std::max(width, height) * scale);
    run.scale = scale;
    // helpers that could not keep up with the ordering would only take the processor from it here
    if (writePaths)
        stretchBatches.write(text, ordering.helpersKeptUp() ? pool : nullptr);
    text.appendLiteral("G0 X0 Y0\nM4 P0\n");
    // A file cut short can end with the laser on: leave none rather than that one.
    const bool written = text.flush() && file.commit();
    if (!written) {
        run.refusal = QString("%1 cannot be written: %2").arg(file.path(), file.errorString());
        qWarning().noquote() << run.refusal;
        file.discard();
    }
    // A helper left behind may still read the tables; then the next conversion clears them.
    if (!pool || pool->idle()) {
        stretchBatches.release(pool);
        releaseTables();
    }
    return written ? 0 : -1;
}

CutRegion cutRegion(const NSVGimage *image)
{
    // The bounds of calcBounds, the scale of svgToGcode and the points writePath writes.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const NSVGshape &shape : image->shapes)
        for (const NSVGpath &path : shape.paths)
            for (int i = 0; path.npts >= 2 && i < path.npts; ++i) {
                minX = std::min(minX, path.pts[size_t(i) * 2]);
                minY = std::min(minY, path.pts[size_t(i) * 2 + 1]);
                maxX = std::max(maxX, path.pts[size_t(i) * 2]);
                maxY = std::max(maxY, path.pts[size_t(i) * 2 + 1]);
            }
    const float width = std::fabs(minX - maxX);
    const float height = std::fabs(minY - maxY);
    float scale = g_width / width;
    if (width == 0 || !std::isfinite(scale))
        scale = height > 0 ? g_width / height : 0;
    const CurveFrame curves = curveFrame(image, minX, minY, maxX, maxY, 0);
    const Written &w = curves.written;
    const int decimals = curveDecimals(curves.mmPerUnit / scale);
    CutRegion region;
    region.texts = image->texts;
    region.pictures = image->pictures;
    if (!(width > 0 || height > 0) || !std::isfinite(scale) ||
        !std::isfinite(std::max(width, height) * scale) || !w.any())
        return region;
    auto written = [](float v, int places) {
        char text[GNum::F1_MAX];
        return QByteArray(text, int(GNum::fixed(v, places, text) - text)).toDouble();
    };
    region.extent = QSizeF(written((w.maxX - w.minX) * scale, w.curvedMaxX ? decimals : 1),
                           written((w.maxY - w.minY) * scale, w.curvedMaxY ? decimals : 1));
    region.clipped = image->clipped > 0;
    if (region.clipped)
        for (const NSVGshape &shape : image->shapes)
            for (const NSVGpath &path : shape.paths) {
                auto user = [image, &path](int i) {
                    return QPointF((path.pts[size_t(i) * 2] - image->userOffset[0]) / image->userScale[0],
                                   (path.pts[size_t(i) * 2 + 1] - image->userOffset[1]) /
                                       image->userScale[1]);
                };
                region.outlines.moveTo(user(0));
                for (int i = 1; i + 2 < path.npts; i += 3)
                    region.outlines.cubicTo(user(i), user(i + 1), user(i + 2));
            }
    const double x = (w.minX - image->userOffset[0]) / image->userScale[0];
    const double y = (w.minY - image->userOffset[1]) / image->userScale[1];
    region.user = QRectF(x, y, region.extent.width() / scale / image->userScale[0],
                         region.extent.height() / scale / image->userScale[1]);
    region.millimetres =
        QSizeF(region.user.width() * image->mmPerUser[0], region.user.height() * image->mmPerUser[1]);
    return region;
}

CutRegion cutRegion(const QString &file, QString *why)
{
    std::unique_ptr<NSVGimage, void (*)(NSVGimage *)> image(
        nsvgParseFromFile(QFile::encodeName(file).constData(), "mm", 0.1f, why), nsvgDelete);
    return image ? cutRegion(image.get()) : CutRegion();
}

// --- remnants of the command-line tool ---

long seed = 1;
int optind = 1;
char *optarg = nullptr;

long rand31()
{
    return long((static_cast<long long>(seed) * 16807) % 2147483647LL);
}

void seedrand(float s)
{
    seed = std::lround(s);
    if (seed == 0)
        seed = long(std::time(nullptr));
    seed = rand31();
    seed = rand31();
}

double drnd31()
{
    double v;
    do {
        seed = rand31();
        v = std::fabs(double(seed) - double((1L << 30) - 1)) * 1.8626451509385755e-9;
    } while (v > 1);
    return v;
}

float distPtSeg(float x, float y, float px, float py, float qx, float qy)
{
    const float pqx = qx - px;
    const float pqy = qy - py;
    float dx = x - px;
    float dy = y - py;
    const float d = pqx * pqx + pqy * pqy;
    float t = pqx * dx + pqy * dy;
    if (d > 0)
        t /= d;
    t = std::min(std::max(t, 0.0f), 1.0f);
    dx = px + t * pqx - x;
    dy = py + t * pqy - y;
    return dx * dx + dy * dy;
}

int pcomp(const void *p1, const void *p2)
{
    const float *a = static_cast<const float *>(p1);
    const float *b = static_cast<const float *>(p2);
    return a[0] * a[0] + a[1] * a[1] > b[0] * b[0] + b[1] * b[1] ? 1 : -1;
}

int getopt(int argc, char *const argv[], const char *options)
{
    optarg = nullptr;
    if (optionPos == 1) {
        if (optind >= argc || argv[optind][0] != '-' || argv[optind][1] == '\0')
            return -1;
        if (std::strcmp(argv[optind], "--") == 0) {
            ++optind;
            return -1;
        }
    }
    const char *arg = argv[optind];
    const char letter = arg[optionPos];
    const char *spec = letter != ':' ? std::strchr(options, letter) : nullptr;
    auto next = [&]() {
        if (arg[++optionPos] == '\0') {
            ++optind;
            optionPos = 1;
        }
    };
    if (!spec) {
        next();
        return '?';
    }
    if (spec[1] != ':') {
        next();
        return letter;
    }
    if (arg[optionPos + 1] != '\0') {
        optarg = const_cast<char *>(arg + optionPos + 1);
        ++optind;
    } else if (optind + 1 < argc) {
        optarg = argv[optind + 1];
        optind += 2;
    } else {
        ++optind;
        optionPos = 1;
        return '?';
    }
    optionPos = 1;
    return letter;
}

} // namespace svg2gcode
