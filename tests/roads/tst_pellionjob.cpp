#include "jobroad.h"
#include "machinereplay.h"
#include "pellionrun.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include <QSettings>

#include <csignal>
#include <sys/types.h>

using namespace TestSupport;

// A check that, when it fails, keeps a picture of the screen and names it in the message.
#define VERIFY_SEEN(condition, what)                                                                         \
    do {                                                                                                     \
        const bool seen = (condition);                                                                       \
        QVERIFY2(seen, qPrintable(seen ? QString() : shot(what)));                                           \
    } while (false)

// Whole jobs through the real Pellion as a user runs them, with the pointer and the keyboard on
// the X display: log in, connect the engraver simulator on the connection page, open a picture,
// engrave it from the simple panels, then cancel a second job in the middle and leave.
class TestPellionJob : public QObject
{
    Q_OBJECT

    SimulatorClient m_sim;
    PellionRun m_run;
    QString m_window;
    QRect m_frame;

    // Notice boxes of the application: the connection notice and every refusal.
    static constexpr const char *kNotices = "^(Notice|注意|提示)$";

    // A picture of the screen in the temporary folder; its path.
    static QString shot(const char *what)
    {
        const QString path = QDir::tempPath() + "/tst_pellionjob-" + what + ".png";
        PellionRun::grabScreen(path);
        return path;
    }

    void clickPanel(double from, double to, int units, double across = 0.5)
    {
        PellionRun::clickSidePanel(m_window, m_frame, from, to, units, across);
    }
    // The second simple page: Control Panel, Back, Cut | Engrave, Start, Stop (1, 1, 1, 2, 2).
    void clickEngrave() { clickPanel(2, 3, 7, 0.75); }
    void clickStart() { clickPanel(3, 5, 7); }
    void clickStop() { clickPanel(5, 7, 7); }
    void clickBack() { clickPanel(1, 2, 7); }
    void clickCut() { clickPanel(2, 3, 7, 0.25); }
    // The first simple page: Control Panel, Connect, Back, Add Text, Set Home, Preview, Next
    // (1, 1, 1, 1, 1, 1, 2).
    void clickNext() { clickPanel(6, 8, 8); }
    void clickPreview() { clickPanel(5, 6, 8); }
    void clickLeave() { clickPanel(2, 3, 8); }

    // Opens a file through the tool bar's Open button and its file dialog.
    void open(const QString &path)
    {
        PellionRun::click(m_window, 55, 30);
        QVERIFY(!PellionRun::waitForDialog(m_window).isEmpty());
        PellionRun::type(path);
        PellionRun::xdotool({"key", "Return"});
    }

    // The lines the simulator ran, in their order.
    QList<QByteArray> ranLines() const { return readFile(m_run.workFile("ran.log")).split('\n'); }

