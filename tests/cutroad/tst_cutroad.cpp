// From a drawing or a picture to the placed cutting piece, the way job preparation calls the
// generators: on a worker thread, with the generators built on the GUI thread.
#include "testsupport.h"

#include "Common/settings.h"
#include "FileProcessor/bitmap2svg/bitmap2svg.h"
#include "FileProcessor/gcoder/gmodel.h"
#include "FileProcessor/svg2gcode/svg2gcode.h"
#include "FileProcessor/svg2gcode/svg2gcodep.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>

#include <cmath>
#include <functional>
#include <memory>

using namespace TestSupport;

namespace {

// The cutting moves of a piece, path by path, as the machine would run them.
struct Piece {
    QList<QPointF> starts;       // travel targets
    QList<QList<QPointF>> paths; // cutting points after each travel
    int cutsWithLaserOff = 0;

    QList<QPointF> allCuts() const
    {
        QList<QPointF> all;
        for (const QList<QPointF> &path : paths)
            all += path;
        return all;
    }
};

Piece readPiece(const QString &file)
{
    Piece piece;
    int power = 0;
    const QRegularExpression travel(QRegularExpression::anchoredPattern("G0 X(\\S+) Y(\\S+) "));
    const QRegularExpression cut(QRegularExpression::anchoredPattern("G1 X(\\S+) Y(\\S+) "));
    const QRegularExpression laser("^M4 P(\\d+)");
    for (const QByteArray &raw : readFile(file).split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed() + " ";
        QRegularExpressionMatch m;
        if ((m = laser.match(line)).hasMatch()) {
            power = m.captured(1).toInt();
        } else if ((m = travel.match(line)).hasMatch()) {
            piece.starts << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
            piece.paths << QList<QPointF>();
        } else if ((m = cut.match(line)).hasMatch() && !piece.paths.isEmpty()) {
            piece.paths.last() << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
            piece.cutsWithLaserOff += power > 0 ? 0 : 1;
        }
    }
    // the closing travel back to the item's corner, and paths with every point dropped
    for (int i = piece.paths.size() - 1; i >= 0; --i) {
        if (piece.paths[i].isEmpty()) {
            piece.paths.removeAt(i);
            piece.starts.removeAt(i);
        }
    }
    return piece;
}

double nearest(const QList<QPointF> &points, QPointF to)
{
    double best = 1e9;
    for (const QPointF &p : points)
        best = std::min(best, QLineF(p, to).length());
    return best;
}

// The points of the list that no visited point comes within the tolerance of.
QString missed(const QList<QPointF> &visited, const QList<QPointF> &points, double tolerance)
{
    QStringList out;
    for (const QPointF &p : points) {
        if (nearest(visited, p) >= tolerance)
            out << QString("%1,%2").arg(p.x()).arg(p.y());
    }
    return out.join(' ');
}

// A curve as drawn, in millimetres from the top-left of its extent: how far a point lies off it,
// and points along it.
struct TrueCurve {
    std::function<double(QPointF)> off;
    QList<QPointF> along;
};

} // namespace
Q_DECLARE_METATYPE(TrueCurve)
namespace {

TrueCurve circleCurve(double r)
{
    TrueCurve c;
    c.off = [r](QPointF p) { return std::fabs(QLineF(QPointF(r, r), p).length() - r); };
    for (int i = 0; i < 2000; ++i)
        c.along << QPointF(r + r * std::cos(i * M_PI / 1000), r + r * std::sin(i * M_PI / 1000));
    return c;
}

// The upper half of a circle about (r, r), as "A" draws it from (0, r) to (2r, r).
TrueCurve arcCurve(double r)
{
    TrueCurve c;
    c.off = [r](QPointF p) {
        if (p.y() <= r)
            return std::fabs(QLineF(QPointF(r, r), p).length() - r);
        return std::min(QLineF(QPointF(0, r), p).length(), QLineF(QPointF(2 * r, r), p).length());
    };
    for (int i = 0; i <= 1000; ++i)
        c.along << QPointF(r - r * std::cos(i * M_PI / 1000), r - r * std::sin(i * M_PI / 1000));
    return c;
}

TrueCurve roundedRectCurve(double w, double h, double r)
{
    TrueCurve c;
    c.off = [w, h, r](QPointF p) {
        const double qx = std::fabs(p.x() - w / 2) - (w / 2 - r), qy = std::fabs(p.y() - h / 2) - (h / 2 - r);
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        return std::fabs(outside + std::min(std::max(qx, qy), 0.0) - r);
    };
    for (int i = 0; i < 1000; ++i) {
        const double a = i * M_PI / 500;
        const double cx = std::cos(a) >= 0 ? w - r : r, cy = std::sin(a) >= 0 ? h - r : r;
        const double x = r + i * (w - 2 * r) / 1000, y = r + i * (h - 2 * r) / 1000;
        c.along << QPointF(cx + r * std::cos(a), cy + r * std::sin(a)) << QPointF(x, 0) << QPointF(x, h)
                << QPointF(0, y) << QPointF(w, y);
    }
    return c;
}

// A cubic whose extent begins at its start, sampled densely.
TrueCurve cubicCurve(QPointF p1, QPointF p2, QPointF p3)
{
    auto at = [=](double t) {
        const double s = 1 - t;
        return 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
    };
    auto samples = std::make_shared<QList<QPointF>>();
    for (int i = 0; i <= 20000; ++i)
        *samples << at(i / 20000.0);
    TrueCurve c;
    c.off = [samples](QPointF p) {
        double best = 1e9;
        for (int i = 1; i < samples->size(); ++i) {
            const QPointF a = samples->at(i - 1), d = samples->at(i) - a;
            const double len2 = QPointF::dotProduct(d, d);
            const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0;
            best = std::min(best, QLineF(a + t * d, p).length());
        }
        return best;
    };
    for (int i = 0; i <= 1000; ++i)
        c.along << at(i / 1000.0);
    return c;
}

// How far a point lies from the cut: from the nearest of its chords.
double offCut(const QList<QPointF> &cut, QPointF p)
{
    double best = 1e9;
    for (int i = 1; i < cut.size(); ++i) {
        const QPointF a = cut[i - 1], d = cut[i] - a;
        const double len2 = QPointF::dotProduct(d, d);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0;
        best = std::min(best, QLineF(a + t * d, p).length());
    }
    return best;
}

// Runs the calls on a thread of their own, as the job preparation worker does.
void onWorkerThread(const std::function<void()> &work)
{
    QThread *thread = QThread::create(work);
    thread->start();
    QVERIFY(thread->wait(60000));
    delete thread;
}

class Road
{
public:
    Road()
    {
        Settings::setValue("Config.ini", "laser", "material", "Wood");
        Settings::setValue("Config.ini", "laser", "scale", 1);
        Settings::setValue("material.ini", "Wood", "laserPowerHigh", 100);
        Settings::setValue("material.ini", "Wood", "laserSpeed", 500);
        Settings::setValue("material.ini", "Wood", "laserTravelSpeed", 2000);
    }

