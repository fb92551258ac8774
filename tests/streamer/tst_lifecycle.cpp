// The streamer as the one owner of a job's lifecycle, in-process: its transition table (every
// state and every request: what goes on the wire and what the state becomes), a pause at any
// step after Start, the kind and pass count fixed at Start, the pacing under junk, the
// silent-machine watchdog, the laser off on quit, and repeated moves left out of the wire.
#include "streamrig.h"

#include "FileProcessor/gcoder/gsendmodel.h"

#include <QElapsedTimer>

namespace {
using S = JobLifecycle::State;
using R = JobLifecycle::Request;

const QByteArray kOff = "M4 P0\n";
const QByteArray kCancel = "M4 P0\nG1 F2000 X0 Y0 \n";

// The streamer on a serial-port window without a port, its lines kept; like the main window it
// cancels when the streamer reports the end of a job.
struct LifeRig {
    TestSupport::TestDirs dirs;
    TestSupport::MessageBoxSpy boxes;
    CPSerialPort window;
    FrontEnd fe{nullptr, &window};
    QSignalSpy refused{&fe, SIGNAL(Sig_Refused(QString, int, int, QString, quint64))};
    QSignalSpy states{&fe, SIGNAL(Sig_State(int, int))};
    QSignalSpy stops{&fe, SIGNAL(Sig_JobStopped(int, QString, quint64, quint64, int))};
    QByteArray wire;
    QList<QByteArray> sent;

    LifeRig()
    {
        QObject::disconnect(&fe, SIGNAL(Sig_ToArduino(QString)), &window, SLOT(WritePort(QString)));
        QObject::connect(&fe, &FrontEnd::Sig_ToArduino, &fe, [this](const QString &line) {
            wire += line.toLatin1() + '\n';
            if (!line.trimmed().isEmpty())
                sent << line.toLatin1();
        });
        QObject::connect(&fe, &FrontEnd::Sig_ProcessBar, &fe, [this](bool running, quint64 percent) {
            if (!running && percent == 0)
                fe.slotCancle();
        });
        fe.slotSerialConnect(QString());
        Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
    }

    void ack(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            emit window.Sig_GetMessage("oMG\n");
    }

    // Hands a piece to the combiner and waits until its join has finished.
    bool job(const QByteArray &content, const QString &name = QStringLiteral("piece.gcode"))
    {
        const QString piece = dirs.workFile(name);
        TestSupport::writeFile(piece, content);
        fe.slotCombineFile({piece});
        return waitForStart(fe);
    }

    // A piece so long that its join still runs when the next request comes.
    void longJoin()
    {
        const QString piece = dirs.workFile("big.gcode");
        TestSupport::writeFile(piece, QByteArray("G1 X1\n;" + QByteArray(1 << 20, 'c') + "\n").repeated(24));
        fe.slotCombineFile({piece});
    }

    // Puts the streamer into the state by the requests a user makes.
    bool enter(S state)
    {
        switch (state) {
        case S::Idle:
            break;
        case S::Preparing:
            fe.slotPrepare();
            break;
        case S::PreparingPaused:
            fe.slotPrepare();
            fe.slotStop();
            break;
        case S::Combining:
            longJoin();
            break;
        case S::CombiningPaused:
            longJoin();
            fe.slotStop();
            break;
        case S::Starting:
            job(kThreeMoves);
            break;
        case S::Streaming:
            job(kThreeMoves);
            ack(2);
            break;
        case S::Paused:
            // The lines in flight at the pause are answered while it lasts.
            job(kThreeMoves);
            ack(2);
            fe.slotStop();
            ack(3);
            break;
        case S::Previewing:
            fe.slotDrawBounding(QRectF(0, 0, 100, 100));
            break;
        case S::PreviewPaused:
            fe.slotDrawBounding(QRectF(0, 0, 100, 100));
            ack();
            fe.slotStop();
            break;
        }
        return fe.state() == state;
    }

