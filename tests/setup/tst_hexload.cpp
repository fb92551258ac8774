/*
 * Tests firmware flashing. HexLoadBase builds the avrdude arguments and runs the programmer under
 * a quiet time and a total limit; HexLoadForm is the window that flashes the chosen port, and
 * QCPTitle and AH_HexForm open that window. A shell script named avrdude in the application
 * directory records its arguments to args.txt and then exits, crashes, prints or sleeps as each
 * test needs. FlashRig pairs fresh directories and a message box spy with a simulator on a
 * pseudo-terminal, so the port opens; runUntilQuit runs the event loop where a successful flash
 * quits the application.
 */
#include "simulatorclient.h"
#include "testsupport.h"

#include "Common/settings.h"
#include "UICompment/ah_hexform.h"
#include "UICompment/cqcomobox.h"
#include "UICompment/hexloadbase.h"
#include "UICompment/hexloadform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/titlebar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace TestSupport;

namespace {

// A stand-in for avrdude in the application directory: records its arguments one per line in
// "args.txt" beside it, then runs the given shell lines.
bool writeProgrammer(const TestDirs &dirs, const QByteArray &body)
{
    const QString path = dirs.appFile("avrdude");
    // The script prints each argument on its own line into args.txt in its own directory, then
    // runs body.
    if (!writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n" + body + "\n"))
        return false;
    // Without the owner's execute bit the programmer could not be started.
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

QStringList recordedArguments(const TestDirs &dirs)
{
    const QString text = QString::fromUtf8(readFile(dirs.appFile("args.txt")));
    // SkipEmptyParts drops the empty piece after the final newline.
    return text.split('\n', Qt::SkipEmptyParts);
}

QStringList expectedArguments(const QString &dir, const QString &device)
{
    // The order matters: index 7 is the "-P" port, which later tests read.
    return {"-C" + dir + "/avrdude.linux.conf",
            "-v",
            "-v",
            "-v",
            "-v",
            "-patmega2560",
            "-cwiring",
            "-P" + device,
            "-b115200",
            "-D",
            "-Uflash:w:" + dir + "/Pellion.hex:i"};
}

template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(name);
}

// Runs the application's event loop until it quits, or until the timeout; true when it quit.
bool runUntilQuit(int timeoutMs)
{
    // Tells the guard's quit apart from one the application made itself.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timedOut]() {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(timeoutMs);
    QCoreApplication::exec();
    return !timedOut;
}

struct FlashRig {
    TestDirs dirs;
    MessageBoxSpy boxes;
    SimulatorClient sim;
    bool ok = false;
    FlashRig()
    {
        // A pseudo-terminal is a port that opens; the simulator stays silent.
        ok = sim.start({"--no-banner", "--silent"});
        // The pseudo-terminal's path is stored as the port, so the window preselects it.
        Settings::setValue(Settings::kPellion, "mode", "serial", sim.portPath());
    }
};

} // namespace

class TestHexLoad : public QObject
{
    Q_OBJECT
private slots:
    void programmerArguments()
    {
        // devicePath() prefixes bare names: "usbmodem1411" becomes "/dev/usbmodem1411"; a path
        // already under /dev stays as it is.
        QCOMPARE(HexLoadBase::arguments("/opt/app", HexLoadBase::devicePath("usbmodem1411"), "Pellion.hex"),
                 expectedArguments("/opt/app", "/dev/usbmodem1411"));
        QCOMPARE(HexLoadBase::devicePath("/dev/pts/7"), QString("/dev/pts/7"));
        // A name with blanks stays one argument.
        QCOMPARE(HexLoadBase::arguments("/opt/my app", "/dev/tty X", "Pellion.hex").at(7),
                 QString("-P/dev/tty X"));
    }

