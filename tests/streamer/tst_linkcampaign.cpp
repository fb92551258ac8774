// The link under faults, judged by what the machine ran: a firmware stand-in answers every line
// in order, with noise before an acknowledgement, real refusals (the line is not run), late,
// merged and split replies and carriage-return line ends, chosen by a seed. What it ran is
// replayed and compared with what the job file burns: nothing lost, nothing burnt the file does
// not hold (but what lines already on the wire burnt when a refusal held the job), at most three
// lines unanswered at any time, the laser off at the end, no hang. A held job is resumed, as a
// user would.
#include "streamrig.h"

#include "UICompment/jobstate.h"
#include "machinereplay.h"

#include <QRandomGenerator>

#include <deque>

namespace {
using S = JobLifecycle::State;

// A firmware that answers the lines of the wire in order, with the faults a seed chooses.
struct Firmware {
    QRandomGenerator random;
    // In percent of the lines.
    int junk = 0;
    int refuse = 0;
    int late = 0;
    int merge = 0;
    int split = 0;
    bool carriageReturns = false;
    std::deque<QByteArray> waiting;
    QList<QByteArray> ran;
    int mostWaiting = 0;

    explicit Firmware(quint32 seed) : random(seed) {}

    void received(const QString &line)
    {
        if (line.trimmed().isEmpty())
            return;
        waiting.push_back(line.toLatin1());
        mostWaiting = std::max(mostWaiting, int(waiting.size()));
    }
    bool chance(int percent) { return int(random.bounded(100)) < percent; }
    QByteArray end() const { return carriageReturns ? "\r" : "\n"; }

    // The reply to the oldest line waiting; the line is run unless it is refused.
    QByteArray answerOne()
    {
        const QByteArray line = waiting.front();
        waiting.pop_front();
        QByteArray reply;
        if (chance(junk))
            reply += "?? checksum error" + end();
        if (chance(refuse))
            return reply + "error: 20" + end();
        ran << line;
        return reply + "oMG" + end();
    }
};

struct Campaign {
    int holds = 0;
    int stops = 0;
    bool ended = false;
    MachineReplay::Judgement judgement;
    int mostWaiting = 0;
    double finalPower = 0;
};

Campaign run(quint32 seed, const QByteArray &job, int junk, int refuse, int late, int merge, int split,
             bool cr)
{
    TestSupport::TestDirs dirs;
    TestSupport::MessageBoxSpy boxes;
    CPSerialPort window;
    FrontEnd fe(nullptr, &window);
    SteppedClock time(fe);
    Firmware fw(seed);
    fw.junk = junk;
    fw.refuse = refuse;
    fw.late = late;
    fw.merge = merge;
    fw.split = split;
    fw.carriageReturns = cr;
    QObject::disconnect(&fe, SIGNAL(Sig_ToArduino(QString)), &window, SLOT(WritePort(QString)));
    QObject::connect(&fe, &FrontEnd::Sig_ToArduino, &fe, [&fw](const QString &line) { fw.received(line); });
    Campaign result;
    bool ended = false;
    QObject::connect(&fe, &FrontEnd::Sig_ProcessBar, &fe, [&](bool running, quint64 percent) {
        if (!running && percent == 0) {
            ended = true;
            fe.slotCancle();
        }
    });
    QObject::connect(&fe, &FrontEnd::Sig_JobStopped, &fe, [&](int why, QString, quint64, quint64, int) {
        if (JobState::holdsJob(why))
            ++result.holds;
        else
            ++result.stops;
    });
    fe.slotSerialConnect(QString());
    TestSupport::writeFile(dirs.workFile("job.gcode"), job);
    Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
    fe.slotCombineFile({dirs.workFile("job.gcode")});
    waitForStart(fe);
    for (int step = 0; step < 200000; ++step) {
        if (ended && fe.state() == S::Idle && fw.waiting.empty())
            break;
        if (result.stops > 0 && fw.waiting.empty())
            break;
        if (fe.state() == S::Paused && fw.waiting.empty()) {
            // A user resumes a held job.
            fe.slotRecov();
            continue;
        }
        if (fw.waiting.empty()) {
            time.step(50);
            continue;
        }
        if (fw.chance(fw.late))
            time.step(qint64(fw.random.bounded(400)));
        QByteArray reply = fw.answerOne();
        if (!fw.waiting.empty() && fw.chance(fw.merge))
            reply += fw.answerOne();
        if (fw.chance(fw.split) && reply.size() > 2) {
            emit window.Sig_GetMessage(QString::fromLatin1(reply.left(2)));
            reply = reply.mid(2);
        }
        emit window.Sig_GetMessage(QString::fromLatin1(reply));
    }
    // Anything still waiting is answered.
    while (!fw.waiting.empty())
        emit window.Sig_GetMessage(QString::fromLatin1(fw.answerOne()));
    result.ended = ended && fe.state() == S::Idle;
    const MachineReplay::Burn ran = MachineReplay::replay(fw.ran);
    result.judgement = MachineReplay::compare(MachineReplay::replay(job.split('\n')), ran);
    result.mostWaiting = fw.mostWaiting;
    result.finalPower = ran.finalPower;
    return result;
}
} // namespace

