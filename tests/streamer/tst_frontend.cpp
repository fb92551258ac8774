#include "machinereplay.h"
#include "streamrig.h"

#include <QFile>

namespace {
QStringList acksOf(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << "<oMG\n";
    return list;
}
QList<uint> percentsOf(const QSignalSpy &spy)
{
    QList<uint> percents;
    for (const QList<QVariant> &args : spy)
        percents << args.at(0).toUInt();
    return percents;
}
} // namespace

class TestFrontEnd : public QObject
{
    Q_OBJECT
private slots:
    void wire_data();
    void wire();
    void progressOfJob();
    void progressSignalTakesBothSpellings();
    void jobOfNoPassIsRefused();
    void endStopReports_data();
    void endStopReports();
    void endStopQueryAtSimulator();
    void bannerReportsConnection();
    void bannerDuringJobEndsIt_data();
    void bannerDuringJobEndsIt();
    void closingPortReportsDisconnected();
    void disconnectDetachesUntilShown();
    void everyExitLeavesTheLaserOff_data();
    void everyExitLeavesTheLaserOff();
    void quitWhileConnectedSwitchesTheLaserOff();
    void realFileRunsWhole();
    void silentBoardLeavesTheStreamerIdle_data();
    void silentBoardLeavesTheStreamerIdle();
};

void TestFrontEnd::wire_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("idle: replies send nothing")
        << QByteArray() << QStringList{"<oMG\n", "<junk\n", "<oMG\noMG\n"} << QByteArray();
    // The start's lines go one by one, then two job lines stay in flight; the end's laser off
    // goes with the last lines, the park once it is acknowledged, then the main window's
    // cancel and "end".
    const QStringList acks = QStringList{"job"} + acksOf(10);
    QTest::newRow("job: every ack releases one line")
        << kThreeMoves << acks << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n" + kEndOfJob;
    QTest::newRow("one command line reaches the machine")
        << QByteArray("G1 X1\n") << acks << kStart + "G1 X1\n\nM4 P0\n" + kEndOfJob;
    QTest::newRow("split ack is one ack") << kThreeMoves << QStringList{"job", "<oM", "<G\n"} << kStart;
    // Two lines in flight answered in one read: each answer releases one line.
    QTest::newRow("merged acks release one line each")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\n", "<oMG\noMG\n"}
        << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n";
    QTest::newRow("merged acks at the end of the file")
        << kThreeMoves
        << QStringList{"job", "<oMG\n", "<oMG\n", "<oMG\noMG\n", "<oMG\noMG\n", "<oMG\n", "<oMG\n", "<oMG\n"}
        << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n" + kEndOfJob;
    // A reply that is no acknowledgement is a doubt: nothing new goes until the lines in flight
    // are accounted for. As many acknowledgements as lines: it was noise.
    QTest::newRow("garbage, then the acknowledgement: noise")
        << kThreeMoves << QStringList{"job", "<junk\n", "<oMG\n"} << kStart;
    QTest::newRow("garbage merged before an ack: noise")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<junk\noMG\n"} << kStart + "G1 X1\n\nG1 X2\n\n";
    // One fewer after a quiet: refused. Alone, it goes again; behind a later line, the job holds.
    QTest::newRow("garbage, then a quiet: the line goes again")
        << kThreeMoves << QStringList{"job", "<junk\n", "wait"} << QByteArray("G90\nG90\n");
    QTest::newRow("garbage refuses the older of two lines in flight: the job holds")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\n", "<junk\n", "<oMG\n", "wait"}
        << kStart + "G1 X1\n\nG1 X2\n\nM4 P0\n";
    QTest::newRow("an end-stop report answers its line")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<y_min: open\n"} << kStart + "G1 X1\n\nG1 X2\n\n";
    // A line refused during the pause goes again at Resume, after the way back and the power.
    QTest::newRow("pause holds a refused line, resume goes back and restores the power")
        << QByteArray("M4 P50\nG1 X1\nG1 X2\nG1 X3\n")
        << QStringList{"job",    "<oMG\n", "<oMG\n", "stop",   "<oMG\n", "<junk\n", "wait",
                       "<oMG\n", "recov",  "wait",   "<oMG\n", "<oMG\n", "<oMG\n",  "<oMG\n"}
        << kStart + "M4 P50\n\nG1 X1\n\nM4 P0\nG90\nG0 X0 Y0\nM4 P50\nG1 X1\n\nG1 X2\n\nG1 X3\n\n";
    // Each line once: the line in flight at the pause has run, the next one follows.
    QTest::newRow("resume without a power line sends the next line")
        << kThreeMoves << QStringList{"job", "<oMG\n", "stop", "recov", "<oMG\n", "<oMG\n"}
        << kStart + "M4 P0\nG1 X1\n\nG1 X2\n\n";
    QTest::newRow("cancel, then resume sends nothing")
        << kThreeMoves << QStringList{"job", "<oMG\n", "cancel", "<oMG\n", "recov", "<oMG\n"}
        << kStart + "M4 P0\nG1 F2000 X0 Y0 \n";
    QTest::newRow("cancel forgets the laser power")
        << QByteArray("M4 P50\nG1 X1\nG1 X2\n")
        << QStringList{"job", "<oMG\n", "<oMG\n", "cancel", "recov", "<oMG\n", "<oMG\n", "<oMG\n"}
        << kStart + "M4 P50\n\nG1 X1\n\nM4 P0\nG1 F2000 X0 Y0 \n";
    // Nothing but the job reaches the machine, and the laser's switching off.
    QTest::newRow("a command line during a job is refused")
        << kThreeMoves << QStringList{"job", "cmd G91", "cmd M5", "<oMG\n", "<oMG\n"}
        << QByteArray("G90\nM5\nG0 X0 Y0\n");
    QTest::newRow("comments and M109 are never sent")
        << QByteArray(";head\nM109 S1\nG1 X1 ;fast\n\nG1 X2\n;tail\n") << acks
        << kStart + "G1 X1 \n\nG1 X2\n\nM4 P0\n" + kEndOfJob;
    // The file's last line goes too, ";end" or not.
    QTest::newRow("gcode mode streams a file with its last line")
        << kThreeMoves << QStringList{"gcode"} + acksOf(10)
        << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n" + kEndOfJob;
    QTest::newRow("gcode mode with one line") << QByteArray("G1 X1") << QStringList{"gcode"} + acksOf(10)
                                              << kStart + "G1 X1\n\nM4 P0\n" + kEndOfJob;
    QTest::newRow("disconnect, then a job sends its start only")
        << kThreeMoves << QStringList{"disconnect", "job", "<oMG\n", "<oMG\n"} << QByteArray("G90\n");
}