    // Waits until the simulator has the job's last word after `before`; the bytes from there on.
    QByteArray waitForJobEnd(int before)
    {
        if (!m_sim.waitFor(
                [before](const QByteArray &bytes) {
                    return bytes.size() > before && bytes.endsWith("end\n");
                },
                60000))
            return "no end on the wire: " + m_sim.received().mid(before).right(400);
        SimulatorClient::settle(200);
        return m_sim.received().mid(before);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_run.work()));
        QVERIFY(m_sim.start({"--executed", m_run.workFile("ran.log")}));
        QSettings pellion(m_run.appFile("Pellion.ini"), QSettings::IniFormat);
        pellion.setValue("mode/showserial", true);
        pellion.setValue("mode/mode", "normal");
        pellion.setValue("mode/unit", "mm");
        QSettings config(m_run.appFile("Config.ini"), QSettings::IniFormat);
        config.setValue("laser/kPrint", "Carve");
        config.setValue("laser/carv_type", 1);
        config.setValue("laser/p_power", "60");
        config.setValue("laser/p_power_time", "1");
        config.setValue("laser/r_per_pixcel", "1");
        config.setValue("laser/v_per_pixcel", "1");
        config.setValue("laser/material", "Wood");
        QSettings material(m_run.appFile("material.ini"), QSettings::IniFormat);
        material.setValue("Wood/times", "1");
        material.setValue("Wood/laserPowerHigh", "50");
        material.setValue("Wood/laserSpeed", "300");
        material.setValue("Wood/laserTravelSpeed", "2000");
        pellion.sync();
        config.sync();
        material.sync();
        m_run.setEnv("PELLION_EXTRA_SERIAL_PORTS", m_sim.portPath());
        QVERIFY(m_run.start(PELLION_EXECUTABLE));
    }

    // Login, then the connection page: the port list refreshed by a press, the simulator's port
    // picked from it with the keyboard (it comes after the system's ports) and connected. The
    // start banner closes the page, the guide page follows, and the main window opens from it.
    void connectAndEnter()
    {
        const QString login = PellionRun::waitForWindow("^登录$");
        QVERIFY(!login.isEmpty());
        PellionRun::key(login, "Return");
        const QString port = PellionRun::waitForWindow("^端口$");
        VERIFY_SEEN(!port.isEmpty(), "login");
        const QString notice = PellionRun::connectLastPort(port, kNotices);
        VERIFY_SEEN(!notice.isEmpty(), "connect");
        PellionRun::key(notice, "Return");
        QVERIFY(PellionRun::waitForNoWindow(kNotices));
        QVERIFY(PellionRun::visibleWindows("^端口$").isEmpty());
        const QString guide = PellionRun::waitForWindow("^引导页$");
        VERIFY_SEEN(!guide.isEmpty(), "guide");
        m_window = PellionRun::enterFromGuide(guide);
        VERIFY_SEEN(!m_window.isEmpty(), "main");
        m_frame = PellionRun::geometry(m_window);
        QVERIFY(m_frame.width() > 600 && m_frame.height() > 400);
        QCOMPARE(
            QSettings(m_run.appFile("Pellion.ini"), QSettings::IniFormat).value("mode/serial").toString(),
            m_sim.portPath().mid(5));
        // Nothing goes to the machine before a job.
        QCOMPARE(m_sim.received(), QByteArray());
    }

#ifdef PELLION_TERMINATE
    // SIGTERM while a picture is engraved: Pellion ends by its quit road, and the last power
    // line on the wire and in what the machine ran switches the laser off.
    void terminatedDuringAJob()
    {
        QVERIFY(savePicture(m_run.workFile("big.png"), 400, 200));
        open(m_run.workFile("big.png"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_run.appFile("24bit.jpg")), 10000);
        QTest::qWait(500);
        clickNext();
        clickEngrave();
        const int before = m_sim.received().size();
        const int ranBefore = ranLines().size();
        clickStart();
        VERIFY_SEEN(
            m_sim.waitFor([before](const QByteArray &bytes) { return bytes.mid(before).count('\n') > 600; },
                          60000),
            "started");
        QCOMPARE(::kill(pid_t(m_run.process().processId()), SIGTERM), 0);
        QVERIFY(m_run.process().waitForFinished(10000));
        QCOMPARE(m_run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_run.process().exitCode(), 0);
        // What Pellion wrote last has reached the simulator and been run.
        SimulatorClient::runUntil(
            [&] {
                return lastPower(m_sim.received().mid(before)) == "M4 P0" &&
                       MachineReplay::replay(ranLines().mid(ranBefore)).finalPower == 0.0;
            },
            5000);
        QCOMPARE(lastPower(m_sim.received().mid(before)), QByteArray("M4 P0"));
        QCOMPARE(MachineReplay::replay(ranLines().mid(ranBefore)).finalPower, 0.0);
    }
