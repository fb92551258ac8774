/*
 * Tests GModel's G-code placement filter against worked byte-for-byte expectations and against
 * ReferenceFilter. Each test opens a TestDirs scope and stores laser material settings with
 * setMaterial; place then writes the input, runs filterGcode and reads the piece back. Several
 * tests place twice on one GModel, because the previous point and the power state carry over
 * between calls. The data-driven comparison feeds converted SVG drawings, random lines and odd
 * inputs to both filters and reports the first byte at which they differ.
 */
#include "testsupport.h"

#include "Common/settings.h"
#include "FileProcessor/gcoder/gmodel.h"
#include "FileProcessor/svg2gcode/svg2gcodep.h"
#include "referencefilter.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <random>

using namespace TestSupport;

namespace {

// Stores Wood with high power 100, feed 500 and travel speed 2000; an invalid low value leaves the
// low power key unwritten.
void setMaterial(const QVariant &low = 50, const QVariant &scale = 1)
{
    Settings::setValue("Config.ini", "laser", "material", "Wood");
    Settings::setValue("Config.ini", "laser", "scale", scale);
    Settings::setValue("material.ini", "Wood", "laserPowerHigh", 100);
    if (low.isValid())
        Settings::setValue("material.ini", "Wood", "laserPowerLow", low);
    Settings::setValue("material.ini", "Wood", "laserSpeed", 500);
    Settings::setValue("material.ini", "Wood", "laserTravelSpeed", 2000);
}

QByteArray place(GModel &model, const QByteArray &input, const QString &name = "svg_0.gcode",
                 QPointF position = QPointF(0, 0), QPointF size = QPointF(1000, 1000))
{
    writeFile(name, input);
    // Removes any earlier piece first, so what is read back comes only from this call.
    QFile::remove("print.gcode");
    model.filterGcode(name, position, size, "print.gcode");
    return readFile("print.gcode");
}

// The cutting lines of a piece: "x,y" per written point.
QStringList cuts(const QByteArray &piece)
{
    QStringList out;
    // Matches only the lines the filter writes for kept cuts, with their trailing space;
    // passed-through lines such as feed lines do not match.
    QRegExp move("G1 X(\\S+) Y(\\S+) ");
    for (const QByteArray &line : piece.split('\n')) {
        if (move.exactMatch(QString::fromLatin1(line)))
            out << move.cap(1) + "," + move.cap(2);
    }
    return out;
}

// A drawing 100 by 100 wide whose path G-code ends with the travel back to (0, 0).
QByteArray drawing(const QByteArray &moves)
{
    // Together with the travel back to the origin, the closing cut fixes the extent at 0..100 on
    // both axes, so a size of 1000 gives scale 1.
    return moves + "G1 X100.0 Y100.0 Z1.0 \nG0 X0 Y0\nM4 P0\n";
}

// Lines of any make, weighted toward what the patterns look at.
QByteArray randomLines(std::mt19937 &random, int lines)
{
    // Fragments that border the patterns: signs, exponents, blanks, tabs, carriage returns,
    // non-ASCII and invalid bytes, nan and inf, and moves with odd spacing.
    static const char *const words[] = {
        "G1 ",      "G0 ",  "G1 X", "G0 X",  " Y",      "Y",         "X",          " ",
        "  ",       "0",    "12",   "3.5",   ".",       "7.",        ".25",        "w",
        "d",        "s",    "Z1.0", "M4 P0", "M4 P240", "M4",        "G1 F500.0 ", "\r",
        "-",        "e",    "e5",   "G",     "1",       "\t",        "1e39",       "99999999999999999",
        "\xc3\xa9", "\xff", ",",    "Y5",    "X4Y",     "G01 X1 Y2", "nan",        "inf"};
    // The range covers all 40 fragments.
    std::uniform_int_distribution<int> word(0, int(sizeof words / sizeof *words) - 1);
    // Up to nine fragments per line; a count of 0 gives an empty line.
    std::uniform_int_distribution<int> count(0, 9);
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        const int n = count(random);
        for (int k = 0; k < n; ++k)
            text += words[word(random)];
        text += '\n';
    }
    return text;
}

