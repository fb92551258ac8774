// The pacing rules of the streamer, in-process: replies go in as the serial-port window hands
// them on, and the lines that would reach the port are taken from Sig_ToArduino.
#include "streamrig.h"

namespace {
const QByteArray kCancel = "M4 P0\nG1 F2000 X0 Y0 \n";

// What the preview of (0, 0, 100, 100) sends, each line with its second line end.
QByteArray preview10()
{
    const QByteArray circuit =
        "G0 X0 Y0 F3000\n\nM4 P30 \n\nG1 X10 Y0 F3000 \n\nG1 X10 Y10 \n\nG1 X0 Y10 \n\n"
        "G1 X0 Y0 \n\n";
    return "G90 \n\nM4 P0 \n\n" + circuit + circuit + "M4 P0 \n\nG1 F2000 X0 Y0 \n\n";
}

QStringList repeated(const QString &action, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << action;
    return list;
}

// A machine that refuses a line so many times, each time told by a quiet.
QStringList refusals(int count)
{
    QStringList actions;
    for (int i = 0; i < count; ++i)
        actions << "<error\n"
                << "wait";
    return actions;
}

// The streamer on a serial-port window without a port; like the main window, it cancels when
// the streamer reports the end of a job.
struct PacingRig {
    TestSupport::TestDirs dirs;
    TestSupport::MessageBoxSpy boxes;
    CPSerialPort window;
    FrontEnd fe{nullptr, &window};
    QSignalSpy refused{&fe, SIGNAL(Sig_Refused(QString, int, int, QString, quint64))};
    QByteArray wire;
    // The pacing's clock, stepped by "wait".
    qint64 now = 0;

    PacingRig()
    {
        fe.setClock([this]() { return now; });
        QObject::disconnect(&fe, SIGNAL(Sig_ToArduino(QString)), &window, SLOT(WritePort(QString)));
        QObject::connect(&fe, &FrontEnd::Sig_ToArduino, &fe,
                         [this](const QString &line) { wire += line.toLatin1() + '\n'; });
        QObject::connect(&fe, &FrontEnd::Sig_ProcessBar, &fe, [this](bool running, quint64 percent) {
            if (!running && percent == 0)
                fe.slotCancle();
        });
        // Engaged, as after connecting a port from the connection page.
        fe.slotSerialConnect(QString());
    }

    bool run(const QByteArray &job, const QStringList &actions)
    {
        for (const QString &action : actions) {
            if (action.startsWith('<')) {
                emit window.Sig_GetMessage(action.mid(1));
            } else if (action == "job") {
                if (!combine("piece.gcode", job, "Carve"))
                    return false;
            } else if (action == "stop") {
                fe.slotStop();
            } else if (action == "recov") {
                fe.slotRecov();
            } else if (action == "cancel") {
                fe.slotCancle();
            } else if (action == "wait") {
                // Time passes until the streamer sends what a quiet lets go (no longer than any
                // quiet of these jobs' lines).
                const int before = wire.size();
                for (int i = 0; i < 200 && wire.size() == before; ++i) {
                    now += 100;
                    fe.tick();
                }
            } else if (action == "preview") {
                fe.slotDrawBounding(QRectF(0, 0, 100, 100));
            } else if (action.startsWith("cmd ")) {
                fe.slotUIWrite(action.mid(4));
            }
        }
        return true;
    }

    // Joins the piece as a job of the kind; false when the join does not end.
    bool combine(const QString &piece, const QByteArray &job, const QString &kind)
    {
        TestSupport::writeFile(dirs.workFile(piece), job);
        Settings::setValue("Config.ini", "laser", "kPrint", kind);
        fe.slotCombineFile({piece});
        return waitForStart(fe);
    }