    void request(R r)
    {
        switch (r) {
        case R::Prepare:
            fe.slotPrepare();
            break;
        case R::Combine: {
            const QString piece = dirs.workFile("small.gcode");
            TestSupport::writeFile(piece, kThreeMoves);
            fe.slotCombineFile({piece});
            break;
        }
        case R::Stream: {
            const QString file = dirs.workFile("chosen.gcode");
            TestSupport::writeFile(file, kThreeMoves);
            fe.gcodeMode(file);
            break;
        }
        case R::Pause:
            fe.slotStop();
            break;
        case R::Resume:
            fe.slotRecov();
            break;
        case R::Cancel:
            fe.slotCancle();
            break;
        case R::Preview:
            fe.slotDrawBounding(QRectF(0, 0, 100, 100));
            break;
        case R::Withdraw:
            fe.slotWithdraw();
            break;
        }
    }
};

// What a request does in a state, as the issue asks for it.
struct Outcome {
    QByteArray wire;
    S to;
    const char *refusal; // the refused request's word, or nullptr
};

Outcome expected(S from, R r)
{
    const bool idle = from == S::Idle;
    const bool preparing = from == S::Preparing || from == S::PreparingPaused;
    const bool preview = from == S::Previewing || from == S::PreviewPaused;
    switch (r) {
    case R::Prepare:
        return idle ? Outcome{"", S::Preparing, nullptr} : Outcome{"", from, "start"};
    case R::Combine:
        if (idle || from == S::Preparing)
            return {"", S::Combining, nullptr};
        if (from == S::PreparingPaused)
            return {"", S::CombiningPaused, nullptr};
        return {"", from, "start"};
    case R::Stream:
        // The start's lines go one by one: "G90" first.
        return idle ? Outcome{"G90\n", S::Starting, nullptr} : Outcome{"", from, "start"};
    case R::Pause: {
        // Whatever runs is held; the laser goes off in every state.
        S to = from;
        if (from == S::Preparing)
            to = S::PreparingPaused;
        else if (from == S::Combining)
            to = S::CombiningPaused;
        else if (from == S::Starting || from == S::Streaming)
            to = S::Paused;
        else if (from == S::Previewing)
            to = S::PreviewPaused;
        return {kOff, to, nullptr};
    }
    case R::Resume:
        if (from == S::PreparingPaused)
            return {"", S::Preparing, nullptr};
        if (from == S::CombiningPaused)
            return {"", S::Combining, nullptr};
        // The lines in flight at the pause ran: the next ones, each once, then the end's laser
        // off.
        if (from == S::Paused)
            return {"G1 X3\n\nM4 P0\n", S::Streaming, nullptr};
        // A preview goes on once its line in flight is answered.
        if (from == S::PreviewPaused)
            return {"", S::Previewing, nullptr};
        return {"", from, nullptr};
    case R::Cancel:
        // The park follows once the laser off is acknowledged.
        return {kOff, S::Idle, nullptr};
    case R::Preview:
        if (idle || preview)
            return {kOff, S::Previewing, nullptr};
        return {"", from, "preview"};
    case R::Withdraw:
        return preparing ? Outcome{"", S::Idle, nullptr} : Outcome{"", from, nullptr};
    }
    return {};
}

QByteArray jobOf(int lines)
{
    QByteArray job;
    for (int i = 1; i <= lines; ++i)
        job += "G1 X" + QByteArray::number(i % 500) + " Y" + QByteArray::number(i % 7) + "\n";
    return job;
}
} // namespace

Q_DECLARE_METATYPE(JobLifecycle::State)
Q_DECLARE_METATYPE(JobLifecycle::Request)
Q_DECLARE_METATYPE(JobLifecycle::Event)

class TestLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }
    void transitionTable_data();
    void transitionTable();
    void eventTable_data();
    void eventTable();
    void oneStateSignal();
    void pauseWhilePreparedHoldsTheJob_data();
    void pauseWhilePreparedHoldsTheJob();
    void kindAndPassesFixedAtStart();
    void junkNeverAddsLinesInFlight_data();
    void junkNeverAddsLinesInFlight();
    void silentMachineStopsTheJob();
    void longSlowMoveIsNotCutShort();
    void lineTimes_data();
    void lineTimes();
    void quitSwitchesTheLaserOff();
    void portLostEndsTheJob();
    void repeatedMovesStayOffTheWire();
    void detachRefusedWhileBusy();
};

void TestLifecycle::transitionTable_data()
{
    QTest::addColumn<JobLifecycle::State>("from");
    QTest::addColumn<JobLifecycle::Request>("request");
    const QMetaEnum states = QMetaEnum::fromType<JobLifecycle::State>();
    const QMetaEnum requests = QMetaEnum::fromType<JobLifecycle::Request>();
    for (int s = 0; s < JobLifecycle::kStateCount; ++s)
        for (int r = 0; r < JobLifecycle::kRequestCount; ++r)
            QTest::addRow("%s x %s", states.valueToKey(s), requests.valueToKey(r)) << S(s) << R(r);
}

