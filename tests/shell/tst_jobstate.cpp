#include "testsupport.h"

#include "UICompment/jobstate.h"

// The job state of the main window and its interlock, without any window.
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
    void laserMayBeOn();
    void heldUploads();
};

using Start = JobState::Start;
Q_DECLARE_METATYPE(JobState::Start)

void TestJobState::startPreconditions_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fileLoaded");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<Start>("result");
    QTest::newRow("idle, nothing loaded") << 0 << false << true << Start::Refused;
    QTest::newRow("idle, not connected") << 0 << true << false << Start::Refused;
    QTest::newRow("idle, ready") << 0 << true << true << Start::Begin;
    QTest::newRow("printing") << 1 << true << true << Start::Ignored;
    QTest::newRow("paused") << 2 << true << true << Start::Resume;
    // The preconditions come first: a paused job cannot resume without the machine.
    QTest::newRow("paused, connection lost") << 2 << true << false << Start::Refused;
}

void TestJobState::startPreconditions()
{
    QFETCH(int, state);
    QFETCH(bool, fileLoaded);
    QFETCH(bool, connected);
    QFETCH(Start, result);
    JobState job;
    if (state >= 1)
        job.begin();
    if (state == 2)
        QVERIFY(job.pause());
    QCOMPARE(job.value(), state);
    QCOMPARE(job.start(fileLoaded, connected), result);
}

void TestJobState::transitions()
{
    JobState job;
    QVERIFY(!job.pause());
    QCOMPARE(job.value(), 0);
    job.begin();
    QCOMPARE(job.value(), 1);
    QVERIFY(job.pause());
    QCOMPARE(job.value(), 2);
    QVERIFY(!job.pause());
    QCOMPARE(job.value(), 2);
    job.begin();
    QCOMPARE(job.value(), 1);
    job.reset();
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
    job.begin();
    QVERIFY(job.busy(false));
    QVERIFY(!job.lineAllowed("G1 X10 F3000", false));
    QVERIFY(!job.lineAllowed("G92 X0 Y0", false));
    QVERIFY(!job.lineAllowed("M4 P25", false));
    // Switching the laser off is never refused.
    QVERIFY(job.lineAllowed("M4 P0", false));
    job.pause();
    QVERIFY(job.busy(false));
    QVERIFY(!job.lineAllowed("G28 X Y", false));
    job.reset();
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
    QCOMPARE(JobState::isLaserOff(line), off);
}

void TestJobState::laserMayBeOn()
{
    JobState job;
    QVERIFY(!job.laserMayBeOn());
    job.noteLine("G91");
    QVERIFY(!job.laserMayBeOn());
    job.noteLine("M4 P25");
    QVERIFY(job.laserMayBeOn());
    job.noteLine("M4 P0");
    QVERIFY(!job.laserMayBeOn());
    job.notePreview();
    QVERIFY(job.laserMayBeOn());
    job.reset();
    QVERIFY(!job.laserMayBeOn());
    job.begin();
    QVERIFY(job.laserMayBeOn());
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
