/*
 * Tests the bitmap-to-SVG tracer and its potrace wrapper. Most cases save a picture, load it
 * through Bitmap2Svg, write an SVG, read the path elements back as polygons, and compare their
 * sorted bounding boxes with expected rectangles. The expected rectangles include the two 3 x 3
 * corner marks the tracer adds. A replacement potrace_trace reads a file-level flag, so one case
 * can force every trace to fail. Other cases call QxPotrace directly to check hole grouping,
 * outline order, bitmap word layout and curve sampling. The rest cover worker threads, EXIF
 * orientation, and refusing oversized pictures.
 */
#include "testsupport.h"

#include "FileProcessor/bitmap2svg/bitmap2svg.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>

#include <potracelib.h>

#include <algorithm>
#include <dlfcn.h>
#include <thread>

using namespace TestSupport;

// Stands in for potrace's own entry point so that a test can make a trace fail.
static bool failTraces = false;
// Because this definition comes first in symbol lookup, calls from the tracer and from the tests
// reach it before potrace's own. Returning null is how a failed trace is simulated.
extern "C" potrace_state_t *potrace_trace(const potrace_param_t *param, const potrace_bitmap_t *bm)
{
    using Trace = potrace_state_t *(*)(const potrace_param_t *, const potrace_bitmap_t *);
    // RTLD_NEXT skips this definition and finds the next one in search order, the library's. The
    // static local means the lookup happens once, on the first call.
    static const Trace real = reinterpret_cast<Trace>(dlsym(RTLD_NEXT, "potrace_trace"));
    return failTraces || !real ? nullptr : real(param, bm);
}

namespace {

using Boxes = QList<QRectF>;

// The subpaths of every path element of an SVG document written by QSvgGenerator
// ("M x,y L x,y x,y ... M ...").
QList<QPolygonF> subpaths(const QString &file)
{
    // An unopenable file yields an empty list, so a missing document looks the same as one with no
    // paths.
    QList<QPolygonF> result;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&f);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement() || xml.name() != QLatin1String("path"))
            continue;
        const QStringList tokens =
            xml.attributes().value("d").toString().split(QRegularExpression("[\\s]+"), Qt::SkipEmptyParts);
        for (QString token : tokens) {
            // An M token opens a new subpath. L tokens and bare coordinate pairs append to the
            // current one.
            if (token.startsWith('M')) {
                result.append(QPolygonF());
                token.remove(0, 1);
            } else if (token.startsWith('L')) {
                token.remove(0, 1);
            }
            const QStringList xy = token.split(',');
            // Pairs seen before any M are dropped, as are tokens that do not split into exactly
            // two numbers, such as a close command.
            if (xy.size() == 2 && !result.isEmpty())
                result.last() << QPointF(xy[0].toDouble(), xy[1].toDouble());
        }
    }
    return result;
}