    // What is amiss after a refused start: empty when nothing went out, the streamer is idle and
    // the start was refused once for the reason, with no notice of the streamer's own (the
    // window that asked tells of it).
    QString refusalProblem(JobLifecycle::Refusal why) const
    {
        if (!wire.isEmpty())
            return "sent: " + QString::fromLatin1(wire);
        if (fe.state() != JobLifecycle::State::Idle)
            return "not idle";
        if (refused.count() != 1 || refused.at(0).at(0) != "start" || refused.at(0).at(1).toInt() != int(why))
            return "refusals: " + refusals().join(' ');
        if (boxes.count() != 0)
            return QString("%1 notices").arg(boxes.count());
        return QString();
    }

    QStringList refusals() const
    {
        QStringList words;
        for (const QList<QVariant> &args : refused)
            words << args.at(0).toString();
        return words;
    }
};
} // namespace

class TestPacing : public QObject
{
    Q_OBJECT
private slots:
    void pacing_data();
    void pacing();
    void rejectedLineStopsTheJob_data();
    void rejectedLineStopsTheJob();
    void overlongLineRefusesTheJob_data();
    void overlongLineRefusesTheJob();
    void jobThatBurnsNothingIsRefused_data();
    void jobThatBurnsNothingIsRefused();
    void watchdog_data();
    void watchdog();
    void stateOfAJob();
    void cancelWhileTheJobFileIsJoined();
};