// An SVG of closed and open curves, lines and dots, as drawings come.
QByteArray drawingSvg(std::mt19937 &random, int paths)
{
    // The y draw is scaled by 0.8 so that path starts stay inside the 400-high view box; relative
    // steps of up to 20 can still leave it.
    std::uniform_real_distribution<double> at(0, 500);
    std::uniform_real_distribution<double> step(-20, 20);
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500mm\" height=\"400mm\" "
                     "viewBox=\"0 0 500 400\">\n";
    for (int i = 0; i < paths; ++i) {
        const double x = at(random), y = at(random) * 0.8;
        QString d = QString("M%1,%2").arg(x).arg(y);
        // Builds one to six segments, alternating between a cubic curve and a straight line and
        // starting with a curve.
        const int segments = 1 + int(random() % 6);
        for (int k = 0; k < segments; ++k)
            d += k % 2 ? QString(" l%1,%2").arg(step(random)).arg(step(random))
                       : QString(" c%1,%2 %3,%4 %5,%6")
                             .arg(step(random))
                             .arg(step(random))
                             .arg(step(random))
                             .arg(step(random))
                             .arg(step(random))
                             .arg(step(random));
        // Every third path is closed.
        if (i % 3 == 0)
            d += " z";
        svg += QString("<path d=\"%1\" fill=\"none\" stroke=\"black\"/>\n").arg(d).toUtf8();
    }
    return svg + "</svg>\n";
}

// Places input with the filter and with the reference, twice each on the same objects (the
// previous point and the power state carry over), and compares the pieces byte for byte.
void compareWithReference(const QByteArray &input, bool marks, QPointF position, QPointF size)
{
    writeFile("in.gcode", input);
    GModel model;
    ReferenceFilter reference;
    model.SetCornerMarks(marks);
    reference.SetCornerMarks(marks);
    // The second call on the same objects checks that the carried previous point and power state
    // also agree.
    for (int call = 0; call < 2; ++call) {
        QFile::remove("new.gcode");
        QFile::remove("old.gcode");
        model.filterGcode("in.gcode", position, size, "new.gcode");
        reference.filterGcode("in.gcode", position, size, "old.gcode");
        // Fails here if one filter writes a piece and the other refuses it, before any bytes are
        // compared.
        QCOMPARE(QFile::exists("new.gcode"), QFile::exists("old.gcode"));
        const QByteArray placed = readFile("new.gcode"), expected = readFile("old.gcode");
        if (placed != expected) {
            // Finds the first differing byte and shows up to 80 bytes on either side of it from
            // both outputs.
            int at = 0;
            while (at < placed.size() && at < expected.size() && placed[at] == expected[at])
                ++at;
            QFAIL(qPrintable(QString("call %1 differs at byte %2:\n%3\n-- reference:\n%4")
                                 .arg(call)
                                 .arg(at)
                                 .arg(QString::fromUtf8(placed.mid(std::max(0, at - 80), 160)))
                                 .arg(QString::fromUtf8(expected.mid(std::max(0, at - 80), 160)))));
        }
        // The refusal texts must agree as well, and both are empty when a piece was written.
        QCOMPARE(model.refusal(), reference.refusal());
    }
}

} // namespace

class TestGModel : public QObject
{
    Q_OBJECT
private slots:
    void workedPlacement()
    {
        // The moves span 0..100 by 0..50, since the closing travel to the origin counts, so scale
        // is 0.5 against the item's 50 mm larger side; position (300, 200) maps to (30, 20), which
        // puts the travel to (10, 4) at (35, 22).
        TestDirs dirs;
        setMaterial(50);
        GModel model;
        const QByteArray piece = place(model,
                                       "G0 X10.0 Y4.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X50.0 Y4.0 Z1.0 \n"
                                       "G1 X50.2 Y4.0 Z1.0 \nG1 X100.0 Y50.0 Z1.0 \nM4 P0\nG0 F2000.0 \n"
                                       "G0 X0 Y0\nM4 P0\n",
                                       "svg_0.gcode", QPointF(300, 200), QPointF(500, 250));
        // The cut to (55, 22) is far from the origin, so no power line is written; the 0.1 step
        // after it writes low power P120, the long step to (80, 45) writes high power P240, and
        // lines that match no move pass through.
        QCOMPARE(piece, QByteArray("G0 F2000 \n"
                                   "G0 X35 Y22 \n M4 P240\n"
                                   "G1 F500.0 \n"
                                   "G1 X55 Y22 \n"
                                   "G1 F500\nM4 P120\n"
                                   "G1 X55.1 Y22 \n"
                                   "G1 F500\nM4 P240\n"
                                   "G1 X80 Y45 \n"
                                   "M4 P0\n"
                                   "G0 F2000.0 \n"
                                   "G0 X30 Y20 \n M4 P0\n"));
    }

