/*
 * Tests the DXF rasteriser by writing small DXF texts to drawing.dxf, letting Dxf2Bmg turn them
 * into saveDXF.bmp and checking that picture's size and black pixels. The drawings are built from
 * group-code helpers in the anonymous namespace. The numbers follow one mapping: ten pixels a
 * millimetre, an extent that always holds the origin, and a margin of a tenth of the extent on
 * each side, so a picture is 1.2 times the extent. Further tests cover the bitmap writer against
 * OpenCV, refusals, counts of kinds not drawn, debug printing to standard output and the SVG
 * adapter.
 */
#include "testsupport.h"

#include "FileProcessor/dxf2svg/bmpfile.h"
#include "FileProcessor/dxf2svg/creationclass.h"
#include "FileProcessor/dxf2svg/dxf2bmg.h"

#include <dl_dxf.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// DXF text: group code and value lines. Numbers go in as text so that tests can pass "nan".
QString group(int code, const QString &value)
{
    // Every DXF pair is two lines: the group code, then its value, so helpers can be concatenated
    // in any order the reader expects.
    return QString("%1\n%2\n").arg(code).arg(value);
}

QString line(const QString &x1, const QString &y1, const QString &x2, const QString &y2)
{
    // Layer 0 and zero z are written so that only the four plane coordinates vary between tests.
    return group(0, "LINE") + group(8, "0") + group(10, x1) + group(20, y1) + group(30, "0") + group(11, x2) +
           group(21, y2) + group(31, "0");
}
QString line(double x1, double y1, double x2, double y2)
{
    // QString::number keeps as many digits as a double needs, so whole numbers go in without a
    // decimal point.
    return line(QString::number(x1), QString::number(y1), QString::number(x2), QString::number(y2));
}

QString circle(double cx, double cy, const QString &r)
{
    // The radius stays text so a test can pass a value such as 1e300 that would not survive as a
    // float.
    return group(0, "CIRCLE") + group(8, "0") + group(10, QString::number(cx)) +
           group(20, QString::number(cy)) + group(30, "0") + group(40, r);
}

QString arc(double cx, double cy, double r, double a1, double a2)
{
    // Angles go in degrees, counter-clockwise from start (50) to end (51), as the arc tests read
    // them.
    return group(0, "ARC") + group(8, "0") + group(10, QString::number(cx)) + group(20, QString::number(cy)) +
           group(30, "0") + group(40, QString::number(r)) + group(50, QString::number(a1)) +
           group(51, QString::number(a2));
}

// bulges[i] bends the segment that starts at points[i]; missing ones are straight.
QString lwpolyline(int flags, const QList<QPointF> &points, const QList<double> &bulges = {})
{
    // The vertex count (90) is written from the list, so any row that needs a wrong count builds
    // the record by hand instead.
    QString text = group(0, "LWPOLYLINE") + group(8, "0") + group(90, QString::number(points.size())) +
                   group(70, QString::number(flags));
    for (int i = 0; i < points.size(); ++i) {
        text += group(10, QString::number(points[i].x())) + group(20, QString::number(points[i].y()));
        // Bulges are written with 17 significant digits so that tiny values such as 1e-16 reach
        // the reader unrounded.
        if (i < bulges.size())
            text += group(42, QString::number(bulges[i], 'g', 17));
    }
    return text;
}

// An old-style polyline: its vertices are entities of their own.
QString polyline(int flags, const QList<QPointF> &points, const QList<double> &bulges = {})
{
    // Group 66 says vertices follow, each as its own VERTEX record, up to SEQEND.
    QString text = group(0, "POLYLINE") + group(8, "0") + group(66, "1") + group(70, QString::number(flags));
    for (int i = 0; i < points.size(); ++i)
        text += group(0, "VERTEX") + group(8, "0") + group(10, QString::number(points[i].x())) +
                group(20, QString::number(points[i].y())) +
                group(42, QString::number(i < bulges.size() ? bulges[i] : 0, 'g', 17));
    return text + group(0, "SEQEND");
}

QString ellipse(double cx, double cy, double major, double ratio)
{
    // Major axis along x only, ratio for the minor axis, and parameters from 0 to 2π: a whole
    // ellipse.
    return group(0, "ELLIPSE") + group(8, "0") + group(10, QString::number(cx)) +
           group(20, QString::number(cy)) + group(30, "0") + group(11, QString::number(major)) +
           group(21, "0") + group(31, "0") + group(40, QString::number(ratio)) + group(41, "0") +
           group(42, "6.283185307179586");
}

// A record of a kind the rasteriser does not draw, with a point of its own.
QString entity(const QString &kind, double x = 500, double y = 500)
{
    // Defaults of 500, 500 lie far outside the test drawings, so any such record that widened the
    // extent would change the picture size.
    return group(0, kind) + group(8, "0") + group(10, QString::number(x)) + group(20, QString::number(y)) +
           group(30, "0");
}

// A polyface mesh: its vertices would widen the extent if they were drawn.
QString polyfaceMesh()
{
    // Polyline flag 64 with 71 and 72 giving two vertices and one face; the first two vertices
    // carry coordinates and the third, at the origin, lists vertex indices 1 and 2.
    QString text = group(0, "POLYLINE") + group(8, "0") + group(66, "1") + group(70, "64") + group(71, "2") +
                   group(72, "1");
    for (const QPointF &p : {QPointF(500, 500), QPointF(600, 500)})
        text += group(0, "VERTEX") + group(8, "0") + group(10, QString::number(p.x())) +
                group(20, QString::number(p.y())) + group(30, "0") + group(70, "192");
    text += group(0, "VERTEX") + group(8, "0") + group(10, "0") + group(20, "0") + group(30, "0") +
            group(70, "128") + group(71, "1") + group(72, "2");
    return text + group(0, "SEQEND");
}

QString insert(const QString &name, double x, double y, const QString &sx, const QString &sy)
{
    // Scales go in as text so a test can give a mirroring -1 or a scale of 1e300; z scale is 1.
    return group(0, "INSERT") + group(8, "0") + group(2, name) + group(10, QString::number(x)) +
           group(20, QString::number(y)) + group(30, "0") + group(41, sx) + group(42, sy) + group(43, "1");
}

QString block(const QString &name, const QString &entities)
{
    // Base point (0, 0), so block coordinates map directly through the insert's position and
    // scale.
    return group(0, "BLOCK") + group(8, "0") + group(2, name) + group(70, "0") + group(10, "0") +
           group(20, "0") + group(30, "0") + group(3, name) + entities + group(0, "ENDBLK") + group(8, "0");
}

QString text(double x, double y)
{
    // Height 5 at (x, y): a text that, were it drawn or counted in the extent, would alter the
    // picture.
    return group(0, "TEXT") + group(8, "0") + group(10, QString::number(x)) + group(20, QString::number(y)) +
           group(30, "0") + group(40, "5") + group(1, "hello");
}

