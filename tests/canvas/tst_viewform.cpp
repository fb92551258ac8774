/*
 * Drives the view page through its slots, buttons and context menu. It checks the scene's items
 * and their files and placement, the rulers, the zoom, the language texts, the progress display
 * and the busy state of a job preparation. Items are placed by calling slotRect for the placement
 * rect before slotOpen or slotMAddFont. contentKind is -1 for an empty canvas, 0 for a drawing and
 * 1 for pictures. The busy-state tests hold the page's worker thread on a semaphore so that a
 * preparation stays pending while changes are tried.
 */
#include "canvasfixture.h"
#include "testsupport.h"

#include "Common/handedfiles.h"
#include "Common/settings.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/fileprocessthread.h"
#include "UICompment/renderarea/graph.h"
#include "UICompment/renderarea/msvgitem.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGLWidget>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>

using namespace CanvasFixture;
using TestSupport::TestDirs;

class TestViewForm : public QObject
{
    Q_OBJECT

    // Opens or adds "open:<name>" / "add:<name>" steps, each with the placement of its picture.
    void run(BD_ViewForm &view, const TestDirs &dirs, const QStringList &steps)
    {
        for (const QString &step : steps) {
            // The text after the colon is the file name; the part before it only chooses between
            // open and add.
            const QString file = dirs.appFile(step.section(':', 1));
            const bool svg = file.endsWith(".svg");
            // Drawings get a placement rect at (30, 30) and pictures one at the origin, both 200
            // by 100.
            view.slotRect(svg ? QRect(30, 30, 200, 100) : QRect(0, 0, 200, 100));
            if (step.startsWith("open:"))
                view.slotOpen(file);
            else
                view.slotMAddFont(file);
        }
    }

    void writeFiles(const TestDirs &dirs)
    {
        QVERIFY(writePicture(dirs.appFile("24bit.jpg"), 200, 100, Qt::red));
        QVERIFY(writePicture(dirs.appFile("font1.jpg"), 200, 100, Qt::green));
        // Both d.SVG and d.svg exist, so the capitals row can be told apart from the lower-case
        // file.
        QVERIFY(writeSvg(dirs.appFile("d.SVG"), 200, 100));
        QVERIFY(writeSvg(dirs.appFile("d.svg"), 200, 100));
    }

    // The page on screen with the working image opened.
    void showWithPicture(BD_ViewForm &view, const TestDirs &dirs)
    {
        writeFiles(dirs);
        view.resize(800, 600);
        view.show();
        // Waits until the window is on screen, so that the graphics view's size and mappings are
        // settled before the picture is opened.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        run(view, dirs, {"open:24bit.jpg"});
    }

    // Counts the horizontal ruler's ticks as the fixture's ticks helper finds them in the scene.
    // The tests expect 397 in millimetres and 157 in inches.
    static int rulerTicks(BD_ViewForm &view) { return ticks(view.scene(), true).size(); }

    // Asks for the engrave pieces while the worker thread is held until hold is released, so
    // that the preparation stays pending.
    static void prepareHeld(BD_ViewForm &view, QSemaphore &hold)
    {
        // The lambda is queued to the worker object's thread and blocks there on hold. The tests
        // rely on the request sent by getCarveFile afterwards waiting behind it, so the page stays
        // preparing until hold.release().
        QMetaObject::invokeMethod(
            view.worker(), [&hold] { hold.acquire(); }, Qt::QueuedConnection);
        view.getCarveFile();
    }

    // A picture half red (left) and half blue (right).
    static bool writeHalves(const QString &path)
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Columns 100 to 199 turn blue, leaving the left half red, so a turn can be read from
        // where the red lands.
        for (int y = 0; y < 100; ++y)
            for (int x = 100; x < 200; ++x)
                image.setPixelColor(x, y, Qt::blue);
        return image.save(path);
    }

