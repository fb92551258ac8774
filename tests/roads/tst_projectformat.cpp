// The project format against its fixture (tests/roads/data/project): a canvas and a laser group
// are written to exactly its "config.ini" and item files, the fixture reads back item for item,
// and a packed project unpacks to the same files.
#include "UICompment/projectformat.h"

#include "Common/settings.h"
#include "testsupport.h"

#include <QDir>

using namespace TestSupport;

namespace {

QString fixture(const QString &name = QString())
{
    return sourcePath("tests/roads/data/project/" + name);
}

// The canvas the fixture was saved from: a drawing moved from the ruler origin, the opened
// picture at the origin and a phone upload beside it, resized by a handle.
CanvasJob canvas(const TestDirs &dirs)
{
    CanvasJob job;
    job.svgItems << CanvasJobItem{dirs.appFile("drawing_item1.svg"), QRectF(30, 30, 500, 250.5),
                                  QPointF(12, 7.25), false};
    job.picItems << CanvasJobItem{dirs.appFile("24bit.png"), QRectF(0, 0, 640, 480), QPointF(30, 30), false};
    job.picItems << CanvasJobItem{dirs.appFile("upload_1.png"), QRectF(10, 20, 200, 150), QPointF(130.5, 60),
                                  true};
    return job;
}

ProjectFormat::LaserGroup engrave()
{
    ProjectFormat::LaserGroup laser;
    laser.type = 1;
    laser.carvType = 2;
    laser.powerTime = "1.5";
    laser.moveSpeed = "3000";
    laser.power = "80";
    laser.perPixel = "0.2";
    return laser;
}

// The item files the canvas shows, as the fixture holds them.
bool placeItemFiles(const TestDirs &dirs)
{
    return QFile::copy(fixture("svg0.svg"), dirs.appFile("drawing_item1.svg")) &&
           QFile::copy(fixture("pic0.png"), dirs.appFile("24bit.png")) &&
           QFile::copy(fixture("pic1.png"), dirs.appFile("upload_1.png"));
}

} // namespace

class TestProjectFormat : public QObject
{
    Q_OBJECT

private slots:
    void writtenAsTheFixture()
    {
        TestDirs dirs;
        QVERIFY(placeItemFiles(dirs));
        const QString folder = dirs.appFile("project");
        QDir().mkpath(folder);
        QVERIFY(writeFile(folder + "/stale.jpg", "from the last save"));
        QVERIFY(ProjectFormat::stage(folder, engrave(), canvas(dirs)));
        QCOMPARE(tree(folder), tree(fixture()));
        for (const QString &name : tree(fixture()))
            QVERIFY2(readFile(folder + "/" + name) == readFile(fixture(name)), qPrintable(name));
    }

    void readBackItemForItem()
    {
        const ProjectFormat::Items read = ProjectFormat::readItems(fixture());
        QVERIFY(read.unread.isEmpty());
        QCOMPARE(read.items.size(), 3);
        // in the order the settings give the groups, at the places the canvas had them
        const QStringList names{"pic0.png", "pic1.png", "svg0.svg"};
        const QList<QRectF> rects{QRectF(30, 30, 640, 480), QRectF(140.5, 80, 200, 150),
                                  QRectF(12, 7.25, 500, 250.5)};
        for (int i = 0; i < 3; ++i) {
            const ProjectFormat::Item &item = read.items[i];
            QCOMPARE(item.file, fixture(names[i]));
            QCOMPARE(item.rect, rects[i]);
            QCOMPARE(item.added, i == 1);
            QCOMPARE(item.svg, i == 2);
        }

        ProjectFormat::LaserGroup laser;
        QVERIFY(ProjectFormat::readLaserGroup(fixture("config.ini"), &laser));
        const ProjectFormat::LaserGroup written = engrave();
        QCOMPARE(laser.type, written.type);
        QCOMPARE(laser.carvType, written.carvType);
        QCOMPARE(laser.powerTime, written.powerTime);
        QCOMPARE(laser.moveSpeed, written.moveSpeed);
        QCOMPARE(laser.power, written.power);
        QCOMPARE(laser.perPixel, written.perPixel);
    }

    void packedAndUnpacked()
    {
        TestDirs dirs;
        QVERIFY(ProjectFormat::pack(fixture(), dirs.workFile("p.vkp")));
        const QString unpacked = dirs.appFile("ds.unpacked");
        QVERIFY(ProjectFormat::unpack(dirs.workFile("p.vkp"), unpacked));
        QCOMPARE(tree(unpacked), tree(fixture()));
        for (const QString &name : tree(fixture()))
            QCOMPARE(readFile(unpacked + "/" + name), readFile(fixture(name)));

        // an archive without "config.ini" leaves no folder
        QVERIFY(QDir().mkpath(dirs.workFile("plain")) && writeFile(dirs.workFile("plain/a.txt"), "a"));
        QVERIFY(ProjectFormat::pack(dirs.workFile("plain"), dirs.workFile("no.vkp")));
        QVERIFY(!ProjectFormat::unpack(dirs.workFile("no.vkp"), unpacked));
        QVERIFY(!QFileInfo::exists(unpacked));
    }

    // Groups that are no item of the project are named, or left out when "bfont" is no kind.
    void groupsThatAreNoItem()
    {
        TestDirs dirs;
        const QString folder = dirs.appFile("p");
        QDir().mkpath(folder);
        const QString config = folder + "/config.ini";
        QVERIFY(writeFile(config, "[laser]\ntype=0\n"
                                  "[pic0]\nname=../x.png\nbfont=0\nx=0\ny=0\nwidth=1\nheight=1\n"
                                  "[pic1]\nname=a.png\nbfont=0\nx=nan\ny=0\nwidth=1\nheight=1\n"
                                  "[pic2]\nname=b.png\nbfont=7\nx=0\ny=0\nwidth=1\nheight=1\n"
                                  "[pic3]\nbfont=0\nx=0\ny=0\nwidth=1\nheight=1\n"
                                  "[pic4]\nname=c.png\nbfont=1\nx=0\ny=0\nwidth=2e6\nheight=1\n"));
        const ProjectFormat::Items read = ProjectFormat::readItems(folder);
        QVERIFY(read.items.isEmpty());
        QCOMPARE(read.unread, (QStringList{"../x.png", "a.png", "pic3", "c.png"}));
        ProjectFormat::LaserGroup laser;
        QVERIFY(ProjectFormat::readLaserGroup(config, &laser));
        QCOMPARE(laser.type, 0);
        QVERIFY(writeFile(config, "[laser]\ntype=cut\n"));
        QVERIFY(!ProjectFormat::readLaserGroup(config, &laser));
    }
};

PELLION_TEST_MAIN(TestProjectFormat)
#include "tst_projectformat.moc"