void TestPacing::pacing_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QStringList>("refused");

    // The start's lines go one by one, then two job lines are kept in flight; at the end the
    // laser goes off, and the park follows its acknowledgement (then the main window's cancel
    // and "end").
    QTest::newRow("blank lines are skipped like comments")
        << QByteArray("M4 P240\nG1 X1\n   \n\t\n  ; note\nG1 X2\n")
        << QStringList{"job"} + repeated("<oMG\n", 10)
        << kStart + "M4 P240\n\nG1 X1\n\nG1 X2\n\nM4 P0\n" + kEndOfJob << QStringList{};
    // As many acknowledgements as lines in flight: the noise refused nothing.
    QTest::newRow("a burst of nine garbage lines in one read passes")
        << kThreeMoves
        << QStringList{"job", "<oMG\n", "<oMG\n", "<" + QString("?? noise\n").repeated(9)} +
               repeated("<oMG\n", 10)
        << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n" + kEndOfJob << QStringList{};
    QTest::newRow("noise before an acknowledgement passes")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\n", "<?? noise\noMG\n"} + repeated("<oMG\n", 10)
        << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n" + kEndOfJob << QStringList{};
    // One acknowledgement fewer: the older line was refused after the next had gone. The job
    // holds, laser off; Resume travels back to where the refused line starts, restores the power
    // and sends it and the line after it again.
    QTest::newRow("a refusal behind a later line holds the job, Resume goes back")
        << QByteArray("M4 P60\nG1 X10 Y0\nG1 X10 Y10\nG1 X0 Y10\n")
        << QStringList{"job",    "<oMG\n", "<oMG\n", "<oMG\n", "<error: 20\n",
                       "<oMG\n", "wait",   "<oMG\n", "wait",   "recov"} +
               repeated("<oMG\n", 12)
        << kStart +
               "M4 P60\n\nG1 X10 Y0\n\nG1 X10 Y10\n\nM4 P0\nG90\nG0 X0 Y0\nM4 P60\nG1 X10 Y0\n\n"
               "G1 X10 Y10\n\nG1 X0 Y10\n\nM4 P0\n" +
               kEndOfJob
        << QStringList{};
    // A streamer's own line goes alone: refused, it goes again once the quiet has told.
    QTest::newRow("a refused start line goes again")
        << kThreeMoves << QStringList{"job", "<error\n", "wait", "<oMG\n", "<oMG\n", "<oMG\n"}
        << QByteArray("G90\nG90\nG0 X0 Y0\nG1 X1\n\nG1 X2\n\nG1 X3\n\n") << QStringList{};
    QTest::newRow("a refused laser off goes again during a pause")
        << QByteArray("M4 P60\nG1 X1\nG1 X2\n")
        << QStringList{"job",    "<oMG\n", "<oMG\n",   "<oMG\n", "stop",
                       "<oMG\n", "<oMG\n", "<error\n", "wait",   "wait"}
        << kStart + "M4 P60\n\nG1 X1\n\nG1 X2\n\nM4 P0\nM4 P0\n"
        << QStringList{};
    QTest::newRow("a refused laser off goes again when idle, nothing else")
        << QByteArray() << QStringList{"cmd M4 P0",   "<error\n", "wait", "wait", "<oMG\n",
                                       "cmd G28 X Y", "<error\n", "wait", "wait"}
        << QByteArray("M4 P0\nM4 P0\nG28 X Y\n") << QStringList{};
    // In relative steps a refused move is never sent again without Resume, which goes back to
    // where it starts first.
    QTest::newRow("a refusal in relative mode holds the job")
        << QByteArray("G91\nG1 X1 Y0 F600\n")
        << QStringList{"job",    "<oMG\n", "<oMG\n", "<oMG\n", "<error\n",
                       "<oMG\n", "wait",   "<oMG\n", "wait",   "recov"} +
               repeated("<oMG\n", 12)
        << kStart +
               "G91\n\nG1 X1 Y0 F600\n\nM4 P0\nM4 P0\nG90\nG0 X0 Y0\nG91\nG1 X1 Y0 F600\n\nM4 P0\nG90\n" +
               kEndOfJob
        << QStringList{};
    // Replies ended by LF CR, by a lone CR, CR-led: every acknowledgement counts once.
    QTest::newRow("LF CR line ends") << kThreeMoves << QStringList{"job"} + repeated("<oMG\n\r", 10)
                                     << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n" + kEndOfJob
                                     << QStringList{};
    QTest::newRow("lone CR line ends")
        << kThreeMoves << QStringList{"job"} + repeated("<oMG\r", 10)
        << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\nM4 P0\n" + kEndOfJob << QStringList{};
    QTest::newRow("blank lines answer nothing")
        << kThreeMoves << QStringList{"job", "<\n", "<\r\n", "<oMG\n", "<\n", "<oMG\n"}
        << kStart + "G1 X1\n\nG1 X2\n\n"
        << QStringList{};
    QTest::newRow("preview while a job runs is refused")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\n", "preview", "<oMG\n"}
        << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\n"
        << QStringList{"preview"};
    QTest::newRow("preview while a job is paused is refused")
        << QByteArray("M4 P40\n") + kThreeMoves
        << QStringList{"job",    "<oMG\n", "<oMG\n", "<oMG\n", "stop",  "preview",
                       "<oMG\n", "<oMG\n", "recov",  "<oMG\n", "<oMG\n"}
        << kStart + "M4 P40\n\nG1 X1\n\nG1 X2\n\nM4 P0\nM4 P40\nG1 X3\n\nM4 P0\n"
        << QStringList{"preview"};
    QTest::newRow("start while a preview runs is refused")
        << kThreeMoves << QStringList{"preview", "<oMG\n", "job"} + repeated("<oMG\n", 16)
        << "M4 P0\n" + preview10() << QStringList{"start"};
    QTest::newRow("start while a preview is paused is refused")
        << kThreeMoves
        << QStringList{"preview", "<oMG\n", "stop", "job", "<oMG\n", "<oMG\n", "recov", "<oMG\n"}
        << QByteArray("M4 P0\nG90 \n\nM4 P0\nM4 P0 \n\nG0 X0 Y0 F3000\n\n") << QStringList{"start"};
    QTest::newRow("a job after the preview has ended starts")
        << kThreeMoves
        << QStringList{"preview"} + repeated("<oMG\n", 17) + QStringList{"job", "<oMG\n", "<oMG\n"}
        << "M4 P0\n" + preview10() + kStart + "G1 X1\n\nG1 X2\n\n"
        << QStringList{};
    QTest::newRow("banner after noise bytes ends the job")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\n", "<\x01start\n", "<oMG\n", "recov"}
        << kStart + "G1 X1\n\nG1 X2\n\n" + kCancel << QStringList{};
    QTest::newRow("banner after noise above 0x7e ends the job")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\n", QString("<\u00ff\ufffdstart\n"), "<oMG\n"}
        << kStart + "G1 X1\n\nG1 X2\n\n" + kCancel << QStringList{};
    QTest::newRow("banner after noise in the second line of a read")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\n", "<oMG\n\x02start\n", "<oMG\n"}
        << kStart + "G1 X1\n\nG1 X2\n\n" + kCancel << QStringList{};
    // The laser goes off before the park, and a resume after the end sends nothing.
    QTest::newRow("the end switches the laser off and forgets the power line")
        << QByteArray("M4 P50\nG1 X1\n")
        << QStringList{"job"} + repeated("<oMG\n", 8) + QStringList{"recov", "<oMG\n"}
        << kStart + "M4 P50\n\nG1 X1\n\nM4 P0\n" + kEndOfJob << QStringList{};
    QTest::newRow("a job that ends with the laser off still gets the streamer's")
        << QByteArray("M4 P50\nG1 X1\nM4 P0 \n") << QStringList{"job"} + repeated("<oMG\n", 10)
        << kStart + "M4 P50\n\nG1 X1\n\nM4 P0 \n\nM4 P0\n" + kEndOfJob << QStringList{};
    QTest::newRow("a job that leaves relative steps parks in absolute mode")
        << QByteArray("M4 P50\nG91\nG1 X1\n") << QStringList{"job"} + repeated("<oMG\n", 10)
        << kStart + "M4 P50\n\nG91\n\nG1 X1\n\nM4 P0\nG90\n" + kEndOfJob << QStringList{};
    QTest::newRow("complete lines are judged before an unfinished one")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\noM"} << kStart + "G1 X1\n\nG1 X2\n\n"
        << QStringList{};
    QTest::newRow("the unfinished line counts once it ends")
        << kThreeMoves << QStringList{"job", "<oMG\n", "<oMG\noM", "<G\n"}
        << kStart + "G1 X1\n\nG1 X2\n\nG1 X3\n\n"
        << QStringList{};
    QTest::newRow("resume before any job sends nothing")
        << kThreeMoves << QStringList{"recov", "<oMG\n"} << QByteArray() << QStringList{};
    QTest::newRow("resume after a cancelled preview sends nothing more")
        << kThreeMoves << QStringList{"preview", "<oMG\n", "<oMG\n", "cancel", "recov", "<oMG\n", "<oMG\n"}
        << QByteArray("M4 P0\nG90 \n\nM4 P0 \n\nM4 P0\n") + kCancel.mid(6) << QStringList{};
}