    void lowPower_data()
    {
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QByteArray>("lowLine");
        // 33 × 2.4 = 79.2 is written as P79; a low power of 0 or a missing one falls back to the
        // high power 100, which gives P240.
        QTest::newRow("50") << QVariant(50) << QByteArray("M4 P120\n");
        QTest::newRow("33 is cut to a whole number") << QVariant(33) << QByteArray("M4 P79\n");
        QTest::newRow("0 keeps the high power") << QVariant(0) << QByteArray("M4 P240\n");
        QTest::newRow("missing keeps the high power") << QVariant() << QByteArray("M4 P240\n");
    }
    void lowPower()
    {
        QFETCH(QVariant, low);
        QFETCH(QByteArray, lowLine);
        TestDirs dirs;
        setMaterial(low);
        GModel model;
        // The first cut is far from the origin, so the short step to X50.1 is the first one to
        // switch power.
        const QByteArray piece = place(model, drawing("G1 X50.0 Y50.0 Z1.0 \nG1 X50.1 Y50.0 Z1.0 \n"));
        QVERIFY2(piece.contains("G1 X50 Y50 \nG1 F500\n" + lowLine + "G1 X50.1 Y50 \n"), piece.constData());
    }

    // Stored as typed: a power or feed with a fraction is its whole part, not 0 (a cut with
    // the laser off at the first short step).
    void settingsWithAFractionTakeTheirWholePart()
    {
        TestDirs dirs;
        // High 33.5 becomes 33, giving P79; low 12.5 becomes 12, giving P28 from 28.8; the feeds
        // 500.5 and 2000.9 become 500 and 2000.
        setMaterial("12.5");
        Settings::setValue("material.ini", "Wood", "laserPowerHigh", "33.5");
        Settings::setValue("material.ini", "Wood", "laserSpeed", "500.5");
        Settings::setValue("material.ini", "Wood", "laserTravelSpeed", "2000.9");
        GModel model;
        const QByteArray piece = place(model, drawing("G1 X50.0 Y50.0 Z1.0 \nG1 X50.1 Y50.0 Z1.0 \n"));
        QVERIFY2(piece.startsWith("G0 F2000 \n"), piece.constData());
        QVERIFY2(
            piece.contains("G1 X50 Y50 \nG1 F500\nM4 P28\nG1 X50.1 Y50 \nG1 F500\nM4 P79\nG1 X100 Y100 \n"),
            piece.constData());
    }

    // Steps are measured in the placed millimetres; the state carries on from call to call.
    void powerSwitching()
    {
        TestDirs dirs;
        setMaterial(50);
        GModel model;
        // s = 1: a 100 by 100 drawing on a 100 mm item
        QByteArray piece =
            place(model, drawing("G1 X0.1 Y0.1 Z1.0 \nG1 X0.5 Y0.1 Z1.0 \nG1 X0.7 Y0.1 Z1.0 \n"
                                 "G1 X10 Y0.1 Z1.0 \nG1 X20 Y0.1 Z1.0 \nG1 X20.1 Y0.1 Z1.0 \n"));
        // The step lengths are 0.141 from the origin (low), 0.4 (high), 0.2 (low), 9.3 (high), 10
        // (no change) and 0.1 (low), and the long step to (100, 100) switches back to high.
        QCOMPARE(QString::fromLatin1(piece),
                 QString("G0 F2000 \n"
                         "G1 F500\nM4 P120\nG1 X0.1 Y0.1 \n" // within 0.2 of (0, 0) when new
                         "G1 F500\nM4 P240\nG1 X0.5 Y0.1 \n"
                         "G1 F500\nM4 P120\nG1 X0.7 Y0.1 \n" // a step of 0.2 is short
                         "G1 F500\nM4 P240\nG1 X10 Y0.1 \n"
                         "G1 X20 Y0.1 \n" // long after long: no power line
                         "G1 F500\nM4 P120\nG1 X20.1 Y0.1 \n"
                         "G1 F500\nM4 P240\nG1 X100 Y100 \n"
                         "G0 X0 Y0 \n M4 P0\n"));
        // the next call starts from (100, 100) at high power
        piece = place(model, drawing("G1 X100.0 Y100.0 Z1.0 \n"));
        // The closing travel leaves the previous point at (100, 100), so the first cut is a step
        // of 0 taken at high power and switches to low.
        QVERIFY(piece.startsWith("G0 F2000 \nG1 F500\nM4 P120\nG1 X100 Y100 \n"));
    }