void TestFrontEnd::wire()
{
    QFETCH(QByteArray, job);
    QFETCH(QStringList, actions);
    QFETCH(QByteArray, wire);
    StreamRig rig;
    // No quiet ends and no watchdog strikes while the rows play: the time stands still.
    SteppedClock time(rig.fe);
    QVERIFY(rig.connect({"--silent"}));
    bool detached = false;
    for (const QString &action : actions) {
        if (action.startsWith('<')) {
            const bool read = rig.reply(action.mid(1).toLatin1());
            QVERIFY(read || detached);
        } else if (action == "job") {
            rig.startJob(job);
        } else if (action == "gcode") {
            const QString file = rig.dirs.workFile("chosen.gcode");
            QVERIFY(TestSupport::writeFile(file, job));
            rig.fe.gcodeMode(file);
        } else if (action == "stop") {
            rig.fe.slotStop();
        } else if (action == "recov") {
            rig.fe.slotRecov();
        } else if (action == "cancel") {
            rig.fe.slotCancle();
        } else if (action.startsWith("cmd ")) {
            rig.fe.slotUIWrite(action.mid(4));
        } else if (action == "disconnect") {
            rig.fe.slotUIWrite(action);
            detached = true;
        } else if (action == "wait") {
            // Time passes until a quiet lets something go.
            const int before = rig.lines.count();
            for (int i = 0; i < 100 && rig.lines.count() == before; ++i)
                time.step(100);
        }
        // The lines reach the simulator before the next reply.
        QVERIFY(rig.delivered());
    }
    QVERIFY(rig.wireIs(wire));
}