void TestPacing::pacing()
{
    QFETCH(QByteArray, job);
    QFETCH(QStringList, actions);
    QFETCH(QByteArray, wire);
    QFETCH(QStringList, refused);
    PacingRig rig;
    QVERIFY(rig.run(job, actions));
    QCOMPARE(rig.wire, wire);
    QCOMPARE(rig.refusals(), refused);
    for (const QList<QVariant> &args : rig.refused)
        QCOMPARE(args.at(1).toInt(), int(JobLifecycle::Refusal::Busy));
}

void TestPacing::rejectedLineStopsTheJob_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("line");

    // The tenth refusal of one line sends nothing again: laser off, then the park once it is
    // acknowledged; the end report (the main window cancels: its laser off is the one still
    // waiting, its park goes again), and no acknowledgement releases anything of the job
    // afterwards.
    const QByteArray kStopped = "M4 P0\nG1 F2000 X0 Y0 \nG1 F2000 X0 Y0 \n";
    QTest::newRow("a start line") << kThreeMoves
                                  << QStringList{"job"} + refusals(10) +
                                         QStringList{"<oMG\n", "<oMG\n", "wait", "recov", "<oMG\n"}
                                  << QByteArray("G90\n").repeated(10) + kStopped << "G90";
    // The line's first refusal came with the end's laser off behind it: it goes again after
    // the way back, alone.
    QTest::newRow("a job line") << QByteArray("G4 P6\n")
                                << QStringList{"job",  "<oMG\n", "<oMG\n", "<error\n", "<oMG\n",
                                               "wait", "wait",   "<oMG\n", "<oMG\n"} +
                                       refusals(9) +
                                       QStringList{"<oMG\n", "<oMG\n", "wait", "recov", "<oMG\n"}
                                << kStart + "G4 P6\n\nM4 P0\nG90\nG0 X0 Y0\n" +
                                       QByteArray("G4 P6\n\n").repeated(9) + kStopped
                                << "G4 P6";
    QTest::newRow("a preview line") << QByteArray() << QStringList{"preview", "<oMG\n"} + refusals(10)
                                    << "M4 P0\n" + QByteArray("G90 \n\n").repeated(10) + "M4 P0\n"
                                    << "G90";
}