    void corners_data()
    {
        QTest::addColumn<bool>("marks");
        QTest::addColumn<QVariant>("scale");
        QTest::addColumn<QString>("written");
        // At tolerance 0.4, the points within 0.4 of (0, 0) or (100, 100) on both axes are
        // dropped; at scale 2 the tolerance is 0.8, so (0.5, 0.5) and (99.5, 99.5) are dropped as
        // well.
        QTest::newRow("picture") << true << QVariant(1) << "99.7,0.3 0.3,99.7 0.5,0.5 99.5,99.5";
        QTest::newRow("picture, tolerance follows the scale") << true << QVariant(2) << "99.7,0.3 0.3,99.7";
        QTest::newRow("picture, no scale stored: its default 1")
            << true << QVariant() << "99.7,0.3 0.3,99.7 0.5,0.5 99.5,99.5";
        // the rule is the caller's: a file named like a traced picture's keeps its corners
        QTest::newRow("svg drawing keeps its corners")
            << false << QVariant(1) << "0,0 0.3,0.3 99.7,99.7 99.7,0.3 0.3,99.7 0.5,0.5 99.5,99.5 100,100";
    }
    void corners()
    {
        QFETCH(bool, marks);
        QFETCH(QVariant, scale);
        QFETCH(QString, written);
        TestDirs dirs;
        setMaterial(50, scale);
        GModel model;
        model.SetCornerMarks(marks);
        const QByteArray moves =
            "G1 X0.0 Y0.0 Z1.0 \nG1 X0.3 Y0.3 Z1.0 \nG1 X99.7 Y99.7 Z1.0 \nG1 X99.7 Y0.3 Z1.0 \n"
            "G1 X0.3 Y99.7 Z1.0 \nG1 X0.5 Y0.5 Z1.0 \nG1 X99.5 Y99.5 Z1.0 \n";
        // The second placement on the same object shows that the result does not depend on state
        // carried over from the first.
        for (int call = 0; call < 2; ++call)
            QCOMPARE(cuts(place(model, drawing(moves), "pic_0.gcode")).join(' '), written);
    }