void TestFrontEnd::progressOfJob()
{
    StreamRig rig;
    // The streamer's own thread runs an idle event loop; its slots still run here.
    rig.fe.start();
    QVERIFY(rig.connect());
    QSignalSpy finished(&rig.fe, SIGNAL(Sig_FinishPersent(uint)));
    rig.startJob("G1 X1\nM4 P10\nG1 X2\nG0 X3\nG1 X4\n");
    QTRY_COMPARE_WITH_TIMEOUT(rig.progress.count(), 7, 3000);
    QVERIFY(rig.wireIs(kStart + "G1 X1\n\nM4 P10\n\nG1 X2\n\nG0 X3\n\nG1 X4\n\nM4 P0\n" + kEndOfJob));
    QStringList got;
    for (const QList<QVariant> &args : rig.progress)
        got << QString("%1 %2").arg(args.at(0).toBool()).arg(args.at(1).toULongLong());
    // Each command line handed out moves the bar by its share; the end resets it.
    QCOMPARE(got, (QStringList{"1 1", "1 20", "1 40", "1 60", "1 80", "1 100", "0 0"}));
    QCOMPARE(percentsOf(finished), (QList<uint>{20, 40, 60, 80, 100}));
}

void TestFrontEnd::progressSignalTakesBothSpellings()
{
    // Callers name the progress signal with quint64 or with qulonglong.
    CPSerialPort window;
    FrontEnd fe(nullptr, &window);
    QVERIFY(QSignalSpy(&fe, SIGNAL(Sig_ProcessBar(bool, quint64))).isValid());
    QVERIFY(QSignalSpy(&fe, SIGNAL(Sig_ProcessBar(bool, qulonglong))).isValid());
}

void TestFrontEnd::jobOfNoPassIsRefused()
{
    StreamRig rig;
    QVERIFY(rig.connect());
    QSignalSpy refused(&rig.fe, SIGNAL(Sig_Refused(QString, int, int, QString, quint64)));
    const int notices = rig.boxes.count();
    // A cut with a material that has no passes: the job file holds only ";end", and nothing of
    // it reaches the machine, not even the park.
    Settings::setValue("Config.ini", "laser", "material", "Wood");
    Settings::setValue("material.ini", "Wood", "times", "0");
    rig.startJob(kThreeMoves, "Cut", "printsvg_0.gcode");
    QCOMPARE(TestSupport::readFile(rig.dirs.appFile("show.gcode")), QByteArray(";end\n"));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QString("start"));
    QCOMPARE(refused.at(0).at(1).toInt(), int(JobLifecycle::Refusal::NothingToBurn));
    // The window that asked tells of it, not the streamer.
    QCOMPARE(rig.boxes.count(), notices);
    QCOMPARE(rig.progress.count(), 0);
    QVERIFY(rig.reply("oMG\n"));
    QVERIFY(rig.wireIs(""));
    QCOMPARE(rig.fe.state(), JobLifecycle::State::Idle);
}

void TestFrontEnd::endStopReports_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("states");

    QTest::newRow("X open, Y pressed")
        << QByteArray("Reporting endstop status\nx_min:\nopen\ny_min: TRIGGERED\n") << QList<int>{2, 1};
    QTest::newRow("X pressed, Y open") << QByteArray("TRIGGERED\ny_min: open\n") << QList<int>{0, 3};
    QTest::newRow("open alone is no report") << QByteArray("open\n") << QList<int>{};
    QTest::newRow("report that begins with oMG")
        << QByteArray("oMG\nopen\ny_min: open\n") << QList<int>{2, 3};
    QTest::newRow("Y neither") << QByteArray("y_min: unknown\n") << QList<int>{};
    QTest::newRow("every line counts")
        << QByteArray("open\nopen\ny_min: open\nTRIGGERED\n") << QList<int>{2, 2, 3, 0};
}