QByteArray dxf(const QString &entities, const QString &blocks = QString())
{
    // The BLOCKS section comes first and is left out when empty, so most drawings hold only
    // ENTITIES.
    QString out;
    if (!blocks.isEmpty())
        out += group(0, "SECTION") + group(2, "BLOCKS") + blocks + group(0, "ENDSEC");
    out += group(0, "SECTION") + group(2, "ENTITIES") + entities + group(0, "ENDSEC") + group(0, "EOF");
    // Latin-1 keeps the embedded zero byte and junk characters of the hostile rows byte for byte.
    return out.toLatin1();
}

QImage drawDxf(const QByteArray &contents)
{
    // The file name is relative, so the drawing and saveDXF.bmp land in the current directory that
    // the test's TestDirs sets up.
    writeFile("drawing.dxf", contents);
    Dxf2Bmg rasteriser;
    rasteriser.setFile("drawing.dxf");
    // When the rasteriser writes no picture this gives a null image, whose size is 0 x 0.
    return QImage("saveDXF.bmp");
}

// The smallest rectangle that holds every black pixel.
QRect blackBox(const QImage &image)
{
    // Starts null; uniting a null rectangle with a pixel's rectangle yields that pixel, so an
    // image with no black pixels gives a null box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The black pixels off the circle of radius r around centre (in pixel coordinates, which the
// picture truncates): farther than the truncation, the chords and the line's own pixels allow.
int offTheCircle(const QImage &image, const QPointF &centre, double r)
{
    int off = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0) &&
                qAbs(std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) - r) > 1.5)
                ++off;
    return off;
}

bool isBlack(const QImage &image, int x, int y)
{
    // valid() first, so points just outside the picture read as not black instead of touching
    // pixels that are not there.
    return image.valid(x, y) && image.pixel(x, y) == qRgb(0, 0, 0);
}

int blackPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(0, 0, 0))
                ++count;
            else if (p != qRgb(255, 255, 255))
                return -1;
        }
    return count;
}

// Runs f and returns what it printed to standard output.
template <typename F> QByteArray standardOutput(F f)
{
    QTemporaryFile capture;
    capture.open();
    // Flushing before redirecting keeps output buffered earlier from landing in the capture;
    // flushing after keeps f's output from reaching the terminal once file descriptor 1 is
    // restored.
    std::fflush(stdout);
    // File descriptor 1 is saved with dup so it can be put back with dup2 and then closed, leaving
    // no extra descriptor behind.
    const int saved = dup(1);
    dup2(capture.handle(), 1);
    f();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    return readFile(capture.fileName());
}

// While it lives, the DXF adapters print what they read.
class EntitiesAsked
{
public:
    // Turning on the debug rule of this category makes the adapters print each entity they read;
    // it is off otherwise.
    EntitiesAsked() { QLoggingCategory::setFilterRules(QStringLiteral("pellion.dxf.entities.debug=true")); }
    // Setting empty rules on destruction drops the rule again, so printing stays limited to the
    // scope of one EntitiesAsked.
    ~EntitiesAsked() { QLoggingCategory::setFilterRules(QString()); }
};

} // namespace