void TestLifecycle::transitionTable()
{
    QFETCH(JobLifecycle::State, from);
    QFETCH(JobLifecycle::Request, request);
    const Outcome want = expected(from, request);
    LifeRig rig;
    QVERIFY(rig.enter(from));
    rig.wire.clear();
    rig.refused.clear();
    rig.request(request);
    QCOMPARE(rig.wire, want.wire);
    QCOMPARE(rig.fe.state(), want.to);
    if (want.refusal) {
        QCOMPARE(rig.refused.count(), 1);
        QCOMPARE(rig.refused.at(0).at(0).toString(), QString(want.refusal));
        QCOMPARE(rig.refused.at(0).at(1).toInt(), int(JobLifecycle::Refusal::Busy));
    } else {
        QCOMPARE(rig.refused.count(), 0);
    }
    // The table the streamer guards with says the same.
    const JobLifecycle::Transition t = JobLifecycle::transitionOf(from, request);
    QCOMPARE(t.verdict == JobLifecycle::Verdict::Refuse, want.refusal != nullptr);
    if (t.verdict == JobLifecycle::Verdict::Go && request != R::Stream)
        QCOMPARE(t.to, want.to);
}

void TestLifecycle::eventTable_data()
{
    QTest::addColumn<JobLifecycle::State>("from");
    QTest::addColumn<JobLifecycle::Event>("event");
    const QMetaEnum states = QMetaEnum::fromType<JobLifecycle::State>();
    const QMetaEnum events = QMetaEnum::fromType<JobLifecycle::Event>();
    for (int s = 0; s < JobLifecycle::kStateCount; ++s)
        for (int e = 0; e < JobLifecycle::kEventCount; ++e)
            QTest::addRow("%s x %s", states.valueToKey(s), events.valueToKey(e))
                << S(s) << JobLifecycle::Event(e);
}

// What a job's own events make of each state: every stop ends in Idle, a join starts only an
// unpaused job, the first line streams it.
void TestLifecycle::eventTable()
{
    QFETCH(JobLifecycle::State, from);
    QFETCH(JobLifecycle::Event, event);
    using E = JobLifecycle::Event;
    S to = from;
    switch (event) {
    case E::Joined:
        if (from == S::Combining)
            to = S::Starting;
        break;
    case E::Refused:
        if (from == S::Combining || from == S::CombiningPaused || from == S::Starting)
            to = S::Idle;
        break;
    case E::FirstLine:
        if (from == S::Starting)
            to = S::Streaming;
        break;
    case E::Finished:
        if (from == S::Starting || from == S::Streaming || from == S::Paused || from == S::Previewing)
            to = S::Idle;
        break;
    case E::Stopped:
        to = S::Idle;
        break;
    case E::PreviewHeld:
        if (from == S::Idle)
            to = S::PreviewPaused;
        break;
    case E::PreviewDropped:
        if (from == S::Previewing || from == S::PreviewPaused)
            to = S::Idle;
        break;
    case E::Held:
        if (from == S::Streaming)
            to = S::Paused;
        break;
    }
    const JobLifecycle::Transition t = JobLifecycle::transitionOf(from, event);
    QCOMPARE(t.verdict == JobLifecycle::Verdict::Go, to != from);
    QCOMPARE(t.to, to);
}

void TestLifecycle::oneStateSignal()
{
    LifeRig rig;
    rig.fe.slotPrepare();
    rig.fe.slotStop();
    rig.fe.slotRecov();
    rig.fe.slotCancle();
    QList<int> seen;
    for (const QList<QVariant> &args : rig.states)
        seen << args.at(0).toInt();
    QCOMPARE(seen, (QList<int>{int(S::Preparing), int(S::PreparingPaused), int(S::Preparing), int(S::Idle)}));
}

void TestLifecycle::pauseWhilePreparedHoldsTheJob_data()
{
    QTest::addColumn<bool>("resumeBeforeJoined");
    QTest::newRow("resumed after the job file was joined") << false;
    QTest::newRow("resumed while the pieces were still prepared") << true;
}

