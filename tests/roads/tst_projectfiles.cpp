/*
 * Tests two project helpers against real files in temporary folders: emptying a folder without
 * following symbolic links, and writing the laser group of a project's config.ini from stored
 * laser and material settings. The removal cases build a tree whose links point outside, dangle,
 * loop back to the folder or climb with "..", then compare what remains as listed by tree(). The
 * laser cases seed values through Settings::setValue with a TestDirs in scope, write the group
 * over a stale file and read it back with QSettings in IniFormat.
 */
#include "UICompment/projectfiles.h"
#include "UICompment/projectformat.h"

#include "Common/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>

using namespace TestSupport;

class TestProjectFiles : public QObject
{
    Q_OBJECT

private slots:
    // Files and sub-folders go; links go as links, dangling or pointing at a folder, even one
    // above; what they point to stays.
    void emptiesWithoutFollowingLinks()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("project"), outside = tmp.filePath("outside");
        QDir().mkpath(folder + "/sub/deeper");
        QDir().mkpath(outside + "/inner");
        QVERIFY(writeFile(outside + "/keep.txt", "keep"));
        QVERIFY(writeFile(outside + "/inner/keep.txt", "keep"));
        QVERIFY(writeFile(folder + "/config.ini", "x"));
        QVERIFY(writeFile(folder + "/.hidden", "x"));
        QVERIFY(writeFile(folder + "/sub/deeper/pic0.jpg", "x"));
        QVERIFY(QFile::link(outside, folder + "/dirlink"));
        QVERIFY(QFile::link(outside + "/keep.txt", folder + "/sub/filelink"));
        QVERIFY(QFile::link(tmp.filePath("gone"), folder + "/dangling"));
        QVERIFY(QFile::link(folder, folder + "/sub/loop"));
        QVERIFY(QFile::link("..", folder + "/sub/deeper/up"));

        // The loop link points back at the folder and "up" climbs to it again, so a walk that
        // followed links would revisit entries, and following dirlink would empty outside.
        QVERIFY(ProjectFiles::removeDirWithContent(folder));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(tree(folder), QStringList());
        // outside must be untouched, which shows that dirlink and filelink were removed as links
        // rather than entered.
        QCOMPARE(tree(outside), (QStringList{"inner", "inner/keep.txt", "keep.txt"}));
    }

    void missingFolderOrLink()
    {
        QTemporaryDir tmp;
        // A path that does not exist is a failure, not an already empty folder.
        QVERIFY(!ProjectFiles::removeDirWithContent(tmp.filePath("missing")));
        QDir().mkpath(tmp.filePath("real"));
        QVERIFY(writeFile(tmp.filePath("real/keep.txt"), "keep"));
        QVERIFY(QFile::link(tmp.filePath("real"), tmp.filePath("link")));
        // A link to a folder is refused as a whole, and the target's file is read afterwards to
        // show nothing behind the link went.
        QVERIFY(!ProjectFiles::removeDirWithContent(tmp.filePath("link")));
        QCOMPARE(readFile(tmp.filePath("real/keep.txt")), QByteArray("keep"));
        QVERIFY(ProjectFiles::removeDirWithContent(tmp.filePath("real")));
    }

    // The group is written afresh: nothing of an older file survives.
    void laserGroup_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariantList>("values");
        // carv_type was stored as the int 2 and is read back as the string "2"; type is the row's
        // own value, not the stale 5 from the old file.
        QTest::newRow("engrave") << 1 << QStringList{"carv_type",    "p_move_speed", "p_power",
                                                     "p_power_time", "r_per_pixcel", "type"}
                                 << QVariantList{"2", "3000", "80", "1.5", "0.2", "1"};
        // laserPowerLow is never stored, so it is written empty; material keeps the display name
        // and materialKey the material.ini section, so the Wood section's times=7 must not be
        // used.
        QTest::newRow("cut") << 0 << QStringList{"laserPowerHigh", "laserPowerLow",
                                                 "laserSpeed",     "laserTravelSpeed",
                                                 "material",       "materialKey",
                                                 "times",          "type"}
                             << QVariantList{"90", "", "300", "2000", "皮革", "Leather", "2", "0"};
    }
    void laserGroup()
    {
        QFETCH(int, type);
        QFETCH(QStringList, keys);
        QFETCH(QVariantList, values);
        TestDirs dirs;
        Settings::setValue("Config.ini", "laser", "carv_type", 2);
        Settings::setValue("Config.ini", "laser", "p_power_time", "1.5");
        Settings::setValue("Config.ini", "laser", "p_move_speed", "3000");
        Settings::setValue("Config.ini", "laser", "p_power", "80");
        Settings::setValue("Config.ini", "laser", "r_per_pixcel", "0.2");
        Settings::setValue("material.ini", "Leather", "times", "2");
        Settings::setValue("material.ini", "Leather", "laserPowerHigh", "90");
        Settings::setValue("material.ini", "Leather", "laserSpeed", "300");
        Settings::setValue("material.ini", "Leather", "laserTravelSpeed", "2000");
        Settings::setValue("material.ini", "Wood", "times", "7");

        const QString config = dirs.appFile("project/config.ini");
        QDir().mkpath(dirs.appFile("project"));
        // The old file holds a pic9 group and the stale keys stale and type=5 in laser, and
        // writing must drop all of them.
        QVERIFY(writeFile(config, "[pic9]\nname=stale.jpg\n[laser]\nstale=1\ntype=5\n"));
        QVERIFY(ProjectFormat::writeLaserGroup(config, ProjectFormat::currentLaser(type, "皮革", "Leather")));

        QSettings read(config, QSettings::IniFormat);
        QCOMPARE(read.childGroups(), QStringList{"laser"});
        read.beginGroup("laser");
        // Comparing the whole key list rather than single values makes any leftover key, such as
        // stale, fail the test.
        QCOMPARE(read.childKeys(), keys);
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(read.value(keys[i]).toString(), values[i].toString());
    }

    void engraveWithoutStoredValues()
    {
        TestDirs dirs;
        const QString config = dirs.appFile("project/config.ini");
        QDir().mkpath(dirs.appFile("project"));
        // Nothing is stored in Config.ini here and both material names are empty, so currentLaser
        // has to fall back to its defaults.
        QVERIFY(ProjectFormat::writeLaserGroup(config, ProjectFormat::currentLaser(1, QString(), QString())));
        QSettings read(config, QSettings::IniFormat);
        // the defaults of what "Config.ini" lacks
        QCOMPARE(read.value("laser/carv_type").toString(), QString("1"));
        QCOMPARE(read.value("laser/p_power").toString(), QString("95"));
    }

    void unwritableConfig()
    {
        TestDirs dirs;
        // The folder missing does not exist, so the file cannot be created; the warning is
        // expected and the call must report failure.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("project settings cannot be written"));
        QVERIFY(!ProjectFormat::writeLaserGroup(dirs.appFile("missing/config.ini"),
                                                ProjectFormat::currentLaser(0, "Wood", "Wood")));
    }
};

PELLION_TEST_MAIN(TestProjectFiles)
#include "tst_projectfiles.moc"
