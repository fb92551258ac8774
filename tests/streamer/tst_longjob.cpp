#include "streamrig.h"

#include "machinereplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>

namespace {
const int kLines = 100000;

QByteArray jobLine(int i)
{
    return "G1 X" + QByteArray::number(i) + " Y" + QByteArray::number(i % 97);
}

QByteArray longJob()
{
    QByteArray job;
    job.reserve(kLines * 16);
    for (int i = 1; i <= kLines; ++i)
        job += jobLine(i) + '\n';
    return job;
}

// What the simulator must have received for the whole job, line by line.
QList<QByteArray> expectedLines()
{
    QList<QByteArray> lines{"G90", "G0 X0 Y0"};
    for (int i = 1; i <= kLines; ++i)
        lines << jobLine(i);
    lines << "M4 P0"
          << "G1 F2000 X0 Y0 "
          << "M4 P0"
          << "G1 F2000 X0 Y0 "
          << "end";
    return lines;
}
} // namespace

class TestLongJob : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void arrivesComplete_data();
    void arrivesComplete();
    void vanishedSimulatorEndsDisconnected();
    void faultyLinkBurnsTheJob_data();
    void faultyLinkBurnsTheJob();
};

void TestLongJob::initTestCase()
{
    // The streamer's per-line output is off by its category ("pellion.stream.lines"); its
    // other debug lines (state changes, the port) stay out of this long run's log too.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestLongJob::arrivesComplete_data()
{
    QTest::addColumn<QStringList>("options");

    QTest::newRow("plain acknowledgements") << QStringList{};
    QTest::newRow("split and merged acknowledgements")
        << QStringList{"--split-every", "211", "--merge-every", "7"};
    // Garbage beside every acknowledgement is noise: each line once, in order.
    QTest::newRow("noise") << QStringList{"--noise-every", "997"};
    QTest::newRow("noise merged with acknowledgements")
        << QStringList{"--noise-every", "997", "--merge-every", "7"};
    QTest::newRow("noise bursts") << QStringList{"--noise-every", "997", "--garbage-burst", "9"};
}

void TestLongJob::arrivesComplete()
{
    QFETCH(QStringList, options);
    StreamRig rig;
    QVERIFY(rig.connect(options));
    QElapsedTimer timer;
    timer.start();
    const QByteArray job = longJob();
    QTimer::singleShot(0, &rig.fe, [&rig, &job]() { rig.startJob(job); });
    QVERIFY(rig.waitForJobEnd(60000));
    QVERIFY(rig.sim.waitFor([](const QByteArray &got) { return got.endsWith("\nend\n"); }, 5000));
    SimulatorClient::settle(50);
    qInfo() << kLines << "lines in" << timer.elapsed() << "ms";

    QCOMPARE(rig.sim.receivedLines(), expectedLines());
}

void TestLongJob::vanishedSimulatorEndsDisconnected()
{
    StreamRig rig;
    QVERIFY(rig.connect({"--vanish-after", "5000"}));
    rig.startJob(longJob());
    QVERIFY(SimulatorClient::runUntil([&rig]() { return rig.connection.count() == 2; }, 20000));
    QVERIFY(rig.sim.waitForExit(5000));
    QCOMPARE(rig.connection.last().at(0).toBool(), false);
    // Lines for the lost port are refused with one notice, not sent into the void.
    rig.boxes.clear();
    rig.fe.slotUIWrite("M119");
    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.boxes.boxes().at(0).text, QStringLiteral("Serial open failed."));
}

// The simulator answers a share of the lines with noise, refusals, late, merged or split
// replies, and logs the lines it ran; a user resumes every hold. Replayed, what it ran burns
// what the job burns. PELLION_LINK_SEEDS sets how many seeds run.
void TestLongJob::faultyLinkBurnsTheJob_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("relative");
    const int seeds = std::max(3, qEnvironmentVariableIntValue("PELLION_LINK_SEEDS"));
    for (int seed = 1; seed <= seeds; ++seed)
        QTest::addRow("seed %d", seed) << seed << bool(seed % 2);
}

void TestLongJob::faultyLinkBurnsTheJob()
{
    QFETCH(int, seed);
    QFETCH(bool, relative);
    StreamRig rig;
    const QString executed = rig.dirs.workFile("executed.log");
    QVERIFY(rig.connect({"--chaos", QString::number(seed), "--executed", executed}));
    QSignalSpy stops(&rig.fe, SIGNAL(Sig_JobStopped(int, QString, quint64, quint64, int)));
    QObject::connect(&rig.fe, &FrontEnd::Sig_JobStopped, &rig.fe, [&rig]() {
        QTimer::singleShot(50, &rig.fe, [&rig]() {
            if (rig.fe.state() == JobLifecycle::State::Paused)
                rig.fe.slotRecov();
        });
    });
    const QByteArray job = squaresJob(60, relative);
    rig.startJob(job);
    QVERIFY(rig.waitForJobEnd(120000));
    QVERIFY(rig.sim.waitFor([](const QByteArray &got) { return got.endsWith("\nend\n"); }, 5000));
    // The simulator has run the last word.
    QVERIFY(SimulatorClient::runUntil(
        [&executed] { return TestSupport::readFile(executed).endsWith("end\n"); }, 5000));
    const MachineReplay::Burn ran = MachineReplay::replay(TestSupport::readFile(executed).split('\n'));
    const MachineReplay::Judgement judgement =
        MachineReplay::compare(MachineReplay::replay(job.split('\n')), ran);
    QVERIFY2(judgement.lost == 0, qPrintable("lost " + judgement.firstLost));
    // A hold may follow what the line behind the refused one burnt from the wrong place.
    QVERIFY2(judgement.strays <= 2 * stops.count(), qPrintable(QString("%1 strays for %2 holds, first %3")
                                                                   .arg(judgement.strays)
                                                                   .arg(stops.count())
                                                                   .arg(judgement.firstStray)));
    QCOMPARE(ran.finalPower, 0.0);
}

PELLION_TEST_MAIN(TestLongJob)
#include "tst_longjob.moc"