// Each slot makes its own files under a TestDirs and reads back saveDXF.bmp; data slots feed rows
// through QFETCH.
class TestDxf2Bmg : public QObject
{
    Q_OBJECT
private slots:
    void drawsLinesWithAMargin_data()
    {
        QTest::addColumn<QByteArray>("drawing");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("pixels");
        // Unitless: millimetres, ten pixels (scene units) to the unit.
        QTest::newRow("one line") << dxf(line(10, 10, 110, 60)) << QSize(1320, 720) << QPoint(210, 560)
                                  << QPoint(1210, 60) << 1001;
        // Extent -50..0 x -20..0 mm: 500 x 200 pixels, 600 x 240 with the margin, because the
        // origin is always inside the extent.
        QTest::newRow("negative coordinates reach the origin")
            << dxf(line(-50, -20, -10, -5)) << QSize(600, 240) << QPoint(50, 220) << QPoint(450, 70) << 401;
        QTest::newRow("inserted block, moved and scaled")
            << dxf(line(0, 0, 10, 10) + insert("B", 20, 30, "2", "3"), block("B", line(0, 0, 10, 0)))
            << QSize(480, 360) << QPoint(240, 30) << QPoint(440, 30) << 201 + 101;
        QTest::newRow("block never inserted: neither drawn nor counted")
            << dxf(line(0, 0, 10, 10), block("B", line(0, 0, 1000, 1000))) << QSize(120, 120)
            << QPoint(10, 110) << QPoint(110, 10) << 101;
        QTest::newRow("block inserted only by a block never inserted")
            << dxf(line(0, 0, 10, 10),
                   block("A", line(0, 0, 500, 0)) + block("B", insert("A", 0, 0, "1", "1")))
            << QSize(120, 120) << QPoint(10, 110) << QPoint(110, 10) << 101;
        QTest::newRow("block inserted by an inserted block")
            << dxf(line(0, 0, 10, 10) + insert("B", 0, 0, "1", "1"),
                   block("A", line(0, 0, 20, 0)) + block("B", insert("A", 0, 0, "1", "1")))
            << QSize(240, 120) << QPoint(20, 110) << QPoint(220, 110) << 101 + 201 - 1;
        QTest::newRow("insert naming no block is ignored")
            << dxf(line(0, 0, 10, 10) + insert("C", 500, 500, "1", "1"), block("B", line(0, 0, 1000, 1000)))
            << QSize(120, 120) << QPoint(10, 110) << QPoint(110, 10) << 101;
        QTest::newRow("texts are not drawn") << dxf(text(40, 40) + line(0, 0, 10, 10)) << QSize(120, 120)
                                             << QPoint(10, 110) << QPoint(110, 10) << 101;
        QTest::newRow("circle beyond a float left out")
            << dxf(line(0, 0, 10, 10) + circle(5, 5, "1e300")) << QSize(120, 120) << QPoint(10, 110)
            << QPoint(110, 10) << 101;
        // Commas read as decimal points: extent 11.5 x 10 mm is 115 x 100 pixels, 138 x 120 with
        // the margin, and x = 1.5 lands at 11.5 + 15 = 26.5, truncated to 26.
        QTest::newRow("decimal commas") << dxf(line("1,5", "0", "11,5", "10")) << QSize(138, 120)
                                        << QPoint(26, 110) << QPoint(126, 10) << 101;
    }
    void drawsLinesWithAMargin()
    {
        QFETCH(QByteArray, drawing);
        QFETCH(QSize, size);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, pixels);
        TestDirs dirs;
        // Size, both ends of the line and the exact number of black pixels are checked, so any
        // stray or missing pixel fails the row.
        const QImage image = drawDxf(drawing);
        QCOMPARE(image.size(), size);
        QVERIFY(isBlack(image, from.x(), from.y()));
        QVERIFY(isBlack(image, to.x(), to.y()));
        QCOMPARE(blackPixels(image), pixels);
    }

    // The bitmap is written without OpenCV's image codecs, byte for byte as they write it.
    void bitmapBytesAsOpenCvWritesThem_data()
    {
        QTest::addColumn<QSize>("size");
        // every padding of a row to whole words
        for (const QSize size :
             {QSize(1, 1), QSize(2, 3), QSize(3, 5), QSize(4, 2), QSize(5, 7), QSize(132, 72)})
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }
    void bitmapBytesAsOpenCvWritesThem()
    {
        QFETCH(QSize, size);
        TestDirs dirs;
        cv::Mat image(size.height(), size.width(), CV_8UC3);
        // Random colours catch any swapped channel or row order that a plain picture would hide.
        cv::randu(image, cv::Scalar::all(0), cv::Scalar::all(256));
        QVERIFY(BmpFile::write(image, "ours.bmp"));
        QVERIFY(cv::imwrite("theirs.bmp", image));
        QCOMPARE(readFile("ours.bmp"), readFile("theirs.bmp"));
    }

    void drawingBytesAsOpenCvWritesThem()
    {
        TestDirs dirs;
        // A line, a circle and an arc that crosses 0 degrees, so the rasteriser's own output, not
        // just synthetic data, must match OpenCV's encoding.
        drawDxf(dxf(line(10, 10, 110, 60) + circle(40, 30, "12") + arc(80, 20, 15, 300, 60)));
        const cv::Mat drawn = cv::imread("saveDXF.bmp", cv::IMREAD_UNCHANGED);
        // Reading with IMREAD_UNCHANGED checks that the picture is three-channel, eight bits each.
        QCOMPARE(drawn.type(), CV_8UC3);
        QVERIFY(cv::imwrite("theirs.bmp", drawn));
        QCOMPARE(readFile("saveDXF.bmp"), readFile("theirs.bmp"));
    }

    void unwritableBitmapLeavesNothing()
    {
        TestDirs dirs;
        const cv::Mat image(4, 4, CV_8UC3, cv::Scalar(255, 255, 255));
        // A folder that does not exist makes the write fail.
        QVERIFY(!BmpFile::write(image, "no/such/folder/x.bmp"));
        // A single-channel image is refused, and the file must not be created at all.
        QVERIFY(!BmpFile::write(cv::Mat(4, 4, CV_8UC1), "grey.bmp"));
        QVERIFY(!QFile::exists("grey.bmp"));
    }

    void circlesAndArcsAreWhollyInTheExtent()
    {
        TestDirs dirs;
        // Centre (0, 0) maps to column 210, row 560 of a 1320 x 720 picture; the whole circle is in it.
        QImage image = drawDxf(dxf(line(0, 0, 100, 50) + circle(0, 0, "10")));
        QCOMPARE(image.size(), QSize(1320, 720));
        for (const QPoint &p : {QPoint(310, 560), QPoint(110, 560), QPoint(210, 460), QPoint(210, 660)})
            QVERIFY(isBlack(image, p.x(), p.y()));
        // a lone circle at the origin
        image = drawDxf(dxf(circle(0, 0, "10")));
        // Extent -10..10 in both directions: 200 pixels, 240 with the margin.
        QCOMPARE(image.size(), QSize(240, 240));
        // a flat arc far from its centre: its extent is the arc's, 20 mm high, not the centre's
        image = drawDxf(dxf(line(0, 0, 25, 0) + arc(12.5, -1000, 1010, 89.5, 90.5)));
        QCOMPARE(image.size(), QSize(300, 120));
    }

    void arcFollowsTheAngles()
    {
        TestDirs dirs;
        // An arc from 300 to 60 degrees around (50, 50), which maps to (60, 60); the diagonal sets the
        // extent.
        const QImage image = drawDxf(dxf(line(0, 0, 100, 100) + arc(50, 50, 20, 300, 60)));
        // Extent 100 x 100 mm, 1200 pixels each way with a 100-pixel margin; centre (50, 50) lands
        // at column 600, row 600 and the radius is 200 pixels.
        QCOMPARE(image.size(), QSize(1200, 1200));
        QVERIFY(isBlack(image, 800, 600));  // 0 degrees
        // 200 cos 30 ≈ 173 gives column 773; rows go down as y goes up, so +100 in y is row 500.
        QVERIFY(isBlack(image, 773, 500));  // 30 degrees, y turned over
        QVERIFY(isBlack(image, 773, 700));  // 330 degrees
        // The arc runs counter-clockwise from 300 through 0 to 60 degrees, so 90, 180 and 270 stay
        // white.
        QVERIFY(!isBlack(image, 600, 400)); // 90
        QVERIFY(!isBlack(image, 400, 600)); // 180
        QVERIFY(!isBlack(image, 600, 800)); // 270
    }

    void polylines_data()
    {
        QTest::addColumn<bool>("lightweight");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("closingSegment");
        QTest::newRow("open") << true << 0 << false;
        QTest::newRow("closed") << true << 1 << true;
        // Flags 128 alone still give a closing segment in this rasteriser.
        QTest::newRow("flags 128 still closed") << true << 128 << true;
        QTest::newRow("old style, open") << false << 0 << false;
        QTest::newRow("old style, closed") << false << 1 << true;
    }
    void polylines()
    {
        QFETCH(bool, lightweight);
        QFETCH(int, flags);
        QFETCH(bool, closingSegment);
        TestDirs dirs;
        // (0, 0), (10, 0), (0, 10) map to (10, 110), (110, 110), (10, 10); the closing segment is column 10.
        const QList<QPointF> corners{{0, 0}, {10, 0}, {0, 10}};
        const QImage image =
            drawDxf(dxf(lightweight ? lwpolyline(flags, corners) : polyline(flags, corners)));
        // Extent 10 x 10 mm: 120 x 120 with a 10-pixel margin, so (60, 110) is on the bottom edge
        // and (60, 60) on the hypotenuse.
        QCOMPARE(image.size(), QSize(120, 120));
        QVERIFY(isBlack(image, 60, 110));
        QVERIFY(isBlack(image, 60, 60));
        QCOMPARE(isBlack(image, 10, 60), closingSegment);
    }

    void loneVertex_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("pixels");
        QTest::newRow("open: nothing, not counted") << 0 << 101;
        // A closed lone vertex draws one pixel at (15, 5) and widens the extent to 15 x 10 mm, 180
        // x 120; an open one leaves 120 x 120 and the diagonal's 101 pixels.
        QTest::newRow("closed: a dot, counted") << 1 << 102;
    }
    void loneVertex()
    {
        QFETCH(int, flags);
        QFETCH(int, pixels);
        TestDirs dirs;
        const QImage image = drawDxf(dxf(line(0, 0, 10, 10) + lwpolyline(flags, {{15, 5}})));
        QCOMPARE(blackPixels(image), pixels);
        QCOMPARE(image.width(), flags ? 180 : 120);
    }

    void mirroredInsertIsDrawn()
    {
        TestDirs dirs;
        // The circle of the block at (10, 0) lands at (-10, 0): column 75, row 115 of a 300 x 180 picture.
        const QImage image =
            drawDxf(dxf(line(0, 0, 10, 10) + insert("B", 0, 0, "-1", "1"), block("B", circle(10, 0, "5"))));
        QCOMPARE(image.size(), QSize(300, 180));
        QVERIFY(isBlack(image, 125, 115));
        QVERIFY(isBlack(image, 75, 65));
    }

    void nothingToDrawWritesNoPicture_data()
    {
        QTest::addColumn<QByteArray>("drawing");
        QTest::newRow("empty file") << QByteArray();
        // Binary bytes with an embedded zero; the explicit length of 19 keeps the zero and the
        // bytes after it.
        QTest::newRow("not a drawing") << QByteArray("\x89PNG\r\n\x1a\n garbage \0\0\xff", 19);
        QTest::newRow("no entities") << dxf(QString());
        QTest::newRow("texts only") << dxf(text(10, 10) + text(50, 80));
        QTest::newRow("ellipses only") << dxf(ellipse(10, 10, 5, 0.5));
        QTest::newRow("zero width") << dxf(line(0, 0, 0, 100));
        QTest::newRow("zero height") << dxf(line(0, 0, 100, 0));
        QTest::newRow("not a number") << dxf(line("nan", "nan", "nan", "nan"));
        // Values beyond a float's range leave nothing drawable, so no picture is written.
        QTest::newRow("beyond a float") << dxf(line("1e300", "1e300", "-1e300", "2"));
        QTest::newRow("beyond a double") << dxf(line("1e400", "5", "1", "-1e400"));
        // Drawn smaller to fit the picture's side, the 1 mm height shrinks below a pixel.
        QTest::newRow("too thin once drawn smaller") << dxf(line(0, 0, 9000, 1));
    }
    void nothingToDrawWritesNoPicture()
    {
        QFETCH(QByteArray, drawing);
        TestDirs dirs;
        // A stale file is put in place first, so the check below proves the rasteriser removes an
        // old picture when it has nothing to draw.
        QVERIFY(writeFile("saveDXF.bmp", "stale"));
        drawDxf(drawing);
        QVERIFY(!QFile::exists("saveDXF.bmp"));
    }

    // Its own size, from "$INSUNITS" (unitless or missing: millimetres), at 10 pixels a millimetre.
    void units_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QSize>("size");
        // Builds a HEADER section that sets $INSUNITS to the given code; it is prepended to the
        // drawing before the ENTITIES section.
        auto units = [](int code) {
            return group(0, "SECTION") + group(2, "HEADER") + group(9, "$INSUNITS") +
                   group(70, QString::number(code)) + group(0, "ENDSEC");
        };
        QTest::newRow("missing") << QString() << QSize(24, 12);
        QTest::newRow("unitless") << units(0) << QSize(24, 12);
        QTest::newRow("mm") << units(4) << QSize(24, 12);
        // The line is 2 x 1 units; in centimetres that is 20 x 10 mm, 200 x 100 pixels, 240 x 120
        // with the margin.
        QTest::newRow("cm") << units(5) << QSize(240, 120);
        // Inches: 50.8 x 25.4 mm, 508 x 254 pixels, times 1.2 gives 609.6 x 304.8, truncated to
        // 609 x 304.
        QTest::newRow("inches") << units(1) << QSize(609, 304);
        // A code the rasteriser does not know falls back to millimetres, like a missing or
        // unitless header.
        QTest::newRow("unknown") << units(99) << QSize(24, 12);
    }
    void units()
    {
        QFETCH(QString, header);
        QFETCH(QSize, size);
        TestDirs dirs;
        const QImage image = drawDxf(header.toLatin1() + dxf(line(0, 0, 2, 1)));
        QCOMPARE(image.size(), size);
    }

    // A drawing whose own size needs a larger picture than the limits is drawn smaller to fit them.
    void drawnSmallerToFitTheLimits_data()
    {
        QTest::addColumn<QByteArray>("drawing");
        QTest::addColumn<QSizeF>("ownSize");
        QTest::newRow("millions of units") << dxf(line(0, 0, 5e6, 5e6)) << QSizeF(5e6, 5e6);
        QTest::newRow("just beyond the work area") << dxf(line(0, 0, 400.2, 400)) << QSizeF(400.2, 400);
        QTest::newRow("wider than the canvas") << dxf(line(0, 0, 1000, 10)) << QSizeF(1000, 10);
        // The insert scales a line from (1, 1) to (2, 2) up to 2e300, and the extent from the
        // origin makes the own size 2e300 on each side.
        QTest::newRow("hostile insert scale")
            << dxf(insert("B", 0, 0, "1e300", "1e300"), block("B", line(1, 1, 2, 2))) << QSizeF(2e300, 2e300);
    }
    void drawnSmallerToFitTheLimits()
    {
        QFETCH(QByteArray, drawing);
        QFETCH(QSizeF, ownSize);
        TestDirs dirs;
        writeFile("drawing.dxf", drawing);
        Dxf2Bmg rasteriser;
        rasteriser.setFile("drawing.dxf");
        const QImage image("saveDXF.bmp");
        QVERIFY(!image.isNull());
        // Neither side may exceed maxSide, and the longer one must come within a pixel of it, so
        // the drawing fills the limit rather than shrinking too far.
        QVERIFY(image.width() <= Dxf2Bmg::maxSide && image.height() <= Dxf2Bmg::maxSide);
        QVERIFY(qMax(image.width(), image.height()) >= Dxf2Bmg::maxSide - 1);
        // scaledFrom() reports the drawing's own size before shrinking; the ratio check keeps
        // within a millionth even at 2e300.
        QVERIFY(qAbs(rasteriser.scaledFrom().width() / ownSize.width() - 1) < 1e-6);
        QVERIFY(qAbs(rasteriser.scaledFrom().height() / ownSize.height() - 1) < 1e-6);
    }

    // Up to the work area a drawing keeps its own size and the margin narrows to the room left;
    // only a larger one is drawn smaller, and told.
    void ownSizeUpToTheWorkArea_data()
    {
        QTest::addColumn<QByteArray>("drawing");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("drawn");
        QTest::addColumn<QSizeF>("told");
        QTest::newRow("300 mm: a tenth on every side")
            << dxf(line(0, 0, 300, 200)) << QSize(3600, 2400) << QRect(300, 200, 3001, 2001) << QSizeF();
        QTest::newRow("380 mm: the margin narrows")
            << dxf(line(0, 0, 380, 100)) << QSize(4000, 1200) << QRect(100, 100, 3801, 1001) << QSizeF();
        QTest::newRow("399.95 mm: no margin left")
            << dxf(line(0, 0, 399.95, 10)) << QSize(4000, 120) << QRect(0, 10, 4000, 101) << QSizeF();
        QTest::newRow("tall 390 mm") << dxf(line(0, 0, 50, 390)) << QSize(600, 4000)
                                     << QRect(50, 50, 501, 3901) << QSizeF();
        // its far edge's pixel would fall off the picture: a pixel smaller, not told
        QTest::newRow("400 mm") << dxf(line(0, 0, 400, 10)) << QSize(4000, 118) << QRect(1, 9, 3999, 100)
                                << QSizeF();
        QTest::newRow("420 mm: drawn to the work area, told")
            << dxf(line(0, 0, 420, 100)) << QSize(4000, 1141) << QRect(1, 95, 3999, 952) << QSizeF(420, 100);
    }
    void ownSizeUpToTheWorkArea()
    {
        QFETCH(QByteArray, drawing);
        QFETCH(QSize, picture);
        QFETCH(QRect, drawn);
        QFETCH(QSizeF, told);
        TestDirs dirs;
        writeFile("drawing.dxf", drawing);
        Dxf2Bmg rasteriser;
        rasteriser.setFile("drawing.dxf");
        const QImage image("saveDXF.bmp");
        QCOMPARE(image.size(), picture);
        const QRect box = blackBox(image);
        // a pixel either way for the rounding of a scaled drawing
        QVERIFY2(
            qAbs(box.left() - drawn.left()) <= (told.isValid() ? 1 : 0) &&
                qAbs(box.width() - drawn.width()) <= (told.isValid() ? 1 : 0) &&
                qAbs(box.top() - drawn.top()) <= 1 && qAbs(box.height() - drawn.height()) <= 1,
            qPrintable(QString("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // An invalid QSizeF means scaledFrom() reported no shrinking.
        QCOMPARE(rasteriser.scaledFrom(), told);
    }

    // A bulge is the tangent of a quarter of its arc's angle, counter-clockwise when positive.
    void bulgesAreArcs_data()
    {
        QTest::addColumn<bool>("lightweight");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<double>>("bulges");
        QTest::addColumn<QPoint>("centre"); // of the circle every black pixel lies on, r = 100
        QTest::addColumn<QList<QPoint>>("black");
        QTest::addColumn<QList<QPoint>>("white");
        // (0, 0) to (20, 0) around (10, 0); the picture is 240 x 120
        for (const bool lightweight : {true, false}) {
            const char *kind = lightweight ? "lightweight" : "old style";
            // Bulge 1 on (0, 0)-(20, 0) is a half circle of radius 10 around (10, 0); extent 20 x
            // 10 mm gives 240 x 120, and the centre lands at column 120, row 10, with the bottom
            // at row 110; (49, 81) is about 100 pixels from the centre.
            QTest::addRow("%s: half circle below", kind)
                << lightweight << 0 << QList<double>{1} << QPoint(120, 10)
                << QList<QPoint>{{120, 110}, {20, 10}, {220, 10}, {49, 81}}
                << QList<QPoint>{{120, 10}, {60, 10}};
            QTest::addRow("%s: half circle above", kind)
                << lightweight << 0 << QList<double>{-1} << QPoint(120, 110)
                << QList<QPoint>{{120, 10}, {20, 110}, {220, 110}} << QList<QPoint>{{120, 110}};
            QTest::addRow("%s: circle of two bulges", kind)
                << lightweight << 1 << QList<double>{1, 1} << QPoint(120, 120)
                << QList<QPoint>{{120, 20}, {120, 220}, {20, 120}, {220, 120}} << QList<QPoint>{{120, 120}};
        }
    }
    void bulgesAreArcs()
    {
        QFETCH(bool, lightweight);
        QFETCH(int, flags);
        QFETCH(QList<double>, bulges);
        QFETCH(QPoint, centre);
        QFETCH(QList<QPoint>, black);
        QFETCH(QList<QPoint>, white);
        TestDirs dirs;
        const QList<QPointF> ends{{0, 0}, {20, 0}};
        const QImage image =
            drawDxf(dxf(lightweight ? lwpolyline(flags, ends, bulges) : polyline(flags, ends, bulges)));
        QCOMPARE(image.size(), QSize(240, bulges.size() == 2 ? 240 : 120));
        // Every black pixel must lie on the radius-100 circle, so no chord is drawn as well.
        QCOMPARE(offTheCircle(image, centre, 100), 0);
        // a pixel either way: the picture truncates
        auto near = [&](const QPoint &p) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (isBlack(image, p.x() + dx, p.y() + dy))
                        return true;
            return false;
        };
        for (const QPoint &p : black)
            QVERIFY2(near(p), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        for (const QPoint &p : white)
            QVERIFY2(!near(p), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        // the arc is whole: no pixel of it is more than a step from the next
        QVERIFY(blackPixels(image) >= (bulges.size() == 2 ? 560 : 280));
    }

    void closingSegmentTakesTheLastBulge()
    {
        TestDirs dirs;
        // the chord from (0, 0) to (20, 0), then back over the half circle above it
        const QImage image = drawDxf(dxf(lwpolyline(1, {{0, 0}, {20, 0}}, {0, 1})));
        QCOMPARE(image.size(), QSize(240, 120));
        QVERIFY(isBlack(image, 120, 10));
        QVERIFY(isBlack(image, 60, 110));
        // The middle of the half circle, row 60 at column 120, stays white: only the outline is
        // drawn.
        QVERIFY(!isBlack(image, 120, 60));
    }

    // Writers put bulges of next to nothing on straight segments; their arcs' centres lie so far
    // off that only rounding would be drawn.
    void tinyBulgesAreStraight_data()
    {
        QTest::addColumn<double>("bulge");
        QTest::newRow("1e-16") << 1e-16;
        QTest::newRow("-1e-16") << -1e-16;
        QTest::newRow("1e-9") << 1e-9;
        // On the 20 mm segment a bulge of 0.001 bows the middle by 0.001 x 20 / 2 = 0.01 mm, a
        // tenth of a pixel at ten pixels a millimetre.
        QTest::newRow("a tenth of a pixel") << 0.001;
    }
    void tinyBulgesAreStraight()
    {
        QFETCH(double, bulge);
        TestDirs dirs;
        // right to left along the x axis, then up: the arc's top would be its centre plus its radius
        const QList<QPointF> corners{{20, 0}, {0, 0}, {0, 10}};
        const QImage straight = drawDxf(dxf(lwpolyline(0, corners)));
        const QImage bent = drawDxf(dxf(lwpolyline(0, corners, {bulge, bulge})));
        QCOMPARE(bent.size(), straight.size());
        // Same size and every pixel the same: the bent drawing must not differ at all from the
        // straight one.
        QVERIFY(bent == straight);
    }

    void hostileBulges_data()
    {
        QTest::addColumn<QString>("bulge");
        QTest::newRow("not a number") << "nan";
        QTest::newRow("infinite") << "inf";
        QTest::newRow("beyond a double") << "1e400";
        QTest::newRow("almost a whole turn") << "1e300";
        QTest::newRow("on a segment of no length") << "1";
    }
    void hostileBulges()
    {
        QFETCH(QString, bulge);
        TestDirs dirs;
        // With bulge "1" both vertices are (0, 0), a segment of no length; otherwise the segment
        // ends at (20, 0).
        const QString same = bulge == "1" ? "0" : "20";
        // The lightweight polyline is written by hand so the bulge goes in as raw text, which
        // lwpolyline's double parameter could not carry.
        const QString drawing = group(0, "LWPOLYLINE") + group(8, "0") + group(90, "2") + group(70, "0") +
                                group(10, "0") + group(20, "0") + group(42, bulge) + group(10, same) +
                                group(20, "0") + line(0, 0, 10, 10);
        writeFile("drawing.dxf", dxf(drawing));
        Dxf2Bmg rasteriser;
        rasteriser.setFile("drawing.dxf");
        // drawn, or refused with a reason; never a hang or a crash
        QCOMPARE(QFile::exists("saveDXF.bmp"), rasteriser.refusal().isEmpty());
    }

    // What is not drawn is counted by kind, where it would have been drawn: outside block
    // definitions and in the blocks that are drawn.
    void notDrawnIsCounted()
    {
        TestDirs dirs;
        // Block C holds a text but is never inserted, so its text is not counted; block B is
        // inserted twice yet its MTEXT counts once.
        const QString blocks = block("B", entity("MTEXT") + line(0, 0, 1, 0)) + block("C", entity("TEXT"));
        const QString entities = line(0, 0, 10, 10) + ellipse(5, 5, 3, 0.5) + ellipse(5, 5, 2, 0.5) +
                                 text(5, 5) + entity("SPLINE") + entity("POINT") + entity("3DFACE") +
                                 entity("VIEWPORT") + polyfaceMesh() + insert("B", 0, 0, "1", "1") +
                                 insert("B", 1, 1, "1", "1") + insert("Missing", 0, 0, "1", "1");
        writeFile("drawing.dxf", dxf(entities, blocks));
        Dxf2Bmg rasteriser;
        rasteriser.setFile("drawing.dxf");
        // A std::map compares in name order; VIEWPORT is not expected, and INSERT 1 is the insert
        // of the block named Missing.
        const std::map<std::string, int> expected{{"3DFACE", 1}, {"ELLIPSE", 2},  {"INSERT", 1}, {"MTEXT", 1},
                                                  {"POINT", 1},  {"POLYLINE", 1}, {"SPLINE", 1}, {"TEXT", 1}};
        QCOMPARE(rasteriser.notDrawn(), expected);
        // the mesh's vertices are not drawn and do not widen the picture
        const QImage image("saveDXF.bmp");
        // The diagonal alone sets the 120 x 120 picture; the mesh, the texts and the far-off
        // entities leave it unchanged.
        QCOMPARE(image.size(), QSize(120, 120));
        QCOMPARE(blackPixels(image), 101 + 10);
    }

    void onlyWhatIsNotDrawnIsRefusedWithIt_data()
    {
        QTest::addColumn<QString>("entities");
        QTest::addColumn<QString>("reason");
        QTest::newRow("ellipses") << ellipse(0, 0, 10, 0.5) + ellipse(50, 0, 10, 0.5) + ellipse(0, 50, 5, 1)
                                  << "3 ELLIPSE";
        QTest::newRow("a mesh and 3D faces")
            << polyfaceMesh() + entity("3DFACE") + entity("3DFACE") << "2 3DFACE, 1 POLYLINE";
        QTest::newRow("splines and texts")
            << entity("SPLINE") + entity("MTEXT") + text(1, 1) << "1 MTEXT, 1 SPLINE, 1 TEXT";
        QTest::newRow("an insert of a missing block") << insert("Gone", 0, 0, "1", "1") << "1 INSERT";
    }
    void onlyWhatIsNotDrawnIsRefusedWithIt()
    {
        QFETCH(QString, entities);
        QFETCH(QString, reason);
        TestDirs dirs;
        QVERIFY(writeFile("saveDXF.bmp", "stale"));
        writeFile("drawing.dxf", dxf(entities));
        Dxf2Bmg rasteriser;
        rasteriser.setFile("drawing.dxf");
        QVERIFY(!QFile::exists("saveDXF.bmp"));
        // An insert of a missing block draws nothing, so the refusal gives both the kind
        // NothingToDraw and the reason naming what was left out.
        QCOMPARE(rasteriser.refusalKind(), Dxf2Bmg::Refusal::NothingToDraw);
        QCOMPARE(rasteriser.refusal(), "drawing.dxf holds nothing to draw (not drawn: " + reason + ").");
    }

    // Sample drawings of public drawing programs and libraries (where each comes from: data/SOURCES).
    void realDrawings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("notDrawn");
        QTest::addColumn<bool>("bulges");
        // written by LibreCAD: a circle, two arcs and an ellipse, 90 x 80.5 mm as drawn
        QTest::newRow("circles, ellipses, arcs")
            << "circlesellipsesarcs.dxf" << QSize(1080, 966) << "1 ELLIPSE" << false;
        // AutoCAD R12: old-style polylines with bulges and widths, and a 3D face
        QTest::newRow("R12 polylines") << "POLI-ALL210_12.DXF" << QSize(206, 165) << "1 3DFACE" << true;
        // AutoCAD R1.x: lines and arcs, in no unit
        QTest::newRow("R1 lines and arcs") << "AC1003_LINE_Example.dxf" << QSize(43, 19) << "" << false;
    }
    void realDrawings()
    {
        QFETCH(QString, file);
        QFETCH(QSize, picture);
        QFETCH(QString, notDrawn);
        QFETCH(bool, bulges);
        TestDirs dirs;
        // Reads from the source tree, not the test directory, then copies the sample in as
        // drawing.dxf.
        const QByteArray drawing = readFile(sourcePath("tests/dxf/data/" + file));
        QVERIFY(!drawing.isEmpty());
        writeFile("drawing.dxf", drawing);
        Dxf2Bmg rasteriser;
        rasteriser.setFile("drawing.dxf");
        QVERIFY2(rasteriser.refusal().isEmpty(), qPrintable(rasteriser.refusal()));
        const QImage image("saveDXF.bmp");
        QCOMPARE(image.size(), picture);
        QStringList kinds;
        // notDrawn() is a std::map, so the joined text is in name order.
        for (const auto &kind : rasteriser.notDrawn())
            kinds << QString("%1 %2").arg(kind.second).arg(QString::fromStdString(kind.first));
        QCOMPARE(kinds.join(", "), notDrawn);
        // everything drawn lies inside the extent: the margin, a tenth of it, is white all round
        const QRect box = blackBox(image);
        // The picture is 1.2 times the extent, so the margin is a twelfth of a side; the -1 leaves
        // room for truncation.
        const int margin = qMin(image.width(), image.height()) / 12 - 1;
        QVERIFY2(
            box.left() >= margin && box.top() >= margin && box.right() < image.width() - margin &&
                box.bottom() < image.height() - margin,
            qPrintable(QString("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        if (bulges) {
            // the same drawing with its bulges taken out draws other pixels
            QByteArray straight = drawing;
            // Retagging group 42 lines, which these samples pad with a space, means the reader no
            // longer takes them as bulges; the second picture must then differ.
            straight.replace("\n 42\n", "\n 43\n");
            writeFile("drawing.dxf", straight);
            // The same rasteriser draws again, so this also exercises drawing twice from one
            // object.
            rasteriser.setFile("drawing.dxf");
            QVERIFY(QImage("saveDXF.bmp") != image);
        }
    }

    void hostileRecordsAroundALine_data()
    {
        // Records that make the DXF reader allocate or write without bounds; the line still draws.
        QTest::addColumn<QString>("records");
        // Two hundred repeats overrun anything a reader might size from a missing or negative
        // count.
        auto repeated = [](const QString &groups) { return groups.repeated(200); };
        QTest::newRow("spline knots without a count")
            << group(0, "SPLINE") + group(72, "-5") + repeated(group(40, "1"));
        QTest::newRow("spline control points without a count")
            << group(0, "SPLINE") + group(73, "0") +
                   repeated(group(10, "1") + group(20, "1") + group(30, "0"));
        QTest::newRow("spline of two billion knots") << group(0, "SPLINE") + group(72, "2000000000");
        QTest::newRow("leader of two billion vertices") << group(0, "LEADER") + group(76, "2000000000");
        QTest::newRow("hatch edges without counts")
            << group(0, "HATCH") + group(91, "1") +
                   repeated(group(92, "1") + group(93, "5") + group(72, "1") + group(10, "1") +
                            group(20, "1"));
        QTest::newRow("line type of many dashes")
            << group(0, "LTYPE") + group(73, "-3") + repeated(group(49, "1"));
        QTest::newRow("polyline count with trailing junk")
            << group(0, "LWPOLYLINE") + group(90, "5000000000000000\x06junk") + group(70, "0") +
                   group(10, "2") + group(20, "2");
        QTest::newRow("polyline of two billion vertices")
            << group(0, "LWPOLYLINE") + group(90, "2000000000") + group(70, "0") + group(10, "2") +
                   group(20, "2") + group(10, "3") + group(20, "3");
    }
    void hostileRecordsAroundALine()
    {
        QFETCH(QString, records);
        TestDirs dirs;
        const QImage image = drawDxf(dxf(records + line(0, 0, 10, 10)));
        // Whatever the hostile record does, the diagonal still gives a 120 x 120 picture with both
        // ends black.
        QCOMPARE(image.size(), QSize(120, 120));
        QVERIFY(isBlack(image, 10, 110));
        QVERIFY(isBlack(image, 110, 10));
    }

    void incompleteRecordsReadAsZero_data()
    {
        // The diagonal from (0, 0) to (10, 10) and, where drawn, the segment (2, 8)-(8, 8): 101 + 61 - 1
        // pixels.
        QTest::addColumn<QString>("records");
        QTest::addColumn<int>("pixels");
        const QString segment = group(10, "2") + group(20, "8") + group(10, "8") + group(20, "8");
        QTest::newRow("polyline declaring more vertices than it gives")
            << group(0, "LWPOLYLINE") + group(90, "5") + group(70, "0") + segment << 161;
        QTest::newRow("polyline without a count after one with a count")
            << group(0, "LWPOLYLINE") + group(90, "2") + group(70, "0") + segment + group(0, "LWPOLYLINE") +
                   group(70, "0") + group(10, "5") + group(20, "5")
            << 161;
        QTest::newRow("vertex without y") << group(0, "LWPOLYLINE") + group(90, "2") + group(70, "0") +
                                                 group(10, "2") + group(10, "8") + group(20, "0")
                                          << 101 + 61;
        QTest::newRow("empty number")
            << group(0, "LINE") + group(10, "3") + group(20, "") + group(11, "3") + group(21, "4")
            << 101 + 41 - 1;
        QTest::newRow("number cut at a zero byte")
            << group(0, "LINE") + group(10, "3") + group(20, QString(QChar(0)) + "9") + group(11, "3") +
                   group(21, "4")
            << 101 + 41 - 1;
    }
    void incompleteRecordsReadAsZero()
    {
        QFETCH(QString, records);
        QFETCH(int, pixels);
        TestDirs dirs;
        const QImage image = drawDxf(dxf(records + line(0, 0, 10, 10)));
        QCOMPARE(image.size(), QSize(120, 120));
        QCOMPARE(blackPixels(image), pixels);
    }

    void unreadableFileIsReported()
    {
        TestDirs dirs;
        Dxf2Bmg rasteriser;
        // the reason reaches the log, where the main window can take it
        QTest::ignoreMessage(QtWarningMsg, "missing.dxf could not be opened.");
        QTest::ignoreMessage(QtWarningMsg, "missing.dxf holds nothing to draw.");
        rasteriser.setFile("missing.dxf");
        QVERIFY(!QFile::exists("saveDXF.bmp"));
        // The refusal keeps the first reason, the open failure, not the later nothing-to-draw one.
        QCOMPARE(rasteriser.refusal(), QString("missing.dxf could not be opened."));
        // The extent is back to 0, so the next drawing is not widened by anything of this one.
        const QImage image = drawDxf(dxf(line(10, 10, 110, 60)));
        // 1320 x 720 matches the first row of drawsLinesWithAMargin, so nothing of the failed file
        // widened this extent.
        QCOMPARE(image.size(), QSize(1320, 720));
    }

    void extentStartsAfreshForEveryDrawing()
    {
        TestDirs dirs;
        writeFile("big.dxf", dxf(line(-500, -500, 10, 10)));
        writeFile("small.dxf", dxf(line(10, 10, 110, 60)));
        Dxf2Bmg rasteriser;
        rasteriser.setFile("big.dxf");
        // After big.dxf, whose extent reaches -500, small.dxf must still give 1320 x 720, so the
        // extent is reset for each file.
        rasteriser.setFile("small.dxf");
        QCOMPARE(QImage("saveDXF.bmp").size(), QSize(1320, 720));
    }

    void printsWhatItDoesNotDraw_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("attributes");
        // Colour 0 prints BYBLOCK, 256 BYLAYER, width -2 BYBLOCK, -1 BYLAYER, -3 DEFAULT, and an
        // empty line type prints BYLAYER.
        QTest::newRow("by block") << 0 << -2 << "CONTINUOUS"
                                  << QByteArray(
                                         "  Attributes: Layer: walls,  Color: BYBLOCK Width: BYBLOCK Type: "
                                         "CONTINUOUS\n");
        QTest::newRow("by layer") << 256 << -1 << ""
                                  << QByteArray(
                                         "  Attributes: Layer: walls,  Color: BYLAYER Width: BYLAYER Type: "
                                         "BYLAYER\n");
        QTest::newRow("numbers") << 7 << 13 << "DASHED"
                                 << QByteArray(
                                        "  Attributes: Layer: walls,  Color: 7 Width: 13 Type: DASHED\n");
        QTest::newRow("default width")
            << 1 << -3 << "X" << QByteArray("  Attributes: Layer: walls,  Color: 1 Width: DEFAULT Type: X\n");
    }
    void printsWhatItDoesNotDraw()
    {
        QFETCH(int, color);
        QFETCH(int, width);
        QFETCH(QString, type);
        QFETCH(QByteArray, attributes);
        Test_CreationClass adapter;
        // Attributes are set before any add call, and every printed record is followed by this
        // attribute line.
        adapter.setAttributes(DL_Attributes("walls", color, width, type.toStdString(), 1.0));
        EntitiesAsked asked;
        const QByteArray out = standardOutput([&] {
            adapter.addLayer(DL_LayerData("walls", 4));
            // Coordinates print with three decimals in fields of six, so -2.5 becomes -2.500.
            adapter.addPoint(DL_PointData(1, -2.5, 3));
            adapter.add3dFace(DL_3dFaceData(0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0.5));
        });
        // The layer, the point and the 3D face each print their own line or lines, then the same
        // attribute line.
        QCOMPARE(out, "LAYER: walls flags: 4\n" + attributes + "POINT    ( 1.000, -2.500,  3.000)\n" +
                          attributes +
                          "3DFACE\n   corner 0:  0.000  0.000  0.000\n   corner 1:  1.000  0.000  0.000\n"
                          "   corner 2:  1.000  1.000  0.000\n   corner 3:  0.000  1.000  0.500\n" +
                          attributes);
    }

    void layersOfTheFileArePrinted()
    {
        TestDirs dirs;
        const QString tables = group(0, "SECTION") + group(2, "TABLES") + group(0, "TABLE") +
                               group(2, "LAYER") + group(70, "1") + group(0, "LAYER") + group(2, "walls") +
                               group(70, "0") + group(62, "7") + group(6, "CONTINUOUS") + group(0, "ENDTAB") +
                               group(0, "ENDSEC");
        writeFile("drawing.dxf", (tables + QString(dxf(line(0, 0, 10, 10)))).toLatin1());
        Dxf2Bmg rasteriser;
        // nothing unless asked for: a drawing of many entities would print as many lines
        QCOMPARE(standardOutput([&] { rasteriser.setFile("drawing.dxf"); }), QByteArray());
        QCOMPARE(QImage("saveDXF.bmp").size(), QSize(120, 120));
        EntitiesAsked asked;
        // The same rasteriser reads the file again under the rule; only the TABLES section's layer
        // line and its attributes are checked.
        const QByteArray out = standardOutput([&] { rasteriser.setFile("drawing.dxf"); });
        QVERIFY2(out.startsWith("LAYER: walls flags: 0\n  Attributes: Layer: "), out.constData());
        QCOMPARE(QImage("saveDXF.bmp").size(), QSize(120, 120));
    }

    void creationClassWritesSvg()
    {
        TestDirs dirs;
        // A line, an arc of 270 degrees, an arc crossing 0 degrees, a circle and a closed
        // polyline, all read by CreationClass directly, not through Dxf2Bmg.
        writeFile("drawing.dxf", dxf(line(1, 2, 3.5, 4) + arc(0, 0, 10, 0, 270) + arc(1, 1, 2, 300, 60) +
                                     circle(5, 6, "7") + lwpolyline(1, {{0, 0}, {1, 1}})));
        CreationClass adapter;
        DL_Dxf reader;
        QByteArray out;
        {
            EntitiesAsked asked;
            out = standardOutput([&] {
                // The reader feeds the adapter, and setFile then writes what it collected as SVG
                // and prints it.
                QVERIFY(reader.in("drawing.dxf", &adapter));
                adapter.setFile("drawing.svg");
            });
        }
        // The first record printed is the line, with coordinates to three decimals.
        QVERIFY2(out.startsWith("LINE     ( 1.000,  2.000,  0.000) ( 3.500,  4.000,  0.000)\n"
                                "  Attributes: Layer: "),
                 out.constData());
        QVERIFY(out.contains("\nCIRCLE   ( 5.000,  6.000,  0.000)  7.000\n"));
        // The printed SVG paths appear after an All svg: heading.
        QVERIFY(out.contains("\nAll svg:\n <path d=\"M1,2 3.5,4\"/>\n"));
        // The polyline produces no element; the 270-degree arc sets the large-arc flag to 1 and
        // the 120-degree one to 0, and the end point at 270 degrees keeps cosine's rounding,
        // -1.83697e-15.
        QCOMPARE(
            readFile("drawing.svg"),
            QByteArray("<svg id=\"svg\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">"
                       "<g transform=\"scale(3.543299873306695,-3.543299873306695)\" style=\"stroke:black; "
                       "stroke-width:0.2; stroke-linecap:round; stroke-linejoin:round; fill:none\">"
                       "<path d=\"M1,2 3.5,4\"/>\n"
                       "<path d=\"M10,0 A10,10 0 1,1 -1.83697e-15,-10\"/>\n"
                       "<path d=\"M2,-0.732051 A2,2 0 0,1 2,2.73205\"/>\n"
                       "<circle cx=\"5\" cy=\"6\" r=\"7\"/>\n"
                       "</g>\n</svg>"));
        // The collection starts again after every document.
        standardOutput([&] { adapter.setFile("again.svg"); });
        QVERIFY(!readFile("again.svg").contains("path"));
    }
};

PELLION_TEST_MAIN(TestDxf2Bmg)
#include "tst_dxf2bmg.moc"