void TestPacing::rejectedLineStopsTheJob()
{
    QFETCH(QByteArray, job);
    QFETCH(QStringList, actions);
    QFETCH(QByteArray, wire);
    QFETCH(QString, line);
    PacingRig rig;
    QSignalSpy progress(&rig.fe, SIGNAL(Sig_ProcessBar(bool, quint64)));
    QSignalSpy stops(&rig.fe, SIGNAL(Sig_JobStopped(int, QString, quint64, quint64, int)));
    QVERIFY(rig.run(job, actions));
    QCOMPARE(rig.wire, wire);
    QCOMPARE(progress.last(), (QList<QVariant>{false, quint64(0)}));
    QCOMPARE(rig.fe.state(), JobLifecycle::State::Idle);
    // The window that ran the job tells of it, in its language; the streamer reports why.
    QCOMPARE(rig.boxes.count(), 0);
    QCOMPARE(stops.count(), 1);
    QCOMPARE(stops.at(0).at(0).toInt(), int(JobLifecycle::Stop::Rejected));
    QCOMPARE(stops.at(0).at(1).toString(), line);
}

void TestPacing::overlongLineRefusesTheJob_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<bool>("refused");

    const QByteArray x4092(4092, '1');
    QTest::newRow("4096 bytes are taken") << "G1 X1\nG1 X" + x4092 + "\nG1 X2\n" << false;
    QTest::newRow("4097 bytes are not") << "G1 X1\nG1 X" + x4092 + "1\nG1 X2\n" << true;
    QTest::newRow("a long comment line is never sent") << "G1 X1\n;" + QByteArray(100000, 'c') + "\nG1 X2\n"
                                                       << false;
    QTest::newRow("a long trailing comment is cut off") << "G1 X1 ;" + QByteArray(100000, 'c') + "\nG1 X2\n"
                                                        << false;
    QTest::newRow("the cut is at the last semicolon") << "G1 X1 ;" + QByteArray(5000, 'c') + ";\nG1 X2\n"
                                                      << true;
    QTest::newRow("a long M109 line is never sent") << "M109 " + QByteArray(5000, '1') + "\nG1 X2\n" << false;
    QTest::newRow("a long blank line is never sent") << QByteArray(5000, ' ') + "\nG1 X2\n" << false;
    QTest::newRow("the last line counts too") << "G1 X1\nG1 X" + QByteArray(5000, '1') << true;
}

