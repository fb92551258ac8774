#include "streamrig.h"

#include <QElapsedTimer>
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
    lines << "G1 F2000 X0 Y0 "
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
    QTest::addColumn<int>("garbageEvery");
    QTest::addColumn<int>("burst");

    QTest::newRow("plain acknowledgements") << QStringList{} << 0 << 0;
    QTest::newRow("split and merged acknowledgements")
        << QStringList{"--split-every", "211", "--merge-every", "7"} << 0 << 0;
    QTest::newRow("garbage replies") << QStringList{"--garbage-every", "997"} << 997 << 1;
    QTest::newRow("garbage merged with acknowledgements")
        << QStringList{"--garbage-every", "997", "--merge-every", "7"} << 997 << 1;
    // One short of the rejections that stop a job.
    QTest::newRow("garbage bursts") << QStringList{"--garbage-every", "997", "--garbage-burst", "9"} << 997
                                    << 9;
}

void TestLongJob::arrivesComplete()
{
    QFETCH(QStringList, options);
    QFETCH(int, garbageEvery);
    QFETCH(int, burst);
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

    // Each line in order; a line refused goes again, at most a line or two after it first went
    // (the next one was already in flight).
    const QList<QByteArray> received = rig.sim.receivedLines();
    QList<QByteArray> got;
    int repeats = 0;
    for (int i = 0; i < received.size(); ++i) {
        const QByteArray &line = received.at(i);
        const bool again = line.startsWith("G1 X") &&
                           ((i >= 1 && received.at(i - 1) == line) ||
                            (i >= 2 && received.at(i - 2) == line) || (i >= 3 && received.at(i - 3) == line));
        if (again)
            ++repeats;
        else
            got << line;
    }
    QCOMPARE(got.size(), expectedLines().size());
    QVERIFY(got == expectedLines());
    if (garbageEvery == 0) {
        QCOMPARE(repeats, 0);
    } else {
        // Every burst refuses its line, and at most the lines in flight with it; the rest of a
        // burst answers nothing.
        const int bursts = (got.size() + repeats) / garbageEvery;
        const int most = bursts * std::min(burst, LinePacer::kMaxInFlight);
        QVERIFY2(repeats <= most && repeats >= bursts - 2,
                 qPrintable(
                     QString("%1 repeats for %2 garbage bursts of %3").arg(repeats).arg(bursts).arg(burst)));
    }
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

PELLION_TEST_MAIN(TestLongJob)
#include "tst_longjob.moc"
