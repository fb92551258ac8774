/*
 * Tests of the SVG to G-code conversion: each test sets up the laser settings, writes a drawing,
 * converts it through Svg2GcodeP or the svg2gcode functions and compares the text written. The
 * plain namespace converts a drawing again step by step on one thread, drawing from drand48, and
 * its bytes and the drand48 state it leaves are what the writer must match. PathOrdering is
 * checked against plain::reorder, and Drand48Stream::drawTrials against draws taken straight from
 * drand48. Every such comparison calls srand48 with the same seed before both runs, so both start
 * from the same point in the sequence.
 */
#include "testsupport.h"

#include "Common/settings.h"
#include "FileProcessor/svg2gcode/drand48stream.h"
#include "FileProcessor/svg2gcode/pathordering.h"
#include "FileProcessor/svg2gcode/planegeometry.h"
#include "FileProcessor/svg2gcode/svg2gcode.h"
#include "FileProcessor/svg2gcode/svg2gcodep.h"
#include "FileProcessor/svg2gcode/svggeometry.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <thread>

using namespace TestSupport;

namespace {

// A missing power selects a material without one.
void setMaterial(const QVariant &high, int speed = 500, int travel = 2000)
{
    // Only a material with a power gets laserPowerHigh written; the "missing" row of laserText
    // expects the same M4 P240 as a power of 100.
    const QString material = high.isValid() ? "Wood" : "Paper";
    Settings::setValue("Config.ini", "laser", "material", material);
    if (high.isValid())
        Settings::setValue("material.ini", material, "laserPowerHigh", high);
    // The speed and the travel speed come back as the feeds after G1 and G0: the defaults 500 and
    // 2000 give "G1 F500.0" and "G0 F2000.0".
    Settings::setValue("material.ini", material, "laserSpeed", speed);
    Settings::setValue("material.ini", material, "laserTravelSpeed", travel);
}

QByteArray svg(const QByteArray &body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg'>" + body + "</svg>";
}

// Converts a drawing (unitless, so 1 unit = 254 mm) with the material set up, returns the path G-code.
QByteArray convert(const QByteArray &body, bool closeLine = false)
{
    Svg2GcodeP writer;
    writer.SetCloseLine(closeLine);
    writeFile("in.svg", svg(body));
    // With any earlier output removed first, the bytes read can only come from this conversion.
    QFile::remove("out.gcode");
    writer.SvgToGcode("in.svg", "out.gcode");
    return readFile("out.gcode");
}

// The X, Y of every line that matches the pattern exactly.
QList<QPointF> moves(const QByteArray &gcode, const QString &pattern)
{
    QList<QPointF> points;
    // Anchoring makes the pattern match a whole line, which keeps cut lines (ending in "Z1.0 "
    // with a space) and travel lines (ending in "Z1.0") apart.
    const QRegularExpression move(QRegularExpression::anchoredPattern(pattern));
    for (const QByteArray &line : gcode.split('\n')) {
        const QRegularExpressionMatch m = move.match(QString::fromLatin1(line));
        if (m.hasMatch())
            points << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return points;
}

QList<QPointF> cutPoints(const QByteArray &gcode)
{
    // The closing "G0 X0 Y0" has no Z, so neither this pattern nor the travel one matches it.
    return moves(gcode, "G1 X(\\S+) Y(\\S+) Z1.0 ");
}

QList<QPointF> travelPoints(const QByteArray &gcode)
{
    return moves(gcode, "G0 X(\\S+) Y(\\S+) Z1.0");
}

// Every output ends with these two lines; a drawing with no paths gives only them.
const QByteArray kEnd = "G0 X0 Y0\nM4 P0\n";

// The conversion as written, one step after the other on one thread, with drand48 drawn for every
// trial and printf for every number: what the writer must give byte for byte. The laser-on text
// and the feeds are those of setMaterial(100).
namespace plain {

// One cubic segment: its four control points, the number of the path it belongs to, and whether
// that path is closed.
struct Record {
    float x1, y1, x2, y2, x3, y3, x4, y4;
    int path;
    bool closed;
};

// The chords of one segment, as the writer flattens them.
int cubicBez(std::vector<float> &out, const Record &rec, const PlaneGeometry::Flattening &f)
{
    // The points are laid out as x, y pairs in the order flatten takes them; the count it returns
    // is the number of chords, and a count above 1 marks the path as curved in conversion.
    const float p[8] = {rec.x1, rec.y1, rec.x2, rec.y2, rec.x3, rec.y3, rec.x4, rec.y4};
    return PlaneGeometry::flatten(p, f, out);
}

// One pass; returns the number of reversals.
int reorder(std::vector<int> &order, const std::vector<float> &starts)
{
    int reversals = 0;
    const int n = int(order.size());
    // Compares the start points of the paths at positions p and q of the current order, not paths
    // p and q; starts holds an x, y pair for each path number.
    auto dist2 = [&](int p, int q) {
        const float dx = starts[size_t(order[size_t(p)]) * 2] - starts[size_t(order[size_t(q)]) * 2];
        const float dy = starts[size_t(order[size_t(p)]) * 2 + 1] - starts[size_t(order[size_t(q)]) * 2 + 1];
        return dx * dx + dy * dy;
    };
    for (long trial = 0; trial < 800L * n; ++trial) {
        const double u1 = drand48();
        const double u2 = drand48();
        // Both indices lie in 0 to n - 3, so hi + 1 is at most n - 2: the last path and the first
        // never move. With n = 4 the indices can only be 0 or 1, so every trial is skipped; n = 5
        // is the first size where 0 and 2 can form a trial.
        const int c = int(u1 * (n - 2)), b = int(u2 * (n - 2));
        // Both numbers are drawn before the check, so every trial moves drand48 on by two whether
        // or not it is tried.
        if (std::abs(b - c) < 2)
            continue;
        const int lo = std::min(b, c), hi = std::max(b, c);
        // A two-edge exchange: the links lo to lo + 1 and hi to hi + 1 are replaced by lo to hi
        // and lo + 1 to hi + 1 only when strictly shorter, so equal lengths leave the order alone.
        if (dist2(lo, lo + 1) + dist2(hi, hi + 1) > dist2(lo, hi) + dist2(lo + 1, hi + 1)) {
            // Reverses the positions lo + 1 through hi, both included.
            std::reverse(order.begin() + lo + 1, order.begin() + hi + 1);
            ++reversals;
        }
    }
    return reversals;
}

// A move with the coordinates to the decimals given ("%.*f").
void move(QByteArray &out, const char *head, int decimals, double x, double y, const char *end)
{
    char text[700];
    // snprintf returns the length of the text, so the terminating zero is not appended; printf
    // formatting takes no part of QLocale's default.
    out.append(
        text, std::snprintf(text, sizeof text, "%s X%.*f Y%.*f Z1.0%s", head, decimals, x, decimals, y, end));
}

QByteArray conversion(const QByteArray &document, bool closeLine)
{
    NSVGimage *image = nsvgParse(document, "mm", 0.1f);
    // curves within the tolerance at the drawing's own size
    const double mmPerUnit = image->mmPerOutput();
    const PlaneGeometry::Flattening flat = PlaneGeometry::Flattening::at(mmPerUnit);
    // path.pts holds npts points, control points included, so the bounds take in the control
    // points too.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    std::vector<Record> records;
    std::vector<int> firstRecord;
    std::vector<float> starts;
    for (const NSVGshape &shape : image->shapes) {
        for (const NSVGpath &path : shape.paths) {
            // Path numbers run on across all shapes; firstRecord maps each number to its first
            // segment.
            const int number = int(firstRecord.size());
            firstRecord.push_back(int(records.size()));
            starts.insert(starts.end(), {path.pts[0], path.pts[1]});
            for (int i = 0; i < path.npts; ++i) {
                minX = std::min(minX, path.pts[size_t(i) * 2]);
                maxX = std::max(maxX, path.pts[size_t(i) * 2]);
                minY = std::min(minY, path.pts[size_t(i) * 2 + 1]);
                maxY = std::max(maxY, path.pts[size_t(i) * 2 + 1]);
            }
            // Each segment uses points j to j + 3, and the next one begins on its end point.
            for (int j = 0; j + 3 < path.npts; j += 3) {
                const float *q = path.pts.data() + size_t(j) * 2;
                records.push_back({q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], number, path.closed != 0});
            }
        }
    }
    nsvgDelete(image);
    // the frame's corner: the top-left of the starts and flattened points written
    float originX = FLT_MAX, originY = FLT_MAX;
    for (size_t r = 0; r < records.size(); ++r) {
        const Record &rec = records[r];
        // Only a path's first segment adds its start: later starts are the previous segment's end,
        // which is among the flattened points.
        if (r == 0 || records[r - 1].path != rec.path) {
            originX = std::min(originX, rec.x1);
            originY = std::min(originY, rec.y1);
        }
        std::vector<float> points;
        cubicBez(points, rec, flat);
        for (size_t i = 0; i < points.size(); i += 2)
            if (!(points[i] > maxX || points[i] < minX || std::isnan(points[i]) || points[i + 1] > maxY)) {
                originX = std::min(originX, points[i]);
                originY = std::min(originY, points[i + 1]);
            }
    }
    // With no segments at all the corner is that of the bounds.
    if (records.empty()) {
        originX = minX;
        originY = minY;
    }
    const int n = int(firstRecord.size());
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Thirty passes of 800 trials per path, two draws each: 48,000 draws per path, the count
    // orderingUsesTheDrand48Sequence checks.
    for (int pass = 0; pass < 30 && n > 0; ++pass)
        reorder(order, starts);
    QByteArray out;
    // The width is scaled to 100 units: a square 10 wide gives a scale of 10, so its corner (10,
    // 0) is written X100.0.
    const float scale = 100 / std::fabs(minX - maxX);
    // a curved path's coordinates rounded within 0.005 mm
    int fine = 1;
    // The fewest decimals, at most 6, for which half a step in the last one, taken back to
    // millimetres, is no more than 0.005 mm. With 1 mm per output unit: one decimal gives 0.05,
    // too much; two give 0.005, which is kept.
    while (fine < 6 && std::pow(10.0, -fine) / 2 * mmPerUnit / scale > 0.005)
        ++fine;
    for (int k = 0; k < n; ++k) {
        const int path = order[size_t(k)];
        size_t r = size_t(firstRecord[size_t(path)]);
        // The start in output units, used again for the closing move.
        const float sx = (records[r].x1 - originX) * scale, sy = (records[r].y1 - originY) * scale;
        const bool closed = records[r].closed;
        std::vector<float> points;
        bool curved = false;
        for (size_t q = r; q < records.size() && records[q].path == path; ++q)
            curved = cubicBez(points, records[q], flat) > 1 || curved;
        // Straight paths are written with one decimal, curved ones with the finer count.
        const int decimals = curved ? fine : 1;
        move(out, "G0", decimals, sx, sy, "\n");
        out += "M4 P240\nG1 F500.0 \n";
        for (size_t i = 0; i < points.size(); i += 2) {
            const float x = points[i], y = points[i + 1];
            if (!(x > maxX || x < minX || std::isnan(x) || y > maxY))
                move(out, "G1", decimals, (x - originX) * scale, (y - originY) * scale, " \n");
        }
        // The closing move is written even when the last point already lies on the start, which is
        // why workedSquare ends on two equal lines.
        if (closed || closeLine)
            move(out, "G1", decimals, sx, sy, " \n");
        out += "M4 P0\n";
        out += "G0 F2000.0 \n";
    }
    return out + kEnd;
}

} // namespace plain

// The first line where two texts part.
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> left = a.split('\n'), right = b.split('\n');
    for (int i = 0; i < std::max(left.size(), right.size()); ++i) {
        // A line past the end of the shorter text is shown as "(none)".
        const QByteArray l = left.value(i, "(none)"), r = right.value(i, "(none)");
        if (l != r)
            return QString("line %1: \"%2\" instead of \"%3\"").arg(i + 1).arg(QString(l), QString(r));
    }
    return QString();
}