    void windowAsBuilt()
    {
        TestDirs dirs;
        Settings::setValue(Settings::kPellion, "mode", "serial", "ttyACM3");
        HexLoadForm window;
        QCOMPARE(window.windowTitle(), QString("固件更新"));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.findChild<TitleBar *>());
        window.languageUpdate();
        QCOMPARE(window.windowTitle(), QString("Form"));
        auto *combo = child<CQComoBox>(window, "portCombo");
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentText(), QString("ttyACM3"));
        QVERIFY(child<QLabel>(window, "label")->isHidden());
        window.show();
        // The busy animation does not run until a flash starts.
        QVERIFY(child<QLabel>(window, "label")->movie()->state() != QMovie::Running);
    }

    void portThatDoesNotOpenStartsNothing()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        QVERIFY(writeProgrammer(dirs, "exit 0"));
        Settings::setValue(Settings::kPellion, "mode", "serial", "ttyNOSUCH9");
        HexLoadForm window;
        window.show();
        QTest::mouseClick(child<QPushButton>(window, "btnLoad"), Qt::LeftButton);
        // A port that fails to open shows a notice and never starts the programmer: after 200 ms
        // there is still no args.txt.
        QVERIFY(boxes.shown("Notice", "Serial open failed, may be occupied"));
        QTest::qWait(200);
        QVERIFY(!QFile::exists(dirs.appFile("args.txt")));
        QVERIFY(child<QLabel>(window, "label")->isHidden());
    }

    void successfulFlashStoresThePortAndQuits()
    {
        FlashRig rig;
        QVERIFY(rig.ok);
        // The 0.3 s sleep keeps the programmer running while the busy state is checked.
        QVERIFY(writeProgrammer(rig.dirs, "sleep 0.3; exit 0"));
        HexLoadForm window;
        window.show();
        QSignalSpy reattach(&window, SIGNAL(Sig_Serial_Connect(QString)));
        auto *button = child<QPushButton>(window, "btnLoad");
        auto *combo = child<CQComoBox>(window, "portCombo");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        QVERIFY(!combo->isEnabled());
        QVERIFY(child<QLabel>(window, "label")->isVisible());
        QCOMPARE(child<QLabel>(window, "label")->movie()->state(), QMovie::Running);
        // What the list shows by the end is not what was flashed.
        combo->addItem("ttyOTHER");
        combo->setCurrentText("ttyOTHER");
        // A successful flash quits the application, so runUntilQuit() returns true before its 10 s
        // guard.
        QVERIFY(runUntilQuit(10000));
        QCOMPARE(recordedArguments(rig.dirs), expectedArguments(rig.dirs.app(), rig.sim.portPath()));
        QCOMPARE(rig.boxes.count(), 1);
        QVERIFY(rig.boxes.shown("提示", "固件刷新完成！软件将会自动关闭，关闭后请拔出USB，重新连接一次。"));
        QCOMPARE(Settings::value(Settings::kPellion, "mode", "serial").toString(), rig.sim.portPath());
        // After a successful flash there is no reattach request.
        QCOMPARE(reattach.count(), 0);
    }

    void failedRunsAreReported_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        // No script is written, so the programmer cannot start.
        QTest::newRow("missing") << QByteArray() << "The programmer could not be started.";
        QTest::newRow("exits non-zero") << QByteArray("exit 1") << "The programmer failed (exit code 1).";
        // The shell signals itself, so the run ends as a crash rather than with an exit code.
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << "The programmer crashed.";
    }

    void failedRunsAreReported()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        FlashRig rig;
        QVERIFY(rig.ok);
        Settings::setValue(Settings::kPellion, "mode", "serial", rig.sim.portPath());
        if (!body.isEmpty())
            QVERIFY(writeProgrammer(rig.dirs, body));
        HexLoadForm window;
        window.show();
        // Set after the window is built; it must still read "ttyBEFORE" after the failure, so a
        // failed flash stores no port.
        Settings::setValue(Settings::kPellion, "mode", "serial", "ttyBEFORE");
        auto *button = child<QPushButton>(window, "btnLoad");
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.count(), 1, 10000);
        QVERIFY(rig.boxes.shown("Notice", "Firmware update failed: " + reason));
        QVERIFY(button->isEnabled());
        QVERIFY(child<CQComoBox>(window, "portCombo")->isEnabled());
        QVERIFY(child<QLabel>(window, "label")->isHidden());
        QVERIFY(child<QLabel>(window, "label")->movie()->state() != QMovie::Running);
        QCOMPARE(Settings::value(Settings::kPellion, "mode", "serial").toString(), QString("ttyBEFORE"));
        // The application goes on: an event loop still runs.
        bool ran = false;
        // The timer fires only while an event loop still runs.
        QTimer::singleShot(0, [&ran]() { ran = true; });
        QTRY_VERIFY(ran);
    }

    void programmerTimings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("limitMs");
        // Empty: the run succeeds.
        QTest::addColumn<QString>("reason");
        // The quiet time is 400 ms throughout.
        const QByteArray progress = "for i in 1 2 3 4 5 6 7 8; do echo 'Writing | #'; sleep 0.15; done";
        QTest::newRow("progress past the quiet time") << progress + "; exit 0" << 5000 << QString();
        // Output on stderr counts as progress too.
        QTest::newRow("progress on the error channel")
            << QByteArray("for i in 1 2 3 4 5 6 7 8; do printf '#' >&2; sleep 0.15; done; exit 0") << 5000
            << QString();
        QTest::newRow("progress, then an error")
            << progress + "; exit 1" << 5000 << "The programmer failed (exit code 1).";
        // exec replaces the shell with a silent sleep, so the quiet time runs out after 0.4 s.
        QTest::newRow("silent") << QByteArray("exec sleep 20") << 5000
                                << "The programmer printed nothing for 0.4 s.";
        // Two outputs 0.1 s apart, then silence: the quiet time counts from the last output.
        QTest::newRow("falls silent")
            << QByteArray("echo 'Reading | ###'; sleep 0.1; echo '#'; exec sleep 20") << 5000
            << "The programmer printed nothing for 0.4 s.";
        // Closed outputs count as silence, not as an end of the run.
        QTest::newRow("outputs closed, then silent")
            << QByteArray("exec sleep 20 >&- 2>&-") << 5000 << "The programmer printed nothing for 0.4 s.";
        // Output every 0.05 s never lets the quiet time run out, so the 1000 ms limit ends the
        // run.
        QTest::newRow("progress past the limit") << QByteArray("while true; do echo '#'; sleep 0.05; done")
                                                 << 1000 << "The programmer did not finish in time.";
    }

    // A flash fails when the programmer prints nothing for the quiet time; one that prints its
    // progress runs on, up to the limit, and is judged by its exit code.
    void programmerTimings()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, limitMs);
        QFETCH(QString, reason);
        TestDirs dirs;
        QVERIFY(writeProgrammer(dirs, body));
        HexLoadBase worker;
        // 400 ms of allowed silence, and limitMs for the whole run.
        worker.setTimings(400, limitMs);
        QSignalSpy done(&worker, SIGNAL(Sig_FinishHexLoad()));
        QSignalSpy failed(&worker, SIGNAL(Sig_FailedHexLoad(QString)));
        QElapsedTimer clock;
        clock.start();
        // HexLoad() returns with its result already signalled; even the 20 s sleeps are cut off
        // well under 5 s.
        worker.HexLoad("Pellion.hex", "ttyACM0");
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(done.count(), reason.isEmpty() ? 1 : 0);
        QCOMPARE(failed.count(), reason.isEmpty() ? 0 : 1);
        if (!reason.isEmpty())
            QCOMPARE(failed.at(0).at(0).toString(), reason);
        // The bare "ttyACM0" reaches the programmer as "/dev/ttyACM0".
        QCOMPARE(recordedArguments(dirs).at(7), QString("-P/dev/ttyACM0"));
    }

    void quitWaitsForTheProgrammer()
    {
        FlashRig rig;
        QVERIFY(rig.ok);
        // The script writes ended.txt only after a 1 s sleep.
        QVERIFY(writeProgrammer(rig.dirs, "sleep 1; echo done > \"$(dirname \"$0\")/ended.txt\"; exit 1"));
        HexLoadForm window;
        window.show();
        QTest::mouseClick(child<QPushButton>(window, "btnLoad"), Qt::LeftButton);
        // Waits until the programmer has started before asking to quit.
        QTRY_VERIFY(QFile::exists(rig.dirs.appFile("args.txt")));
        QTimer::singleShot(50, qApp, &QCoreApplication::quit);
        QVERIFY(runUntilQuit(10000));
        // ended.txt exists, so the event loop returned only after the programmer's 1 s run was
        // over.
        QVERIFY(QFile::exists(rig.dirs.appFile("ended.txt")));
    }

    void closingWithoutFlashingReattachesTheMachineLink()
    {
        TestDirs dirs;
        HexLoadForm window;
        QSignalSpy reattach(&window, SIGNAL(Sig_Serial_Connect(QString)));
        window.show();
        // Closing without a flash asks to reattach, with an empty port name.
        window.close();
        QCOMPARE(reattach.count(), 1);
        QCOMPARE(reattach.at(0).at(0).toString(), QString());
    }

    void mainWindowsFlashingWindowGivesThePortBack()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        QCPTitle main(nullptr);
        QSignalSpy lines(&main, SIGNAL(Sig_ToLaser(QString)));
        QSignalSpy attach(&main, SIGNAL(Sig_SerialConnect(QString)));
        auto *action = main.findChild<QAction *>("firmwareAaction");
        QVERIFY(action);
        // The action first sends "disconnect" to the machine, then opens a flashing window, found
        // as the visible HexLoadForm among the top-level widgets.
        action->trigger();
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).at(0).toString(), QString("disconnect"));
        HexLoadForm *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *h = qobject_cast<HexLoadForm *>(w); h && h->isVisible())
                window = h;
        }
        QVERIFY(window);
        QCOMPARE(attach.count(), 0);
        window->close();
        // Closing that window makes the main title emit a connect request with an empty port.
        QCOMPARE(attach.count(), 1);
        QCOMPARE(attach.at(0).at(0).toString(), QString());
    }

    void wizardStepOpensItsOwnWindow()
    {
        TestDirs dirs;
        AH_HexForm page;
        QCOMPARE(page.windowTitle(), QString("烧录固件"));
        page.languageUpdate();
        QCOMPARE(page.windowTitle(), QString("固件烧录"));
        page.show();
        QSignalSpy next(&page, SIGNAL(Sig_AHNextStep()));
        // The click opens exactly one visible flashing window and leaves the wizard page shown.
        QTest::mouseClick(child<QPushButton>(page, "btnHex"), Qt::LeftButton);
        // Its own window, the only flashing window up.
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<HexLoadForm *>(w) && w->isVisible())
                ++shown;
        }
        QCOMPARE(shown, 1);
        QVERIFY(page.isVisible());
        QTest::mouseClick(child<QPushButton>(page, "btnNext"), Qt::LeftButton);
        QCOMPARE(next.count(), 1);
    }
};

PELLION_TEST_MAIN(TestHexLoad)
#include "tst_hexload.moc"