void TestFrontEnd::endStopReports()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, states);
    StreamRig rig;
    QVERIFY(rig.connect({"--silent"}));
    QSignalSpy spy(&rig.fe, SIGNAL(Sig_EndStopState(int)));
    QVERIFY(rig.reply(reply));
    QList<int> got;
    for (const QList<QVariant> &args : spy)
        got << args.at(0).toInt();
    QCOMPARE(got, states);
    QVERIFY(rig.wireIs(QByteArray()));
}

void TestFrontEnd::endStopQueryAtSimulator()
{
    StreamRig rig;
    QVERIFY(rig.connect());
    QSignalSpy spy(&rig.fe, SIGNAL(Sig_EndStopState(int)));
    QVERIFY(rig.sim.command("x TRIGGERED"));
    rig.fe.slotUIWrite("M119");
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    QCOMPARE(spy.at(1).at(0).toInt(), 3);
    QVERIFY(rig.wireIs("M119\n"));
}

void TestFrontEnd::bannerReportsConnection()
{
    StreamRig rig;
    rig.window.show();
    QSignalSpy first(&rig.fe, SIGNAL(Sig_ConnectFirstFaile(bool)));
    QVERIFY(rig.connect());
    QCOMPARE(rig.connection.count(), 1);
    QCOMPARE(first.count(), 1);
    QCOMPARE(first.at(0).at(0).toBool(), true);
    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.boxes.boxes().at(0).title, QStringLiteral("Notice"));
    QCOMPARE(rig.boxes.boxes().at(0).text, QStringLiteral("Serial conected!"));
    QVERIFY(!rig.boxes.boxes().at(0).hasParent);
    QVERIFY(!rig.window.isVisible());
    QVERIFY(rig.progress.isEmpty());
}

void TestFrontEnd::bannerDuringJobEndsIt_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QByteArray>("wire");

    const QByteArray cancel = "M4 P0\nG1 F2000 X0 Y0 \n";
    const QByteArray started = kStart + "G1 X1\n\nG1 X2\n\n";
    QTest::newRow("banner alone") << QStringList{"oMG\n", "oMG\n", "start\n"} << started + cancel;
    QTest::newRow("banner after an ack in one read")
        << QStringList{"oMG\n", "oMG\n", "oMG\nstart\n"} << started + cancel;
    // A board that restarts in the middle of a reply never ends that line.
    QTest::newRow("banner after half an ack")
        << QStringList{"oMG\n", "oMG\n", "oM", "start\n"} << started + cancel;
}

void TestFrontEnd::bannerDuringJobEndsIt()
{
    QFETCH(QStringList, replies);
    QFETCH(QByteArray, wire);
    StreamRig rig;
    QVERIFY(rig.connect({"--silent"}));
    rig.startJob(kThreeMoves);
    for (const QString &reply : replies) {
        QVERIFY(rig.reply(reply.toLatin1()));
        QVERIFY(rig.delivered());
    }
    QCOMPARE(rig.progress.last(), (QList<QVariant>{false, quint64(0)}));
    QCOMPARE(rig.connection.count(), 2);
    QVERIFY(rig.reply("oMG\n"));
    QVERIFY(rig.reply("junk\n"));
    QVERIFY(rig.wireIs(wire));
}

void TestFrontEnd::closingPortReportsDisconnected()
{
    StreamRig rig;
    QVERIFY(rig.connect());
    rig.fe.slotSerialConnect(QStringLiteral("any name"));
    QCOMPARE(rig.connection.count(), 2);
    QCOMPARE(rig.connection.at(1).at(0).toBool(), false);
}