#else
    // A picture engraved from the simple panels: the wire holds the job start, every line of the
    // job file and the end sequence, exactly.
    void engravePicture()
    {
        QVERIFY(savePicture(m_run.workFile("photo.png"), 24, 12));
        open(m_run.workFile("photo.png"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_run.appFile("24bit.jpg")), 10000);
        QTest::qWait(500);
        clickNext();
        clickEngrave();
        const int before = m_sim.received().size();
        clickStart();
        const QByteArray wire = waitForJobEnd(before);
        const QByteArray job = readFile(m_run.appFile("show.gcode"));
        QVERIFY2(job.endsWith(";end\n"), job.right(200).constData());
        QVERIFY(job.contains("M4 P"));
        QVERIFY(job.contains("G4 P1 \n")); // engraved: each pixel burns for the stored time
        QCOMPARE(wire, kJobStart + streamed(job) + kJobEnd);
        QVERIFY(PellionRun::visibleWindows(kNotices).isEmpty());
    }

    // Start, and at once Start again, which pauses (item 1): while the pieces are prepared and
    // joined nothing but "M4 P0" reaches the machine; Start resumes and the job runs as
    // written from its first line, each line once (stopped after a while with Stop).
    void pauseRightAfterStartAndResume()
    {
        QVERIFY(savePicture(m_run.workFile("held.png"), 1000, 1000));
        open(m_run.workFile("held.png"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_run.appFile("24bit.jpg")), 10000);
        QTest::qWait(500);
        QFile::remove(m_run.appFile("show.gcode"));
        const int before = m_sim.received().size();
        const int height = m_frame.height() - 60;
        const int x = m_frame.width() - 140;
        const int y = 60 + int(height * 4.0 / 7);
        // Start and Pause in one go: the second click reaches the window while the first one's
        // pieces are still being prepared, however fast that is.
        PellionRun::xdotool({"windowraise", m_window});
        PellionRun::xdotool({"mousemove", "--window", m_window, QString::number(x), QString::number(y),
                             "click", "--repeat", "2", "--delay", "20", "1"});
        VERIFY_SEEN(
            SimulatorClient::runUntil([this]() { return QFile::exists(m_run.appFile("show.gcode")); }, 60000),
            "held job joined");
        SimulatorClient::settle(1500);
        QCOMPARE(m_sim.received().mid(before), QByteArray("M4 P0\n"));
        clickStart(); // Resume
        VERIFY_SEEN(
            m_sim.waitFor([before](const QByteArray &bytes) { return bytes.mid(before).count('\n') > 3000; },
                          60000),
            "resumed");
        clickStop();
        SimulatorClient::settle(500);
        const QByteArray wire = m_sim.received().mid(before);
        const QByteArray lines = streamed(readFile(m_run.appFile("show.gcode")));
        const QByteArray start = "M4 P0\n" + kJobStart;
        const QByteArray off = "M4 P0\nG1 F2000 X0 Y0 \n";
        QVERIFY2(wire.startsWith(start) && wire.endsWith(off), wire.left(300).constData());
        const QByteArray sent = wire.mid(start.size(), wire.size() - start.size() - off.size());
        QVERIFY(sent.size() > 1000);
        QCOMPARE(sent, lines.left(sent.size()));
        QVERIFY(PellionRun::visibleWindows(kNotices).isEmpty());
    }

    // A longer job stopped in the middle with the Stop button: the wire holds the job start, a
    // run of the job file's lines from its first on, and the laser switched off and parked;
    // nothing follows.
    void cancelInTheMiddle()
    {
        QVERIFY(savePicture(m_run.workFile("big.png"), 400, 200));
        open(m_run.workFile("big.png"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_run.appFile("24bit.jpg")), 10000);
        QTest::qWait(500);
        const int before = m_sim.received().size();
        clickStart(); // the second page and Engrave are still chosen
        VERIFY_SEEN(
            m_sim.waitFor([before](const QByteArray &bytes) { return bytes.mid(before).count('\n') > 600; },
                          60000),
            "started");
        clickStop();
        SimulatorClient::settle(500);
        const QByteArray wire = m_sim.received().mid(before);
        const QByteArray job = readFile(m_run.appFile("show.gcode"));
        const QByteArray lines = streamed(job);
        const QByteArray off = "M4 P0\nG1 F2000 X0 Y0 \n";
        QVERIFY2(wire.startsWith(kJobStart) && wire.endsWith(off), wire.right(300).constData());
        const QByteArray sent = wire.mid(kJobStart.size(), wire.size() - kJobStart.size() - off.size());
        QVERIFY(sent.size() > 1000);
        QVERIFY2(sent.size() < lines.size(), "the job ran to its end before Stop");
        QCOMPARE(sent, lines.left(sent.size()));
        QVERIFY(sent.endsWith("\n\n"));
        QCOMPARE(lastPower(wire), QByteArray("M4 P0"));
        SimulatorClient::settle(500);
        QCOMPARE(m_sim.received().size(), before + wire.size());
        QVERIFY(PellionRun::visibleWindows(kNotices).isEmpty());
    }

    // An SVG drawing inside page margins, previewed from the first page and cut from the second:
    // the cut on the wire runs inside the frame the preview traced, to its edges.
    void previewAndCutADrawing()
    {
        QVERIFY(writeFile(m_run.workFile("margins.svg"),
                          "<svg xmlns='http://www.w3.org/2000/svg' width='120mm' height='80mm' "
                          "viewBox='0 0 120 80'><path d='M15 10 H110 V70 H15 Z M25 20 h20 v20 h-20 z'/>"
                          "<circle cx='80' cy='40' r='12'/></svg>"));
        open(m_run.workFile("margins.svg"));
        QTest::qWait(1500);
        clickBack();
        int before = m_sim.received().size();
        clickPreview();
        VERIFY_SEEN(
            m_sim.waitFor([before](const QByteArray &got) { return got.mid(before).contains("M4 P30"); },
                          10000),
            "preview");
        QVERIFY(m_sim.waitFor(
            [before](const QByteArray &got) { return got.mid(before).contains("G1 F2000 X0 Y0 \n"); }));
        const QRectF frame = previewFrame(m_sim.received().mid(before));
        QVERIFY(frame.isValid() && frame.width() > 10);
        SimulatorClient::settle(500);
        VERIFY_SEEN(PellionRun::visibleWindows(kNotices).isEmpty(), "after-preview");

        clickNext();
        clickCut();
        before = m_sim.received().size();
        clickStart();
        const QByteArray wire = waitForJobEnd(before);
        VERIFY_SEEN(wire.startsWith(kJobStart), "cut");
        const QRectF cut = cutExtent(wire);
        QVERIFY2(sideGap(cut, frame) <= 0.2, qPrintable(describeFrames(frame, cut)));
        QVERIFY(PellionRun::visibleWindows(kNotices).isEmpty());
    }

    // The machine refuses the cut's first "M4 P0" once: it goes again, and what the machine ran,
    // replayed, burns what the job file burns and nothing else, with the beam off at the end.
    void refusedLaserOffGoesAgain()
    {
        QVERIFY(m_sim.command("reject M4 P0"));
        QVERIFY(m_sim.command("reject-times 1"));
        const int before = m_sim.received().size();
        const int ranBefore = ranLines().size();
        // Start turned back from Pause at the last job's end a moment ago: a click within a
        // second of that starts nothing.
        QTest::qWait(1200);
        clickStart(); // the drawing, the second page and Cut are still chosen
        const QByteArray wire = waitForJobEnd(before);
        QVERIFY(m_sim.command("reject"));
        QVERIFY2(wire.startsWith(kJobStart) && wire.endsWith(kJobEnd), wire.right(300).constData());
        const QByteArray job = readFile(m_run.appFile("show.gcode"));
        const MachineReplay::Burn ran = MachineReplay::replay(ranLines().mid(ranBefore));
        const MachineReplay::Judgement judgement =
            MachineReplay::compare(MachineReplay::replay(job.split('\n')), ran);
        QVERIFY2(judgement.lost == 0, qPrintable(judgement.firstLost));
        QVERIFY2(judgement.strays == 0, qPrintable(judgement.firstStray));
        QCOMPARE(ran.finalPower, 0.0);
        QVERIFY(PellionRun::visibleWindows(kNotices).isEmpty());
    }

    // Back to the first page, leave the main window for the guide page and close it through its
    // title bar: the application ends by itself, having logged no broken connection.
    void leave()
    {
        clickBack();
        clickLeave();
        const QString guide = PellionRun::waitForWindow("^引导页$");
        VERIFY_SEEN(!guide.isEmpty(), "leave");
        QVERIFY(PellionRun::visibleWindows("^PellionV").isEmpty());
        PellionRun::click(guide, 786, 15); // the title bar's close button
        VERIFY_SEEN(m_run.process().waitForFinished(10000), "close");
        QCOMPARE(m_run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_run.process().exitCode(), 0);
        const QByteArray log = m_run.stop();
        QVERIFY2(!log.contains("No such signal") && !log.contains("No such slot"), log.constData());
    }
#endif
};

PELLION_TEST_MAIN(TestPellionJob)
#include "tst_pellionjob.moc"