    // An SVG item i at the given place, in scene units relative to the ruler origin.
    Piece svgItem(const QByteArray &svg, QPointF position, QPointF size, int i = 0)
    {
        writeFile("drawing.svg", svg);
        const QString g = QString("svg_%1.gcode").arg(i), p = QString("printsvg_%1.gcode").arg(i);
        onWorkerThread([&] {
            m_writer.SetCloseLine(false);
            m_writer.SetTracedOutlines(false);
            m_writer.SetCutSize(size);
            m_writer.SvgToGcode("drawing.svg", g);
            m_filter.filterGcode(g, position, size, p);
        });
        QFile::remove(g);
        return readPiece(p);
    }

    Piece pictureItem(const QString &picture, QPointF position, QPointF size, bool isFont = false)
    {
        onWorkerThread([&] {
            m_tracer.SetBintmap(picture);
            m_tracer.OutPutSvg("out.svg");
            m_writer.SetCloseLine(isFont);
            m_writer.SetTracedOutlines(true);
            m_writer.SetCutSize(size);
            m_writer.SvgToGcode("out.svg", "pic_0.gcode");
            m_filter.SetCornerMarks(true);
            m_filter.filterGcode("pic_0.gcode", position, size, "printpic_0.gcode");
        });
        return readPiece("printpic_0.gcode");
    }

private:
    Bitmap2Svg m_tracer;
    Svg2GcodeP m_writer;
    GModel m_filter;
};

// The piece of a drawing on an item of its own size (as the canvas opens it) times scale.
Piece cutAtItsSize(const QByteArray &svg, double scale = 1)
{
    Road road;
    if (!writeFile("drawing.svg", svg))
        return Piece();
    const QSizeF own = svg2gcode::cutRegion(QString("drawing.svg")).millimetres * 10;
    return road.svgItem(svg, QPointF(0, 0), QPointF(own.width() * scale, own.height() * scale));
}

} // namespace