// The ways of drawing and judging trials, as numbers for a test's data.
QList<QPair<int, const char *>> kernels()
{
    // The kernels as ints so they fit a test data column; a test skips any the processor does not
    // support.
    return {{int(Drand48Stream::Kernel::Plain), "plain"},
            {int(Drand48Stream::Kernel::Avx2), "avx2"},
            {int(Drand48Stream::Kernel::Avx512), "avx-512"}};
}

// Paths strewn over the drawing in no order: circles, rounded rectangles and curves.
QByteArray strewnDrawing(int paths)
{
    QByteArray body;
    quint32 state = 2024;
    // A 32-bit linear congruential step; dropping the low 8 bits leaves a non-negative int under
    // 2^24 before the modulo.
    auto next = [&state](int range) { return int((state = state * 1103515245u + 12345u) >> 8) % range; };
    for (int i = 0; i < paths; ++i) {
        const int x = next(1000), y = next(1000);
        // The kinds of path cycle with i, and the curved paths are closed with "z" only for odd i.
        switch (i % 3) {
        case 0:
            body += QString("<circle cx='%1' cy='%2' r='%3'/>").arg(x).arg(y).arg(1 + next(9)).toLatin1();
            break;
        case 1:
            body += QString("<rect x='%1' y='%2' width='8' height='6' rx='2'/>").arg(x).arg(y).toLatin1();
            break;
        default:
            body += QString("<path d='M%1 %2 c2 -6 6 -6 8 0 s-4 6 -8 0%3'/>")
                        .arg(x)
                        .arg(y)
                        .arg(i % 2 ? "z" : "")
                        .toLatin1();
            break;
        }
    }
    // Unlike svg(), this root has a width and a height.
    return "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'>" + body + "</svg>";
}

} // namespace