// A pause right after Start holds the job: nothing but laser-off lines until Resume,
// and then the job as written, each line once.
void TestLifecycle::pauseWhilePreparedHoldsTheJob()
{
    QFETCH(bool, resumeBeforeJoined);
    LifeRig rig;
    rig.fe.slotPrepare();
    rig.fe.slotStop();
    if (resumeBeforeJoined)
        rig.fe.slotRecov();
    // The pieces come back and are joined.
    TestSupport::writeFile(rig.dirs.workFile("printpic_0.gcode"), "M4 P40\n" + kThreeMoves);
    rig.fe.slotCombineFile({"printpic_0.gcode"});
    if (resumeBeforeJoined) {
        QVERIFY(waitForStart(rig.fe));
    } else {
        // The join ends during the pause: its piece is gone.
        QVERIFY(SimulatorClient::runUntil(
            [&rig]() { return !QFile::exists(rig.dirs.workFile("printpic_0.gcode")); }, 5000));
    }
    rig.ack(5);
    if (!resumeBeforeJoined) {
        QCOMPARE(rig.fe.state(), S::CombiningPaused);
        QCOMPARE(rig.wire, kOff);
        rig.fe.slotRecov();
        QVERIFY(waitForStart(rig.fe));
    }
    rig.ack(10);
    QCOMPARE(rig.wire, kOff + kStart + "M4 P40\n\nG1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n" + "G1 F2000 X0 Y0 \n" +
                           kCancel + "end\n");
    QCOMPARE(rig.fe.state(), S::Idle);
}

// The kind and the pass count are those of the moment of Start.
void TestLifecycle::kindAndPassesFixedAtStart()
{
    LifeRig rig;
    Settings::setValue("Config.ini", "laser", "material", "Wood");
    Settings::setValue("material.ini", "Wood", "times", 3);
    Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
    rig.fe.slotPrepare();
    // Cut chosen while the pieces are prepared.
    Settings::setValue("Config.ini", "laser", "kPrint", "Cut");
    TestSupport::writeFile(rig.dirs.workFile("printpic_0.gcode"), "G1 X1\n");
    rig.fe.slotCombineFile({"printpic_0.gcode"});
    QVERIFY(waitForStart(rig.fe));
    QCOMPARE(TestSupport::readFile(rig.dirs.appFile("show.gcode")), QByteArray("G1 X1\n;end\n"));
    rig.fe.slotCancle();
    // A Start without preparation (the test page, a chosen file) reads them when it comes.
    Settings::setValue("Config.ini", "laser", "kPrint", "Cut");
    TestSupport::writeFile(rig.dirs.workFile("printpic_0.gcode"), "G1 X1\n");
    rig.fe.slotCombineFile({"printpic_0.gcode"});
    QVERIFY(waitForStart(rig.fe));
    QCOMPARE(TestSupport::readFile(rig.dirs.appFile("show.gcode")),
             QByteArray("G1 X1\n").repeated(3) + ";end\n");
}

void TestLifecycle::junkNeverAddsLinesInFlight_data()
{
    QTest::addColumn<int>("junkEvery");
    QTest::addColumn<bool>("junkAnswers");
    QTest::addColumn<int>("maxInFlight");
    QTest::newRow("no junk") << 0 << false << 2;
    // Junk before every 7th acknowledgement (item 10): the resend's acknowledgement is absorbed.
    QTest::newRow("junk before every 7th acknowledgement") << 7 << false << 3;
    // Junk instead of the acknowledgement refuses a line after which another went: the job
    // holds, paused, at the first.
    QTest::newRow("junk instead of every 7th acknowledgement") << 7 << true << 3;
}

// A firmware stand-in that answers the lines in order, one at a time; how many lines wait for
// their answer at most, and the job arrives complete.
void TestLifecycle::junkNeverAddsLinesInFlight()
{
    QFETCH(int, junkEvery);
    QFETCH(bool, junkAnswers);
    QFETCH(int, maxInFlight);
    LifeRig rig;
    SteppedClock time(rig.fe);
    const int lines = 3000;
    QVERIFY(rig.job(jobOf(lines)));
    int answered = 0;
    int worst = 0;
    int acks = 0;
    QElapsedTimer clock;
    clock.start();
    while (rig.fe.state() != S::Idle && rig.fe.state() != S::Paused && clock.elapsed() < 20000) {
        const int waiting = rig.sent.size() - answered;
        worst = std::max(worst, waiting);
        if (waiting == 0) {
            // A refused line waits for a quiet.
            time.step(LinePacer::kMaxQuietMs);
            continue;
        }
        ++answered;
        ++acks;
        if (junkEvery > 0 && acks % junkEvery == 0) {
            emit rig.window.Sig_GetMessage("?? checksum error\n");
            if (junkAnswers)
                continue;
        }
        rig.ack();
    }
    QVERIFY2(worst <= maxInFlight, qPrintable(QString("%1 lines in flight").arg(worst)));
    if (junkAnswers) {
        QCOMPARE(rig.fe.state(), S::Paused);
        QCOMPARE(rig.stops.count(), 1);
        QCOMPARE(rig.stops.at(0).at(0).toInt(), int(JobLifecycle::Stop::OutOfOrder));
        return;
    }
    QCOMPARE(rig.fe.state(), S::Idle);
    // Each job line reached the machine, in order; junk makes a line go again only a line or
    // two after it first went.
    QList<QByteArray> got;
    for (int i = 0; i < rig.sent.size(); ++i) {
        const QByteArray &line = rig.sent.at(i);
        bool again = false;
        for (int back = 1; back <= 3 && back <= i; ++back)
            again = again || rig.sent.at(i - back) == line;
        if (line.startsWith("G1 X") && !again)
            got << line;
    }
    QCOMPARE(got.size(), lines);
}

