#include "testsupport.h"

#include "Communicate/serial/frontend.h"
#include "UICompment/jobstate.h"

// The main window's view of the streamer's job state and its interlock, without any window.
class TestJobState : public QObject
{
    Q_OBJECT
private slots:
    void startPreconditions_data();
    void startPreconditions();
    void transitions();
    void interlock();
    void laserOffLines_data();
    void laserOffLines();
    void stopNotices();
    void heldUploads();
};

using Start = JobState::Start;
Q_DECLARE_METATYPE(JobState::Start)

void TestJobState::startPreconditions_data()
{
    using F = FrontEnd::State;
    QTest::addColumn<int>("streamer");
    QTest::addColumn<bool>("fileLoaded");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("view");
    QTest::addColumn<Start>("result");
    QTest::newRow("idle, nothing loaded") << int(F::Idle) << false << true << 0 << Start::Refused;
    QTest::newRow("idle, not connected") << int(F::Idle) << true << false << 0 << Start::Refused;
    QTest::newRow("idle, ready") << int(F::Idle) << true << true << 0 << Start::Begin;
    QTest::newRow("pieces prepared") << int(F::Preparing) << true << true << 1 << Start::Ignored;
    QTest::newRow("job file joined") << int(F::Combining) << true << true << 1 << Start::Ignored;
    QTest::newRow("first line held") << int(F::Starting) << true << true << 1 << Start::Ignored;
    QTest::newRow("streaming") << int(F::Streaming) << true << true << 1 << Start::Ignored;
    QTest::newRow("paused while prepared") << int(F::PreparingPaused) << true << true << 2 << Start::Resume;
    QTest::newRow("paused while joined") << int(F::CombiningPaused) << true << true << 2 << Start::Resume;
    QTest::newRow("paused") << int(F::Paused) << true << true << 2 << Start::Resume;
    // A paused job resumes whatever the canvas holds (a G-code window's job, item 6).
    QTest::newRow("paused, empty canvas") << int(F::Paused) << false << true << 2 << Start::Resume;
    // A preview is no job: Start begins one, which the busy check then refuses.
    QTest::newRow("preview") << int(F::Previewing) << true << true << 0 << Start::Begin;
    QTest::newRow("preview paused") << int(F::PreviewPaused) << true << true << 0 << Start::Begin;
}

void TestJobState::startPreconditions()
{
    QFETCH(int, streamer);
    QFETCH(bool, fileLoaded);
    QFETCH(bool, connected);
    QFETCH(int, view);
    QFETCH(Start, result);
    JobState job;
    job.setStreamer(streamer);
    QCOMPARE(job.value(), view);
    QCOMPARE(job.start(fileLoaded, connected), result);
    // Every state but idle is busy; only the preparing ones await a piece list.
    QCOMPARE(job.busy(false), streamer != int(FrontEnd::State::Idle));
    QCOMPARE(job.preparing(), streamer == int(FrontEnd::State::Preparing) ||
                                  streamer == int(FrontEnd::State::PreparingPaused));
}

void TestJobState::transitions()
{
    // The view follows the streamer's reports and nothing else.
    JobState job;
    QCOMPARE(job.value(), 0);
    job.setStreamer(int(FrontEnd::State::Preparing));
    QCOMPARE(job.value(), 1);
    job.setStreamer(int(FrontEnd::State::PreparingPaused));
    QCOMPARE(job.value(), 2);
    job.setStreamer(int(FrontEnd::State::Idle));
    QCOMPARE(job.value(), 0);
    QVERIFY(job.idle());
}

void TestJobState::interlock()
{
    JobState job;
    QVERIFY(!job.busy(false));
    QVERIFY(job.busy(true));
    QVERIFY(job.lineAllowed("G91", false));
    QVERIFY(!job.lineAllowed("G91", true));
    job.setStreamer(int(FrontEnd::State::Streaming));
    QVERIFY(job.busy(false));
    QVERIFY(!job.lineAllowed("G1 X10 F3000", false));
    QVERIFY(!job.lineAllowed("G92 X0 Y0", false));
    QVERIFY(!job.lineAllowed("M4 P25", false));
    // Switching the laser off is never refused.
    QVERIFY(job.lineAllowed("M4 P0", false));
    job.setStreamer(int(FrontEnd::State::Paused));
    QVERIFY(job.busy(false));
    QVERIFY(!job.lineAllowed("G28 X Y", false));
    job.setStreamer(int(FrontEnd::State::PreviewPaused));
    QVERIFY(!job.lineAllowed("G28 X Y", false));
    job.setStreamer(int(FrontEnd::State::Idle));
    QVERIFY(job.lineAllowed("G28 X Y", false));
}

void TestJobState::laserOffLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("off");
    QTest::newRow("M4 P0") << "M4 P0" << true;
    QTest::newRow("M4 P0 blanks") << " M4 P0 " << true;
    QTest::newRow("M4 P0.0") << "M4 P0.0" << true;
    QTest::newRow("M5") << "M5" << true;
    QTest::newRow("M4 P25") << "M4 P25" << false;
    QTest::newRow("M4 P05") << "M4 P05" << false;
    QTest::newRow("M4 P0.5") << "M4 P0.5" << false;
    QTest::newRow("M4 P") << "M4 P" << false;
    QTest::newRow("G1") << "G1 X0" << false;
}

void TestJobState::laserOffLines()
{
    QFETCH(QString, line);
    QFETCH(bool, off);
    QCOMPARE(FrontEnd::isLaserOff(line), off);
}

void TestJobState::stopNotices()
{
    using Stop = FrontEnd::Stop;
    QCOMPARE(JobState::stopNotice(int(Stop::PortLost), QString(), 37, 1200),
             QString("串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！\n停止时已完成37%"
                     "（已处理1200行）。"));
    QVERIFY(JobState::stopNotice(int(Stop::Rejected), "G1 X1", 5, 10).contains("“G1 X1”"));
    QVERIFY(JobState::stopNotice(int(Stop::Silent), QString(), 5, 10).startsWith("雕刻机已停止应答"));
    QVERIFY(JobState::stopNotice(int(Stop::Restarted), QString(), 5, 10).startsWith("雕刻机重新启动"));
    // A lost or refusing port may leave the beam on: the user is told to switch the machine off.
    QVERIFY(JobState::stopNotice(int(Stop::WriteFailed), QString(), 5, 10).contains("请立即关闭雕刻机电源"));
    QVERIFY(JobState::stopNotice(int(Stop::RelativeRefused), "G1 X1", 5, 10).contains("“G1 X1”"));
    QVERIFY(JobState::holdsJob(int(Stop::RelativeRefused)));
    QVERIFY(!JobState::holdsJob(int(Stop::Rejected)));
    // A preview has no progress to tell.
    QCOMPARE(JobState::stopNotice(int(Stop::PortLost), QString(), 0, 0),
             QString("串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！"));
}

void TestJobState::heldUploads()
{
    JobState job;
    job.holdUpload("/a/upload.jpg");
    job.holdUpload("/a/upload.png");
    QCOMPARE(job.takeUploads(), QStringList({"/a/upload.jpg", "/a/upload.png"}));
    QVERIFY(job.takeUploads().isEmpty());
}

PELLION_TEST_MAIN(TestJobState)
#include "tst_jobstate.moc"