void TestPacing::overlongLineRefusesTheJob()
{
    QFETCH(QByteArray, job);
    QFETCH(bool, refused);
    PacingRig rig;
    QVERIFY(rig.combine("printpic_0.gcode", job, "Carve"));
    if (!refused) {
        QCOMPARE(rig.wire, QByteArray("G90\n"));
        QCOMPARE(rig.boxes.count(), 0);
        return;
    }
    // Nothing went out, the piece is kept and no job file is left.
    QCOMPARE(rig.refusalProblem(JobLifecycle::Refusal::OverlongLine), QString());
    // The refusal names the piece and the line's number in it.
    QCOMPARE(rig.refused.at(0).at(3).toString(), QString("printpic_0.gcode"));
    QVERIFY(rig.refused.at(0).at(4).toULongLong() > 0);
    QVERIFY(QFile::exists(rig.dirs.workFile("printpic_0.gcode")));
    QVERIFY(!QFile::exists(rig.dirs.appFile("show.gcode")));
    emit rig.window.Sig_GetMessage("oMG\n");
    QCOMPARE(rig.wire, QByteArray());

    // The same file streamed directly is refused as well.
    rig.fe.gcodeMode(rig.dirs.workFile("printpic_0.gcode"));
    QCOMPARE(rig.refused.count(), 2);
    QCOMPARE(rig.wire, QByteArray());
}

void TestPacing::jobThatBurnsNothingIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<bool>("refused");

    QTest::newRow("a cut of no pass") << "Cut"
                                      << "0" << kThreeMoves << true;
    QTest::newRow("a cut of no stored pass count") << "Cut"
                                                   << "" << kThreeMoves << true;
    QTest::newRow("a cut of one pass") << "Cut"
                                       << "1" << kThreeMoves << false;
    QTest::newRow("an empty piece") << "Carve"
                                    << "1" << QByteArray() << true;
    QTest::newRow("a piece of comments") << "Carve"
                                         << "1" << QByteArray(";a\n; b\n\n") << true;
}

// No pass, or no line in the pieces: the job would only park the head, so it is refused.
void TestPacing::jobThatBurnsNothingIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, times);
    QFETCH(QByteArray, piece);
    QFETCH(bool, refused);
    PacingRig rig;
    Settings::setValue("Config.ini", "laser", "material", "Wood");
    Settings::setValue("material.ini", "Wood", "times", times);
    QVERIFY(rig.combine("printsvg_0.gcode", piece, kind));
    if (!refused) {
        QCOMPARE(rig.wire, QByteArray("G90\n"));
        QCOMPARE(rig.boxes.count(), 0);
        return;
    }
    QCOMPARE(rig.refusalProblem(JobLifecycle::Refusal::NothingToBurn), QString());
    emit rig.window.Sig_GetMessage("oMG\n");
    QCOMPARE(rig.wire, QByteArray());
}

void TestPacing::watchdog_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<int>("silentMs");
    QTest::addColumn<bool>("stops");

    // A raster piece's dwells are milliseconds: the beam stands no longer than the cap.
    const QByteArray raster = "M4 P239\nG4 P6\nG1 X1 Y1 F600\nG4 P6\nG1 X2 Y1\nG4 P6\nG1 X3 Y1\n";
    QTest::newRow("an own job, 29 s") << "printpic_0.gcode" << raster << 29000 << false;
    QTest::newRow("an own job, 31 s") << "printpic_0.gcode" << raster << 31000 << true;
    // A chosen file may dwell as long as it says.
    const QByteArray dwell = "G4 S50\nG1 X1 Y1 F600\nG1 X2 Y1\nG1 X3 Y1\n";
    QTest::newRow("a chosen file's long dwell") << "piece.gcode" << dwell << 230000 << false;
    QTest::newRow("a chosen file's long dwell, past its time") << "piece.gcode" << dwell << 260000 << true;
    // The preview's first move comes from an unknown place (10 s at its feed).
    QTest::newRow("the preview, 39 s") << QString() << QByteArray() << 39000 << false;
    QTest::newRow("the preview, 41 s") << QString() << QByteArray() << 41000 << true;
}

