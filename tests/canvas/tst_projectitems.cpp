/*
 * Saves canvases with slotSaveAs and reads back the project folder under the application
 * directory: a config.ini with one group per item, and one picture or drawing file per item. Each
 * test builds its own TestDirs and view and places items by calling slotRect for the placement
 * rect before slotOpen or slotMAddFont. Each saved file is then compared byte for byte with its
 * source.
 */
#include "canvasfixture.h"
#include "testsupport.h"

#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"

#include <QDir>
#include <QSettings>

using namespace CanvasFixture;
using TestSupport::readFile;
using TestSupport::TestDirs;

class TestProjectItems : public QObject
{
    Q_OBJECT

    static QStringList groups(const TestDirs &dirs)
    {
        // A new QSettings on each call reads config.ini as it stands after the save under test.
        QSettings ini(dirs.appFile("project/config.ini"), QSettings::IniFormat);
        return ini.childGroups();
    }

    static QVariant value(const TestDirs &dirs, const QString &group, const QString &key)
    {
        QSettings ini(dirs.appFile("project/config.ini"), QSettings::IniFormat);
        // Values are read as group/key, the QSettings path form for an entry of an INI section.
        return ini.value(group + "/" + key);
    }

private slots:
    void openedAndAddedPictures()
    {
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile("24bit.jpg"), 64, 48, Qt::red));
        QVERIFY(writePicture(dirs.appFile("font1.jpg"), 32, 16, Qt::green));
        BD_ViewForm view;
        view.slotRect(QRect(0, 0, 64, 48));
        view.slotOpen(dirs.appFile("24bit.jpg"));
        view.slotRect(QRect(0, 0, 32, 16));
        view.slotMAddFont(dirs.appFile("font1.jpg"));
        // The first text picture's bytes are taken before font1.jpg is rewritten in blue. This
        // lets pic1 be shown to hold the file as it was when added, not as it is at save time.
        const QByteArray firstText = readFile(dirs.appFile("font1.jpg"));
        QVERIFY(writePicture(dirs.appFile("font1.jpg"), 32, 16, Qt::blue));
        view.slotMAddFont(dirs.appFile("font1.jpg"));

        view.slotSaveAs("rr");
        QCOMPARE(groups(dirs), (QStringList{"pic0", "pic1", "pic2"}));
        // bfont is 0 for the opened picture and 1 for both added ones.
        const QStringList bfont{"0", "1", "1"};
        for (int i = 0; i < 3; ++i) {
            const QString group = QString("pic%1").arg(i);
            QCOMPARE(value(dirs, group, "name").toString(), QString("pic%1.jpg").arg(i));
            QCOMPARE(value(dirs, group, "bfont").toString(), bfont[i]);
        }
        // every item saves its own picture
        QCOMPARE(readFile(dirs.appFile("project/pic0.jpg")), readFile(dirs.appFile("24bit.jpg")));
        QCOMPARE(readFile(dirs.appFile("project/pic1.jpg")), firstText);
        QCOMPARE(readFile(dirs.appFile("project/pic2.jpg")), readFile(dirs.appFile("font1.jpg")));
    }

    void unmovedSvg()
    {
        TestDirs dirs;
        QVERIFY(writeSvg(dirs.appFile("drawing.svg"), 800, 400));
        QVERIFY(QDir().mkpath(dirs.appFile("project")));
        BD_ViewForm view;
        view.slotRect(QRect(30, 30, 800, 400));
        view.slotOpen(dirs.appFile("drawing.svg"));
        view.slotSaveAs(QString());
        QCOMPARE(groups(dirs), QStringList{"svg0"});
        QCOMPARE(readFile(dirs.appFile("project/svg0.svg")), readFile(dirs.appFile("drawing.svg")));
        const QByteArray ini = readFile(dirs.appFile("project/config.ini"));
        // The whole svg group is matched verbatim: keys in alphabetical order, and x and y of 0
        // for a drawing placed with a rect at (30, 30) and never moved.
        QVERIFY2(ini.contains("[svg0]\nbfont=0\nheight=400\nname=svg0.svg\nwidth=800\nx=0\ny=0\n"),
                 ini.constData());
    }

    void picturePlaces_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPointF>("moveBy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("group");
        // The unmoved picture is expected at x=30, y=30, and the moved one at 42.5, 37 after
        // moving by (12.5, 7). Width and height come from the 640 by 480 placement rect, not from
        // the 64 by 48 file.
        QTest::newRow("unmoved") << "24bit.jpg" << QPointF() << "pic0.jpg"
                                 << QByteArray("bfont=0\nheight=480\nname=pic0.jpg\nwidth=640\nx=30\ny=30\n");
        QTest::newRow("moved") << "24bit.jpg" << QPointF(12.5, 7) << "pic0.jpg"
                               << QByteArray("bfont=0\nheight=480\nname=pic0.jpg\nwidth=640\nx=42.5\ny=37\n");
        // A file without a suffix is still saved as pic0. with its trailing dot, and an upper-case
        // suffix keeps its case.
        QTest::newRow("no suffix") << "picture" << QPointF() << "pic0." << QByteArray("name=pic0.\n");
        QTest::newRow("upper-case suffix")
            << "r.PNG" << QPointF() << "pic0.PNG" << QByteArray("name=pic0.PNG\n");
    }

    void picturePlaces()
    {
        QFETCH(QString, file);
        QFETCH(QPointF, moveBy);
        QFETCH(QString, name);
        QFETCH(QByteArray, group);
        TestDirs dirs;
        // Every picture is written as PNG whatever its name, so the saved name follows the file
        // name's suffix, not the content.
        QVERIFY(writePicture(dirs.appFile(file), 64, 48, Qt::red, "PNG"));
        BD_ViewForm view;
        view.slotRect(QRect(0, 0, 640, 480));
        view.slotOpen(dirs.appFile(file));
        view.scene()->picItems().first()->moveBy(moveBy.x(), moveBy.y());
        view.slotSaveAs("rr"); // the staging folder does not exist yet
        QCOMPARE(readFile(dirs.appFile("project/" + name)), readFile(dirs.appFile(file)));
        const QByteArray ini = readFile(dirs.appFile("project/config.ini"));
        // The picture's group must be the first section of the file.
        QVERIFY2(ini.startsWith("[pic0]\n") && ini.contains(group), ini.constData());
    }

    void emptyCanvasWritesNothing()
    {
        TestDirs dirs;
        BD_ViewForm view;
        view.slotSaveAs("rr");
        // An empty canvas gives neither groups nor any file in the project folder.
        QVERIFY(groups(dirs).isEmpty());
        QCOMPARE(QDir(dirs.appFile("project")).entryList(QDir::Files), QStringList());
    }
};

PELLION_TEST_MAIN(TestProjectItems)
#include "tst_projectitems.moc"
