/*
 * Checks that each declared setting reads by its kind, that a write keeps the value as given, and
 * that later reads interpret that value. readByKind stores one text under every key in Config.ini,
 * Pellion.ini and material.ini, and each read gives what its kind makes of that text.
 * writesKeepTheValueAsGiven writes to three files and compares their exact contents.
 */
#include "Common/settings.h"

#include "testsupport.h"

#include <QTest>

using namespace TestSupport;

// Declared settings read by their kind; a missing key is the setting's default, a value its kind
// cannot take the kind's empty value, and a write keeps the value as given.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void readByKind_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("whole");
        QTest::addColumn<double>("number");
        // the defaults: no folder, no serial window, "Wood" (0), 95 % and a scale of 1
        QTest::newRow("missing") << QByteArray() << "" << false << 0 << 95 << 1.0;
        QTest::newRow("whole") << QByteArray("33") << "33" << true << 33 << 33 << 33.0;
        // The index kind takes only whole numbers, so "33.5" gives 0. The whole kind of
        // kEngravePower cuts "33.5" to 33.
        QTest::newRow("fraction") << QByteArray("33.5") << "33.5" << true << 0 << 33 << 33.5;
        // The flag reads true for every stored text in these rows, including "33" and "abc". Every
        // other kind cannot take "true" and gives 0.
        QTest::newRow("true") << QByteArray("true") << "true" << true << 0 << 0 << 0.0;
        QTest::newRow("not a number") << QByteArray("abc") << "abc" << true << 0 << 0 << 0.0;
        // "inf" fits no kind, so every numeric kind gives 0. "1e12" fits only the double, because
        // it is beyond int.
        QTest::newRow("infinite") << QByteArray("inf") << "inf" << true << 0 << 0 << 0.0;
        QTest::newRow("beyond int") << QByteArray("1e12") << "1e12" << true << 0 << 0 << 1e12;
    }
    void readByKind()
    {
        QFETCH(QByteArray, stored);
        TestDirs dirs;
        // A null stored value is the "missing" row: no file is written, and every read falls back
        // to its default.
        if (!stored.isNull()) {
            QVERIFY(writeFile(dirs.appFile("Config.ini"), "[laser]\ndir=" + stored + "\nm_value=" + stored +
                                                              "\np_power=" + stored + "\nscale=" + stored +
                                                              "\n"));
            QVERIFY(writeFile(dirs.appFile("Pellion.ini"), "[mode]\nshowserial=" + stored + "\n"));
            QVERIFY(writeFile(dirs.appFile("material.ini"), "[Wood]\nlaserPowerHigh=" + stored + "\n"));
        }
        using namespace Settings;
        QTEST(read(Declared::kDir), "text");
        QTEST(read(Declared::kShowSerial), "flag");
        QTEST(read(Declared::kMaterialIndex), "index");
        QTEST(read(Declared::kEngravePower), "whole");
        QTEST(read(Declared::kScale), "number");
        // laserPowerHigh under [Wood] holds the same text as scale, so the two reads agree. When
        // nothing is stored, the default is 100. "Leather" has no group in the file, so its read
        // gives 100 in every row.
        QCOMPARE(read(Declared::kPowerHigh, "Wood"), stored.isNull() ? 100.0 : read(Declared::kScale));
        QCOMPARE(read(Declared::kPowerHigh, "Leather"), 100.0);
    }

    void writesKeepTheValueAsGiven()
    {
        TestDirs dirs;
        using namespace Settings;
        QVERIFY(write(Declared::kEngravePower, QString("33.5")));
        QVERIFY(write(Declared::kMaterialIndex, 2));
        QVERIFY(write(Declared::kSpeed, QString("500"), "Wood"));
        QVERIFY(writeOrTell(Declared::kShowSerial, true));
        // The file keeps "33.5" as it was written, although the read of kEngravePower below gives
        // 33.
        QCOMPARE(readFile(dirs.appFile("Config.ini")), QByteArray("[laser]\nm_value=2\np_power=33.5\n"));
        QCOMPARE(readFile(dirs.appFile("material.ini")), QByteArray("[Wood]\nlaserSpeed=500\n"));
        QCOMPARE(readFile(dirs.appFile("Pellion.ini")), QByteArray("[mode]\nshowserial=true\n"));
        QCOMPARE(read(Declared::kEngravePower), 33);
        QCOMPARE(read(Declared::kSpeed, "Wood"), 500);
    }
};

PELLION_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