class TestCutRoad : public QObject
{
    Q_OBJECT
private slots:
    void svgSquare()
    {
        TestDirs dirs;
        Road road;
        // 50 x 50 mm on the work area, 20 mm right of and 10 mm below the ruler origin
        const Piece piece =
            road.svgItem("<svg xmlns='http://www.w3.org/2000/svg' width='30mm' height='30mm' "
                         "viewBox='0 0 100 100'><rect x='10' y='10' width='80' height='80'/></svg>",
                         QPointF(200, 100), QPointF(500, 500));
        QCOMPARE(piece.paths.size(), 1);
        QCOMPARE(piece.starts.at(0), QPointF(20, 10));
        const QList<QPointF> cuts = piece.allCuts();
        QCOMPARE(missed(cuts, {QPointF(20, 10), QPointF(70, 10), QPointF(70, 60), QPointF(20, 60)}, 0.01),
                 QString());
        for (const QPointF &p : cuts)
            QVERIFY(p.x() >= 20 && p.x() <= 70 && p.y() >= 10 && p.y() <= 60);
        QCOMPARE(piece.cutsWithLaserOff, 0);
    }

    // Drawings placed at the size the canvas opens them at (their own, a unit 0.1 mm) are cut at
    // that size, with the outlines they show and none that they do not.
    void drawingsCutAtTheirOwnSize_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QSizeF>("size"); // of the cut, mm
        QTest::addColumn<int>("paths");
        auto svg = [](const char *root, const char *body) {
            return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' ") + root + ">" + body + "</svg>";
        };
        QTest::newRow("mm with a view box")
            << svg("width='60mm' height='40mm' viewBox='0 0 6 4'", "<rect x='1' y='1' width='4' height='2'/>")
            << QSizeF(40, 20) << 1;
        QTest::newRow("px at 96 to the inch")
            << svg("width='200' height='200'", "<rect width='96' height='48'/>") << QSizeF(25.4, 12.7) << 1;
        QTest::newRow("no view box, lengths in mm and in")
            << svg("width='4in' height='4in'", "<rect width='50mm' height='1in'/>") << QSizeF(50, 25.4) << 1;
        QTest::newRow("a symbol used twice")
            << svg("width='100mm' height='100mm' viewBox='0 0 100 100'",
                   "<defs><symbol id='s' viewBox='0 0 1 1'><rect width='1' height='1'/></symbol></defs>"
                   "<use href='#s' width='10' height='10'/><use href='#s' x='30' y='5' width='10' "
                   "height='10'/>")
            << QSizeF(40, 15) << 2;
        QTest::newRow("nested svg: a quarter of its circle")
            << svg("width='100mm' height='100mm' viewBox='0 0 100 100'",
                   "<svg x='10' y='10' width='20' height='20' viewBox='0 0 20 20'><circle r='20'/></svg>")
            << QSizeF(20, 20) << 1;
        QTest::newRow("hidden, transparent and unpainted are not cut; texts neither")
            << svg("width='100mm' height='100mm' viewBox='0 0 100 100'",
                   "<rect width='100' height='100' fill='none'/><rect width='90' height='90' opacity='0'/>"
                   "<rect width='80' height='80' visibility='hidden'/><rect width='70' height='70' "
                   "display='none'/>"
                   "<text x='0' y='10'>label</text><rect x='20' y='20' width='10' height='5' fill='none' "
                   "stroke='black'/>")
            << QSizeF(10, 5) << 1;
        QTest::newRow("a malformed element keeps what precedes its fault")
            << svg("width='100mm' height='100mm' viewBox='0 0 100 100'",
                   "<path d='M0 0 L20 0 L20 x'/><polygon points='0 10 20 10 20 20 5'/><rect width='1rem' "
                   "height='5'/>")
            << QSizeF(20, 20) << 2;
    }
    void drawingsCutAtTheirOwnSize()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QSizeF, size);
        QFETCH(int, paths);
        TestDirs dirs;
        const Piece piece = cutAtItsSize(svg);
        QCOMPARE(piece.paths.size(), paths);
        QCOMPARE(piece.cutsWithLaserOff, 0);
        QRectF extent(piece.starts.value(0), QSizeF(0, 0));
        for (const QPointF &p : piece.allCuts() + piece.starts)
            extent |= QRectF(p, QSizeF(1e-9, 1e-9));
        QVERIFY2(std::fabs(extent.width() - size.width()) <= 0.1 &&
                     std::fabs(extent.height() - size.height()) <= 0.1,
                 qPrintable(QString("cut %1 x %2 mm").arg(extent.width()).arg(extent.height())));
    }

    // Curves are cut within 0.05 mm of the curve drawn, at the drawing's own size and at the size
    // of an item resized larger; no chord the machine cannot step.
    void curvesWithinTheirTolerance_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<double>("resized");
        QTest::addColumn<TrueCurve>("curve");
        auto drawing = [](double w, double h, const QByteArray &body) {
            return QString(
                       "<svg xmlns='http://www.w3.org/2000/svg' width='%1mm' height='%2mm' viewBox='0 0 %1 "
                       "%2'>")
                       .arg(w)
                       .arg(h)
                       .toLatin1() +
                   body + "</svg>";
        };
        for (double d : {2.0, 10.0, 60.0, 200.0}) {
            const QByteArray circle = QString("<circle cx='%1' cy='%1' r='%1'/>").arg(d / 2).toLatin1();
            QTest::addRow("circle of %g mm", d) << drawing(d, d, circle) << 1.0 << circleCurve(d / 2);
        }
        QTest::newRow("circle of 10 mm, item twice as large")
            << drawing(10, 10, "<circle cx='5' cy='5' r='5'/>") << 2.0 << circleCurve(5);
        QTest::newRow("circle of 60 mm, item three times as large")
            << drawing(60, 60, "<circle cx='30' cy='30' r='30'/>") << 3.0 << circleCurve(30);
        QTest::newRow("cubic of 30 mm")
            << drawing(30, 30, "<path d='M0 0 C10 0 20 30 30 30' fill='none' stroke='#000'/>") << 1.0
            << cubicCurve(QPointF(10, 0), QPointF(20, 30), QPointF(30, 30));
        QTest::newRow("S-shaped cubic of 30 mm, item twice as large")
            << drawing(30, 30, "<path d='M0 0 C30 0 0 30 30 30' fill='none' stroke='#000'/>") << 2.0
            << cubicCurve(QPointF(30, 0), QPointF(0, 30), QPointF(30, 30));
        QTest::newRow("arc of 40 mm")
            << drawing(40, 20, "<path d='M0 20 A20 20 0 0 1 40 20' fill='none' stroke='#000'/>") << 1.0
            << arcCurve(20);
        QTest::newRow("quadratic arch, as a cubic") // Q (15,30) from (0,0) to (30,0) is C (10,20) (20,20)
            << drawing(30, 15, "<path d='M0 0 Q15 30 30 0' fill='none' stroke='#000'/>") << 1.0
            << cubicCurve(QPointF(10, 20), QPointF(20, 20), QPointF(30, 0));
        QTest::newRow("rounded rect 80 x 50, corners of 10 mm")
            << drawing(80, 50, "<rect width='80' height='50' rx='10' fill='none' stroke='#000'/>") << 1.0
            << roundedRectCurve(80, 50, 10);
        QTest::newRow("rounded rect 20 x 10, corners of 2 mm, item four times as large")
            << drawing(20, 10, "<rect width='20' height='10' rx='2'/>") << 4.0 << roundedRectCurve(20, 10, 2);
    }
    void curvesWithinTheirTolerance()
    {
        QFETCH(QByteArray, svg);
        QFETCH(double, resized);
        QFETCH(TrueCurve, curve);
        TestDirs dirs;
        const Piece piece = cutAtItsSize(svg, resized);
        QCOMPARE(piece.paths.size(), 1);
        QList<QPointF> cut{piece.starts.at(0) / resized};
        for (const QPointF &p : piece.paths.at(0))
            cut << p / resized;
        double worst = 0, shortest = 1e9;
        for (int i = 1; i < cut.size(); ++i) {
            // a chord's points and its middle, where it strays farthest from a curve
            worst = std::max({worst, curve.off(cut[i]), curve.off((cut[i - 1] + cut[i]) / 2)});
            const double chord = QLineF(cut[i - 1], cut[i]).length() * resized;
            if (chord > 0)
                shortest = std::min(shortest, chord);
        }
        double missed = 0;
        for (const QPointF &p : curve.along)
            missed = std::max(missed, offCut(cut, p));
        QVERIFY2(worst * resized <= 0.05 && missed * resized <= 0.05,
                 qPrintable(QString("%1 chords, %2 mm off, %3 mm missed")
                                .arg(cut.size() - 1)
                                .arg(worst * resized)
                                .arg(missed * resized)));
        QVERIFY2(shortest >= 0.01, qPrintable(QString::number(shortest)));
    }

    void svgCircle()
    {
        TestDirs dirs;
        Road road;
        const Piece piece =
            road.svgItem("<svg xmlns='http://www.w3.org/2000/svg'><circle cx='50' cy='50' r='40' "
                         "fill='red'/></svg>",
                         QPointF(0, 0), QPointF(400, 400));
        QCOMPARE(piece.paths.size(), 1);
        const QList<QPointF> cuts = piece.allCuts();
        QVERIFY(cuts.size() >= 64);
        const QPointF centre(20, 20);
        for (const QPointF &p : cuts)
            QVERIFY2(std::fabs(QLineF(centre, p).length() - 20) < 0.05, qPrintable(QString::number(p.x())));
        // the outline is followed all around: no long chord between two points
        QPointF previous = piece.starts.at(0);
        for (const QPointF &p : cuts) {
            QVERIFY(QLineF(previous, p).length() < 2);
            previous = p;
        }
        QVERIFY(QLineF(previous, piece.starts.at(0)).length() < 0.01); // closed
        // short steps of a curve are cut at power too, not with the laser off
        QCOMPARE(piece.cutsWithLaserOff, 0);
    }

    // An outline like a glyph: curves, a hole and a second letter in one path.
    void svgTextLikeOutline()
    {
        TestDirs dirs;
        Road road;
        const Piece piece = road.svgItem(
            "<svg xmlns='http://www.w3.org/2000/svg' width='46mm' height='40mm' viewBox='0 0 46 40'>"
            "<g transform='translate(-2 -3)'><path d='M12 3 C17.5 3 22 12 22 23 C22 34 17.5 43 12 43 "
            "C6.5 43 2 34 2 23 C2 12 6.5 3 12 3 Z M12 11 c-3 0 -4 6 -4 12 s1 12 4 12 s4 -6 4 -12 "
            "S15 11 12 11 z M32 3 h4 v36 h12 v4 h-16 z'/></g></svg>",
            QPointF(100, 100), QPointF(460, 400));
        QCOMPARE(piece.paths.size(), 3);
        const QList<QPointF> cuts = piece.allCuts();
        // the larger side (46 units) becomes the item's 46 mm: one unit per millimetre
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (const QPointF &p : cuts) {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
        QCOMPARE(minX, 10.0);
        QCOMPARE(minY, 10.0);
        QCOMPARE(maxX, 56.0);
        QVERIFY(std::fabs(maxY - 50) < 0.05); // 40 / 46 of 100 units, written with one decimal
        for (int i = 0; i < piece.paths.size(); ++i)
            QVERIFY(QLineF(piece.paths[i].last(), piece.starts[i]).length() < 0.01); // every outline closed
        QVERIFY(nearest(cuts, QPointF(40, 10)) < 0.05);                              // the L's top-left
        QVERIFY(nearest(cuts, QPointF(56, 50)) < 0.05);                              // its foot
        QVERIFY(nearest(cuts, QPointF(20, 18)) < 0.05);                              // the top of the hole
        QVERIFY(nearest(cuts, QPointF(20, 30)) > 3); // nothing burnt inside the hole
        QCOMPARE(piece.cutsWithLaserOff, 0);
    }

    // A picture traced into an outline drawing, then cut like a drawing.
    void tracedPicture()
    {
        TestDirs dirs;
        Road road;
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(50, 25, 100, 50, Qt::black);
        QVERIFY(image.save("picture.png"));
        // one pixel per scene unit: 20 x 10 mm, 5 mm right of the ruler origin
        const Piece piece = road.pictureItem("picture.png", QPointF(50, 0), QPointF(200, 100));
        const QList<QPointF> cuts = piece.allCuts();
        QVERIFY(!cuts.isEmpty());
        // the outline of an opened picture is left open: its start is a travel target
        QCOMPARE(missed(cuts + piece.starts,
                        {QPointF(10, 2.5), QPointF(20, 2.5), QPointF(20, 7.5), QPointF(10, 7.5)}, 0.15),
                 QString());
        // the corner marks that set the extent are not burnt
        QVERIFY(nearest(cuts, QPointF(5, 0)) > 0.4);
        QVERIFY(nearest(cuts, QPointF(25, 10)) > 0.4);
        for (const QPointF &p : cuts)
            QVERIFY(p.x() >= 5 && p.x() <= 25 && p.y() >= 0 && p.y() <= 10);
        QCOMPARE(piece.cutsWithLaserOff, 0);
        QVERIFY(QFile::exists("printpic_0.gcode"));
    }

    // A text picture's outlines are closed by a move back to their starts.
    void tracedTextPictureIsClosed()
    {
        TestDirs dirs;
        Road road;
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(30, 30, 60, 60, Qt::black);
        QVERIFY(image.save("font1.jpg"));
        const Piece piece = road.pictureItem("font1.jpg", QPointF(0, 0), QPointF(120, 120), true);
        int square = -1;
        for (int i = 0; i < piece.paths.size(); ++i) {
            if (nearest(piece.paths[i], QPointF(3, 3)) < 0.2)
                square = i;
        }
        QVERIFY(square >= 0);
        QVERIFY(QLineF(piece.paths[square].last(), piece.starts[square]).length() < 0.01);
    }
};

PELLION_TEST_MAIN(TestCutRoad)
#include "tst_cutroad.moc"