class TestSvg2Gcode : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so each starts with the settings of a power of 100.
    void init() { setMaterial(100); }

    void workedSquare()
    {
        TestDirs dirs;
        setMaterial(100);
        // The default locale is German, which writes decimal commas; the dots expected show the
        // numbers are not formatted through it. The locale is put back before the comparison
        // because a failing QCOMPARE leaves the function.
        QLocale::setDefault(QLocale(QLocale::German));
        const QByteArray gcode = convert("<path d='M0 0 H10 V10 H0 Z'/>");
        QLocale::setDefault(QLocale::c());
        // A square of 10 units at a scale of 10: the Z adds the closing line, and the closed flag
        // adds the move back after it.
        QCOMPARE(gcode, QByteArray("G0 X0.0 Y0.0 Z1.0\n"
                                   "M4 P240\n"
                                   "G1 F500.0 \n"
                                   "G1 X100.0 Y0.0 Z1.0 \n"
                                   "G1 X100.0 Y100.0 Z1.0 \n"
                                   "G1 X0.0 Y100.0 Z1.0 \n"
                                   "G1 X0.0 Y0.0 Z1.0 \n"
                                   "G1 X0.0 Y0.0 Z1.0 \n"
                                   "M4 P0\n"
                                   "G0 F2000.0 \n"
                                   "G0 X0 Y0\n"
                                   "M4 P0\n"));
    }

    void laserText_data()
    {
        QTest::addColumn<QVariant>("power");
        QTest::addColumn<QByteArray>("line");
        // The power is written at 2.4 per percent: 33 gives 79.2 and 12.5 gives 30.
        QTest::newRow("100") << QVariant(100) << QByteArray("M4 P240\n");
        QTest::newRow("33") << QVariant(33) << QByteArray("M4 P79.2\n");
        QTest::newRow("fraction") << QVariant("12.5") << QByteArray("M4 P30\n");
        QTest::newRow("missing: its default 100") << QVariant() << QByteArray("M4 P240\n");
        QTest::newRow("no number") << QVariant("abc") << QByteArray("M4 P0\n");
    }
    void laserText()
    {
        QFETCH(QVariant, power);
        QFETCH(QByteArray, line);
        TestDirs dirs;
        setMaterial(33);
        // A longer laser text, "M4 P79.2", comes first, so a shorter one after it must not keep
        // any of its characters.
        convert("<line x2='1'/>"); // a longer text before
        setMaterial(power, 321, 1234);
        const QByteArray gcode = convert("<line x2='1'/>");
        QCOMPARE(gcode, "G0 X0.0 Y0.0 Z1.0\n" + line +
                            "G1 F321.0 \nG1 X100.0 Y0.0 Z1.0 \nM4 P0\nG0 F1234.0 \n" + kEnd);
    }

    void speedsWithAFractionTakeTheirWholePart()
    {
        TestDirs dirs;
        setMaterial(100);
        // "321.7" and "1234.5" are written F321.0 and F1234.0.
        Settings::setValue("material.ini", "Wood", "laserSpeed", "321.7");
        Settings::setValue("material.ini", "Wood", "laserTravelSpeed", "1234.5");
        QCOMPARE(convert("<line x2='1'/>"),
                 "G0 X0.0 Y0.0 Z1.0\nM4 P240\nG1 F321.0 \nG1 X100.0 Y0.0 Z1.0 \nM4 P0\nG0 F1234.0 \n" + kEnd);
    }

    void textsAreCopiedBoundedAndUnformatted()
    {
        TestDirs dirs;
        writeFile("in.svg", svg("<line x2='1'/>"));
        Svg2GcodeP writer;
        writer.SetCloseLine(false);
        // The %s, %n and %d must come out as written, so the texts are not used as format strings;
        // the header is cut to 59 bytes and the laser text to 39.
        writer.SetGcoderHeader("G21 %s %n %d\n" + QString(80, 'h'));
        writer.SetLaser("M4 P%s%n\n" + QString(60, 'l'));
        writer.SetSpeed(100, 200);
        // The writer's settings reach the svg2gcode function, so they are shared by the whole
        // process; this is also why the header is cleared right after.
        svg2gcode::svgToGcode("in.svg", "out.gcode", 1);
        writer.SetGcoderHeader("");
        const QByteArray gcode = readFile("out.gcode");
        const QByteArray header = ("G21 %s %n %d\n" + QByteArray(80, 'h')).left(59);
        const QByteArray laser = ("M4 P%s%n\n" + QByteArray(60, 'l')).left(39);
        QCOMPARE(gcode, header + "G0 X0.0 Y0.0 Z1.0\n" + laser +
                            "G1 F100.0 \nG1 X100.0 Y0.0 Z1.0 \nM4 P0\nG0 F200.0 \n" + kEnd);
    }

    void drawings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("closeLine");
        QTest::addColumn<QByteArray>("paths");
        // A text element makes no path: only the closing lines are expected.
        QTest::newRow("no paths") << QByteArray("<text>x</text>") << false << QByteArray();
        QTest::newRow("one line, back to its start")
            << QByteArray("<line x1='2' y1='1' x2='12' y2='1'/>") << true
            << QByteArray("G0 X0.0 Y0.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X100.0 Y0.0 Z1.0 \nG1 X0.0 Y0.0 Z1.0 \n"
                          "M4 P0\nG0 F2000.0 \n");
        // The width of 10 sets the scale, so the point at 20 is written Y200.0, beyond the 100
        // units.
        QTest::newRow("last point outside the others")
            << QByteArray("<path d='M0 0 L10 0 L10 20'/>") << false
            << QByteArray(
                   "G0 X0.0 Y0.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X100.0 Y0.0 Z1.0 \nG1 X100.0 Y200.0 Z1.0 \n"
                   "M4 P0\nG0 F2000.0 \n");
        // one element: its subpaths last first; the closed one gets its closing line although it
        // already ends on its start, and then the move back for its closed flag
        QTest::newRow("closed then open")
            << QByteArray("<path d='M0 0 H10 L0 0 Z M0 10 H10'/>") << false
            << QByteArray(
                   "G0 X0.0 Y100.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X100.0 Y100.0 Z1.0 \nM4 P0\nG0 F2000.0 \n"
                   "G0 X0.0 Y0.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X100.0 Y0.0 Z1.0 \nG1 X0.0 Y0.0 Z1.0 \n"
                   "G1 X0.0 Y0.0 Z1.0 \nG1 X0.0 Y0.0 Z1.0 \nM4 P0\nG0 F2000.0 \n");
        QTest::newRow("closed then open, two elements")
            << QByteArray("<path d='M0 0 H10 L0 0 Z'/><path d='M0 10 H10'/>") << false
            << QByteArray(
                   "G0 X0.0 Y0.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X100.0 Y0.0 Z1.0 \nG1 X0.0 Y0.0 Z1.0 \n"
                   "G1 X0.0 Y0.0 Z1.0 \nG1 X0.0 Y0.0 Z1.0 \nM4 P0\nG0 F2000.0 \n"
                   "G0 X0.0 Y100.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X100.0 Y100.0 Z1.0 \nM4 P0\nG0 F2000.0 \n");
        // With a width of zero the height of 10 is scaled to 100.
        QTest::newRow("no width: scaled by the height")
            << QByteArray("<line x1='5' x2='5' y2='10'/>") << false
            << QByteArray(
                   "G0 X0.0 Y0.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X0.0 Y100.0 Z1.0 \nM4 P0\nG0 F2000.0 \n");
        // With no width and no height nothing is written, not even the closing line asked for.
        QTest::newRow("no extent: no paths")
            << QByteArray("<line x1='5' y1='5' x2='5' y2='5'/>") << true << QByteArray();
        // 1e-39 is below the smallest normal float, about 1.18e-38, and counts as no width.
        QTest::newRow("width too small to scale by: scaled by the height")
            << QByteArray("<line x2='1e-39' y2='10'/>") << false
            << QByteArray(
                   "G0 X0.0 Y0.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X0.0 Y100.0 Z1.0 \nM4 P0\nG0 F2000.0 \n");
        QTest::newRow("extent too small to scale by: no paths")
            << QByteArray("<line x2='1e-39' y2='1e-39'/>") << true << QByteArray();
    }
    void drawings()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, closeLine);
        QFETCH(QByteArray, paths);
        TestDirs dirs;
        setMaterial(100);
        QCOMPARE(convert(body, closeLine), paths + kEnd);
    }

    // "%.1f" rounds an exact tie to even: 12.25 is written 12.2.
    void tiesRoundLikePrintf()
    {
        TestDirs dirs;
        setMaterial(100);
        // The viewBox makes 400 units 400 mm, a scale of 0.25: 49 gives 12.25, and 399 gives
        // 99.75, both exact in binary; they round to even as 12.2 and 99.8, and the second line's
        // y of 10 gives 2.5.
        writeFile("in.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='400mm' height='10mm' viewBox='0 0 400 10'>"
                  "<line x2='49'/><line x1='400' y1='10' x2='399' y2='10'/></svg>");
        Svg2GcodeP writer;
        writer.SetCloseLine(false);
        writer.SvgToGcode("in.svg", "out.gcode");
        QCOMPARE(cutPoints(readFile("out.gcode")), (QList<QPointF>{QPointF(12.2, 0), QPointF(99.8, 2.5)}));
        QVERIFY(readFile("out.gcode").contains("G1 X12.2 Y0.0 Z1.0 \nM4 P0\n"));
    }

    // A large circle (over a metre across) is cut within its tolerance all round, to the last
    // point; a segment that needs more than 900 chords keeps them all.
    void flatteningKeepsEveryPoint()
    {
        TestDirs dirs;
        setMaterial(100);
        // The circle fills the drawing, so its centre is written at (50, 50) and its radius as 50.
        const QByteArray gcode = convert("<circle cx='2000' cy='2000' r='2000'/>");
        const QList<QPointF> points = cutPoints(gcode);
        QVERIFY2(points.size() > 8 * 30, qPrintable(QString::number(points.size())));
        std::vector<float> chords;
        // A quarter circle of radius 1e6 as a cubic, with its inner control points the usual
        // 0.5523 of the radius from the ends.
        const float quarter[8] = {1e6f, 0, 1e6f, 552284.75f, 552284.75f, 1e6f, 0, 1e6f};
        PlaneGeometry::Flattening fine;
        fine.tolerance = 0.25;
        const int count = PlaneGeometry::flatten(quarter, fine, chords);
        QVERIFY2(count > 900, qPrintable(QString::number(count)));
        // flatten appends one x, y pair per chord, and the last value is the end point's y.
        QCOMPARE(chords.size() / 2, size_t(count));
        QCOMPARE(chords.back(), 1e6f);
        // every chord within 0.05 mm of the circle: 0.005 of the 100 units across its 1058 mm
        QPointF previous = travelPoints(gcode).at(0);
        double farthest = 0;
        for (const QPointF &p : points) {
            QVERIFY(std::fabs(QLineF(QPointF(50, 50), p).length() - 50) < 0.005);
            // The midpoint of each chord gives how far the chord falls inside the circle.
            farthest = std::max(farthest, 50 - QLineF(QPointF(50, 50), (previous + p) / 2).length());
            previous = p;
        }
        QVERIFY2(farthest < 0.005, qPrintable(QString::number(farthest)));
        QVERIFY(!gcode.contains("nan") && !gcode.contains("inf"));
    }

    void curvesFollowTheOutline()
    {
        TestDirs dirs;
        setMaterial(100);
        // At t = 1/2 the curve's y is (0 + 3·10 + 3·10 + 0) / 8 = 7.5; the width of 10 gives a
        // scale of 10, so 75.
        const QByteArray gcode = convert("<path d='M0 0 C0 10 10 10 10 0'/>");
        const QList<QPointF> points = cutPoints(gcode);
        QVERIFY(points.size() > 8);
        QCOMPARE(points.last(), QPointF(100, 0));
        // the curve's top at t = 1/2 lies at 7.5 of 10 px; the cut comes within its tolerance
        // there, 0.025 mm of the 2.6 mm drawing: 0.94 of its 100 units
        double lowest = 0;
        for (const QPointF &p : points)
            lowest = std::max(lowest, p.y());
        // y grows downward here, so the largest y is the curve's top.
        QVERIFY2(lowest <= 75 && lowest > 75 - 0.94, qPrintable(QString::number(lowest)));
    }

    void fewPathsKeepDrawingOrder()
    {
        TestDirs dirs;
        setMaterial(100);
        // With four paths every trial is skipped (only positions 0 and 1 can be drawn), so the
        // drawing order stands.
        const QByteArray gcode = convert(
            "<line x1='0' x2='1'/><line x1='90' x2='91'/><line x1='10' x2='11'/><line x1='80' x2='100'/>");
        QList<double> starts;
        for (const QPointF &p : travelPoints(gcode))
            starts << p.x();
        QCOMPARE(starts, (QList<double>{0, 90, 10, 80}));
    }

    // The ordering draws 2 numbers per trial, 800 trials per path and pass, 30 passes, from
    // the process-wide drand48 sequence, and shortens the travel between the paths.
    void orderingUsesTheDrand48Sequence()
    {
        TestDirs dirs;
        setMaterial(100);
        const int n = 12;
        QByteArray body;
        for (int i = 0; i < n; ++i) {
            // Gives x = 0, 99, 2, 97 and so on up to 89 for the twelfth path.
            const int x = (i % 2) ? 100 - i : i; // zig-zag across the drawing
            body += QString("<rect x='%1' y='0' width='1' height='1'/>").arg(x).toLatin1();
        }
        srand48(7);
        const QByteArray gcode = convert(body);
        // The next number after the conversion must be the one after 2 · 800 · 12 · 30 = 576,000
        // draws from the same seed.
        const double next = drand48();
        srand48(7);
        for (long i = 0; i < 2L * 800 * n * 30; ++i)
            drand48();
        QCOMPARE(next, drand48());

        const QList<QPointF> starts = travelPoints(gcode);
        QCOMPARE(starts.size(), n);
        // The trial rule never moves the first or the last position.
        QCOMPARE(starts.first().x(), 0.0); // the first and the last path keep their places
        QCOMPARE(starts.last().x(), 89.0);
        double travel = 0;
        for (int i = 1; i < n; ++i)
            travel += QLineF(starts[i - 1], starts[i]).length();
        // zig-zag: about 1000; best with the last two paths in place: 267
        QVERIFY2(travel < 300, qPrintable(QString::number(travel)));
    }

    // The ordering pass against its plain form with each way of drawing and judging the trials.
    // The early passes accept many trials, judged by one thread; the later ones few, judged ahead
    // on every core.
    void orderingPassAsWritten_data()
    {
        QTest::addColumn<int>("kernel");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("passes");
        // With share 1 path i sits at (i, i % 7), so every start differs; with 2 the paths come in
        // pairs on one spot.
        QTest::addColumn<int>("share"); // paths on one spot along a line, or 0: strewn
        for (const auto &kernel : kernels()) {
            QTest::addRow("300 paths, 3 passes, %s", kernel.second) << kernel.first << 300 << 3 << 0;
            QTest::addRow("2000 paths, 12 passes, %s", kernel.first == 0 ? "plain" : kernel.second)
                << kernel.first << 2000 << 12 << 0;
        }
        const int fastest = int(Drand48Stream::fastest());
        // below 5 paths only the draws are left
        QTest::newRow("4 paths") << fastest << 4 << 3 << 0;
        QTest::newRow("5 paths") << fastest << 5 << 3 << 0;
        // many paths: with start points that all differ the order is read back from them
        QTest::newRow("32767 paths, all apart") << fastest << 32767 << 1 << 1;
        QTest::newRow("32768 paths, all apart") << fastest << 32768 << 1 << 1;
        QTest::newRow("32768 paths, two on each spot") << fastest << 32768 << 1 << 2;
        QTest::newRow("40000 paths, all apart") << fastest << 40000 << 1 << 1;
        QTest::newRow("40000 paths, two on each spot") << fastest << 40000 << 1 << 2;
    }
    void orderingPassAsWritten()
    {
        QFETCH(int, kernel);
        QFETCH(int, n);
        QFETCH(int, passes);
        QFETCH(int, share);
        const auto way = Drand48Stream::Kernel(kernel);
        if (!Drand48Stream::supported(way))
            QSKIP("not on this processor");
        std::vector<float> starts;
        quint32 state = 12345;
        // Coordinates of 10 bits, 0 to 1023.
        auto next = [&state]() { return float((state = state * 1103515245u + 12345u) >> 16 & 0x3ff); };
        for (int i = 0; i < n; ++i) {
            starts.push_back(share ? float(i / share) : next());
            starts.push_back(share ? float(i / share % 7) : next());
        }
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::vector<int> expected = order;

        PathOrdering ordering(way);
        srand48(11);
        for (int pass = 0; pass < passes; ++pass)
            ordering.pass(order, starts);
        // The next number drawn stands for the drand48 state the passes leave behind.
        const double after = drand48();
        srand48(11);
        int reversals = 0;
        for (int pass = 0; pass < passes; ++pass)
            reversals += plain::reorder(expected, starts);
        // At these sizes at least 100 reversals must happen, so the orders compared have really
        // changed.
        if (n >= 300)
            QVERIFY(reversals > 100);
        QCOMPARE(QVector<int>(order.begin(), order.end()), QVector<int>(expected.begin(), expected.end()));
        QCOMPARE(after, drand48());
    }

    // The trials as drand48 gives them, two draws each: c = int(u1 (n - 2)), b = int(u2 (n - 2)).
    void trialsAsDrawn_data()
    {
        QTest::addColumn<int>("kernel");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("count");
        for (const auto &kernel : kernels()) {
            QTest::addRow("1 path, %s", kernel.second) << kernel.first << 1 << 9;
            QTest::addRow("5 paths, %s", kernel.second) << kernel.first << 5 << 1000;
            QTest::addRow("7 trials, %s", kernel.second) << kernel.first << 10000 << 7;
            QTest::addRow("none, %s", kernel.second) << kernel.first << 10000 << 0;
            QTest::addRow("10000 paths, %s", kernel.second) << kernel.first << 10000 << 1003;
            QTest::addRow("2^24 paths, %s", kernel.second) << kernel.first << (1 << 24) << 1000;
        }
    }
    void trialsAsDrawn()
    {
        QFETCH(int, kernel);
        QFETCH(int, n);
        QFETCH(int, count);
        const auto way = Drand48Stream::Kernel(kernel);
        if (!Drand48Stream::supported(way))
            QSKIP("not on this processor");
        // Each row is seeded from its numbers, so the rows draw different sequences.
        srand48(n + count);
        uint64_t x;
        {
            Drand48Stream stream;
            // The state is read inside its own scope, and the draws below start from the seed
            // again, so drawTrials from x must give the same trials.
            x = stream.state();
        }
        // One more entry than asked for, set to {7, 7}: it must still hold that afterwards, so
        // drawTrials writes exactly count trials.
        std::vector<Trial> trials(size_t(count) + 1, Trial{7, 7});
        Drand48Stream::drawTrials(way, x, n, count, trials.data());
        int near = 0;
        for (int i = 0; i < count; ++i) {
            const double u1 = drand48();
            const double u2 = drand48();
            const int c = int(u1 * (n - 2)), b = int(u2 * (n - 2));
            // A trial whose indices are less than 2 apart must come back with lo = -1, and its hi
            // is still the larger index.
            const int lo = std::abs(b - c) < 2 ? -1 : std::min(b, c);
            near += lo < 0;
            if (trials[size_t(i)].lo != lo || trials[size_t(i)].hi != std::max(b, c))
                QFAIL(qPrintable(QString("trial %1: %2 %3 instead of %4 %5")
                                     .arg(i)
                                     .arg(trials[size_t(i)].lo)
                                     .arg(trials[size_t(i)].hi)
                                     .arg(lo)
                                     .arg(std::max(b, c))));
        }
        QVERIFY(trials[size_t(count)].lo == 7 && trials[size_t(count)].hi == 7);
        // Below 5 paths the indices lie within 0 to 1, so every trial is near; with 1 path, u ·
        // (-1) truncates to 0 for both draws.
        if (n < 5)
            QCOMPARE(near, count);
    }

    // The whole conversion against the plain one: the same bytes, and the same drand48 state left
    // behind.
    void conversionAsWritten_data()
    {
        QTest::addColumn<int>("paths");
        QTest::addColumn<bool>("closeLine");
        QTest::newRow("no paths") << 0 << false;
        QTest::newRow("one path") << 1 << true;
        QTest::newRow("three paths") << 3 << false;
        QTest::newRow("four paths") << 4 << true;
        QTest::newRow("five paths") << 5 << true;
        QTest::newRow("300 paths") << 300 << false;
        QTest::newRow("10,000 paths") << 10000 << false;
    }
    void conversionAsWritten()
    {
        QFETCH(int, paths);
        QFETCH(bool, closeLine);
        TestDirs dirs;
        setMaterial(100);
        const QByteArray document = strewnDrawing(paths);
        writeFile("in.svg", document);
        Svg2GcodeP writer;
        writer.SetCloseLine(closeLine);
        srand48(5);
        writer.SvgToGcode("in.svg", "out.gcode");
        const double after = drand48();
        const QByteArray gcode = readFile("out.gcode");
        srand48(5);
        const QByteArray expected = plain::conversion(document, closeLine);
        QVERIFY2(gcode == expected, qPrintable(firstDifference(gcode, expected)));
        QCOMPARE(after, drand48());
        // One "G0 X" line per path, plus the closing "G0 X0 Y0".
        QCOMPARE(gcode.count("G0 X") - 1, paths);
    }

    // Two conversions asked for at once run one after the other: each file is that of the plain
    // conversion in one of the two orders, and the drand48 state is that of both.
    void conversionsOneAtATime()
    {
        TestDirs dirs;
        const QByteArray first = strewnDrawing(300), second = strewnDrawing(200);
        writeFile("first.svg", first);
        writeFile("second.svg", second);
        // The same values as setMaterial(100), which is what plain::conversion writes.
        svg2gcode::setPrintLaster("M4 P240\n");
        svg2gcode::setPrintSpeed(500);
        svg2gcode::setTravelSpeed(2000);
        svg2gcode::setCloseLines(0);
        srand48(3);
        // Each conversion draws a fixed count for its own paths, so in either order the state
        // after both is the same, and the files can only match when one conversion's draws were
        // never mixed with the other's.
        std::thread other([] { svg2gcode::svgToGcode("first.svg", "first.gcode", 1); });
        svg2gcode::svgToGcode("second.svg", "second.gcode", 1);
        other.join();
        const double after = drand48();
        srand48(3);
        const QByteArray firstBefore = plain::conversion(first, false);
        const QByteArray secondAfter = plain::conversion(second, false);
        const double afterBoth = drand48();
        srand48(3);
        const QByteArray secondBefore = plain::conversion(second, false);
        const QByteArray firstAfter = plain::conversion(first, false);
        const QByteArray a = readFile("first.gcode"), b = readFile("second.gcode");
        QVERIFY((a == firstBefore && b == secondAfter) || (a == firstAfter && b == secondBefore));
        QCOMPARE(after, afterBoth);
    }

    void withoutFlattening()
    {
        TestDirs dirs;
        svg2gcode::setPrintLaster("M4 P1\n");
        svg2gcode::setCloseLines(0);
        writeFile("in.svg", svg("<line x2='3'/>"));
        QCOMPARE(svg2gcode::svgToGcode("in.svg", "out.gcode", 0), 0);
        QCOMPARE(readFile("out.gcode"),
                 "G0 X0.0 Y0.0 Z1.0\nM4 P1\nG1 F500.0 \nG1 X0.0 Y0.0 Z1.0 \nG1 X33.3 Y0.0 Z1.0 \n"
                 "G1 X66.7 Y0.0 Z1.0 \nM4 P0\nG0 F2000.0 \n" +
                     kEnd);
    }

    // A drawing that is refused says why, through the logger.
    void refusalsAreLogged_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("reason");
        // The empty document leaves in.svg unwritten, so the drawing is missing.
        QTest::newRow("missing") << QByteArray() << "the drawing in.svg cannot be read: .*";
        QTest::newRow("truncated") << QByteArray("<svg><path d='M0 0 L") << "cannot be read: .* at line 1";
        QTest::newRow("not a drawing") << QByteArray("<html/>") << "cannot be read: no <svg> root element";
        QTest::newRow("outside entity")
            << QByteArray("<!DOCTYPE svg [<!ENTITY x SYSTEM 'x.svg'>]>\n<svg>\n&x;</svg>")
            << "the entity x at line 1 refers to an outside file";
    }
    void refusalsAreLogged()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, reason);
        TestDirs dirs;
        setMaterial(100);
        if (!document.isEmpty())
            writeFile("in.svg", document);
        Svg2GcodeP writer;
        // The warning must be issued, or the test fails when it ends.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(reason));
        writer.SvgToGcode("in.svg", "out.gcode");
        QVERIFY(QRegularExpression(reason).match(writer.refusal()).hasMatch());
        QVERIFY(!QFile::exists("out.gcode"));
        // a drawing that converts clears the reason
        writeFile("in.svg", svg("<line x2='1'/>"));
        writer.SvgToGcode("in.svg", "out.gcode");
        QVERIFY(writer.refusal().isEmpty());
    }

    void failures()
    {
        TestDirs dirs;
        // A missing drawing, a broken one and an output folder that does not exist each give -1.
        QCOMPARE(svg2gcode::svgToGcode("missing.svg", "out.gcode", 1), -1);
        writeFile("broken.svg", "<svg><path d='M0 0 L");
        QCOMPARE(svg2gcode::svgToGcode("broken.svg", "out.gcode", 1), -1);
        QVERIFY(!QFile::exists("out.gcode"));
        writeFile("in.svg", svg("<line x2='1'/>"));
        QCOMPARE(svg2gcode::svgToGcode("in.svg", "no/such/folder/out.gcode", 1), -1);
        // an output on a full disk is not left behind cut short
        {
            writeFile("full.gcode", "older piece");
            // With writes limited to 40 bytes inside this scope the conversion fails, and the
            // earlier full.gcode must be gone too, with no file starting with its name left beside
            // it.
            TestSupport::FileSizeLimit full(40);
            QCOMPARE(svg2gcode::svgToGcode("in.svg", "full.gcode", 1), -1);
        }
        QVERIFY(!QFile::exists("full.gcode"));
        QCOMPARE(QDir().entryList(QStringList{"full.gcode*"}), QStringList());

        // through the class: nothing is left for the next step
        Svg2GcodeP writer;
        // A refusal through the class leaves no output file.
        writer.SvgToGcode("broken.svg", "out.gcode");
        QVERIFY(!QFile::exists("out.gcode"));
    }

    void fileNamesOutsideAscii()
    {
        TestDirs dirs;
        setMaterial(100);
        // File names with UTF-8 characters outside ASCII, for both the drawing and the output.
        const QString in = QString::fromUtf8("zeichnung-\xc3\xa4.svg");
        const QString out = QString::fromUtf8("\xe5\x9b\xbe-0.gcode");
        writeFile(in, svg("<line x2='1'/>"));
        Svg2GcodeP writer;
        writer.SvgToGcode(in, out);
        QVERIFY(readFile(out).startsWith("G0 X0.0 Y0.0 Z1.0\nM4 P240\n"));
    }

    void commandLineRemnants()
    {
        using namespace svg2gcode;
        seed = 1;
        // 16807 · 1 = 16807, the first value of the minimal standard generator; rand31 returns it
        // without storing it in seed.
        QCOMPARE(rand31(), 16807L);
        QCOMPARE(seed, 1L); // not stored
        for (int i = 0; i < 10000; ++i)
            seed = rand31();
        QCOMPARE(seed, 1043618065L); // the minimal standard's 10000th value
        for (int i = 0; i < 1000; ++i) {
            const double v = drnd31();
            QVERIFY(v >= 0 && v <= 1);
        }
        seedrand(1.4f);
        // 282475249 = 16807², the sequence's second value from 1.
        QCOMPARE(seed, 282475249L);

        // Squared distances: (5, 3) lies 3 above the segment, giving 9; (-3, 4) lies before its
        // start (0, 0), giving 9 + 16 = 25.
        QCOMPARE(distPtSeg(5, 3, 0, 0, 10, 0), 9.0f);
        QCOMPARE(distPtSeg(-3, 4, 0, 0, 10, 0), 25.0f);
        const float nearPt[2] = {1, 1}, farPt[2] = {3, 0};
        // pcomp puts (3, 0) after (1, 1), and (1, 1) before (3, 0).
        QCOMPARE(pcomp(farPt, nearPt), 1);
        QCOMPARE(pcomp(nearPt, farPt), -1);

        char a0[] = "tool", a1[] = "-vw", a2[] = "120", a3[] = "-x", a4[] = "-s5", a5[] = "--",
             a6[] = "in.svg";
        char *argv[] = {a0, a1, a2, a3, a4, a5, a6};
        // getopt keeps its place in optind across calls, so it is set back to 1 first.
        optind = 1;
        QString seen;
        int c;
        while ((c = getopt(7, argv, "vw:s:")) != -1)
            seen += QString("%1=%2 ").arg(QChar(c)).arg(optarg ? optarg : "");
        // "-x" is not among the options and comes back as '?'; "-s5" carries its argument in the
        // same word.
        QCOMPARE(seen, QString("v= w=120 ?= s=5 "));
        // "--" ends the options, so optind stops on "in.svg", the sixth argument.
        QCOMPARE(optind, 6);
    }
};

PELLION_TEST_MAIN(TestSvg2Gcode)
#include "tst_svg2gcode.moc"
