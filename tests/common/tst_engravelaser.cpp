/*
 * Checks how EngraveLaser reads the "laser" group of the settings files. Each test starts from
 * fresh folders made by TestDirs and writes keys with Settings::setValue. It then reads them back
 * through EngraveLaser::current() for "Config.ini", or through EngraveLaser::read() for a
 * project's file. The checks cover the stored texts, the list index from pictureIndex() and the
 * whole numbers from whole(), and they cover the defaults that absent keys read as.
 */
#include "Common/engravelaser.h"
#include "Common/settings.h"

#include "testsupport.h"

using namespace TestSupport;

namespace {

// The six keys that readsAsEachReaderDid writes with one stored value, so that every field read
// back starts from the same text.
const char *const kKeys[] = {"carv_type",    "p_power",      "p_power_time",
                             "p_move_speed", "r_per_pixcel", "v_per_pixcel"};

} // namespace

class TestEngraveLaser : public QObject
{
    Q_OBJECT
private slots:
    // The panel and a project take the picture type as a list index (a whole number or 0); the
    // raster takes the whole part of every number. The texts stay as typed.
    void readsAsEachReaderDid_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: no key
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("whole");
        QTest::newRow("one") << QVariant("1") << 1 << 1;
        QTest::newRow("two") << QVariant("2") << 2 << 2;
        QTest::newRow("negative") << QVariant("-3") << -3 << -3;
        QTest::newRow("fraction") << QVariant("1.5") << 0 << 1;
        // "1e3" is not a whole-number text, so the index falls to 0, yet the raster reads it as
        // the number 1000 before taking its whole part.
        QTest::newRow("exponent") << QVariant("1e3") << 0 << 1000;
        QTest::newRow("no number") << QVariant("abc") << 0 << 0;
        QTest::newRow("empty") << QVariant("") << 0 << 0;
    }
    void readsAsEachReaderDid()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, index);
        QFETCH(int, whole);
        TestDirs dirs;
        // Only "dir" is written here, so if stored were invalid the six keys would stay absent
        // from a group that still exists.
        Settings::setValue("Config.ini", "laser", "dir", "/home");
        if (stored.isValid())
            for (const char *key : kKeys)
                Settings::setValue("Config.ini", "laser", key, stored);

        const EngraveLaser laser = EngraveLaser::current();
        QCOMPARE(laser.pictureIndex(), index);
        // Five whole numbers are compared here; moveSpeed is checked only as text in the loop
        // below.
        const EngraveLaser::Whole numbers = laser.whole();
        QCOMPARE(numbers.pictureType, whole);
        QCOMPARE(numbers.power, whole);
        QCOMPARE(numbers.powerTime, whole);
        QCOMPARE(numbers.rowStep, whole);
        QCOMPARE(numbers.columnStep, whole);
        for (const QVariant &text : {laser.pictureType, laser.power, laser.powerTime, laser.moveSpeed,
                                     laser.rowStep, laser.columnStep}) {
            // A text read back is valid exactly when its key was written, and it keeps its typed
            // form: "1e3" stays "1e3", not "1000".
            QCOMPARE(text.isValid(), stored.isValid());
            QCOMPARE(text.toString(), stored.toString());
        }
    }

    // A key that an older "Config.ini" lacks reads as the fresh installation's value.
    void missingKeysReadTheirDefaults()
    {
        TestDirs dirs;
        Settings::setValue("Config.ini", "laser", "dir", "/home");
        const EngraveLaser laser = EngraveLaser::current();
        QCOMPARE(laser.pictureIndex(), int(EngraveLaser::Dithered));
        QCOMPARE(laser.power.toString(), QString("95"));
        QCOMPARE(laser.powerTime.toString(), QString("6"));
        QCOMPARE(laser.moveSpeed.toString(), QString("1200"));
        QCOMPARE(laser.rowStep.toString(), QString("1"));
        QCOMPARE(laser.columnStep.toString(), QString("1"));
    }

    void readsAProjectsGroup()
    {
        TestDirs dirs;
        Settings::setValue("Config.ini", "laser", "p_power", "10");
        Settings::setValue("ds/config.ini", "laser", "p_power", "70");
        Settings::setValue("ds/config.ini", "laser", "carv_type", 1);
        // The project's p_power of 70 must win over the 10 in "Config.ini", and the last check
        // shows that reading the project left current() on its own file.
        const EngraveLaser project = EngraveLaser::read(Settings::kProjectOpened);
        QCOMPARE(project.power.toString(), QString("70"));
        // carv_type written as an integer rather than as text still reads as the index Dithered.
        QCOMPARE(project.pictureIndex(), int(EngraveLaser::Dithered));
        // what a project of an older build lacks reads as its default
        QCOMPARE(project.powerTime.toString(), QString("6"));
        QCOMPARE(EngraveLaser::current().power.toString(), QString("10"));
    }
};

PELLION_TEST_MAIN(TestEngraveLaser)
#include "tst_engravelaser.moc"