// A machine that stops answering stops the job: "M4 P0", idle, a report.
void TestLifecycle::silentMachineStopsTheJob()
{
    LifeRig rig;
    SteppedClock time(rig.fe);
    rig.fe.setWatchdog(1.0, 300);
    QVERIFY(rig.job("M4 P239\n" + jobOf(100).replace("\n", " F60000\n")));
    rig.ack(60);
    QCOMPARE(rig.fe.state(), S::Streaming);
    // The last lines take a few milliseconds: the margin is about 300 ms.
    time.step(250);
    QCOMPARE(rig.fe.state(), S::Streaming);
    QCOMPARE(rig.stops.count(), 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no answer for 500 ms"));
    time.step(250);
    QCOMPARE(rig.fe.state(), S::Idle);
    QVERIFY(rig.wire.endsWith("\nM4 P0\n"));
    QCOMPARE(rig.stops.count(), 1);
    QCOMPARE(rig.stops.at(0).at(0).toInt(), int(JobLifecycle::Stop::Silent));
    QVERIFY(rig.stops.at(0).at(2).toULongLong() > 50);
    QVERIFY(!rig.fe.laserMayBeOn());
    // Late answers release nothing.
    const QByteArray before = rig.wire;
    rig.ack(3);
    QCOMPARE(rig.wire, before);
}

// A long slow move takes its time: the watchdog waits for it, margin included.
void TestLifecycle::longSlowMoveIsNotCutShort()
{
    LifeRig rig;
    SteppedClock time(rig.fe);
    rig.fe.setWatchdog(1.0, 300);
    // Forty short moves leave the unknown start out of the watchdog's window, then 10 mm at
    // 300 mm/min: 2 s.
    QVERIFY(rig.job(jobOf(40).replace("\n", " F60000\n") + "G1 X10 Y0 F300\nG1 X11 Y0\nG1 X12 Y0\n"));
    rig.ack(41);
    QVERIFY(rig.sent.contains("G1 X10 Y0 F300\n"));
    time.step(1500);
    QCOMPARE(rig.fe.state(), S::Streaming);
    rig.ack();
    time.step(1000);
    QCOMPARE(rig.fe.state(), S::Streaming);
    QCOMPARE(rig.stops.count(), 0);
    rig.ack(8);
    QVERIFY(rig.wire.endsWith("end\n"));
    QCOMPARE(rig.stops.count(), 0);
}

void TestLifecycle::lineTimes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<double>("seconds");
    QTest::newRow("a move at its feed") << QStringList{"G0 X0 Y0", "G1 X30 Y40 F600"} << 5.0;
    QTest::newRow("the feed stays") << QStringList{"G0 X0 Y0 F600", "G1 X10"} << 1.0;
    QTest::newRow("relative moves") << QStringList{"G0 X0 Y0 F600", "G91", "G1 X10", "G1 X10"} << 1.0;
    QTest::newRow("inches") << QStringList{"G20", "G0 X0 Y0 F60", "G1 X1"} << 1.0;
    QTest::newRow("a dwell's P in milliseconds") << QStringList{"G4 P3"} << 0.003;
    QTest::newRow("a dwell's S in seconds") << QStringList{"G4 S3"} << 3.0;
    QTest::newRow("relative mode set after other words")
        << QStringList{"G0 X0 Y0 F600", "G21 G91", "G1 X10", "G1 X10"} << 1.0;
    QTest::newRow("lower case with a line number") << QStringList{"g0 x0 y0 f600", "N20 g1 x30 y40"} << 5.0;
    QTest::newRow("a power line takes nothing") << QStringList{"M4 P40"} << 0.0;
    QTest::newRow("an unknown start is far") << QStringList{"G0 X1 Y1 F1000"} << 30.0;
}