void TestFrontEnd::disconnectDetachesUntilShown()
{
    StreamRig rig;
    QVERIFY(rig.connect({"--silent"}));
    rig.fe.slotUIWrite("disconnect");
    QCOMPARE(rig.window.isVisible(), false);
    QVERIFY(rig.wireIs(QByteArray()));
    QSignalSpy texts(&rig.window, SIGNAL(Sig_GetMessage(QString)));
    rig.startJob(kThreeMoves);
    QVERIFY(rig.sim.send("oMG\n"));
    QTRY_COMPARE(texts.count(), 1);
    QVERIFY(rig.wireIs("G90\n"));

    // Showing the window attaches the streamer again, once: one ack releases one line.
    rig.fe.slotConnectPort("show");
    QVERIFY(rig.window.isVisible());
    rig.fe.slotConnectPort("show");
    QVERIFY(rig.sim.send("oMG\n"));
    QTRY_COMPARE(texts.count(), 2);
    QVERIFY(rig.wireIs(kStart));

    // Connecting by name is refused under a job; once it is over it attaches as well, and the
    // close is reported again.
    const int reports = rig.connection.count();
    rig.fe.slotSerialConnect(rig.sim.portPath());
    QCOMPARE(rig.connection.count(), reports);
    rig.fe.slotCancle();
    rig.fe.slotUIWrite("disconnect");
    rig.fe.slotSerialConnect(rig.sim.portPath());
    QCOMPARE(rig.connection.last().at(0).toBool(), false);
}

void TestFrontEnd::everyExitLeavesTheLaserOff_data()
{
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("end") << "end" << QStringList{};
    QTest::newRow("cancel") << "cancel" << QStringList{};
    QTest::newRow("pause") << "pause" << QStringList{};
    QTest::newRow("restart banner") << "banner" << QStringList{};
    // Refused every time it goes again: the job stops after ten refusals.
    QTest::newRow("rejected line") << "rejected" << QStringList{"--reject", "G1 X777 Y1"};
    QTest::newRow("quit") << "quit" << QStringList{};
    // Replies ended by LF CR: each CR leads the next reply, which still counts once.
    QTest::newRow("end, replies ended by LF CR") << "end" << QStringList{"--line-end", "\\n\\r"};
    // The first refusal of the laser off: it goes again, and the job runs on to its end.
    QTest::newRow("end, a laser off refused once")
        << "end" << QStringList{"--reject", "M4 P0", "--reject-times", "1"};
}

void TestFrontEnd::everyExitLeavesTheLaserOff()
{
    QFETCH(QString, exit);
    QFETCH(QStringList, options);
    StreamRig rig;
    QVERIFY(rig.connect(options));
    // Power lines all through the job, so that its end can come at any line.
    QByteArray job;
    for (int i = 1; i <= 2000; ++i)
        job += "M4 P" + QByteArray::number(100 + i % 140) + "\nG1 X" + QByteArray::number(i) + " Y1\n";
    const int lines = rig.sim.receivedLines().size();
    rig.startJob(job);
    if (exit != "end" && exit != "rejected") {
        // Act while the job streams.
        QVERIFY(rig.sim.waitFor([lines](const QByteArray &got) { return got.count('\n') > lines + 400; }));
        if (exit == "cancel")
            rig.fe.slotCancle();
        else if (exit == "pause")
            rig.fe.slotStop();
        else if (exit == "quit")
            rig.fe.slotQuit();
        else
            QVERIFY(rig.sim.send("start\n"));
    }
    if (exit != "pause" && exit != "cancel" && exit != "quit")
        QVERIFY(rig.waitForJobEnd(30000));
    SimulatorClient::settle(100);
    // The head never parks with the laser on, and the laser is off at the end.
    QByteArray lastPower;
    for (const QByteArray &line : rig.sim.receivedLines()) {
        if (line.startsWith("M4 P"))
            lastPower = line.trimmed();
        if (line == "G1 F2000 X0 Y0 ")
            QCOMPARE(lastPower, QByteArray("M4 P0"));
    }
    QCOMPARE(lastPower, QByteArray("M4 P0"));
    QCOMPARE(rig.fe.state(), exit == "pause" ? JobLifecycle::State::Paused : JobLifecycle::State::Idle);
    if (exit == "rejected")
        QVERIFY(rig.sim.receivedLines().contains("G1 X777 Y1"));
}

