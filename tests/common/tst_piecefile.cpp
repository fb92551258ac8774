/*
 * Checks PieceFile, which writes through a separate device and puts the result in place of the
 * named file only when commit() succeeds. It also checks how MaterialLaser reads the chosen
 * material. Each test works in fresh folders from TestDirs and afterwards lists every file in the
 * current folder, so any leftover from writing shows up. The order of calls is open(), then writes
 * to device(), then commit(). An uncommitted or failed piece leaves no file, the older one
 * included, unless Older::Kept is given. A write that failed once makes commit() fail and report
 * noRoom().
 */
#include "Common/materiallaser.h"
#include "Common/piecefile.h"
#include "Common/settings.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

using namespace TestSupport;

namespace {

// Every file of the folder, so that no temporary file goes unnoticed.
QStringList files()
{
    // Lists the current folder, where these tests write by relative path, with hidden and system
    // entries included.
    return QDir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestPieceFile : public QObject
{
    Q_OBJECT
private slots:
    void committedPieceReplacesTheOlder()
    {
        TestDirs dirs;
        // The older file is far longer than the new content, so after the commit it is clear that
        // none of the older bytes remain past the new ones.
        QVERIFY(writeFile("piece.gcode", QByteArray(5000, 'x')));
        PieceFile piece("piece.gcode");
        QVERIFY(piece.open());
        piece.device()->write("G0 X1 Y1\n");
        // nothing is seen before the commit
        QCOMPARE(readFile("piece.gcode"), QByteArray(5000, 'x'));
        QVERIFY(piece.commit());
        QCOMPARE(readFile("piece.gcode"), QByteArray("G0 X1 Y1\n"));
        // The file used for writing is gone after the commit, leaving only the target.
        QCOMPARE(files(), QStringList{"piece.gcode"});
        // The committed file is readable by others.
        QVERIFY(QFileInfo("piece.gcode").permissions() & QFileDevice::ReadOther);
    }

    void abandonedPieceLeavesNone()
    {
        TestDirs dirs;
        QVERIFY(writeFile("piece.gcode", "older"));
        {
            PieceFile piece("piece.gcode");
            QVERIFY(piece.open());
            piece.device()->write("G1 X1 Y1\nM4 P240\n");
        }
        // With the default Older::Removed, leaving the piece without a commit removes the older
        // file as well.
        QCOMPARE(files(), QStringList());
    }

    void failedWriteLeavesNone_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("older removed") << false;
        QTest::newRow("older kept") << true;
    }

    void failedWriteLeavesNone()
    {
        QFETCH(bool, kept);
        TestDirs dirs;
        QVERIFY(writeFile("piece.gcode", "older"));
        PieceFile piece("piece.gcode", kept ? PieceFile::Older::Kept : PieceFile::Older::Removed);
        QVERIFY(piece.open());
        {
            // commit() runs inside this scope, so flushing the 100 buffered bytes meets the
            // 16-byte limit.
            FileSizeLimit full(16);
            piece.device()->write(QByteArray(100, 'G'));
            QVERIFY(!piece.commit());
        }
        // With Older::Kept the older file survives the failed commit, and with Removed it is gone;
        // either way no file used for writing stays.
        QCOMPARE(files(), kept ? QStringList{"piece.gcode"} : QStringList());
        if (kept)
            QCOMPARE(readFile("piece.gcode"), QByteArray("older"));
        QVERIFY(!piece.errorString().isEmpty());
        // told apart from other failures, also where the disk took part of the write
        QVERIFY2(piece.noRoom(), qPrintable(piece.errorString()));
    }

    void writeThatFailedOnceIsNotCommitted()
    {
        TestDirs dirs;
        PieceFile piece("piece.gcode");
        QVERIFY(piece.open());
        {
            // more than the write buffer holds: the bytes reach the disk, which is full
            FileSizeLimit full(16);
            QVERIFY(piece.device()->write(QByteArray(100000, 'G')) < 100000);
        }
        // room again: a later write that succeeds does not make the piece whole
        piece.device()->write("M4 P0\n");
        // The failure is remembered: commit still refuses, even though the last write succeeded.
        QVERIFY(!piece.commit());
        QVERIFY2(piece.noRoom(), qPrintable(piece.errorString()));
        QCOMPARE(files(), QStringList());
    }

    void readOnlyOlderPieceIsReplaced()
    {
        TestDirs dirs;
        QVERIFY(writeFile("piece.gcode", "older"));
        // Taking write permission away from the older file must not block its replacement.
        QVERIFY(QFile::setPermissions("piece.gcode", QFileDevice::ReadOwner | QFileDevice::ReadOther));
        PieceFile piece("piece.gcode");
        QVERIFY(piece.open());
        piece.device()->write("G0 X2 Y2\n");
        QVERIFY(piece.commit());
        QCOMPARE(readFile("piece.gcode"), QByteArray("G0 X2 Y2\n"));
        // The new file does not carry over the older file's permissions; its owner can write it
        // again.
        QVERIFY(QFileInfo("piece.gcode").permissions() & QFileDevice::WriteOwner);
    }

    void linkIsReplacedNotFollowed()
    {
        TestDirs dirs;
        QVERIFY(writeFile("other.txt", "keep me"));
        QVERIFY(QFile::link("other.txt", "piece.gcode"));
        PieceFile piece("piece.gcode");
        QVERIFY(piece.open());
        piece.device()->write("M4 P0\n");
        QVERIFY(piece.commit());
        // The link itself is replaced by a plain file, and the file it pointed to keeps its
        // content.
        QVERIFY(!QFileInfo("piece.gcode").isSymLink());
        QCOMPARE(readFile("piece.gcode"), QByteArray("M4 P0\n"));
        QCOMPARE(readFile("other.txt"), QByteArray("keep me"));
    }

    void folderThatTakesNoFile()
    {
        TestDirs dirs;
        PieceFile piece("no/such/folder/piece.gcode");
        QVERIFY(!piece.open());
        // commit after a failed open fails as well.
        QVERIFY(!piece.commit());
    }

    void materialValues_data()
    {
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<double>("powerHigh");
        QTest::addColumn<int>("feed");
        QTest::newRow("whole") << "100"
                               << "500" << 100.0 << 500;
        QTest::newRow("fractions") << "33.5"
                                   << "499.9" << 33.5 << 499;
        QTest::newRow("no number") << "abc"
                                   << "x" << 0.0 << 0;
        // "inf" and "nan" read as 0, the same as text that holds no number.
        QTest::newRow("not finite") << "inf"
                                    << "nan" << 0.0 << 0;
        // missing values read as their defaults
        QTest::newRow("missing") << QString() << QString() << 100.0 << 400;
    }

    void materialValues()
    {
        QFETCH(QString, high);
        QFETCH(QString, speed);
        QFETCH(double, powerHigh);
        QFETCH(int, feed);
        TestDirs dirs;
        Settings::setValue(Settings::kConfig, "laser", "material", "Leather");
        if (!high.isNull()) {
            Settings::setValue(Settings::kMaterial, "Leather", "laserPowerHigh", high);
            Settings::setValue(Settings::kMaterial, "Leather", "laserSpeed", speed);
        }
        Settings::setValue(Settings::kMaterial, "Leather", "laserTravelSpeed", "2000");
        Settings::setValue(Settings::kMaterial, "Leather", "times", "3");
        // A value stored for another material must not reach Leather's reading.
        Settings::setValue(Settings::kMaterial, "Wood", "laserPowerHigh", "77");
        const MaterialLaser laser = MaterialLaser::current();
        QCOMPARE(laser.material, QString("Leather"));
        QCOMPARE(laser.powerHigh, powerHigh);
        QCOMPARE(laser.powerLow, 0.0);
        QCOMPARE(laser.speed, feed);
        QCOMPARE(laser.travelSpeed, 2000);
        QCOMPARE(laser.times, 3);
        // The material values are kept in material.ini in the application folder.
        QVERIFY(QFile::exists(dirs.appFile("material.ini")));
    }
};

PELLION_TEST_MAIN(TestPieceFile)
#include "tst_piecefile.moc"