private slots:
    void initTestCase()
    {
        // the offscreen platform gives no GL context: the view falls back to the raster viewport
        BD_ViewForm view;
        // The graphics view is looked up by its object name here and in every later test that
        // needs it.
        Graph *graph = view.findChild<Graph *>("graphicsView");
        QVERIFY(graph);
        QVERIFY(!graph->isOpenGL());
        QVERIFY(!qobject_cast<QGLWidget *>(graph->viewport()));
    }

    void openAndAdd_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("contentKind");
        QTest::addColumn<int>("svgItems");
        QTest::addColumn<int>("picItems");
        QTest::addColumn<QString>("currentFile");
        // Columns: the steps to run, the expected contentKind, the drawing and picture counts, and
        // the file the page reports as current. In the refused rows currentFile still names the
        // refused file.
        QTest::newRow("svg then add refused")
            << QStringList{"open:d.svg", "add:font1.jpg"} << 0 << 1 << 0 << "font1.jpg";
        QTest::newRow("second open refused")
            << QStringList{"open:24bit.jpg", "open:d.svg"} << 1 << 0 << 1 << "d.svg";
        QTest::newRow("add to empty") << QStringList{"add:font1.jpg"} << 1 << 0 << 1 << "font1.jpg";
        QTest::newRow("two adds beside a picture")
            << QStringList{"open:24bit.jpg", "add:font1.jpg", "add:font1.jpg"} << 1 << 0 << 3 << "font1.jpg";
        // A suffix in capitals is still taken as a drawing.
        QTest::newRow("SVG in capitals") << QStringList{"open:d.SVG"} << 0 << 1 << 0 << "d.SVG";
    }

    void openAndAdd()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, contentKind);
        QFETCH(int, svgItems);
        QFETCH(int, picItems);
        QFETCH(QString, currentFile);
        TestDirs dirs;
        writeFiles(dirs);
        BD_ViewForm view;
        // A new page starts with no content, contentKind -1.
        QCOMPARE(view.contentKind(), -1);
        run(view, dirs, steps);
        QCOMPARE(view.contentKind(), contentKind);
        QCOMPARE(view.scene()->svgItems().size(), svgItems);
        QCOMPARE(view.scene()->picItems().size(), picItems);
        QCOMPARE(view.currentFile(), dirs.appFile(currentFile));
        // isFont must be true exactly for the items that came in through an add step, checked item
        // by item against the steps.
        for (int i = 0; i < picItems; ++i)
            QCOMPARE(view.scene()->picItems()[i]->isFont, steps[i].startsWith("add:"));

        view.resetAll();
        QCOMPARE(view.contentKind(), -1);
        QVERIFY(view.scene()->picItems().isEmpty() && view.scene()->svgItems().isEmpty());
        // resetAll clears the items and the content kind. The rulers keep the millimetre tick
        // count, and currentFile keeps the last file.
        QCOMPARE(rulerTicks(view), 397);
        QCOMPARE(view.currentFile(), dirs.appFile(currentFile));
    }

    // A phone's upload is handed over: the canvas shows that very file, and it goes with its
    // item like the copies of text pictures; a saved project keeps copies of its own.
    void ownFilesGoWithTheirItems()
    {
        TestDirs dirs;
        writeFiles(dirs);
        // Each upload is written and handed over with HandedFiles::give; the canvas is then
        // expected to use that very path.
        auto upload = [&](const QString &name) {
            const QString path = dirs.appFile(name);
            writePicture(path, 200, 100, Qt::blue);
            HandedFiles::give(path);
            return path;
        };
        // The pictures and drawings in the application directory.
        auto appFiles = [&] {
            return QDir(dirs.app()).entryList({"*.jpg", "*.png", "*.svg", "*.SVG"}, QDir::Files, QDir::Name);
        };
        // The four files writeFiles makes, sorted by name. After every reset the directory must
        // hold exactly these.
        const QStringList working{"24bit.jpg", "d.SVG", "d.svg", "font1.jpg"};
        BD_ViewForm view;

        run(view, dirs, {"open:24bit.jpg"});
        view.slotMAddFont(upload("upload_1.jpg"));
        view.slotMAddFont(upload("upload_2.png"));
        view.slotMAddFont(dirs.appFile("font1.jpg"));
        // Items 1 and 2 keep the uploads' own paths. The text picture at index 3 instead gets a
        // copy whose name starts with font1_item.
        QCOMPARE(view.scene()->picPaths().mid(1, 2),
                 (QStringList{dirs.appFile("upload_1.jpg"), dirs.appFile("upload_2.png")}));
        const QString textCopy = QFileInfo(view.scene()->picPaths().at(3)).fileName();
        QVERIFY2(textCopy.startsWith("font1_item"), qPrintable(textCopy));
        QCOMPARE(appFiles(), QStringList(working) << textCopy << "upload_1.jpg"
                                                  << "upload_2.png");

        // Saving copies every item into the project folder as pic0 to pic3 with their own
        // suffixes. The reset then removes the uploads and the item copy, leaving the four working
        // files.
        view.slotSaveAs("rr");
        view.resetAll();
        QCOMPARE(appFiles(), working);
        QCOMPARE(QDir(dirs.appFile("project")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"config.ini", "pic0.jpg", "pic1.jpg", "pic2.png", "pic3.jpg"}));

        // An upload the canvas does not take is not kept either.
        run(view, dirs, {"open:d.svg"});
        // Opening a drawing makes an item copy whose name starts with d_item.
        const QString svgCopy = QFileInfo(view.scene()->svgPaths().value(0)).fileName();
        QVERIFY2(svgCopy.startsWith("d_item"), qPrintable(svgCopy));
        // A picture added beside a drawing is refused, and its handed-over file is deleted with
        // it.
        view.slotMAddFont(upload("upload_3.jpg"));
        QCOMPARE(view.scene()->picItems().size(), 0);
        QStringList withCopy = QStringList(working) << svgCopy;
        withCopy.sort();
        QCOMPARE(appFiles(), withCopy);
        view.resetAll();
        QCOMPARE(appFiles(), working);

        // The canvas lives until the process ends: its files go then.
        view.slotMAddFont(upload("upload_4.jpg"));
        view.slotMAddFont(dirs.appFile("font1.jpg"));
        QCOMPARE(appFiles().size(), working.size() + 2);
        // Emitting aboutToQuit by name stands for the process ending; the items' own files must be
        // gone afterwards.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
        QCOMPARE(appFiles(), working);
    }

    void rotation_data()
    {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QRectF>("turnedRect");
        QTest::addColumn<QSize>("turnedSize");
        QTest::addColumn<QPoint>("redAt"); // where the left (red) half went
        // The 200 by 100 picture becomes 100 by 200 at 90 and 270. Its red left half lands at the
        // top for 90, at the right for 180 and at the bottom for 270, a clockwise turn. The turned
        // rect keeps the picture's scene corner: pos (80, 60) with rect corner (0, 0) becomes rect
        // (50, 30) once the item sits at (30, 30).
        QTest::newRow("90") << QPointF(80, 60) << QRectF(0, 0, 200, 100) << 90 << QRectF(50, 30, 100, 200)
                            << QSize(100, 200) << QPoint(50, 10);
        QTest::newRow("180") << QPointF(80, 60) << QRectF(0, 0, 200, 100) << 180 << QRectF(50, 30, 200, 100)
                             << QSize(200, 100) << QPoint(190, 50);
        QTest::newRow("270, rect off its corner")
            << QPointF(30, 30) << QRectF(20, 10, 200, 100) << 270 << QRectF(20, 10, 100, 200)
            << QSize(100, 200) << QPoint(50, 190);
    }

    void rotation()
    {
        QFETCH(QPointF, pos);
        QFETCH(QRectF, rect);
        QFETCH(int, angle);
        QFETCH(QRectF, turnedRect);
        QFETCH(QSize, turnedSize);
        QFETCH(QPoint, redAt);
        TestDirs dirs;
        QVERIFY(writeHalves(dirs.appFile("24bit.png")));
        BD_ViewForm view;
        view.slotRect(rect.toRect());
        view.slotOpen(dirs.appFile("24bit.png"));
        view.scene()->picItems().first()->setPos(pos);

        // The slot is chosen by name from the angle column: slotRoat90, slotRoat180 or
        // slotRoat270.
        QMetaObject::invokeMethod(&view, qPrintable(QString("slotRoat%1").arg(angle)));
        // The turned image is written as r_<angle>.png in the application directory, and
        // currentFile then names it.
        const QString copy = dirs.appFile(QString("r_%1.png").arg(angle));
        QCOMPARE(view.scene()->picItems().size(), 1);
        PixmapItem *turned = view.scene()->picItems().first();
        QCOMPARE(turned->pos(), QPointF(30, 30));
        QCOMPARE(turned->itemRect(), turnedRect);
        QVERIFY(!turned->isFont);
        // the item keeps a copy of its own, which the next turn of another item leaves alone
        const QString own = view.scene()->picPaths().first();
        // The item's path is a separate copy whose name starts with r_<angle>_item and which holds
        // the same bytes as r_<angle>.png.
        QVERIFY(own != copy && own.startsWith(dirs.appFile(QString("r_%1_item").arg(angle))));
        QCOMPARE(TestSupport::readFile(own), TestSupport::readFile(copy));
        QCOMPARE(view.currentFile(), copy);
        const QImage image(own);
        QCOMPARE(image.size(), turnedSize);
        QCOMPARE(image.pixelColor(redAt), QColor(Qt::red));
    }

    void rotationTurnsTheLastPictureWithItsKind()
    {
        TestDirs dirs;
        writeFiles(dirs);
        BD_ViewForm view;
        run(view, dirs, {"open:24bit.jpg", "add:font1.jpg"});
        // font1.jpg is rewritten at 300 by 100 before the third add, so the turned item can be
        // told from the earlier ones by its 100 by 300 size.
        QVERIFY(writePicture(dirs.appFile("font1.jpg"), 300, 100, Qt::blue));
        view.slotRect(QRect(0, 0, 300, 100));
        view.slotMAddFont(dirs.appFile("font1.jpg"));
        view.slotOpen(dirs.appFile("d.svg")); // refused; the rotation still turns the last picture
        view.scene()->picItems().last()->setPos(100, 50);

        const QVector<PixmapItem *> before = view.scene()->picItems();
        view.slotRoat90();
        // only the last picture turns; the others stay as they were
        QCOMPARE(view.scene()->picItems().size(), 3);
        QCOMPARE(view.scene()->picItems().mid(0, 2), before.mid(0, 2));
        PixmapItem *turned = view.scene()->picItems().last();
        QVERIFY(turned->isFont);
        // With the last item at (100, 50), its rect becomes (70, 20, 100, 300): the corner is the
        // old position less (30, 30), and width and height swap.
        QCOMPARE(turned->itemRect(), QRectF(70, 20, 100, 300));
        const QImage shown(view.scene()->picPaths().last());
        QCOMPARE(shown.size(), QSize(100, 300));
        // The blue fill survives the turn, sampled at the centre of the 100 by 300 image.
        QVERIFY(shown.pixelColor(50, 150).blue() > 200);
        QCOMPARE(view.contentKind(), 1);
    }

    // A picture whose file cannot be read any more is not turned: the item stays, with a notice,
    // and no copy left from an earlier turn takes its place.
    void unreadablePictureIsNotTurned()
    {
        TestDirs dirs;
        TestSupport::MessageBoxSpy boxes;
        QVERIFY(writePicture(dirs.appFile("24bit.jpg"), 200, 100, Qt::red));
        // A green r_90.png from an earlier turn is already present, so the test can show that it
        // is neither shown nor overwritten.
        QVERIFY(writePicture(dirs.appFile("r_90.png"), 50, 100, Qt::green));
        BD_ViewForm view;
        view.slotRect(QRect(0, 0, 200, 100));
        view.slotOpen(dirs.appFile("24bit.jpg"));
        PixmapItem *item = view.scene()->picItems().first();
        QVERIFY(QFile::remove(dirs.appFile("24bit.jpg")));
        view.slotRoat90();
        QCOMPARE(boxes.count(), 1);
        // The message box spy matches the notice's title and text exactly.
        QVERIFY(boxes.shown("提示", "文件无法打开！"));
        QCOMPARE(view.scene()->picItems().size(), 1);
        QCOMPARE(view.scene()->picItems().first(), item);
        QCOMPARE(item->itemRect(), QRectF(0, 0, 200, 100));
        QCOMPARE(view.scene()->picPaths().first(), dirs.appFile("24bit.jpg"));
        QCOMPARE(QImage(dirs.appFile("r_90.png")).pixelColor(0, 0), QColor(Qt::green));
    }

    void rotationNeedsPictures()
    {
        TestDirs dirs;
        writeFiles(dirs);
        BD_ViewForm view;
        // On an empty canvas the turn changes nothing, and contentKind stays -1.
        view.slotRoat90();
        QCOMPARE(view.contentKind(), -1);
        run(view, dirs, {"open:d.svg"});
        view.slotRoat180();
        QCOMPARE(view.scene()->svgItems().size(), 1);
        // A drawing is not turned, and no r_180.png is written.
        QVERIFY(!QFile::exists(dirs.appFile("r_180.png")));
    }

    void bounding_data()
    {
        QTest::addColumn<QStringList>("items"); // "pic|svg x y rx ry w h": position and rect
        QTest::addColumn<QRectF>("bounding");
        // Each row expects the union of the items' scene boxes shifted by (-30, -30). A picture at
        // (30, 30) with rect (0, 0, 400, 300) gives (0, 0, 400, 300). A second one at (130, 80)
        // widens the union to (0, 0, 500, 350). One at (-200, -100) gives (-230, -130). Pos (20,
        // 25) with rect corner (10, 5) gives the origin.
        QTest::newRow("picture") << QStringList{"pic 30 30 0 0 400 300"} << QRectF(0, 0, 400, 300);
        QTest::newRow("svg") << QStringList{"svg 0 0 30 30 500 250"} << QRectF(0, 0, 500, 250);
        QTest::newRow("two pictures")
            << QStringList{"pic 30 30 0 0 400 300", "pic 130 80 0 0 400 300"} << QRectF(0, 0, 500, 350);
        QTest::newRow("left of and above the origin")
            << QStringList{"pic -200 -100 0 0 100 50"} << QRectF(-230, -130, 100, 50);
        QTest::newRow("resized rect off its corner")
            << QStringList{"pic 20 25 10 5 100 50"} << QRectF(0, 0, 100, 50);
        QTest::newRow("empty") << QStringList{} << QRectF();
    }

    void bounding()
    {
        QFETCH(QStringList, items);
        QFETCH(QRectF, bounding);
        TestDirs dirs;
        writeFiles(dirs);
        BD_ViewForm view;
        for (const QString &spec : items) {
            const QStringList v = spec.split(' ');
            const bool svg = v[0] == "svg";
            // The placement rect is set before each item is made, so rx, ry, w and h become that
            // item's rect.
            view.slotRect(QRect(v[3].toInt(), v[4].toInt(), v[5].toInt(), v[6].toInt()));
            if (svg)
                view.slotOpen(dirs.appFile("d.svg"));
            else
                view.slotMAddFont(dirs.appFile("font1.jpg"));
            QGraphicsItem *item = svg ? static_cast<QGraphicsItem *>(view.scene()->svgItems().last())
                                      : view.scene()->picItems().last();
            item->setPos(v[1].toDouble(), v[2].toDouble());
        }
        const QRectF got = view.getBounding();
        QCOMPARE(got, bounding);
        // An empty canvas must give an empty rect, and any item a non-empty one.
        QCOMPARE(got.isEmpty(), items.isEmpty());
    }

    void zoom()
    {
        BD_ViewForm view;
        Graph *graph = view.findChild<Graph *>("graphicsView");
        QPushButton *zoomIn = view.findChild<QPushButton *>("btnZoomIn");
        QPushButton *zoomOut = view.findChild<QPushButton *>("btnZoomOut");
        QPushButton *reset = view.findChild<QPushButton *>("btnReset");
        // Each zoom-in click lowers the factor by 0.1. Nine clicks from 1.0 reach 0.1, and the two
        // further clicks leave it there.
        for (int i = 0; i < 9; ++i)
            zoomIn->click();
        QVERIFY(qAbs(view.zoomFactor() - 0.1) < 1e-9);
        zoomIn->click();
        zoomIn->click();
        QVERIFY(qAbs(view.zoomFactor() - 0.1) < 1e-9);
        // The factor is applied as the view transform's scale.
        QVERIFY(qAbs(graph->transform().m11() - 0.1) < 1e-9);
        reset->click();
        QCOMPARE(view.zoomFactor(), 1.0);
        QCOMPARE(graph->transform(), QTransform());
        // Each zoom-out click raises the factor by 0.1, so ten clicks from 1.0 reach 2.0.
        for (int i = 0; i < 10; ++i)
            zoomOut->click();
        QVERIFY(qAbs(view.zoomFactor() - 2.0) < 1e-9);
        QVERIFY(qAbs(graph->transform().m22() - 2.0) < 1e-9);
    }

    // The rulers as the user sees them: a picture of the view after unit switches and zooms.
    void rulersKeepTheirMarks_data()
    {
        QTest::addColumn<QStringList>("steps");
        // Step words: in and out click the zoom buttons, language reruns languageUpdate, picture
        // opens the working image, and any other word becomes the stored unit.
        QTest::newRow("mm") << QStringList{};
        QTest::newRow("inch, then mm") << QStringList{"inch", "mm"};
        QTest::newRow("mm, then inch") << QStringList{"inch"};
        QTest::newRow("zoom 0.9") << QStringList{"in"};
        QTest::newRow("zoom 1.2") << QStringList{"out", "out"};
        QTest::newRow("zoom 0.5, inch") << QStringList{"in", "in", "in", "in", "in", "inch"};
        QTest::newRow("zoom 2") << QStringList{"out", "out", "out", "out", "out",
                                               "out", "out", "out", "out", "out"};
        QTest::newRow("language switch") << QStringList{"language"};
        QTest::newRow("picture opened, zoom 0.9") << QStringList{"picture", "in"};
    }
    void rulersKeepTheirMarks()
    {
        QFETCH(QStringList, steps);
        TestDirs dirs;
        Settings::setValue("Pellion.ini", "mode", "unit", "mm");
        BD_ViewForm view;
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (const QString &step : steps) {
            if (step == "in" || step == "out") {
                view.findChild<QPushButton *>(step == "in" ? "btnZoomIn" : "btnZoomOut")->click();
            } else if (step == "language") {
                view.languageUpdate();
            } else if (step == "picture") {
                writeFiles(dirs);
                run(view, dirs, {"open:24bit.jpg"});
            } else {
                Settings::setValue("Pellion.ini", "mode", "unit", step);
                view.uintUpdate();
            }
        }
        QCoreApplication::processEvents(); // the layouts and scrolls that showing asked for
        Graph *graph = view.findChild<Graph *>("graphicsView");
        const QImage shot = graph->viewport()->grab().toImage();
        // Setting DUMP saves each row's screenshot, named by its data tag with spaces turned into
        // underscores.
        if (qEnvironmentVariableIsSet("DUMP"))
            shot.save(QString("/tmp/ruler-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
        // The rulers' corner is in view, and along each ruler the ticks (between 20 and 30 units
        // from the edge) and the numbers (closer to the edge) leave dark pixels all along.
        const QPoint corner = graph->mapFromScene(QPointF(30, 30));
        QVERIFY2(shot.rect().contains(corner),
                 qPrintable(QString("corner at %1, %2").arg(corner.x()).arg(corner.y())));
        for (bool horizontal : {true, false}) {
            // Each ruler must show dark pixels over more than 2% of its tick band and more than 5%
            // of its number band, as measured on the viewport grab.
            const double ticks = rulerCoverage(shot, graph, horizontal, 20, 29);
            const double numbers = rulerCoverage(shot, graph, horizontal, -10, 19);
            QVERIFY2(
                ticks > 0.02,
                qPrintable(QString("ticks %1 of the %2 ruler").arg(ticks).arg(horizontal ? "top" : "left")));
            QVERIFY2(
                numbers > 0.05,
                qPrintable(
                    QString("numbers %1 of the %2 ruler").arg(numbers).arg(horizontal ? "top" : "left")));
        }
    }

    void unitChangeKeepsTheItems()
    {
        TestDirs dirs;
        writeFiles(dirs);
        Settings::setValue("Pellion.ini", "mode", "unit", "mm");
        BD_ViewForm view;
        run(view, dirs, {"open:24bit.jpg", "add:font1.jpg"});
        view.scene()->picItems().first()->setPos(70, 90);
        // The ticks are counted on the millimetre ruler before the unit switches.
        QCOMPARE(rulerTicks(view), 397);

        Settings::setValue("Pellion.ini", "mode", "unit", "inch");
        // uintUpdate rebuilds the rulers for inches, while the items, their positions and the
        // content kind stay as they were.
        view.uintUpdate();
        QCOMPARE(rulerTicks(view), 157);
        QCOMPARE(view.scene()->picItems().size(), 2);
        QCOMPARE(view.scene()->picItems().first()->pos(), QPointF(70, 90));
        QCOMPARE(view.contentKind(), 1);
    }

    void languageUpdate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        // without a stored language the Chinese interface
        QTest::newRow("none") << "" << QStringList{"旋转", "拖拽", "选择"};
        QTest::newRow("en") << "en" << QStringList{"Roate", "Drag", "Select"};
        QTest::newRow("zh") << "zh" << QStringList{"旋转", "拖拽", "选择"};
    }

    void languageUpdate()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        TestDirs dirs;
        if (!language.isEmpty())
            Settings::setValue("Pellion.ini", "mode", "language", language);
        BD_ViewForm view;
        // Two calls in a row must leave the scene's item count unchanged.
        const int before = view.scene()->items().size();
        view.languageUpdate();
        view.languageUpdate();
        QCOMPARE(view.scene()->items().size(), before); // the rulers are replaced, not doubled

        // Collects the titles of menus whose parent is not the page itself, then the texts of the
        // page's own checkable actions, in the order findChildren returns them.
        QStringList shown;
        for (QMenu *menu : view.findChildren<QMenu *>())
            if (menu->parent() != &view)
                shown << menu->title();
        for (QAction *action : view.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
            if (action->isCheckable())
                shown << action->text();
        QCOMPARE(shown, texts);
    }

    void progress()
    {
        BD_ViewForm view;
        view.show();
        QFrame *status = view.findChild<QFrame *>("frameStatus");
        QProgressBar *bar = view.findChild<QProgressBar *>("progressBar");
        QVERIFY(!status->isVisible());
        // setShow(true, value) shows the status frame with that progress, and setShow(false, 0)
        // hides it again.
        view.setShow(true, 42);
        QVERIFY(status->isVisible());
        QCOMPARE(bar->value(), 42);
        view.setShow(false, 0);
        QVERIFY(!status->isVisible());
        QCOMPARE(bar->value(), 0);
    }

    void changesAreRefusedWhilePreparing()
    {
        TestDirs dirs;
        BD_ViewForm view;
        showWithPicture(view, dirs);
        QVERIFY(!QTest::currentTestFailed());
        PixmapItem *pic = view.scene()->picItems().first();
        QLabel *movie = view.findChild<QLabel *>("labelMovie");
        QSignalSpy pieces(&view, SIGNAL(Sig_CombinePrint(QStringList)));

        QSemaphore hold;
        prepareHeld(view, hold);
        QVERIFY(view.isPreparing());
        QVERIFY(movie->isVisible());

        Settings::setValue("Pellion.ini", "mode", "unit", "inch");
        // One warning matching "canvas busy" is expected while the page prepares; QTest also fails
        // the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("canvas busy"));
        // Each call from here on is a change the page must refuse while preparing: unit, add,
        // turn, size, reset, placement rect, open, and a drag on the view.
        view.uintUpdate();
        view.slotMAddFont(dirs.appFile("font1.jpg"));
        view.slotRoat90();
        view.slotSetHW(QPointF(50, 50));
        view.resetAll();
        view.slotRect(QRect(0, 0, 1, 1));
        view.slotOpen(dirs.appFile("d.svg"));
        Graph *graph = view.findChild<Graph *>("graphicsView");
        const QPoint from = graph->mapFromScene(QPointF(100, 80));
        const QPoint to = graph->mapFromScene(QPointF(160, 120));
        // The press, move and release drag from (100, 80) to (160, 120) across the picture, which
        // must not move it.
        QTest::mousePress(graph->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(graph->viewport(), &move);
        QTest::mouseRelease(graph->viewport(), Qt::LeftButton, {}, to);

        // Nothing changed: the single picture, its position and rect, the placement rect, the
        // ruler ticks and the current file are all as before.
        QCOMPARE(view.scene()->picItems().size(), 1);
        QCOMPARE(view.scene()->picItems().first(), pic);
        QCOMPARE(pic->pos(), QPointF(30, 30));
        QCOMPARE(pic->itemRect(), QRectF(0, 0, 200, 100));
        QCOMPARE(view.scene()->placementRect(), QRectF(0, 0, 200, 100));
        QCOMPARE(rulerTicks(view), 397);
        QCOMPARE(view.currentFile(), dirs.appFile("24bit.jpg"));

        hold.release();
        // Once released, the held lambda returns, the worker prepares, and the list comes back
        // with the one picture's piece.
        QVERIFY(pieces.wait(5000));
        QCOMPARE(pieces.first().first().toStringList(), QStringList{"printpic_0.gcode"});
        QVERIFY(!view.isPreparing());
        QVERIFY(!movie->isVisible());

        // the refused unit change is made once the list is back
        QCOMPARE(rulerTicks(view), 157);
        view.resetAll();
        QVERIFY(view.scene()->picItems().isEmpty());
    }

    // The busy animation plays only while a preparation runs on a page that is shown: the window
    // manager's page, never shown, runs none.
    void busyAnimationPlaysOnlyWhileShown()
    {
        TestDirs dirs;
        BD_ViewForm view;
        // The animation belongs to the labelMovie label; the test reads the QMovie's state rather
        // than the label's visibility.
        QMovie *movie = view.findChild<QLabel *>("labelMovie")->movie();
        QVERIFY(movie);
        QVERIFY(movie->state() != QMovie::Running);
        QSignalSpy pieces(&view, SIGNAL(Sig_CombinePrint(QStringList)));
        QSemaphore hold;
        prepareHeld(view, hold);
        QVERIFY(view.isPreparing());
        QVERIFY(movie->state() != QMovie::Running);
        // During preparation, showing the page starts the animation, hiding stops it, and showing
        // again restarts it.
        view.show();
        QCOMPARE(movie->state(), QMovie::Running);
        view.hide();
        QVERIFY(movie->state() != QMovie::Running);
        view.show();
        QCOMPARE(movie->state(), QMovie::Running);
        hold.release();
        QVERIFY(pieces.wait(5000));
        // After the list is back, the animation stays stopped even across another hide and show.
        QVERIFY(movie->state() != QMovie::Running);
        view.hide();
        view.show();
        QVERIFY(movie->state() != QMovie::Running);
    }

    // The canvas menu turns the picture it was opened on, not the one added last; the other
    // picture stays as it was.
    void rotationTurnsThePictureUnderThePointer()
    {
        TestDirs dirs;
        BD_ViewForm view;
        showWithPicture(view, dirs);
        QVERIFY(!QTest::currentTestFailed());
        view.slotRect(QRect(0, 0, 200, 100));
        view.slotMAddFont(dirs.appFile("font1.jpg"));
        PixmapItem *text = view.scene()->picItems().last();
        // The text picture is moved to (300, 300), so a click at (100, 80) lands only on the
        // opened picture.
        text->setPos(300, 300);
        Graph *graph = view.findChild<Graph *>("graphicsView");
        bool chosen = false;
        // The timer fires while the context menu is open, triggers the submenu entry labelled 90
        // and closes the menu. The QVERIFY(chosen) after sendEvent relies on it having fired
        // before sendEvent returns.
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *entry : menu->actions())
                if (entry->menu())
                    for (QAction *angle : entry->menu()->actions())
                        if (angle->text() == "90") {
                            angle->trigger();
                            chosen = true;
                        }
            menu->close();
        });
        const QPoint at = graph->mapFromScene(QPointF(100, 80)); // on the opened picture
        // The event carries both the viewport position and the global position, as a real right
        // click does.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, graph->viewport()->mapToGlobal(at));
        QApplication::sendEvent(graph->viewport(), &event);
        QVERIFY(chosen);
        QCOMPARE(view.scene()->picItems().size(), 2);
        // Only the opened picture is turned, from 200 by 100 to 100 by 200, and it stays an opened
        // picture.
        QCOMPARE(view.scene()->picItems()[0]->itemRect().size(), QSizeF(100, 200));
        QVERIFY(!view.scene()->picItems()[0]->isFont);
        QCOMPARE(view.scene()->picItems()[1], text);
        QCOMPARE(text->pos(), QPointF(300, 300));
        QCOMPARE(text->itemRect(), QRectF(0, 0, 200, 100));
    }

    void rightClickOnAnItemOpensThePageMenu()
    {
        TestDirs dirs;
        BD_ViewForm view;
        showWithPicture(view, dirs);
        QVERIFY(!QTest::currentTestFailed());
        Graph *graph = view.findChild<Graph *>("graphicsView");
        QMenu *menu = nullptr;
        QStringList entries;
        QTimer::singleShot(50, [&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (menu) {
                for (QAction *action : menu->actions())
                    entries << action->text();
                menu->close();
            }
        });
        const QPoint at = graph->mapFromScene(QPointF(100, 80));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, graph->viewport()->mapToGlobal(at));
        QApplication::sendEvent(graph->viewport(), &event);
        QVERIFY(menu);
        // The menu belongs to the page, and its three entries are the texts that the none and zh
        // rows of languageUpdate expect.
        QCOMPARE(menu->parent(), &view);
        QCOMPARE(entries, (QStringList{"旋转", "拖拽", "选择"}));
    }
};

PELLION_TEST_MAIN(TestViewForm)
#include "tst_viewform.moc"