    void cornerMarksAreNotBurnt_data()
    {
        QTest::addColumn<bool>("marks");
        QTest::addColumn<int>("runs");
        QTest::newRow("picture: only the outline") << true << 1;
        // Without marks nothing is dropped, so all three runs burn.
        QTest::newRow("svg drawing: every run") << false << 3;
    }
    void cornerMarksAreNotBurnt()
    {
        QFETCH(bool, marks);
        QFETCH(int, runs);
        TestDirs dirs;
        setMaterial(50);
        GModel model;
        model.SetCornerMarks(marks);
        // Three runs, each begun by a travel: (0, 0) to (0.3, 0.3), then (10, 10) through (50, 10)
        // to (50, 50), then (99.8, 99.8) to (100, 100); with marks, the first and last runs hold
        // only corner points.
        const QByteArray input = "G0 X0.0 Y0.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X0.0 Y0.0 Z1.0 \n"
                                 "G1 X0.3 Y0.3 Z1.0 \nM4 P0\nG0 F2000.0 \n"
                                 "G0 X10.0 Y10.0 Z1.0\nM4 P240\nG1 F500.0 \nG1 X50.0 Y10.0 Z1.0 \n"
                                 "G1 X50.0 Y50.0 Z1.0 \nM4 P0\nG0 F2000.0 \n"
                                 "G0 X99.8 Y99.8 Z1.0\nM4 P240\nG1 F500.0 \nG1 X99.8 Y99.8 Z1.0 \n"
                                 "G1 X100.0 Y100.0 Z1.0 \nM4 P0\nG0 F2000.0 \nG0 X0 Y0\nM4 P0\n";
        const QByteArray piece = place(model, input);
        // every time the laser goes on, a cut follows before it goes off again
        int burning = 0, dots = 0;
        bool on = false, cutSinceOn = false;
        // Each switch from off to on counts as a burn, and each burn ended by an off line or a
        // travel without a cut in between counts as a dot.
        for (const QByteArray &line : piece.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.startsWith("M4 P") && l != "M4 P0") {
                if (!on) {
                    ++burning;
                    cutSinceOn = false;
                }
                on = true;
            } else if (l == "M4 P0" || l.startsWith("G0 X")) {
                if (on && !cutSinceOn)
                    ++dots;
                on = cutSinceOn = false;
            } else if (l.startsWith("G1 X")) {
                cutSinceOn = on;
            }
        }
        // No burn may end without a cut, whether marks are on or off.
        QCOMPARE(dots, 0);
        QCOMPARE(burning, runs);
    }

    void scaleByTheLargerSides()
    {
        TestDirs dirs;
        setMaterial();
        GModel model;
        // an item 40 mm wide and 20 mm tall, a drawing twice as tall as wide
        const QByteArray piece = place(model, "G1 X0.0 Y0.0 Z1.0 \nG1 X50.0 Y100.0 Z1.0 \nG0 X0 Y0\n",
                                       "svg_0.gcode", QPointF(100, 50), QPointF(400, 200));
        // The drawing's larger side of 100 over the item's 40 mm gives scale 0.4; with offset (10,
        // 5), the point (0, 0) lands at (10, 5) and (50, 100) at (30, 45).
        QCOMPARE(cuts(piece), (QStringList{"10,5", "30,45"}));
    }

    void linesPassThrough()
    {
        TestDirs dirs;
        setMaterial();
        GModel model;
        const QByteArray piece = place(model, "M4 G1 X5 Y5\n; comment\nG1 F800.0 \nG0 F2000.0 \nG21");
        // The M4 line passes through untouched even though it holds a move, and the last line
        // gains a line feed.
        QCOMPARE(piece, QByteArray("G0 F2000 \nM4 G1 X5 Y5\n; comment\nG1 F800.0 \nG0 F2000.0 \nG21\n"));
    }

    void singlePointDrawing()
    {
        TestDirs dirs;
        setMaterial();
        GModel model;
        // A single point has no extent, so the scale is 0 and the travel lands on the position
        // itself.
        QCOMPARE(place(model, "G0 X0 Y0\nM4 P0\n", "svg_0.gcode", QPointF(300, 200), QPointF(500, 250)),
                 QByteArray("G0 F2000 \nG0 X30 Y20 \n M4 P0\n"));
    }

    void files()
    {
        TestDirs dirs;
        setMaterial();
        GModel model;
        // an earlier, longer piece is replaced
        writeFile("print.gcode", QByteArray(10000, 'x'));
        // The short piece replaces the 10000-byte file whole, and nothing of the old file remains
        // after it.
        QCOMPARE(place(model, "G21\n"), QByteArray("G0 F2000 \nG21\n"));
        QCOMPARE(model.refusal(), QString());
        // no input: nothing written, and the piece is refused naming the input
        QFile::remove("print.gcode");
        model.filterGcode("missing.gcode", QPointF(), QPointF(10, 10), "print.gcode");
        QVERIFY(!QFile::exists("print.gcode"));
        QVERIFY2(model.refusal().startsWith("missing.gcode cannot be read: "), qPrintable(model.refusal()));
        // a piece that cannot be created is refused naming it
        writeFile("svg_0.gcode", drawing("G1 X50.0 Y50.0 Z1.0 \n"));
        model.filterGcode("svg_0.gcode", QPointF(), QPointF(10, 10), "gone/print.gcode");
        QVERIFY2(model.refusal().startsWith("gone/print.gcode cannot be written: "),
                 qPrintable(model.refusal()));
        // a piece on a full disk is not left behind cut short
        {
            writeFile("full.gcode", "older piece");
            writeFile("svg_0.gcode", drawing("G1 X50.0 Y50.0 Z1.0 \n"));
            GModel other;
            TestSupport::FileSizeLimit full(20);
            other.filterGcode("svg_0.gcode", QPointF(), QPointF(10, 10), "full.gcode");
            QVERIFY2(other.refusal().startsWith("full.gcode cannot be written: "),
                     qPrintable(other.refusal()));
        }
        // No file whose name starts with full.gcode remains, so nothing is left beside the refused
        // piece either.
        QVERIFY(!QFile::exists("full.gcode"));
        QCOMPARE(QDir().entryList(QStringList{"full.gcode*"}), QStringList());
        // missing settings read as their defaults
        QFile::remove(dirs.appFile("material.ini"));
        // The defaults give feed 400 and P240 for both power lines; the first 0.1 step from the
        // origin still writes the low line, which here equals the high one.
        QCOMPARE(place(model, drawing("G1 X0.1 Y0.0 Z1.0 \n")),
                 QByteArray(
                     "G0 F2000 \nG1 F400\nM4 P240\nG1 X0.1 Y0 \nG1 F400\nM4 P240\nG1 X100 Y100 \nG0 X0 Y0 \n"
                     " M4 P0\n"));
    }

    void loadsACentredModel()
    {
        TestDirs dirs;
        writeFile("model.gcode", "G0 X0 Y0\nG1 X0 Y0\nG1 F500\nM4 P240\nG1 X20 Y10\nG0 X50 Y50\nG1 X40 Y0\n"
                                 "; end\nG1S X10 Y10\nG1 X30 Y10\n");
        GModel model;
        model.loadFile("model.gcode");
        QCOMPARE(model.islands().size(), 2); // the lone point is no island
        QCOMPARE(model.islands().at(0).size(), 2);
        QCOMPARE(model.extent(), QVector3D(40, 10, 0));
        QCOMPARE(model.points().size(), 5);
        QCOMPARE(model.points().at(0), QVector3D(-50, -12.5, 0)); // centred, 100 across
        QCOMPARE(model.points().at(2), QVector3D(50, -12.5, 0));
        model.resetData();
        // After resetData no islands remain.
        QVERIFY(model.islands().isEmpty());
    }

    // Every scaled point in single precision: (24.5 - 0) * (113.1 / 100) rounded as a float
    // lands on 107.91 at this position; the same product in double precision on 107.909.
    void placementInSinglePrecision()
    {
        TestDirs dirs;
        setMaterial();
        GModel model;
        const QByteArray piece =
            place(model, "G0 X24.5 Y0.0 Z1.0\nG1 X24.5 Y0.0 Z1.0 \nG1 X100.0 Y100.0 Z1.0 \nG0 X0 Y0\n",
                  "svg_0.gcode", QPointF(802, 0), QPointF(1131, 1131));
        QVERIFY2(piece.contains("G0 X107.91 Y0 \n"), piece.constData());
        QVERIFY2(piece.contains("G1 X107.91 Y0 \n"), piece.constData());
    }

    // A step of 0.2 in single precision is short, however it is reached.
    void stepOfExactlyTwoTenthsIsShort()
    {
        TestDirs dirs;
        setMaterial(50);
        GModel model;
        // At scale 1, the steps of 0.2 along X from 10 and along Y from 0.2 both switch to low,
        // while the jump back from (10.2, 0) to (0, 0.2) switches to high.
        const QByteArray piece = place(
            model,
            drawing("G1 X10.0 Y0.0 Z1.0 \nG1 X10.2 Y0.0 Z1.0 \nG1 X0.0 Y0.2 Z1.0 \nG1 X0.0 Y0.4 Z1.0 \n"),
            "svg_0.gcode", QPointF(0, 0), QPointF(1000, 1000));
        QVERIFY2(piece.contains("G1 X10 Y0 \nG1 F500\nM4 P120\nG1 X10.2 Y0 \n"), piece.constData());
        QVERIFY2(piece.contains("G1 X0 Y0.2 \nG1 F500\nM4 P120\nG1 X0 Y0.4 \n"), piece.constData());
    }

    void workBeyondTheCanvasIsRefused_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("size");
        QTest::addColumn<bool>("written");
        QTest::newRow("fits") << QPointF(3000, 3000) << QPointF(1000, 1000) << true;
        // This row and the one that fits differ by one scene unit in position with the same size.
        QTest::newRow("too wide") << QPointF(3001, 0) << QPointF(1000, 1000) << false;
        QTest::newRow("a 3 m strip") << QPointF(0, 0) << QPointF(200, 30000) << false;
        QTest::newRow("left of the origin") << QPointF(-10, 0) << QPointF(100, 100) << false;
        // A size of 1e300 overflows the single precision scale.
        QTest::newRow("huge size") << QPointF(0, 0) << QPointF(1e300, 1e300) << false;
    }
    void workBeyondTheCanvasIsRefused()
    {
        QFETCH(QPointF, position);
        QFETCH(QPointF, size);
        QFETCH(bool, written);
        TestDirs dirs;
        setMaterial();
        GModel model;
        QVERIFY(writeFile("print.gcode", "older piece"));
        writeFile("svg_0.gcode", drawing("G1 X10.0 Y0.0 Z1.0 \n"));
        if (!written)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("no piece print.gcode written: .*leaves the canvas"));
        model.filterGcode("svg_0.gcode", position, size, "print.gcode");
        QCOMPARE(model.refusal().isEmpty(), written);
        // the worker removes an older piece first; the filter never writes part of one
        QCOMPARE(readFile("print.gcode") == "older piece", !written);
    }

    // The scanner writes what the regular expressions and the text stream wrote, byte for byte,
    // for path G-code of real drawings and for lines of any make.
    void sameAsTheReference_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("size");
        // A fixed seed keeps the random rows the same from run to run.
        std::mt19937 random(21);
        {
            TestDirs dirs;
            setMaterial(50);
            writeFile("drawing.svg", drawingSvg(random, 400));
            Svg2GcodeP converter;
            // Each drawing row's corner-mark flag follows its close setting, so drawings are tried
            // both with and without marks.
            for (bool close : {false, true}) {
                converter.SetCloseLine(close);
                converter.SvgToGcode("drawing.svg", "drawing.gcode");
                const QByteArray gcode = readFile("drawing.gcode");
                // Checks that the 400 paths really produced a large input.
                QVERIFY(gcode.size() > 100000);
                QTest::addRow("drawing, closed %d", close)
                    << gcode << close << QPointF(120, 45.5) << QPointF(1337, 999);
                QTest::addRow("drawing, small, closed %d", close)
                    << gcode << close << QPointF(3.3, 0) << QPointF(77, 61.7);
            }
        }
        // Corner marks alternate and the position moves 10 units per row.
        for (int i = 0; i < 6; ++i)
            QTest::addRow("any lines %d", i)
                << randomLines(random, 4000) << (i % 2 == 0) << QPointF(10 * i, 5) << QPointF(800, 600);
        // These lines use CRLF endings, put a non-ASCII byte inside a number, have a byte order
        // mark in the middle and end without a line feed.
        const QByteArray lines = "G0 X10.0 Y4.0 Z1.0\r\nM4 P240\r\nG1 F500.0 \nG1 X50.0 Y4.0 Z1.0 \n"
                                 "G1 X50.2 Y4.\xc3\xa9 Z1.0 \n\xef\xbb\xbfG1 X100.0 Y50.0\nG0 X0 Y0\nM4 P0";
        QTest::newRow("no line feed at the end") << lines << false << QPointF(300, 200) << QPointF(500, 250);
        QTest::newRow("byte order mark") << "\xef\xbb\xbf" + lines << false << QPointF() << QPointF(500, 250);
        QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");
        // The same lines in UTF-16 little endian behind its byte order mark, which QTextStream
        // detects.
        QTest::newRow("utf-16") << "\xff\xfe" + utf16->fromUnicode(QString::fromUtf8(lines)) << true
                                << QPointF() << QPointF(500, 250);
        QTest::newRow("empty") << QByteArray() << false << QPointF() << QPointF(500, 250);
        QTest::newRow("empty lines") << QByteArray("\n\n\r\n") << false << QPointF() << QPointF(500, 250);
        QTest::newRow("a move without a line feed at the end")
            << QByteArray("G0 X10.0 Y4.0 Z1.0\nG1 X1.0 Y2.0 Z1.0 \nG1 X30.0 Y4.5") << true << QPointF()
            << QPointF(500, 250);
        QTest::newRow("one point") << QByteArray("G0 X0 Y0\nM4 P0\n") << false << QPointF()
                                   << QPointF(500, 250);
        // Lines a scanner could read otherwise than the regular expressions and the text stream,
        // each between moves of a small drawing, with and without corner marks.
        const QByteArray longJunk(3 << 20, 'w');
        // The array keeps its embedded nul bytes, and subtracting one drops only the literal's own
        // terminator.
        static const char nulBytes[] = "G1 X1\0 Y2\nG1 X3 Y\0 4\n\0\nG1 X5 Y6\0\n";
        // The long lines are 3 MiB of w, a letter the move patterns allow between the command and
        // X.
        const QVector<QPair<const char *, QByteArray>> odd{
            {"leading plus", "G1 X+5 Y+3.5 Z1.0 \nG0 X+1.0 Y+2\n"},
            {"leading minus and negative zero", "G1 X-5 Y-0 Z1.0 \nG1 X-0.0 Y-0. Z1.0 \nG0 X-0 Y-7\n"},
            {"no digit before the point", "G1 X.5 Y.25 Z1.0 \nG0 X.0 Y.9\n"},
            {"no digit after the point", "G1 X5. Y3. Z1.0 \nG1 X12. Y7.\n"},
            {"exponents", "G1 X1e2 Y3E1 Z1.0 \nG1 X2e Y1e-1 \nG1 X5e1Y2 \nG0 X1e39 Y-1e39\n"},
            {"missing numbers", "G1 X Y\nG1 XY\nG1 X. Y.\nG0 X Y Z1.0\nG1 X\nG1 Y5\n"},
            {"more digits than a double holds", "G1 X12345678901234567.5 Y0.000000000000000001\n"
                                                "G1 X9999999.99 Y1234567.125 \n"},
            {"crlf", "G0 X10.0 Y4.0 Z1.0\r\nM4 P240\r\nG1 X50.0 Y4.0 Z1.0 \r\nM4 P0\r\n\r\n"},
            {"carriage returns inside lines", "G1 X5\r0 Y2\r.5 Z1.0 \nM4\r P0\n\r\r\n"},
            {"very long lines",
             "G1 X1.5 Y2.5 " + longJunk + " Z1.0 \n" + longJunk + "G0 X3 Y4\n" + longJunk + "\n"},
            {"comments", "; G1 X5 Y5\n(G0 X1 Y1)\nG1 X20 Y30 ; G0 X1 Y1\n%\n"},
            {"blanks", "   \n\t\nG1  X1 Y2\n G1 X3 Y4\nG1 X5   Y6\nG1\tX7 Y8\nG1 X 9 Y 10\n  M4 P0\n"},
            {"lower case", "g1 x1 y2\nG1 x1 y1\ng0 X1 Y1\nG1 X1 y1\nm4 P0\n"},
            {"words before X", "G1 wds X1 Y2\nG1 sss  X3 Y4\nG0 dw X5 Y6\nG1 F500 X7 Y8\nG1 Z1 X9 Y9\n"},
            {"both moves on a line",
             "G1 X1 Y2 G0 X3 Y4\nG0 X5 Y6 G1 X7 Y8\nM4 G0 X1 Y1 G1 X9 Y9\nM4 P0 G1 X2 Y2\n"},
            {"laser lines", "M4\nM4 P0\nM4 P0 \nM4 P01\nM40 G1 X3 Y3\n M4 P0\nM4P0\n"},
            {"numbers ending the line", "G1 X1 Y2\nG1 X1 Y\nG1 X1.5 Y2.\nG0 X0 Y0"},
            {"separators", "G1 X1,5 Y2;5\nG1 X1_5 Y2:5\nG1 X1..5 Y2\n"},
            {"nul bytes", QByteArray(nulBytes, sizeof nulBytes - 1)},
            {"utf-8 cut short at the end of a line", "G1 X1 Y2 \xc3\n\xa9G1 X3 Y4\n\xe2\x82\n\xac M4 P0\n"},
            {"carriage returns inside utf-8",
             "G1 X1 Y2\n\xc3\r\xa9G0 X3 Y4\n\xe2\x82\r\xac\r\nG1 X5\r.5 Y\xc3\xa9\r\n"},
            {"invalid utf-8", "G1 X1 Y2 \xff\n\xc0\xafG0 X3 Y4\n\xed\xa0\x80\n"}};
        for (int i = 0; i < odd.size(); ++i) {
            // Each fragment comes after a travel, a power line and a short cut, and before a
            // closing cut and travel, so the odd lines meet a power state and a held run already
            // under way.
            const QByteArray input = "G0 X10.0 Y4.0 Z1.0\nM4 P240\nG1 X0.1 Y0.1 Z1.0 \n" + odd[i].second +
                                     "\nG1 X100.0 Y50.0 Z1.0 \nG0 X0 Y0\nM4 P0\n";
            // Corner marks alternate from one fragment to the next.
            QTest::newRow(odd[i].first) << input << (i % 2 == 0) << QPointF(300, 200) << QPointF(500, 250);
        }
    }
    void sameAsTheReference()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, marks);
        QFETCH(QPointF, position);
        QFETCH(QPointF, size);
        TestDirs dirs;
        setMaterial(50);
        compareWithReference(input, marks, position, size);
    }

    // Coordinates that do not fit a float are no number: they never reach a piece as "nan" or "inf".
    void nonFiniteCoordinates()
    {
        TestDirs dirs;
        setMaterial();
        GModel model;
        // 1e300 and -1e39 lie outside the single precision range.
        const QByteArray piece = place(
            model,
            "G0 X1e300 Y5.0 Z1.0\nG1 X1e300 Y1e300 Z1.0 \nG1 X100.0 Y-1e39 Z1.0 \nG1 X100.0 Y100.0 Z1.0 \n");
        QVERIFY2(!piece.isEmpty(), piece.constData());
        QVERIFY2(!piece.contains("nan") && !piece.contains("inf"), piece.constData());
    }
};

PELLION_TEST_MAIN(TestGModel)
#include "tst_gmodel.moc"
