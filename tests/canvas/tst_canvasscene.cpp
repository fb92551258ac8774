/*
 * Exercises the drawing canvas scene, mostly without a window. It covers rulers for each unit, how
 * files become picture or drawing items, rendering, the cut path against what is shown, resize
 * handles, locking, sizing and turning from outside, and the job copy handed to preparation. One
 * test drives a shown view with real mouse events. Files are written through TestDirs paths, and
 * settings such as the unit are set before a scene is made. Scene units are tenths of a
 * millimetre, and the ruler origin is at (30, 30).
 */
#include "canvasfixture.h"
#include "testsupport.h"

#include "Common/settings.h"
#include "Common/settingsaside.h"
#include "FileProcessor/gcoder/gmodel.h"
#include "FileProcessor/svg2gcode/svg2gcodep.h"
#include "UICompment/renderarea/msvgitem.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"
#include "UICompment/renderarea/resizehandle.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSvgRenderer>

using namespace CanvasFixture;
using TestSupport::TestDirs;

class TestCanvasScene : public QObject
{
    Q_OBJECT

    // A scene holding one picture of w x h placed at the ruler origin.
    PixmapItem *placePicture(PGraphicsScene &scene, const QString &file, int w, int h, bool isFont = false)
    {
        // The rect set here is the placement the next loaded item takes; a missing file still
        // gives an item.
        scene.setRect(QRectF(0, 0, w, h));
        scene.loadImage(file, isFont);
        return scene.picItems().last();
    }

    QColor shownColour(PixmapItem *item)
    {
        const QImage image = item->pixmap().toImage();
        // The centre pixel, or an invalid QColor when nothing was decoded.
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

private slots:
    void rulers_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("tickCount");
        QTest::addColumn<double>("lastTick");
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<QStringList>("labels"); // "position=text" along the horizontal ruler
        QTest::addColumn<int>("labelCount");

        // A tick every 10 scene units (1 mm) from 30: the 397th, n = 396, lies at 3990. Labels on
        // every fifth tick run from 0 to 395, 80 of them, each keyed by its tick.
        QTest::newRow("mm") << "mm" << 397 << 3990.0 << "-(mm)" << QStringList{"30=0", "80=5", "3980=395"}
                            << 80;
        // A tick every tenth of an inch, 25.4 units rounded: n = 5 lies at 30 + 127 = 157 with
        // label 0.5, and n = 156 lies at 30 + round(3962.4) = 3992.
        QTest::newRow("inch") << "inch" << 157 << 3992.0 << "-(in)"
                              << QStringList{"30=0", "157=0.5", "284=1", "3967=15.5"} << 32;
        // a missing unit is its default, millimetres
        QTest::newRow("missing") << "" << 397 << 3990.0 << "-(mm)" << QStringList{"30=0", "80=5", "3980=395"}
                                 << 80;
        // The unit is matched case-sensitively: MM keeps millimetre spacing but shows no unit text
        // and no labels.
        QTest::newRow("other") << "MM" << 397 << 3990.0 << "" << QStringList{} << 0;
    }

    void rulers()
    {
        QFETCH(QString, unit);
        QFETCH(int, tickCount);
        QFETCH(double, lastTick);
        QFETCH(QString, unitText);
        QFETCH(QStringList, labels);
        QFETCH(int, labelCount);

        TestDirs dirs;
        if (!unit.isEmpty())
            Settings::setValue("Pellion.ini", "mode", "unit", unit);
        PGraphicsScene scene;
        scene.drawAxis(); // a second call replaces the first set

        // Mirrors the drawing rule: tick n lies at 30 + round(n x step), and every fifth tick is
        // long, ending at 20.
        const double step = unit == "inch" ? 25.4 : 10;
        for (bool horizontal : {true, false}) {
            const QList<Tick> t = ticks(&scene, horizontal);
            QCOMPARE(t.size(), tickCount);
            QCOMPARE(t.last().at, lastTick);
            for (int n = 0; n < t.size(); ++n) {
                QCOMPARE(t[n].at, 30.0 + qRound(n * step));
                QCOMPARE(t[n].end, n % 5 == 0 ? 20.0 : 25.0);
            }
        }

        QMap<QString, QString> horizontalLabels;
        int verticalLabels = 0;
        QString foundUnit;
        // The unit text sits at (5, 5), horizontal labels at y -5, 10 before their tick, and
        // vertical labels at x -2.
        for (const auto &text : texts(&scene)) {
            if (text.first == QPointF(5, 5))
                foundUnit = text.second;
            else if (text.first.y() == -5)
                horizontalLabels[QString::number(text.first.x() + 10)] = text.second;
            else if (text.first.x() == -2)
                ++verticalLabels;
        }
        QCOMPARE(foundUnit, unitText);
        QCOMPARE(horizontalLabels.size(), labelCount);
        QCOMPARE(verticalLabels, labelCount);
        for (const QString &label : labels)
            QCOMPARE(horizontalLabels.value(label.section('=', 0, 0)), label.section('=', 1));

        int marks = 0;
        for (QGraphicsItem *item : scene.items())
            if (auto *mark = qgraphicsitem_cast<QGraphicsEllipseItem *>(item)) {
                // One red mark of radius 5, centred on the ruler origin (30, 30).
                QCOMPARE(mark->rect(), QRectF(25, 25, 10, 10));
                QCOMPARE(mark->brush().color(), QColor(Qt::red));
                ++marks;
            }
        QCOMPARE(marks, 1);
    }

