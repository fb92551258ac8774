#include "Common/settings.h"
#include "Common/settingsaside.h"

#include "testsupport.h"

#include <QTest>

using namespace TestSupport;

class TestSettingsAside : public QObject
{
    Q_OBJECT
private slots:
    // Written on the writer's thread in the order asked: the file ends with the last value, and
    // a read through here gives it at once.
    void writesLandInOrder()
    {
        TestDirs dirs;
        for (int i = 1; i <= 20; ++i)
            SettingsAside::setValueOrTell("Config.ini", "laser", "scale", QVariant::fromValue(float(i) / 10));
        QCOMPARE(SettingsAside::value("Config.ini", "laser", "scale").toFloat(), 2.0f);
        SettingsAside::flush();
        QCOMPARE(Settings::value("Config.ini", "laser", "scale").toFloat(), 2.0f);
        QVERIFY(readFile(dirs.appFile("Config.ini")).contains("scale=@Variant("));
        QCOMPARE(SettingsAside::value("Config.ini", "laser", "scale").toFloat(), 2.0f);
    }

    // A failed write that is to be told is told once, from the event loop; one only logged is not.
    void failedWritesAreToldAsAsked()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        Settings::setValue("Config.ini", "laser", "dir", "a");
        // The writer's thread may be older than any change of rights: the disk is full instead.
        FileSizeLimit full(16);
        SettingsAside::setValue("Config.ini", "laser", "dir", "b");
        SettingsAside::flush();
        QTest::qWait(20);
        QCOMPARE(boxes.count(), 0);
        SettingsAside::setValueOrTell("Config.ini", "laser", "scale", 1);
        SettingsAside::flush();
        QTRY_COMPARE(boxes.count(), 1);
        QVERIFY(boxes.boxes().first().text.contains(dirs.appFile("Config.ini")));
        QVERIFY(readFile(dirs.appFile("Config.ini")).contains("dir=a"));
    }
};

PELLION_TEST_MAIN(TestSettingsAside)
#include "tst_settingsaside.moc"
