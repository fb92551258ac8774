// The main window reads and writes files on a helper thread: while a drawing, a project or a
// picture is opened, an upload is added or a project saved, the event loop keeps turning; what
// lands on the canvas is what the plain road gives; refusals still say why; a quit during a
// save still leaves the whole project.
#include "testsupport.h"

#include "Common/handedfiles.h"
#include "Common/picturecache.h"
#include "FileProcessor/svg2gcode/svg2gcode.h"
#include "UICompment/openroads.h"
#include "UICompment/projectformat.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/msvgitem.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"
#include "UICompment/uimanager.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSvgRenderer>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace TestSupport;

namespace {

// A grid of small closed paths.
QByteArray manyPaths(int paths)
{
    QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' viewBox='0 0 1000 1000'>\n";
    for (int i = 0; i < paths; ++i) {
        const int x = (i % 100) * 10, y = (i / 100) * 10;
        svg += QString("<path d='M%1 %2 l8 0 l0 8 c-4 0 -8 -4 -8 -8z' fill='none' stroke='black'/>\n")
                   .arg(x)
                   .arg(y + 1)
                   .toLatin1();
    }
    return svg + "</svg>\n";
}

QString dxfSquare()
{
    auto group = [](int code, const QString &value) { return QString("%1\n%2\n").arg(code).arg(value); };
    auto line = [&](int x1, int y1, int x2, int y2) {
        return group(0, "LINE") + group(8, "0") + group(10, QString::number(x1)) +
               group(20, QString::number(y1)) + group(30, "0") + group(11, QString::number(x2)) +
               group(21, QString::number(y2)) + group(31, "0");
    };
    return group(0, "SECTION") + group(2, "ENTITIES") + line(0, 0, 300, 0) + line(300, 0, 300, 200) +
           line(300, 200, 0, 200) + line(0, 200, 0, 0) + group(0, "ENDSEC") + group(0, "EOF");
}

bool savePhoto(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return image.save(path, "JPG", 90);
}

QImage pixels(PixmapItem *item)
{
    return item->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestOpenAside : public QObject
{
    Q_OBJECT

    TestDirs m_dirs;
    MessageBoxSpy m_boxes;
    FileDialogAnswers m_dialogs;
    UIManager *m_manager = nullptr;
    QCPTitle *m_main = nullptr;

    PGraphicsScene *scene() const { return m_main->viewForm()->scene(); }

    // The event loop's turns while work runs: a zero timer ticks on every turn.
    static int turnsDuring(const std::function<void()> &work)
    {
        int turns = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
        ticker.start();
        work();
        return turns;
    }

    void click(const char *button)
    {
        QTest::mouseClick(m_main->findChild<QPushButton *>(button), Qt::LeftButton);
    }

    int open(const QString &file)
    {
        m_dialogs.answer(file);
        return turnsDuring([this] { click("btnOpen"); });
    }

    int save(const QString &archive)
    {
        m_dialogs.answer(archive);
        return turnsDuring([this] { click("btnSave"); });
    }

    // A phone upload as the upload handler stores it and hands it over.
    QString upload(int serial, const QSize &size)
    {
        const QString path = m_dirs.appFile(QString("upload_%1.jpg").arg(serial));
        if (!savePhoto(path, size))
            return QString();
        HandedFiles::give(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        m_manager = new UIManager(nullptr);
        m_main = m_manager->mainWindow();
        m_main->setMode("expert");
        m_boxes.clear();
    }

    void init()
    {
        click("btnDelet");
        m_boxes.clear();
    }

    void windowAnswersWhileOpening_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("svgItems");
        QTest::addColumn<int>("picItems");
        QTest::newRow("SVG of 5,000 paths") << "many.svg" << 1 << 0;
        QTest::newRow("DXF") << "square.dxf" << 0 << 1;
        QTest::newRow("photo") << "photo.jpg" << 0 << 1;
    }
    void windowAnswersWhileOpening()
    {
        QFETCH(QString, file);
        QFETCH(int, svgItems);
        QFETCH(int, picItems);
        const QString path = m_dirs.workFile(file);
        if (file.endsWith(".svg"))
            QVERIFY(writeFile(path, manyPaths(5000)));
        else if (file.endsWith(".dxf"))
            QVERIFY(writeFile(path, dxfSquare().toUtf8()));
        else
            QVERIFY(savePhoto(path, QSize(2400, 1600)));
        QVERIFY(open(path) > 0);
        QCOMPARE(scene()->svgItems().size(), svgItems);
        QCOMPARE(scene()->picItems().size(), picItems);
        QCOMPARE(m_boxes.count(), 0);
        QVERIFY(m_main->fileLoaded);
    }

    // The drawing is read once, aside: the item has the size and cut region that the plain road
    // (the canvas reading the file itself) gives.
    void drawingAsThePlainRoad()
    {
        const QString path = m_dirs.workFile("map.svg");
        QVERIFY(writeFile(path, manyPaths(3000)));
        QVERIFY(open(path) > 0);
        QCOMPARE(scene()->svgItems().size(), 1);
        mSvgItem *opened = scene()->svgItems().first();

        OpenRoads::Opening plain = OpenRoads::prepare(path);
        QVERIFY(plain.ok());
        BD_ViewForm view;
        view.slotRectF(plain.items.first().rect);
        PreparedItems::forget(path);
        view.slotOpen(path);
        mSvgItem *read = view.scene()->svgItems().first();
        QCOMPARE(opened->itemRect(), read->itemRect());
        QCOMPARE(opened->cutRegion().user, read->cutRegion().user);
        QCOMPARE(opened->cutRegion().extent, read->cutRegion().extent);
        QCOMPARE(opened->cutRegion().millimetres, svg2gcode::cutRegion(path).millimetres);
        QVERIFY(opened->renderer() && opened->renderer()->isValid());
        QCOMPARE(opened->renderer()->thread(), QThread::currentThread());
    }

    // Saved and opened again on the helper thread: the items come back where they were, each
    // picture as the canvas decodes its file, the added ones as added.
    void projectSavedAndReopened()
    {
        QVERIFY(savePhoto(m_dirs.workFile("base.jpg"), QSize(2400, 1600)));
        QVERIFY(open(m_dirs.workFile("base.jpg")) > 0);
        const int addTurns = turnsDuring([this] {
            m_main->slotAddFont(upload(1, QSize(800, 600)));
            m_main->slotAddFont(upload(2, QSize(300, 200)));
        });
        QVERIFY(addTurns > 0);
        QCOMPARE(scene()->picItems().size(), 3);
        scene()->picItems()[2]->setPos(scene()->picItems()[2]->pos() + QPointF(40, 25));
        QList<QRectF> saved;
        for (PixmapItem *item : scene()->picItems())
            saved << QRectF(item->pos() + item->itemRect().topLeft(), item->itemRect().size());

        QVERIFY(save(m_dirs.workFile("p.vkp")) > 0);
        QVERIFY(QFileInfo(m_dirs.workFile("p.vkp")).size() > 0);
        click("btnDelet");
        QVERIFY(open(m_dirs.workFile("p.vkp")) > 0);
        QCOMPARE(m_boxes.count(), 0);
        QCOMPARE(scene()->picItems().size(), 3);
        for (int i = 0; i < 3; ++i) {
            PixmapItem *item = scene()->picItems()[i];
            QCOMPARE(QRectF(item->pos() + item->itemRect().topLeft(), item->itemRect().size()), saved[i]);
            QCOMPARE(item->isFont, i > 0);
            const QSize size = item->itemRect().size().toSize();
            QCOMPARE(pixels(item), PictureCache::decodeForCanvas(item->sourceFile(), size)
                                       .convertToFormat(QImage::Format_RGB32));
        }
    }

    // Photos stand on the canvas as their EXIF orientation turns them, opened or added, and
    // come back so from the project they were saved in.
    void photosStandUpright()
    {
        QVERIFY(writeFile(m_dirs.workFile("opened.jpg"), orientedPhoto(6, QSize(400, 300))));
        QVERIFY(writeFile(m_dirs.workFile("added.jpg"), orientedPhoto(8, QSize(200, 100))));
        open(m_dirs.workFile("opened.jpg"));
        m_main->slotAddFont(m_dirs.workFile("added.jpg"));
        QCOMPARE(m_boxes.count(), 0);
        const auto upright = [this] {
            QCOMPARE(scene()->picItems().size(), 2);
            QCOMPARE(scene()->picItems()[0]->itemRect().size(), QSizeF(300, 400));
            QCOMPARE(scene()->picItems()[1]->itemRect().size(), QSizeF(100, 200));
            QString why;
            QVERIFY2(showsUpright(pixels(scene()->picItems()[0]), 6, &why), qPrintable(why));
            QVERIFY2(showsUpright(pixels(scene()->picItems()[1]), 8, &why), qPrintable(why));
        };
        upright();
        QVERIFY(save(m_dirs.workFile("upright.vkp")) > 0);
        click("btnDelet");
        open(m_dirs.workFile("upright.vkp"));
        QCOMPARE(m_boxes.count(), 0);
        upright();
        click("btnDelet");
    }

    // Refusals read aside still come with their notices, and the canvas stays as it was.
    void refusalsTold_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("notice");
        QTest::newRow("broken SVG") << "broken.svg"
                                    << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><path")
                                    << "文件无法打开！";
        QTest::newRow("SVG without outline")
            << "empty.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>")
            << "SVG图中没有可切割的线条！";
        QTest::newRow("no project") << "broken.vkp" << QByteArray("PK not really") << "文件无法打开！";
    }
    void refusalsTold()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, notice);
        QVERIFY(savePhoto(m_dirs.workFile("kept.jpg"), QSize(300, 200)));
        open(m_dirs.workFile("kept.jpg"));
        QCOMPARE(scene()->picItems().size(), 1);
        QVERIFY(writeFile(m_dirs.workFile(file), content));
        open(m_dirs.workFile(file));
        QCOMPARE(m_boxes.count(), 1);
        QVERIFY2(m_boxes.boxes().first().text.startsWith(notice), qPrintable(m_boxes.boxes().first().text));
        QCOMPARE(scene()->picItems().size(), 1);
        QCOMPARE(scene()->svgItems().size(), 0);
    }

    // An upload that arrives while a file is read joins the new content once it stands.
    void uploadDuringOpenJoinsAfterwards()
    {
        QVERIFY(savePhoto(m_dirs.workFile("big.jpg"), QSize(2400, 1600)));
        const QString arriving = upload(3, QSize(200, 100));
        int during = -1;
        QTimer::singleShot(0, m_manager, [this, arriving, &during] {
            QMetaObject::invokeMethod(m_manager, "slotServerLoad", Q_ARG(QString, arriving));
            during = scene()->picItems().size();
        });
        QVERIFY(open(m_dirs.workFile("big.jpg")) > 0);
        // held while the photo was read
        QCOMPARE(during, 0);
        QTRY_COMPARE(scene()->picItems().size(), 2);
        QVERIFY(scene()->picItems()[1]->isFont);
        QCOMPARE(scene()->picItems()[1]->sourceFile(), arriving);
    }

    // A quit asked for while the project is written ends every event loop; the save still
    // finishes: the archive holds the whole project. Last: it ends the event loops.
    void quitDuringSaveKeepsTheProject()
    {
        QVERIFY(savePhoto(m_dirs.workFile("q.jpg"), QSize(1200, 800)));
        open(m_dirs.workFile("q.jpg"));
        m_main->slotAddFont(upload(4, QSize(300, 200)));
        QCOMPARE(scene()->picItems().size(), 2);
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        save(m_dirs.workFile("q.vkp"));
        const QString unpacked = m_dirs.workFile("q.unpacked");
        QVERIFY(ProjectFormat::unpack(m_dirs.workFile("q.vkp"), unpacked));
        QCOMPARE(tree(unpacked), (QStringList{"config.ini", "pic0.jpg", "pic1.jpg"}));
        QCOMPARE(ProjectFormat::readItems(unpacked).items.size(), 2);
        QCOMPARE(readFile(unpacked + "/pic0.jpg"), readFile(m_dirs.appFile("24bit.jpg")));
    }
};

PELLION_TEST_MAIN(TestOpenAside)
#include "tst_openaside.moc"
