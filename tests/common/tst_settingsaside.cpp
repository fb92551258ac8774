#include "Common/settings.h"
#include "Common/settingsaside.h"

#include "testsupport.h"

#include <QTest>

#include <thread>

using namespace TestSupport;

class TestSettingsAside : public QObject
{
    Q_OBJECT
private slots:
    // Written on the writer's thread in the order asked: the file ends with the last value, and
    // every read gives it at once, on any thread, with no flush() first.
    void writesLandInOrder()
    {
        TestDirs dirs;
        for (int i = 1; i <= 20; ++i)
            SettingsAside::setValueOrTell("Config.ini", "laser", "scale", QVariant::fromValue(float(i) / 10));
        QCOMPARE(Settings::value("Config.ini", "laser", "scale").toFloat(), 2.0f);
        float onWorker = 0;
        std::thread worker([&] { onWorker = float(Settings::read(Settings::Declared::kScale)); });
        worker.join();
        QCOMPARE(onWorker, 2.0f);
        // The same file by its path.
        QCOMPARE(Settings::value(dirs.appFile("Config.ini"), "laser", "scale").toFloat(), 2.0f);
        SettingsAside::flush();
        QVERIFY(readFile(dirs.appFile("Config.ini")).contains("scale=@Variant("));
        QCOMPARE(Settings::value("Config.ini", "laser", "scale").toFloat(), 2.0f);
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