void TestLifecycle::lineTimes()
{
    QFETCH(QStringList, lines);
    QFETCH(double, seconds);
    GCodeMotion::Motion motion;
    double last = 0;
    for (const QString &line : lines)
        last = GCodeMotion::lineSeconds(line, motion);
    QVERIFY2(std::abs(last - seconds) < 1e-6, qPrintable(QString::number(last)));
}

// Item 3's streamer side: quitting switches the laser off wherever it may be on.
void TestLifecycle::quitSwitchesTheLaserOff()
{
    {
        // No port is open: nothing to send to.
        LifeRig rig;
        rig.fe.slotQuit();
        QCOMPARE(rig.wire, QByteArray());
    }
    {
        LifeRig rig;
        QVERIFY(rig.job("M4 P80\n" + kThreeMoves));
        rig.ack(2);
        rig.wire.clear();
        rig.fe.slotQuit();
        QCOMPARE(rig.fe.state(), S::Idle);
        // The park waits for the laser off's acknowledgement, which a quit does not.
        QCOMPARE(rig.wire, kOff);
    }
}

void TestLifecycle::portLostEndsTheJob()
{
    LifeRig rig;
    QVERIFY(rig.job(jobOf(10)));
    rig.ack(4);
    rig.wire.clear();
    emit rig.window.Sig_Disconnect();
    QCOMPARE(rig.fe.state(), S::Idle);
    QCOMPARE(rig.wire, QByteArray());
    QCOMPARE(rig.stops.count(), 1);
    QCOMPARE(rig.stops.at(0).at(0).toInt(), int(JobLifecycle::Stop::PortLost));
    QCOMPARE(rig.stops.at(0).at(3).toULongLong(), quint64(4));
    // A preparation goes too.
    rig.fe.slotPrepare();
    emit rig.window.Sig_Disconnect();
    QCOMPARE(rig.fe.state(), S::Idle);
}

// A G0/G1 move identical to the line before it (blanks aside) is not sent; every
// other line is, and the job file stays as written; the progress follows the file's count.
void TestLifecycle::repeatedMovesStayOffTheWire()
{
    LifeRig rig;
    QSignalSpy percent(&rig.fe, SIGNAL(Sig_FinishPersent(uint)));
    const QByteArray job = "M4 P40\nG1 X1 Y1\nG1  X1 Y1 \nG1 X1 Y1\nM4 P40\nM4 P40\nG1 X1 Y1\nG4 P1\nG4 P1\n"
                           "G0 X2\nG0 X2\nG1 X2\nG91\nG1 X1\nG1 X1\nG90\nG1 X5\nG1 X5\nG1 X6\n";
    QVERIFY(rig.job(job));
    rig.ack(30);
    QCOMPARE(rig.wire, kStart +
                           "M4 P40\n\nG1 X1 Y1\n\nM4 P40\n\nM4 P40\n\nG1 X1 Y1\n\nG4 P1\n\nG4 P1\n\n"
                           "G0 X2\n\nG1 X2\n\nG91\n\nG1 X1\n\nG1 X1\n\nG90\n\nG1 X5\n\nG1 X6\n\nM4 P0\n" +
                           "G1 F2000 X0 Y0 \n" + kCancel + "end\n");
    QCOMPARE(TestSupport::readFile(rig.dirs.appFile("show.gcode")), job + ";end\n");
    // The progress counts every line of the file, the ones left out too: its last report is
    // the file reader's after the file's last line.
    GSendModel reader;
    reader.SetTargetFile(rig.dirs.appFile("show.gcode"));
    quint64 last = 0;
    while (reader.readOneLine() != "end")
        last = reader.getPersent();
    QVERIFY(percent.size() >= 2);
    QCOMPARE(quint64(percent.last().at(0).toUInt()), last);
    QCOMPARE(last, quint64(100));
}

// Item 2's streamer side: the link is not detached under a job.
void TestLifecycle::detachRefusedWhileBusy()
{
    LifeRig rig;
    QVERIFY(rig.job(kThreeMoves));
    rig.fe.slotUIWrite("disconnect");
    QVERIFY(rig.fe.engaged());
    QCOMPARE(rig.refused.last().at(0).toString(), QString("disconnect"));
    rig.fe.slotCancle();
    rig.fe.slotUIWrite("disconnect");
    QVERIFY(!rig.fe.engaged());
}

PELLION_TEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