class TestLinkCampaign : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.warning=false"));
    }
    void seeded_data();
    void seeded();
};

void TestLinkCampaign::seeded_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("junk");
    QTest::addColumn<int>("refuse");
    QTest::addColumn<int>("late");
    QTest::addColumn<int>("merge");
    QTest::addColumn<int>("split");
    QTest::addColumn<bool>("cr");
    const int seeds = qEnvironmentVariableIntValue("PELLION_CAMPAIGN_SEEDS") > 0
                          ? qEnvironmentVariableIntValue("PELLION_CAMPAIGN_SEEDS")
                          : 12;
    for (int i = 0; i < seeds; ++i) {
        const quint32 seed = 1000 + quint32(i);
        QTest::addRow("clean link, seed %u", seed) << seed << bool(i % 2) << 0 << 0 << 0 << 0 << 0 << false;
        QTest::addRow("junk and late, seed %u", seed)
            << seed << bool(i % 2) << 8 << 0 << 10 << 10 << 10 << bool(i % 3 == 0);
        QTest::addRow("refusals, seed %u", seed) << seed << bool(i % 2) << 0 << 3 << 0 << 0 << 0 << false;
        QTest::addRow("everything, seed %u", seed)
            << seed << bool(i % 2) << 6 << 3 << 8 << 10 << 10 << bool(i % 3 == 1);
    }
}

void TestLinkCampaign::seeded()
{
    QFETCH(quint32, seed);
    QFETCH(bool, relative);
    QFETCH(int, junk);
    QFETCH(int, refuse);
    QFETCH(int, late);
    QFETCH(int, merge);
    QFETCH(int, split);
    QFETCH(bool, cr);
    const Campaign c = run(seed, squaresJob(40, relative), junk, refuse, late, merge, split, cr);
    QVERIFY2(c.ended,
             qPrintable(QString("the job did not end: %1 holds, %2 stops").arg(c.holds).arg(c.stops)));
    QCOMPARE(c.stops, 0);
    QVERIFY2(c.judgement.lost == 0, qPrintable("lost " + c.judgement.firstLost));
    // Each hold may follow what the lines on the wire burnt from the refused line's place.
    QVERIFY2(c.judgement.strays <= 2 * c.holds, qPrintable(QString("%1 strays for %2 holds, first %3")
                                                               .arg(c.judgement.strays)
                                                               .arg(c.holds)
                                                               .arg(c.judgement.firstStray)));
    if (refuse == 0 && late == 0)
        QCOMPARE(c.holds, 0);
    QVERIFY2(c.mostWaiting <= LinePacer::kMaxInFlight, qPrintable(QString::number(c.mostWaiting)));
    QCOMPARE(c.finalPower, 0.0);
}

PELLION_TEST_MAIN(TestLinkCampaign)
#include "tst_linkcampaign.moc"