    void itemKindFollowsSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("svg");
        QTest::newRow("svg") << "a.svg" << true;
        QTest::newRow("SVG in capitals") << "a.SVG" << true;
        QTest::newRow("png") << "a.png" << false;
        QTest::newRow("no suffix") << "a" << false;
    }

    void itemKindFollowsSuffix()
    {
        QFETCH(QString, name);
        QFETCH(bool, svg);
        TestDirs dirs;
        // Every name holds a drawing, so only the suffix picks the item kind.
        QVERIFY(writeSvg(dirs.appFile(name), 200, 100));
        PGraphicsScene scene;
        scene.setRect(QRectF(0, 0, 200, 100));
        scene.loadImage(dirs.appFile(name), false);
        QCOMPARE(scene.svgItems().size(), svg ? 1 : 0);
        QCOMPARE(scene.picItems().size(), svg ? 0 : 1);
        // The path lists stay one to one with the items.
        QCOMPARE(scene.svgPaths().size(), scene.svgItems().size());
        QCOMPARE(scene.picPaths().size(), scene.picItems().size());
    }

    // A picture is drawn at its item's size from the start, whatever its pixel size.
    void pictureDrawnAtItsSize()
    {
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile("photo.jpg"), 400, 300, Qt::red));
        PGraphicsScene scene;
        scene.setRect(QRectF(0, 0, 100, 75));
        scene.loadImage(dirs.appFile("photo.jpg"), false);
        // decoded no larger than it is shown
        QCOMPARE(scene.picItems().first()->pixmap().size(), QSize(100, 75));
        QImage shot(500, 500, QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter painter(&shot);
        // Rendering onto a QImage warns from drawBackground (see rasterPaintingWarns); the pattern
        // lets that one warning through.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drawBackground"));
        scene.render(&painter, QRectF(0, 0, 500, 500), QRectF(0, 0, 500, 500));
        painter.end();
        // The centre of the 100 x 75 item at (30, 30) is red. (230, 180), where the 400 x 300
        // picture would reach, and (180, 67), just right of the item, stay white.
        QVERIFY(shot.pixelColor(30 + 50, 30 + 37).red() > 200 &&
                shot.pixelColor(30 + 50, 30 + 37).green() < 60);
        QCOMPARE(shot.pixelColor(30 + 200, 30 + 150), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(30 + 150, 30 + 37), QColor(Qt::white));
    }

    // What the canvas shows of a drawing is where the cut runs, and what the drawing hides (by a
    // clip path, a nested viewport's clip) is neither shown nor cut; lengths with units are placed
    // alike. Points in the drawing's user units, here mm.
    void drawingShownWhereItIsCut_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QList<QPointF>>("shown");  // on an outline that is cut
        QTest::addColumn<QList<QPointF>>("hidden"); // on an outline that is not
        // dots at two corners keep the outlines looked at off the item's edges and the rulers
        const QByteArray mm =
            "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' viewBox='0 0 "
            "100 100'><circle r='1' cx='1' cy='1'/><circle r='1' cx='99' cy='99'/>";
        // The clip keeps x 0 to 30 and 70 to 100, so the outer squares are cut and the middle one,
        // at 45 to 55, is neither shown nor cut.
        QTest::newRow("clip path hides the middle square")
            << mm + "<clipPath id='c'><rect width='30' height='100'/><rect x='70' width='30' height='100'/>"
                    "</clipPath><g clip-path='url(#c)' fill='none' stroke='black'><rect x='10' y='10' "
                    "width='10' height='10'/><rect x='45' y='10' width='10' height='10'/><rect x='80' y='10' "
                    "width='10' height='10'/></g></svg>"
            << QList<QPointF>{{15, 10}, {85, 20}} << QList<QPointF>{{50, 10}, {50, 20}};
        // The inner rect spans x -20 to 20 in the viewport, which is 20 to 60 outside it. The
        // viewport at 40 to 70 keeps only 40 to 60, so x 50 and 60 lie on the outline and x 30 and
        // 25 do not.
        QTest::newRow("nested viewport clips what spills out of it")
            << mm +
                   "<rect x='5' y='5' width='10' height='10' fill='none' stroke='black'/><svg x='40' "
                   "width='30' height='100' viewBox='0 0 30 100'><rect x='-20' y='40' width='40' height='20' "
                   "fill='none' stroke='black'/></svg></svg>"
            << QList<QPointF>{{50, 40}, {60, 60}} << QList<QPointF>{{30, 40}, {25, 60}};
        // four squares of 1 cm, 1 cm apart, in px user units: 37.8 px to the cm
        const double cm = 96 / 2.54;
        // 30 mm, 1.1811 in and 85.0394 pt each come to 3 cm, so the last three squares sit 1 cm
        // past the first; the hidden points lie in the gaps between them.
        QTest::newRow("coordinates with units")
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10cm' height='10cm'><g fill='none' "
                          "stroke='black'><circle r='1' cx='1' cy='1'/><circle r='1' cx='6cm' cy='6cm'/>"
                          "<rect x='1cm' y='1cm' width='1cm' height='1cm'/><rect x='30mm' y='1cm' "
                          "width='1cm' height='1cm'/><rect x='1cm' y='1.1811in' width='1cm' height='1cm'/>"
                          "<rect x='85.0394pt' y='85.0394pt' width='1cm' height='1cm'/></g></svg>")
            << QList<QPointF>{{1.5 * cm, cm}, {3.5 * cm, cm}, {1.5 * cm, 4 * cm}, {4 * cm, 3.5 * cm}}
            << QList<QPointF>{{2.5 * cm, cm}, {1.5 * cm, 2.5 * cm}};
    }
    void drawingShownWhereItIsCut()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QList<QPointF>, shown);
        QFETCH(QList<QPointF>, hidden);
        TestDirs dirs;
        QVERIFY(TestSupport::writeFile(dirs.appFile("drawing.svg"), svg));
        // The region gives the drawing's box in user units and its size in millimetres; x 10 turns
        // the size into scene units.
        const svg2gcode::CutRegion region = svg2gcode::cutRegion(dirs.appFile("drawing.svg"));
        QVERIFY(region.isValid());
        PGraphicsScene scene;
        const QSizeF own = region.millimetres * 10;
        scene.setRect(QRectF(30, 30, own.width(), own.height()));
        scene.loadImage(dirs.appFile("drawing.svg"), false);
        mSvgItem *item = scene.svgItems().first();
        const QRectF rect = item->itemRect();
        // a point of the drawing on the scene, as the item places it
        auto onScene = [&](QPointF user) {
            // Linear from the user box to the item rect: with a rect 1000 wide for 100 user units,
            // user x 15 lands 150 right of the rect's left edge.
            return rect.topLeft() +
                   QPointF((user.x() - region.user.x()) * rect.width() / region.user.width(),
                           (user.y() - region.user.y()) * rect.height() / region.user.height());
        };
        // The shot reaches 40 past the item's far corner, so everything drawn of it fits.
        QImage shot(int(rect.right()) + 40, int(rect.bottom()) + 40, QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter painter(&shot);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drawBackground"));
        scene.render(&painter, QRectF(shot.rect()), QRectF(shot.rect()));
        painter.end();
        // True when any pixel darker than grey 100 lies in the 7 x 7 block around the point.
        auto darkNear = [&shot](QPointF at) {
            for (int dx = -3; dx <= 3; ++dx)
                for (int dy = -3; dy <= 3; ++dy) {
                    const QPoint p = at.toPoint() + QPoint(dx, dy);
                    if (shot.rect().contains(p) && qGray(shot.pixel(p)) < 100)
                        return true;
                }
            return false;
        };
        // the cut, placed at the item as job preparation places it
        const CanvasJobItem job = scene.jobCopy().svgItems.first();
        Svg2GcodeP writer;
        writer.SetCloseLine(false);
        writer.SetCutSize(job.size());
        writer.SvgToGcode(job.file, "svg_0.gcode");
        GModel filter;
        filter.filterGcode("svg_0.gcode", job.position(), job.size(), "printsvg_0.gcode");
        QList<QLineF> cuts;
        QPointF at;
        // Only G0 and G1 lines with X and Y are read: a G1 adds a segment from the current point,
        // while a G0 only moves the point.
        const QRegularExpression move("^G([01]) X(\\S+) Y(\\S+)");
        for (const QByteArray &line : TestSupport::readFile("printsvg_0.gcode").split('\n')) {
            const QRegularExpressionMatch m = move.match(QString::fromLatin1(line.trimmed()));
            if (!m.hasMatch())
                continue;
            // millimetres from the ruler origin to scene units
            const QPointF to =
                QPointF(m.captured(2).toDouble(), m.captured(3).toDouble()) * 10 + QPointF(30, 30);
            // With the conversion above, G1 X15 Y10 ends at (180, 130).
            if (m.captured(1) == "1")
                cuts << QLineF(at, to);
            at = to;
        }
        QVERIFY(!cuts.isEmpty());
        auto cutNear = [&cuts](QPointF at) {
            for (const QLineF &chord : cuts) {
                const QPointF d = chord.p2() - chord.p1();
                const double len2 = QPointF::dotProduct(d, d);
                // t is the point's projection onto the segment, clamped to its ends, so the
                // distance is to the segment's nearest point; a zero-length segment uses its
                // start.
                const double t =
                    len2 > 0 ? std::clamp(QPointF::dotProduct(at - chord.p1(), d) / len2, 0.0, 1.0) : 0;
                // Within 1 scene unit, that is 0.1 mm.
                if (QLineF(chord.p1() + t * d, at).length() < 1)
                    return true;
            }
            return false;
        };
        for (const QPointF &p : shown) {
            QVERIFY2(darkNear(onScene(p)), qPrintable(QString("%1,%2 not shown").arg(p.x()).arg(p.y())));
            QVERIFY2(cutNear(onScene(p)), qPrintable(QString("%1,%2 not cut").arg(p.x()).arg(p.y())));
        }
        for (const QPointF &p : hidden) {
            QVERIFY2(!darkNear(onScene(p)), qPrintable(QString("%1,%2 shown").arg(p.x()).arg(p.y())));
            QVERIFY2(!cutNear(onScene(p)), qPrintable(QString("%1,%2 cut").arg(p.x()).arg(p.y())));
        }
    }

    void brokenFilesStillGetItems()
    {
        TestDirs dirs;
        // An unterminated path and bytes that are no picture: each still becomes an item, and the
        // picture gets a null pixmap.
        QVERIFY(TestSupport::writeFile(dirs.appFile("broken.svg"), "<svg><path d="));
        QVERIFY(TestSupport::writeFile(dirs.appFile("broken.jpg"), "not a picture"));
        PGraphicsScene scene;
        scene.setRect(QRectF(30, 30, 100, 50));
        scene.loadImage(dirs.appFile("broken.svg"), false);
        scene.loadImage(dirs.appFile("broken.jpg"), true);
        QCOMPARE(scene.svgItems().size(), 1);
        QVERIFY(!scene.svgItems().first()->renderer()->isValid());
        QCOMPARE(scene.picItems().size(), 1);
        QVERIFY(scene.picItems().first()->pixmap().isNull());
        // the canvas's own copy of the drawing
        QCOMPARE(TestSupport::readFile(scene.jobCopy().svgItems.first().file),
                 TestSupport::readFile(dirs.appFile("broken.svg")));
        QImage image(200, 200, QImage::Format_ARGB32);
        QPainter painter(&image);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drawBackground"));
        scene.render(&painter); // paints without the drawing
    }

    void placementRectStaysInForce()
    {
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile("24bit.jpg"), 64, 32, Qt::red));
        QVERIFY(writeSvg(dirs.appFile("d.svg"), 500, 400));
        PGraphicsScene scene;
        scene.setRect(QRectF(0, 0, 64, 32));
        scene.loadImage(dirs.appFile("24bit.jpg"), false);
        scene.loadImage(dirs.appFile("24bit.jpg"), false);
        // Both loads take the same rect, set once. A picture carries its offset in pos (30, 30),
        // and its ratio is 64 / 32 = 2.
        QCOMPARE(scene.picItems()[0]->itemRect(), QRectF(0, 0, 64, 32));
        QCOMPARE(scene.picItems()[1]->itemRect(), QRectF(0, 0, 64, 32));
        QCOMPARE(scene.picItems()[1]->pos(), QPointF(30, 30));
        QCOMPARE(scene.picItems()[1]->ratio(), 2.0);
        QCOMPARE(scene.lastPicItem(), scene.picItems()[1]);

        scene.setRect(QRectF(30, 30, 500, 400));
        scene.loadImage(dirs.appFile("d.svg"), false);
        // A drawing keeps the offset in its rect, with pos (0, 0); its ratio is 500 / 400 = 1.25.
        QCOMPARE(scene.svgItems()[0]->itemRect(), QRectF(30, 30, 500, 400));
        QCOMPARE(scene.svgItems()[0]->pos(), QPointF(0, 0));
        QCOMPARE(scene.svgItems()[0]->ratio(), 1.25);
    }

    void addedPicturesKeepTheirOwnFile()
    {
        TestDirs dirs;
        const QString font = dirs.appFile("font1.jpg");
        PGraphicsScene scene;
        QVERIFY(writePicture(font, 40, 20, Qt::red));
        // The same path is overwritten between the loads, red then blue; each item keeps its own
        // jpg copy, so each shows its own colour.
        PixmapItem *first = placePicture(scene, font, 40, 20, true);
        QVERIFY(writePicture(font, 40, 20, Qt::blue));
        PixmapItem *second = placePicture(scene, font, 40, 20, true);

        QVERIFY(first->isFont && second->isFont);
        const QStringList paths = scene.picPaths();
        QCOMPARE(paths.size(), 2);
        QVERIFY(paths[0] != paths[1] && paths[0] != font && paths[1] != font);
        QCOMPARE(QFileInfo(paths[0]).suffix(), QString("jpg"));
        QVERIFY(QImage(paths[0]).pixelColor(20, 10).red() > 200);
        QVERIFY(QImage(paths[1]).pixelColor(20, 10).blue() > 200);
        QCOMPARE(scene.jobCopy().picItems[0].file, paths[0]);

        // Clearing deletes the copies but not the file they were made from.
        scene.removeAllItems();
        QVERIFY(!QFile::exists(paths[0]));
        QVERIFY(!QFile::exists(paths[1]));
        QVERIFY(QFile::exists(font));
    }

    // Clearing the canvas leaves the rulers as they stand while the unit is the same, and draws
    // them in the stored unit when it has changed.
    void clearingKeepsRulersOfTheStoredUnit()
    {
        TestDirs dirs;
        Settings::setValue("Pellion.ini", "mode", "unit", "mm");
        QVERIFY(writePicture(dirs.appFile("a.jpg"), 100, 100, Qt::red));
        PGraphicsScene scene;
        auto topLevel = [&scene] {
            QSet<QGraphicsItem *> items;
            for (QGraphicsItem *item : scene.items())
                if (!item->parentItem())
                    items << item;
            return items;
        };
        // Everything the new scene starts with, the rulers among it.
        const QSet<QGraphicsItem *> rulers = topLevel();
        placePicture(scene, dirs.appFile("a.jpg"), 100, 100);
        scene.removeContent();
        // The very same items, not equal ones: the rulers were not redrawn.
        QCOMPARE(topLevel(), rulers);
        QVERIFY(scene.picItems().isEmpty() && scene.picPaths().isEmpty() && scene.lastPicItem() == nullptr);

        Settings::setValue("Pellion.ini", "mode", "unit", "inch");
        placePicture(scene, dirs.appFile("a.jpg"), 100, 100);
        scene.removeContent();
        QString unitText;
        for (const auto &text : texts(&scene))
            if (text.first == QPointF(5, 5))
                unitText = text.second;
        QCOMPARE(unitText, QString("-(in)"));
        // 157 ticks is the inch ruler of rulers_data.
        QCOMPARE(ticks(&scene, true).size(), 157);
        QVERIFY(scene.picItems().isEmpty());
    }

    void handleZone_data()
    {
        QTest::addColumn<QPointF>("offset"); // from the rect's bottom-right corner on the scene
        QTest::addColumn<bool>("inside");
        // The zone reaches 19.5 on either side of the corner on both axes; 20 on either axis is
        // out.
        QTest::newRow("19.5 inside") << QPointF(-19.5, -19.5) << true;
        QTest::newRow("corner") << QPointF(0, 0) << true;
        QTest::newRow("19.5 outside the corner") << QPointF(19.5, 19.5) << true;
        QTest::newRow("20 left") << QPointF(-20, -5) << false;
        QTest::newRow("20 above") << QPointF(-5, -20) << false;
        QTest::newRow("20 right") << QPointF(20, 0) << false;
        QTest::newRow("middle") << QPointF(-250, -125) << false;
    }

    void handleZone()
    {
        QFETCH(QPointF, offset);
        QFETCH(bool, inside);
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile("24bit.jpg"), 500, 250, Qt::red));
        QVERIFY(writeSvg(dirs.appFile("d.svg"), 500, 250));
        PGraphicsScene scene;
        PixmapItem *pic = placePicture(scene, dirs.appFile("24bit.jpg"), 500, 250);
        scene.setRect(QRectF(30, 30, 500, 250));
        scene.loadImage(dirs.appFile("d.svg"), false);
        mSvgItem *svg = scene.svgItems().first();

        // both kinds: bottom-right corner on the scene at (530, 280)
        for (QGraphicsItem *item : QList<QGraphicsItem *>{pic, svg}) {
            // The picture's rect 0 to 500 at pos (30, 30) and the drawing's rect 30 to 530 at pos
            // 0 both end at (530, 280).
            hover(&scene, item, QEvent::GraphicsSceneHoverMove, QPointF(530, 280) + offset);
            QCOMPARE(item->cursor().shape(), inside ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
            QCOMPARE(scene.posTag()->isVisible(), inside);
            if (inside)
                QCOMPARE(scene.posTag()->toPlainText(), QString("W:50 H:25"));
            hover(&scene, item, QEvent::GraphicsSceneHoverLeave, QPointF(600, 600));
            QVERIFY(!scene.posTag()->isVisible());
            QCOMPARE(item->cursor().shape(), Qt::ArrowCursor);
        }
    }

    void dragResizesWithLockedRatio()
    {
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile("24bit.jpg"), 500, 250, Qt::red));
        PGraphicsScene scene;
        PixmapItem *pic = placePicture(scene, dirs.appFile("24bit.jpg"), 500, 250);
        QSignalSpy hide(pic, SIGNAL(Sig_HidePosTag()));

        // Pressed 5 inside the corner (530, 280), then moved by (100, 30): the width follows x to
        // 600, and the height follows the ratio 2 to 300, not 280.
        hover(&scene, pic, QEvent::GraphicsSceneHoverMove, QPointF(525, 275));
        mouse(&scene, pic, QEvent::GraphicsSceneMousePress, QPointF(525, 275));
        mouse(&scene, pic, QEvent::GraphicsSceneMouseMove, QPointF(625, 305), QPointF(525, 275));
        // The tag shows millimetres while dragging.
        QCOMPARE(scene.posTag()->toPlainText(), QString("W:60 H:30"));
        mouse(&scene, pic, QEvent::GraphicsSceneMouseRelease, QPointF(625, 305), QPointF(525, 275));

        QCOMPARE(pic->itemRect().size(), QSizeF(600, 300));
        // The top-left stays at (30, 30); only the far corner moves.
        QCOMPARE(pic->mapToScene(pic->itemRect().topLeft()), QPointF(30, 30));
        // The tag is hidden once, on release.
        QCOMPARE(hide.count(), 1);
        QCOMPARE(pic->pixmap().size(), QSize(600, 300));
        // The write is on the settings writer's thread; it lands as it was asked for.
        SettingsAside::flush();
        const QVariant scale = Settings::value("Config.ini", "laser", "scale");
        // The scale is 600 / 500 = 1.2.
        QCOMPARE(scale.toFloat(), 1.2f);
        // The @Variant( form is how QSettings writes a float, so the value reads back as one.
        QVERIFY(TestSupport::readFile(dirs.appFile("Config.ini")).contains("scale=@Variant("));

        placePicture(scene, dirs.appFile("24bit.jpg"), 500, 250);
        SettingsAside::flush();
        // A new placement puts the scale back to 1.
        QCOMPARE(Settings::value("Config.ini", "laser", "scale").toString(), QString("1"));
    }

    void dragNeverEmptiesAnItem_data()
    {
        QTest::addColumn<bool>("svg");
        QTest::addColumn<QPointF>("to");
        // Each target lies at or beyond the item's top-left corner, where taking the pointer
        // literally would give a size of zero or below.
        QTest::newRow("picture far left") << false << QPointF(5, 5);
        QTest::newRow("svg far left") << true << QPointF(-1000, -1000);
        QTest::newRow("svg to its corner") << true << QPointF(30, 30);
    }

    void dragNeverEmptiesAnItem()
    {
        QFETCH(bool, svg);
        QFETCH(QPointF, to);
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile("24bit.jpg"), 500, 250, Qt::red));
        QVERIFY(writeSvg(dirs.appFile("d.svg"), 500, 250));
        PGraphicsScene scene;
        QGraphicsItem *item = nullptr;
        if (svg) {
            scene.setRect(QRectF(30, 30, 500, 250));
            scene.loadImage(dirs.appFile("d.svg"), false);
            item = scene.svgItems().first();
        } else {
            item = placePicture(scene, dirs.appFile("24bit.jpg"), 500, 250);
        }
        dragHandle(&scene, item, QPointF(525, 275), to);
        const QRectF r = svg ? scene.svgItems().first()->itemRect() : scene.picItems().first()->itemRect();
        QVERIFY2(r.width() >= 1 && r.height() >= 1,
                 qPrintable(QString("%1 x %2").arg(r.width()).arg(r.height())));
        // The ratio 500 / 250 holds at the smallest size too.
        QCOMPARE(r.width() / r.height(), 2.0);
    }

    void zeroSizedPictureHasAUsableRatio()
    {
        TestDirs dirs;
        PGraphicsScene scene;
        PixmapItem *pic = placePicture(scene, dirs.appFile("missing.jpg"), 0, 0);
        // 0 / 0 would give no ratio, so 1 is used; setHW(100, 50) then makes it 100 x 100, the
        // height following the width.
        QCOMPARE(pic->ratio(), 1.0);
        QVERIFY(pic->pixmap().isNull());
        scene.setHW(QPointF(100, 50));
        QCOMPARE(pic->itemRect(), QRectF(0, 0, 100, 100));
    }

    void releaseRereadsTheItemsOwnFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("isFont");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("showsNewContent");
        // the opened picture re-reads the working image; an added picture its own copy, which a
        // later text picture does not touch; without a word the current pixmap is rescaled
        QTest::newRow("24bit") << "24bit.jpg" << false << "24bit" << true;
        QTest::newRow("font1 copy") << "font1.jpg" << true << "24bit" << false;
        QTest::newRow("no word") << "24bit.jpg" << false << "" << false;
    }

    void releaseRereadsTheItemsOwnFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, isFont);
        QFETCH(QString, word);
        QFETCH(bool, showsNewContent);
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile(file), 200, 100, Qt::red));
        PGraphicsScene scene;
        PixmapItem *pic = placePicture(scene, dirs.appFile(file), 200, 100, isFont);
        // The word goes to the last picture, here the only one.
        scene.slotLoadImageType(word);
        // An added picture reports font1 for the 24bit word; no word leaves the type empty.
        QCOMPARE(pic->imageType, word.isEmpty() ? QString() : (isFont ? QString("font1") : QString("24bit")));

        QVERIFY(writePicture(dirs.appFile(file), 200, 100, Qt::blue));
        // a click in the handle zone without movement still ends as a resize
        hover(&scene, pic, QEvent::GraphicsSceneHoverMove, QPointF(225, 125));
        // (225, 125) is 5 inside the corner (230, 130).
        mouse(&scene, pic, QEvent::GraphicsSceneMousePress, QPointF(225, 125));
        mouse(&scene, pic, QEvent::GraphicsSceneMouseRelease, QPointF(225, 125));
        SettingsAside::flush();
        // No movement means a scale of 1, and the pixmap stays at 200 x 100.
        QCOMPARE(Settings::value("Config.ini", "laser", "scale").toFloat(), 1.0f);
        QCOMPARE(pic->pixmap().size(), QSize(200, 100));
        const QColor shown = shownColour(pic);
        // Blue means the working file was read again after it was repainted; red means the item's
        // copy or its current pixmap was used.
        QVERIFY2(showsNewContent ? shown.blue() > 200 : shown.red() > 200, qPrintable(shown.name()));
    }

    void imageTypeWord_data()
    {
        QTest::addColumn<bool>("isFont");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("imageType");
        QTest::newRow("opened 24bit") << false << QStringList{"24bit"} << "24bit";
        // An added picture turns 24bit into font1.
        QTest::newRow("added 24bit") << true << QStringList{"24bit"} << "font1";
        QTest::newRow("vkp") << true << QStringList{"vkp"} << "vkp";
        QTest::newRow("png changes nothing") << false << QStringList{"png"} << "";
        QTest::newRow("case-sensitive") << false << QStringList{"VKP"} << "";
        // A later word replaces the type only when it is a known one: vkp after 24bit wins, and
        // png after vkp leaves it.
        QTest::newRow("later word") << false << QStringList{"24bit", "vkp", "png"} << "vkp";
    }

    void imageTypeWord()
    {
        QFETCH(bool, isFont);
        QFETCH(QStringList, words);
        QFETCH(QString, imageType);
        PixmapItem item;
        item.isFont = isFont;
        for (const QString &word : words)
            item.slotLoadImageType(word);
        QCOMPARE(item.imageType, imageType);
    }

    void imageTypeReachesLastPictureOnly()
    {
        TestDirs dirs;
        PGraphicsScene scene;
        scene.slotLoadImageType("24bit"); // no picture yet: nothing to connect
        // a.jpg and b.jpg are never written; the items exist all the same.
        PixmapItem *first = placePicture(scene, dirs.appFile("a.jpg"), 10, 10);
        PixmapItem *second = placePicture(scene, dirs.appFile("b.jpg"), 10, 10);
        scene.slotLoadImageType("vkp");
        // Only the last picture at the time of the word is told; an earlier word does not reach
        // pictures placed afterwards.
        QCOMPARE(first->imageType, QString());
        QCOMPARE(second->imageType, QString("vkp"));
    }

    void pointerGuardIgnoresMovesLeftOfTheRect_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("pos");
        // Pressed at (100, 100): a move to x 0 or y 0, or further left, leaves pos at (30, 30),
        // while the move to (150, 150) shifts it by (50, 50) to (80, 80).
        QTest::newRow("at x 0") << QPointF(0, 150) << QPointF(30, 30);
        QTest::newRow("left of it") << QPointF(-10, 150) << QPointF(30, 30);
        QTest::newRow("at y 0") << QPointF(150, 0) << QPointF(30, 30);
        QTest::newRow("inside") << QPointF(150, 150) << QPointF(80, 80);
    }

    void pointerGuardIgnoresMovesLeftOfTheRect()
    {
        QFETCH(QPointF, to);
        QFETCH(QPointF, pos);
        TestDirs dirs;
        PGraphicsScene scene;
        PixmapItem *pic = placePicture(scene, dirs.appFile("a.jpg"), 400, 300);
        mouse(&scene, pic, QEvent::GraphicsSceneMousePress, QPointF(100, 100));
        mouse(&scene, pic, QEvent::GraphicsSceneMouseMove, to, QPointF(100, 100));
        QCOMPARE(pic->pos(), pos);
    }

    void lockedSceneMovesAndResizesNothing()
    {
        TestDirs dirs;
        PGraphicsScene scene;
        PixmapItem *pic = placePicture(scene, dirs.appFile("a.jpg"), 400, 300);
        QGraphicsView view(&scene);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        scene.setLocked(true);
        const QPoint from = view.mapFromScene(QPointF(200, 200));
        const QPoint to = view.mapFromScene(QPointF(300, 260));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
        // Built by hand so that the move carries the left button held.
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
        // While locked, the drag from (200, 200) leaves the picture where it was placed.
        QCOMPARE(pic->pos(), QPointF(30, 30));

        scene.setLocked(false);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
        // Unlocked, the same events move it.
        QVERIFY(pic->pos() != QPointF(30, 30));
    }

    void setHWResizesTheEditedItem()
    {
        TestDirs dirs;
        QVERIFY(writeSvg(dirs.appFile("d.svg"), 800, 400));
        PGraphicsScene scene;
        scene.setHW(QPointF(100, 100)); // empty canvas: nothing happens
        // Turning with no picture changes nothing either.
        scene.roateItem(90);
        PixmapItem *a = placePicture(scene, dirs.appFile("a.jpg"), 400, 200);
        PixmapItem *b = placePicture(scene, dirs.appFile("b.jpg"), 300, 300);
        scene.setRect(QRectF(30, 30, 800, 400));
        scene.loadImage(dirs.appFile("d.svg"), false);
        mSvgItem *svg = scene.svgItems().first();

        // nothing double-clicked: the first SVG item; the height follows the ratio
        scene.setHW(QPointF(400, 999));
        // 800 x 400 has ratio 2, so width 400 gives height 200 and 999 is ignored; the top-left
        // stays at (30, 30).
        QCOMPARE(svg->itemRect(), QRectF(30, 30, 400, 200));

        QSignalSpy shown(&scene, SIGNAL(Sig_ShowPos(QRectF)));
        // The double-click makes b the edited item and tells the size editor its rect once.
        mouse(&scene, b, QEvent::GraphicsSceneMouseDoubleClick, QPointF(100, 100));
        QCOMPARE(shown.count(), 1);
        // b's rect, 300 x 300.
        QCOMPARE(shown.at(0).at(0).toRectF(), QRectF(0, 0, 300, 300));
        scene.setHW(QPointF(150, 1));
        // Width 150 and ratio 1 give 150 x 150; a is untouched.
        QCOMPARE(b->itemRect(), QRectF(0, 0, 150, 150));
        QCOMPARE(a->itemRect(), QRectF(0, 0, 400, 200));
        // the size editor is told the size the item took
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(1).at(0).toRectF(), QRectF(0, 0, 150, 150));

        mouse(&scene, svg, QEvent::GraphicsSceneMouseDoubleClick, QPointF(100, 100));
        // A double-click on the drawing reports its resized rect.
        QCOMPARE(shown.at(2).at(0).toRectF(), QRectF(30, 30, 400, 200));
    }

    void roateItemTurnsTheFirstItem()
    {
        TestDirs dirs;
        PGraphicsScene scene;
        PixmapItem *a = placePicture(scene, dirs.appFile("a.jpg"), 101, 51);
        placePicture(scene, dirs.appFile("b.jpg"), 10, 10);
        scene.roateItem(90);
        QCOMPARE(a->rotation(), 90.0);
        // Only the first picture turns, about its centre: 101 x 51 gives (50, 25), the halves
        // rounded down.
        QCOMPARE(a->transformOriginPoint(), QPointF(50, 25));
        QCOMPARE(scene.picItems()[1]->rotation(), 0.0);
    }

    void jobCopyGeometry_data()
    {
        QTest::addColumn<bool>("svg");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("moveBy");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("size");
        // position is the item's rect top-left on the scene less the origin (30, 30): a picture
        // moved by (12.5, 7) from (30, 30) gives (12.5, 7), and a drawing can go negative. size is
        // the rect's size.
        QTest::newRow("picture at origin")
            << false << QRectF(0, 0, 640, 480) << QPointF() << QPointF(0, 0) << QPointF(640, 480);
        QTest::newRow("svg at origin")
            << true << QRectF(30, 30, 500, 400) << QPointF() << QPointF(0, 0) << QPointF(500, 400);
        QTest::newRow("picture moved")
            << false << QRectF(0, 0, 100, 50) << QPointF(12.5, 7) << QPointF(12.5, 7) << QPointF(100, 50);
        QTest::newRow("svg left of origin")
            << true << QRectF(30, 30, 100, 50) << QPointF(-80, -40) << QPointF(-80, -40) << QPointF(100, 50);
    }

    void jobCopyGeometry()
    {
        QFETCH(bool, svg);
        QFETCH(QRectF, rect);
        QFETCH(QPointF, moveBy);
        QFETCH(QPointF, position);
        QFETCH(QPointF, size);
        TestDirs dirs;
        // a drawing of the placement's proportions, which its item then takes whole
        QVERIFY(writeSvg(dirs.appFile("d.svg"), int(rect.width()), int(rect.height())));
        QVERIFY(writePicture(dirs.appFile("font1.jpg"), 10, 10, Qt::red));
        PGraphicsScene scene;
        scene.setRect(rect);
        scene.loadImage(dirs.appFile(svg ? "d.svg" : "font1.jpg"), !svg);
        QGraphicsItem *item =
            svg ? static_cast<QGraphicsItem *>(scene.svgItems().first()) : scene.picItems().first();
        // Moved after placement, as a drag would move it.
        item->moveBy(moveBy.x(), moveBy.y());

        const CanvasJob job = scene.jobCopy();
        const QVector<CanvasJobItem> &items = svg ? job.svgItems : job.picItems;
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].position(), position);
        QCOMPARE(items[0].size(), size);
        // The picture row loads with isFont true, the drawing row with false.
        QCOMPARE(items[0].isFont, !svg);
        QCOMPARE(items[0].file, svg ? scene.svgPaths()[0] : scene.picPaths()[0]);
    }

    void clearingKeepsOnlyTheHiddenTag()
    {
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile("a.jpg"), 100, 100, Qt::red));
        PGraphicsScene scene;
        PixmapItem *pic = placePicture(scene, dirs.appFile("a.jpg"), 100, 100);
        hover(&scene, pic, QEvent::GraphicsSceneHoverMove, QPointF(125, 125));
        QVERIFY(scene.posTag()->isVisible());

        scene.removeAllItems();
        // Clearing everything removes the rulers as well; only the tag is left, hidden.
        QCOMPARE(scene.items().size(), 1);
        QCOMPARE(scene.items().first(), scene.posTag());
        QVERIFY(!scene.posTag()->isVisible());
        QVERIFY(scene.picItems().isEmpty() && scene.picPaths().isEmpty());
        QVERIFY(scene.lastPicItem() == nullptr);

        scene.drawAxis();
        pic = placePicture(scene, dirs.appFile("a.jpg"), 100, 100);
        hover(&scene, pic, QEvent::GraphicsSceneHoverMove, QPointF(125, 125));
        QVERIFY(scene.posTag()->isVisible());
        // After drawAxis the tag works again and sits at the hover point.
        QCOMPARE(scene.posTag()->pos(), QPointF(125, 125));
    }

    void rasterPaintingWarns()
    {
        PGraphicsScene scene;
        QImage image(100, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        // The exact warning that the other tests let through by the drawBackground pattern.
        QTest::ignoreMessage(
            QtWarningMsg,
            "OpenGLScene: drawBackground needs a QGLWidget to be set as viewport on the graphics view");
        scene.render(&painter);
    }
};

PELLION_TEST_MAIN(TestCanvasScene)
#include "tst_canvasscene.moc"