void TestPacing::watchdog()
{
    QFETCH(QString, piece);
    QFETCH(QByteArray, job);
    QFETCH(int, silentMs);
    QFETCH(bool, stops);
    PacingRig rig;
    QSignalSpy stopped(&rig.fe, SIGNAL(Sig_JobStopped(int, QString, quint64, quint64, int)));
    if (piece.isEmpty())
        QVERIFY(rig.run(job, {"preview"}));
    else
        QVERIFY(rig.combine(piece, job, "Carve"));
    QVERIFY(rig.run(job, repeated("<oMG\n", 3)));
    QVERIFY(rig.fe.unanswered() > 0);
    rig.now += silentMs;
    rig.wire.clear();
    rig.fe.tick();
    QCOMPARE(stopped.count(), stops ? 1 : 0);
    QCOMPARE(rig.fe.state() == JobLifecycle::State::Idle, stops);
    if (stops) {
        QCOMPARE(stopped.at(0).at(0).toInt(), int(JobLifecycle::Stop::Silent));
        QVERIFY(rig.wire.endsWith("M4 P0\n"));
    }
}

void TestPacing::stateOfAJob()
{
    PacingRig rig;
    using S = JobLifecycle::State;
    QCOMPARE(rig.fe.state(), S::Idle);
    QVERIFY(rig.fe.stopped());
    QVERIFY(rig.fe.engaged());
    QVERIFY(rig.run(kThreeMoves, {"job"}));
    QCOMPARE(rig.fe.state(), S::Starting);
    QVERIFY(!rig.fe.stopped());
    QVERIFY(rig.run(kThreeMoves, {"<oMG\n", "<oMG\n"}));
    QCOMPARE(rig.fe.state(), S::Streaming);
    QVERIFY(rig.run(kThreeMoves, {"stop"}));
    QCOMPARE(rig.fe.state(), S::Paused);
    QVERIFY(rig.fe.stopped());
    QVERIFY(rig.run(kThreeMoves, {"recov"}));
    QCOMPARE(rig.fe.state(), S::Streaming);
    QVERIFY(rig.run(kThreeMoves, {"cancel", "preview"}));
    QCOMPARE(rig.fe.state(), S::Previewing);
    QVERIFY(rig.run(kThreeMoves, {"stop"}));
    QCOMPARE(rig.fe.state(), S::PreviewPaused);
    // Detaching the link is refused while anything is held, then allowed.
    QVERIFY(rig.run(kThreeMoves, {"cmd disconnect"}));
    QVERIFY(rig.fe.engaged());
    QVERIFY(rig.run(kThreeMoves, {"cancel", "cmd disconnect"}));
    QVERIFY(!rig.fe.engaged());
}

void TestPacing::cancelWhileTheJobFileIsJoined()
{
    PacingRig rig;
    // Long enough that the join is still running when cancel comes.
    TestSupport::writeFile(rig.dirs.workFile("big.gcode"),
                           QByteArray("G1 X1\n;" + QByteArray(1 << 20, 'c') + "\n").repeated(40));
    Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
    rig.fe.slotCombineFile({rig.dirs.workFile("big.gcode")});
    QCOMPARE(rig.fe.state(), JobLifecycle::State::Combining);
    // A second Start and a preview wait for nothing: both are refused.
    rig.fe.slotCombineFile({rig.dirs.workFile("big.gcode")});
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QCOMPARE(rig.refusals(), (QStringList{"start", "preview"}));
    rig.fe.slotCancle();
    QCOMPARE(rig.fe.state(), JobLifecycle::State::Idle);
    SimulatorClient::settle(300);
    emit rig.window.Sig_GetMessage("oMG\n");
    QCOMPARE(rig.wire, kCancel);
    QVERIFY(rig.run(kThreeMoves, {"<oMG\n", "job", "<oMG\n", "<oMG\n"}));
    QCOMPARE(rig.wire, kCancel + kStart + "G1 X1\n\nG1 X2\n\n");
}

PELLION_TEST_MAIN(TestPacing)
#include "tst_pacing.moc"