// Whatever the application believes of the beam, quitting with a port open ends with "M4 P0".
void TestFrontEnd::quitWhileConnectedSwitchesTheLaserOff()
{
    StreamRig rig;
    QVERIFY(rig.connect());
    rig.fe.slotQuit();
    QVERIFY(rig.wireIs("M4 P0\n"));
}

// A CAM program's file picked in the G-code window: inches, arcs, comments in parentheses,
// "M3 S1000" ... "M5" and a last line without a line end. The machine runs all of it, the
// progress reaches 100 and the beam ends off.
void TestFrontEnd::realFileRunsWhole()
{
    StreamRig rig;
    const QString ran = rig.dirs.workFile("ran.log");
    QVERIFY(rig.connect({"--executed", ran}));
    const QByteArray file =
        TestSupport::readFile(TestSupport::sourcePath("tests/streamer/data/HelloWorld.nc"));
    QVERIFY(file.endsWith("\nM30"));
    QVERIFY(TestSupport::writeFile(rig.dirs.workFile("HelloWorld.nc"), file));
    rig.fe.gcodeMode(rig.dirs.workFile("HelloWorld.nc"));
    QVERIFY(rig.waitForJobEnd(30000));
    // The simulator has run the last word.
    QVERIFY(SimulatorClient::runUntil([&ran] { return TestSupport::readFile(ran).endsWith("end\n"); }, 5000));
    const QList<QByteArray> lines = TestSupport::readFile(ran).split('\n');
    QVERIFY(lines.contains("M30"));
    const MachineReplay::Burn burnt = MachineReplay::replay(lines);
    QVERIFY(burnt.segments.size() > 60);
    const MachineReplay::Judgement judgement =
        MachineReplay::compare(MachineReplay::replay(file.split('\n')), burnt);
    QVERIFY2(judgement.lost == 0, qPrintable(judgement.firstLost));
    QVERIFY2(judgement.strays == 0, qPrintable(judgement.firstStray));
    QCOMPARE(burnt.finalPower, 0.0);
    quint64 last = 0;
    for (const QList<QVariant> &args : rig.progress)
        if (args.at(0).toBool())
            last = args.at(1).toULongLong();
    QCOMPARE(last, quint64(100));
}

void TestFrontEnd::silentBoardLeavesTheStreamerIdle_data()
{
    QTest::addColumn<bool>("job");
    QTest::newRow("a typed line") << false;
    QTest::newRow("a job") << true;
}

// A board that stops answering leaves lines in flight: the streamer waits for events, it does not
// wake up every millisecond once the quiet has passed.
void TestFrontEnd::silentBoardLeavesTheStreamerIdle()
{
    QFETCH(bool, job);
    TestSupport::TestDirs dirs;
    CPSerialPort window;
    FrontEnd fe(nullptr, &window);
    QObject::disconnect(&fe, SIGNAL(Sig_ToArduino(QString)), &window, SLOT(WritePort(QString)));
    QSignalSpy sent(&fe, SIGNAL(Sig_ToArduino(QString)));
    fe.slotSerialConnect(QString());
    if (job) {
        QVERIFY(TestSupport::writeFile(dirs.workFile("job.gcode"), kThreeMoves));
        Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
        fe.slotCombineFile({dirs.workFile("job.gcode")});
        QVERIFY(waitForStart(fe));
    } else {
        fe.slotUIWrite("G1 X1");
    }
    QVERIFY(fe.unanswered() > 0);
    struct Wakeups : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Timer)
                ++count;
            return false;
        }
    } wakeups;
    for (QTimer *timer : fe.findChildren<QTimer *>())
        timer->installEventFilter(&wakeups);
    QTest::qWait(1500);
    // The quiet's end once, the watchdog's tick five times a second while a job runs.
    QVERIFY2(wakeups.count <= 12, qPrintable(QString::number(wakeups.count)));
    QCOMPARE(fe.state(), job ? JobLifecycle::State::Starting : JobLifecycle::State::Idle);
    QCOMPARE(sent.count(), 1);
}

PELLION_TEST_MAIN(TestFrontEnd)
#include "tst_frontend.moc"