// Sorting by top, then left, makes the result independent of path order in the document. For
// example, the marks at (0,0) and (47,37) and the square at (20,15) sort as mark, square, mark,
// matching the expected lists.
Boxes boxes(const QList<QPolygonF> &outlines)
{
    Boxes result;
    for (const QPolygonF &outline : outlines)
        result.append(outline.boundingRect());
    std::sort(result.begin(), result.end(), [](const QRectF &a, const QRectF &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return result;
}

bool near(const QRectF &a, const QRectF &b)
{
    // Each of the four edges must match within 0.01, so the traced coordinates may differ only by
    // rounding.
    const double e = 0.01;
    return std::abs(a.left() - b.left()) < e && std::abs(a.top() - b.top()) < e &&
           std::abs(a.right() - b.right()) < e && std::abs(a.bottom() - b.bottom()) < e;
}

QString describe(const Boxes &list)
{
    QStringList parts;
    for (const QRectF &r : list)
        parts << QString("[%1,%2 %3x%4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return parts.join(' ');
}

// A white 50 x 40 picture with a 10 x 10 square of the given colour at (20, 15).
QImage squarePicture(QRgb square, QImage::Format format = QImage::Format_RGB32)
{
    // With an ARGB format the square's own alpha is kept, which the alpha rows depend on.
    QImage image(50, 40, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(20, 15, 10, 10), QColor::fromRgba(square));
    painter.end();
    return image;
}

// The marks sit in the corners of the 50 x 40 picture: 47 = 50 - 3 and 37 = 40 - 3.
const QRectF topLeftMark(0, 0, 3, 3);
const QRectF bottomRightMark(47, 37, 3, 3);
const QRectF square(20, 15, 10, 10);

// Builds a potrace point from two doubles for hand-made curves.
potrace_dpoint_t dp(double x, double y)
{
    return {x, y};
}

} // namespace

class TestBitmap2Svg : public QObject
{
    Q_OBJECT
private slots:
    void tracesOutlines_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QString>("file");
        QTest::addColumn<Boxes>("expected");

        QImage white(50, 40, QImage::Format_RGB32);
        white.fill(Qt::white);
        // Each row's name states how the tracer should classify the square. The expected boxes are
        // listed in the order boxes() sorts them.
        QTest::newRow("nothing dark: the two marks")
            << white << "p.png" << Boxes{topLeftMark, bottomRightMark};
        QTest::newRow("black square")
            << squarePicture(qRgb(0, 0, 0)) << "p.png" << Boxes{topLeftMark, square, bottomRightMark};
        QTest::newRow("black square, jpeg")
            << squarePicture(qRgb(0, 0, 0)) << "p.jpg" << Boxes{topLeftMark, square, bottomRightMark};
        QTest::newRow("pure blue is background")
            << squarePicture(qRgb(0, 0, 255)) << "p.png" << Boxes{topLeftMark, bottomRightMark};
        QTest::newRow("yellow is foreground")
            << squarePicture(qRgb(255, 255, 0)) << "p.png" << Boxes{topLeftMark, square, bottomRightMark};

        QImage opaque = squarePicture(qRgb(0, 0, 255), QImage::Format_ARGB32);
        opaque.setPixel(5, 5, qRgba(255, 255, 255, 255));
        // When the whole picture counts as foreground, the marks and the square merge into one
        // outline covering all 50 x 40 pixels.
        QTest::newRow("opaque alpha: the whole picture") << opaque << "p.png" << Boxes{QRectF(0, 0, 50, 40)};
        QImage translucent(50, 40, QImage::Format_ARGB32);
        translucent.fill(qRgba(0, 0, 0, 128));
        QPainter painter(&translucent);
        // Source composition stores alpha 129 as given instead of blending it over the alpha-128
        // background. This puts the two values on either side of the cut.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(20, 15, 10, 10), QColor(255, 255, 255, 129));
        painter.end();
        QTest::newRow("alpha above 128 is foreground, colour ignored")
            << translucent << "p.png" << Boxes{topLeftMark, square, bottomRightMark};

        QImage tiny(3, 3, QImage::Format_RGB32);
        tiny.fill(Qt::white);
        // The two 3 x 3 marks both cover the whole 3 x 3 picture, so only one box remains.
        QTest::newRow("3 x 3: the marks cover it") << tiny << "p.png" << Boxes{QRectF(0, 0, 3, 3)};

        // Pictures of fewer bits per pixel are brought to 32 bits before the marks go in.
        const QImage black = squarePicture(qRgb(0, 0, 0));
        QTest::newRow("1 bit") << black.convertToFormat(QImage::Format_Mono) << "p.png"
                               << Boxes{topLeftMark, square, bottomRightMark};
        QTest::newRow("8-bit grey") << black.convertToFormat(QImage::Format_Grayscale8) << "p.png"
                                    << Boxes{topLeftMark, square, bottomRightMark};
        QTest::newRow("8-bit indexed") << black.convertToFormat(QImage::Format_Indexed8) << "p.png"
                                       << Boxes{topLeftMark, square, bottomRightMark};
        QImage indexed(50, 40, QImage::Format_Indexed8);
        // Index 0 is fully transparent and index 1 is opaque white. The square is found only if
        // the table's alpha survives conversion, since its colour is white.
        indexed.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 255, 255, 255)});
        indexed.fill(0);
        for (int y = 15; y < 25; ++y)
            for (int x = 20; x < 30; ++x)
                indexed.setPixel(x, y, 1);
        QTest::newRow("8-bit indexed keeps its alpha")
            << indexed << "p.png" << Boxes{topLeftMark, square, bottomRightMark};
        // Saved as BMP rather than PNG for the 16-bit row.
        QTest::newRow("16 bit") << black.convertToFormat(QImage::Format_RGB16) << "p.bmp"
                                << Boxes{topLeftMark, square, bottomRightMark};
    }
    void tracesOutlines()
    {
        QFETCH(QImage, picture);
        QFETCH(QString, file);
        QFETCH(Boxes, expected);
        TestDirs dirs;
        QVERIFY(picture.save(file));
        // Each case traces through the public calls in the order the tracer needs: load the
        // picture, then write the document.
        Bitmap2Svg tracer(nullptr);
        tracer.SetBintmap(file);
        tracer.OutPutSvg("out.svg");
        const Boxes actual = boxes(subpaths("out.svg"));
        // Sizes are compared first, so std::equal never reads past the end of expected.
        QVERIFY2(actual.size() == expected.size() &&
                     std::equal(actual.begin(), actual.end(), expected.begin(), near),
                 qPrintable(describe(actual) + " expected " + describe(expected)));
    }

    void writesTheDocumentAtPixelScale()
    {
        TestDirs dirs;
        QImage picture(1000, 600, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save("p.jpg"));
        Bitmap2Svg tracer(nullptr);
        tracer.SetBintmap("p.jpg");
        tracer.OutPutSvg("out.svg");

        QSvgRenderer renderer(QString("out.svg"));
        QVERIFY(renderer.isValid());
        // The view box stays 200 x 200 while the paths keep pixel coordinates; the bottom-right
        // mark is at 997,597 in a 1000 x 600 picture.
        QCOMPARE(renderer.viewBox(), QRect(0, 0, 200, 200));
        const QByteArray svg = readFile("out.svg");
        QVERIFY(svg.contains("<title>Corvane Svg Generate</title>"));
        QVERIFY(svg.contains("<desc>An SVG drawing created by the SVG Generator Provide by corvane.</desc>"));
        QVERIFY(svg.contains("fill=\"none\" stroke=\"none\""));
        const Boxes actual = boxes(subpaths("out.svg"));
        QCOMPARE(actual.size(), 2);
        // After sorting, index 1 is the bottom-right mark.
        QVERIFY(near(actual[1], QRectF(997, 597, 3, 3)));

        // The debug copy carries the marks; the picture file itself is left alone.
        const QImage marked(dirs.appFile("hg.jpg"));
        QCOMPARE(marked.size(), QSize(1000, 600));
        QVERIFY(qGray(marked.pixel(1, 1)) < 64);
        QVERIFY(qGray(marked.pixel(998, 598)) < 64);
        QVERIFY(qGray(QImage("p.jpg").pixel(1, 1)) > 192);
    }

    void unreadablePictureGivesAnEmptyDrawing()
    {
        TestDirs dirs;
        QVERIFY(squarePicture(qRgb(0, 0, 0)).save("p.png"));
        Bitmap2Svg tracer(nullptr);
        tracer.SetBintmap("p.png");
        // The debug copy from the first load is removed, so its absence afterwards shows that the
        // missing picture wrote none.
        QFile::remove(dirs.appFile("hg.jpg"));
        tracer.SetBintmap("missing.png");
        tracer.OutPutSvg("out.svg");
        QVERIFY(QSvgRenderer(QString("out.svg")).isValid());
        // The missing picture must also clear the outlines left from p.png.
        QVERIFY(subpaths("out.svg").isEmpty());
        QVERIFY(!QFile::exists(dirs.appFile("hg.jpg")));
    }

    void failedTraceLeavesNoEarlierOutlines()
    {
        TestDirs dirs;
        QVERIFY(squarePicture(qRgb(0, 0, 0)).save("p.png"));
        Bitmap2Svg tracer(nullptr);
        tracer.SetBintmap("p.png");
        tracer.OutPutSvg("first.svg");
        // Two marks plus the square give three subpaths.
        QCOMPARE(subpaths("first.svg").size(), 3);

        failTraces = true;
        tracer.SetBintmap("p.png");
        tracer.OutPutSvg("out.svg");
        QxPotrace potrace;
        const bool traced = potrace.trace(squarePicture(qRgb(0, 0, 0)));
        // The flag is reset before any check, because a failing QVERIFY returns at once and would
        // leave later cases forced to fail.
        failTraces = false;
        // Re-loading the same picture with failing traces must leave no outlines from the first
        // trace.
        QVERIFY(subpaths("out.svg").isEmpty());
        QVERIFY(!traced);
        QVERIFY(potrace.polygons().isEmpty());
    }

    void runsOnAWorkerThread()
    {
        TestDirs dirs;
        QVERIFY(squarePicture(qRgb(0, 0, 0)).save("p.png"));
        Bitmap2Svg tracer(nullptr);
        // The lambda holds a reference to tracer, so the join must come before tracer goes out of
        // scope.
        std::thread worker([&tracer] {
            tracer.SetBintmap("p.png");
            tracer.OutPutSvg("out.svg");
        });
        worker.join();
        QCOMPARE(subpaths("out.svg").size(), 3);
    }

    void holesBelongToTheirRegion()
    {
        // A ring with a dot in its hole, traced without marks.
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(QRect(5, 5, 50, 50), Qt::black);
        painter.fillRect(QRect(15, 15, 30, 30), Qt::white);
        painter.fillRect(QRect(25, 25, 10, 10), Qt::black);
        painter.end();
        QxPotrace potrace;
        QVERIFY(potrace.trace(image));
        const QList<QxPotrace::Polygon> polygons = potrace.polygons();
        // Expected: the ring's outline with the 30 x 30 hole attached, and the dot in the hole as
        // a separate polygon with no holes.
        QCOMPARE(polygons.size(), 2);
        QVERIFY(near(polygons[0].boundary.boundingRect(), QRectF(5, 5, 50, 50)));
        QCOMPARE(polygons[0].holes.size(), 1);
        QVERIFY(near(polygons[0].holes[0].boundingRect(), QRectF(15, 15, 30, 30)));
        QVERIFY(near(polygons[1].boundary.boundingRect(), QRectF(25, 25, 10, 10)));
        QVERIFY(polygons[1].holes.isEmpty());
    }

    // Many outlines are sampled side by side: the polygons are those of each path, in order, and
    // a second trace replaces them while the first one's are freed.
    void manyOutlinesInTheirOrder()
    {
        QImage image(450, 450, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                // The cell pitch is 9 and the rectangles are at most 7 wide, so every cell stays
                // apart: 50 x 50 = 2500 polygons. Even columns get a 2 x 2 white hole.
                painter.fillRect(QRect(x * 9, y * 9, 6 + (x + y) % 2, 6), Qt::black);
                if (x % 2 == 0)
                    painter.fillRect(QRect(x * 9 + 2, y * 9 + 2, 2, 2), Qt::white);
            }
        painter.end();
        QxPotrace potrace;
        QVERIFY(potrace.trace(image));

        potrace_bitmap_t *bitmap = QxPotrace::bitmapFromImage(image, 128);
        potrace_param_t *param = potrace_param_default();
        // This call also passes through the replacement potrace_trace; failTraces is false here,
        // so it reaches potrace.
        potrace_state_t *state = potrace_trace(param, bitmap);
        QVERIFY(state && state->status == POTRACE_STATUS_OK);
        QList<QxPotrace::Polygon> expected;
        // Keeping only '+' paths in list order matches how QxPotrace groups them. Holes are
        // gathered by tracedPolygonFromPath from the same path.
        for (potrace_path_t *path = state->plist; path; path = path->next)
            if (path->sign == '+')
                expected.append(QxPotrace::tracedPolygonFromPath(path, 4));
        // State, parameters and bitmap are each released with their own free call.
        potrace_state_free(state);
        potrace_param_free(param);
        QxPotrace::freeBitmap(bitmap);

        const QList<QxPotrace::Polygon> polygons = potrace.polygons();
        QCOMPARE(polygons.size(), 2500);
        QCOMPARE(polygons.size(), expected.size());
        for (int i = 0; i < polygons.size(); ++i) {
            QCOMPARE(polygons[i].boundary, expected[i].boundary);
            QCOMPARE(polygons[i].holes, expected[i].holes);
        }
        QVERIFY(potrace.trace(squarePicture(qRgb(0, 0, 0))));
        QCOMPARE(potrace.polygons().size(), 1);
        // polygons was copied before the retrace, so replacing the tracer's list must not alter
        // it.
        QCOMPARE(polygons.size(), 2500); // a copy taken before stays whole
    }

    // Many outlines are written side by side: the document is byte for byte the one a single
    // generator writes of them, on a worker thread as the job preparation runs it.
    void manyOutlinesMakeTheOneGeneratorsDocument()
    {
        TestDirs dirs;
        QImage picture(700, 700, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        // 77 x 77 = 5929 small cells with varying sizes, up to 694 pixels across, so the 700 x 700
        // picture holds them all. A large square with a hole is painted over part of the grid.
        for (int y = 0; y < 77; ++y)
            for (int x = 0; x < 77; ++x)
                painter.fillRect(QRect(x * 9 + 4, y * 9 + 4, 4 + (x * 7 + y) % 3, 4 + (x + y * 5) % 2),
                                 Qt::black);
        painter.fillRect(QRect(100, 100, 200, 200), Qt::black);
        painter.fillRect(QRect(150, 150, 50, 50), Qt::white);
        painter.end();
        QVERIFY(picture.save("p.png"));
        Bitmap2Svg tracer(nullptr);
        std::thread worker([&tracer] {
            tracer.SetBintmap("p.png");
            tracer.OutPutSvg("out.svg");
        });
        worker.join();

        QSvgGenerator generator;
        generator.setFileName("one.svg");
        // These settings reproduce the document the tracer writes, so the byte comparison checks
        // only that OutPutSvg paints through PaintSvg into one generator.
        generator.setSize(QSize(200, 200));
        generator.setViewBox(QRect(0, 0, 200, 200));
        generator.setTitle("Corvane Svg Generate");
        generator.setDescription("An SVG drawing created by the SVG Generator Provide by corvane.");
        QPainter one(&generator);
        tracer.PaintSvg(one);
        one.end();
        const QByteArray expected = readFile("one.svg");
        // More than 5000 subpaths shows that the comparison covers a large, many-outline document.
        QVERIFY(subpaths("one.svg").size() > 5000);
        QVERIFY(readFile("out.svg") == expected);
    }

    void bitmapLayout()
    {
        // 70 pixels make two words per row; the leftmost pixel of a word is its top bit.
        QImage image(70, 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Pixel colours are chosen so the tracer treats them as foreground at threshold 128.
        for (const QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(64, 0), QPoint(69, 1)})
            image.setPixel(p, qRgb(255, 255, 128));
        potrace_bitmap_t *bitmap = QxPotrace::bitmapFromImage(image, 128);
        QVERIFY(bitmap);
        QCOMPARE(bitmap->w, 70);
        QCOMPARE(bitmap->h, 2);
        // 70 pixels need two 64-bit words per row, so dy is 2. Row y starts at word y * 2.
        QCOMPARE(bitmap->dy, 2);
        const potrace_word top = potrace_word(1) << 63;
        // Pixel 0 sets the top bit and pixel 63 the lowest bit of word 0. Pixel 64 is the top bit
        // of word 1. In row 1, pixel 69 is bit 69 - 64 = 5 from the top of word 3, giving top >>
        // 5.
        QCOMPARE(bitmap->map[0], top | 1UL);
        QCOMPARE(bitmap->map[1], top);
        QCOMPARE(bitmap->map[2], potrace_word(0));
        QCOMPARE(bitmap->map[3], top >> 5);
        QxPotrace::freeBitmap(bitmap);
    }

    void samplesCurves_data()
    {
        QTest::addColumn<QVector<int>>("tags");
        QTest::addColumn<QVector<QPointF>>("controls");
        QTest::addColumn<QPolygonF>("expected");
        const int corner = POTRACE_CORNER;
        const int curve = POTRACE_CURVETO;
        // A corner contributes its vertex and end point: (10,0) and (10,10). The curve starts at
        // (10,10) with controls (10,20), (0,20) and end (0,0). At t = 0.25 the weights 0.421875,
        // 0.421875, 0.140625 and 0.015625 give x = 8.4375 and y = 15.46875. With 4 steps, samples
        // are taken at t = 0.25, 0.5, 0.75 and 1, never at the start.
        QTest::newRow("corner then curve")
            << QVector<int>{corner, curve}
            << QVector<QPointF>{{0, 0}, {10, 0}, {10, 10}, {10, 20}, {0, 20}, {0, 0}}
            << QPolygonF({{10, 0}, {10, 10}, {8.4375, 15.46875}, {5, 16.25}, {1.5625, 11.40625}, {0, 0}});
        // Four corners give eight points. The last one, (1,0), equals the first and is dropped,
        // leaving seven.
        QTest::newRow("corners only: two points each, the repeated start dropped")
            << QVector<int>{corner, corner, corner, corner}
            << QVector<QPointF>{{0, 0}, {1, 0}, {2, 0}, {0, 0}, {2, 1}, {2, 2},
                                {0, 0}, {1, 2}, {0, 2}, {0, 0}, {0, 1}, {1, 0}}
            << QPolygonF({{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
        QTest::newRow("curves only: four points each, from the end of the last")
            << QVector<int>{curve, curve}
            << QVector<QPointF>{{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {0, 0}}
            << QPolygonF({{0.15625, 0.5625},
                          {0.5, 0.75},
                          {0.84375, 0.5625},
                          {1, 0},
                          {0.84375, -0.5625},
                          {0.5, -0.75},
                          {0.15625, -0.5625},
                          {0, 0}});
    }
    void samplesCurves()
    {
        QFETCH(QVector<int>, tags);
        QFETCH(QVector<QPointF>, controls);
        QFETCH(QPolygonF, expected);
        QVector<potrace_dpoint_t> c;
        for (const QPointF &p : controls)
            c.append(dp(p.x(), p.y()));
        // Value-initialised, so every field not set below is zero.
        potrace_path_t path{};
        path.sign = '+';
        path.curve.n = tags.size();
        path.curve.tag = tags.data();
        // The flat list of points is read as triples, one per segment; here six points make two
        // segments.
        path.curve.c = reinterpret_cast<potrace_dpoint_t(*)[3]>(c.data());
        QCOMPARE(QxPotrace::polygonFromPath(&path, 4), expected);
    }

    // A photo is traced as its EXIF orientation turns it: as its pixels turned upright by hand.
    void photoTracedUpright()
    {
        TestDirs dirs;
        // The photo is stored with orientation 8. Its pixels turned by 270 degrees by hand must
        // trace to the same bytes, and the unturned pixels to different ones.
        QVERIFY(writeFile("photo.jpg", orientedPhoto(8)));
        const QImage stored = QImage::fromData(orientedPhoto(1));
        QVERIFY(stored.transformed(QTransform().rotate(270)).save("upright.png"));
        QVERIFY(stored.save("stored.png"));
        Bitmap2Svg tracer(nullptr);
        const auto traced = [&tracer](const QString &picture) {
            tracer.SetBintmap(picture);
            tracer.OutPutSvg("out.svg");
            return readFile("out.svg");
        };
        const QByteArray photo = traced("photo.jpg");
        QVERIFY(!subpaths("out.svg").isEmpty());
        QCOMPARE(photo, traced("upright.png"));
        QVERIFY(photo != traced("stored.png"));
    }

    // Sized from the header: the bomb is not decoded, and leaves no outlines of its own or of
    // the picture before it.
    void pictureBombIsRefused()
    {
        TestDirs dirs;
        QImage dark(20, 20, QImage::Format_RGB32);
        dark.fill(Qt::black);
        QVERIFY(dark.save("dark.png"));
        QVERIFY(writeFile("bomb.png", claimedPng(20000, 20000)));
        Bitmap2Svg tracer(nullptr);
        tracer.SetBintmap("dark.png");
        QVERIFY(tracer.refusal().isEmpty());
        // The expected warning must be registered before the call that emits it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("picture refused: bomb.png is too large"));
        tracer.SetBintmap("bomb.png");
        QVERIFY(tracer.refusal().contains("too large"));
        // A refused picture still produces a document, but with no outlines: not even the marks,
        // and nothing left from dark.png.
        tracer.OutPutSvg("out.svg");
        QVERIFY(QFile::exists("out.svg"));
        QCOMPARE(subpaths("out.svg").size(), 0);
    }
};

PELLION_TEST_MAIN(TestBitmap2Svg)
#include "tst_bitmap2svg.moc"
