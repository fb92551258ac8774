/*
 * Tests JobState, a reading of a JobView that the streamer feeds through report(state, origin),
 * together with GCodeMotion's laser-line checks and JobState's notice texts. Each interlock test
 * builds a JobView, reports a JobLifecycle state into it, and checks what a JobState on that view
 * derives: value() (0, 1 or 2), the Start decision, busy(), preparing() and which manual lines
 * lineAllowed() lets through. The static helpers stopNotice, holdsJob and refusalNotice are
 * checked without any view, one case under an installed translator.
 */
#include "testsupport.h"

#include "Communicate/serial/frontend.h"
#include "Communicate/serial/gcodemotion.h"
#include "Communicate/serial/jobview.h"
#include "FileProcessor/gcoder/jobfile.h"
#include "UICompment/jobstate.h"

#include <QSignalSpy>
#include <QTranslator>

// The windows' view of the streamer's job, the main window's reading of it and its interlock,
// without any window.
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
    void refusalNotices_data();
    void refusalNotices();
    void refusalNoticesTranslated();
    void viewAnswers_data();
    void viewAnswers();
};

using Start = JobState::Start;
// Without this declaration QTest::addColumn<Start> and QFETCH could not hold the enum in a data
// row.
Q_DECLARE_METATYPE(JobState::Start)

void TestJobState::startPreconditions_data()
{
    using F = JobLifecycle::State;
    // States travel as int because JobView::report takes an int, as the streamer's signal does.
    QTest::addColumn<int>("streamer");
    QTest::addColumn<bool>("fileLoaded");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("view");
    QTest::addColumn<Start>("result");
    // The view column is the expected value(): idle and both preview states read 0, active states
    // 1, job pauses 2.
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
    // A paused preview still reads 0 and begins, unlike the other paused states, which resume.
    QTest::newRow("preview paused") << int(F::PreviewPaused) << true << true << 0 << Start::Begin;
}

void TestJobState::startPreconditions()
{
    QFETCH(int, streamer);
    QFETCH(bool, fileLoaded);
    QFETCH(bool, connected);
    QFETCH(int, view);
    QFETCH(Start, result);
    JobView jobView;
    JobState job(&jobView);
    // The origin is recorded by the view but does not change value() or start() here.
    jobView.report(streamer, int(JobLifecycle::Origin::MainWindow));
    QCOMPARE(job.value(), view);
    // start() refuses only when idle and the file or the connection is missing; in any active
    // state it ignores the press without looking at either flag.
    QCOMPARE(job.start(fileLoaded, connected), result);
    // Every state but idle is busy; only the preparing ones await a piece list.
    QCOMPARE(job.busy(false), streamer != int(JobLifecycle::State::Idle));
    QCOMPARE(job.preparing(), streamer == int(JobLifecycle::State::Preparing) ||
                                  streamer == int(JobLifecycle::State::PreparingPaused));
}

void TestJobState::transitions()
{
    // The view follows the streamer's reports and nothing else.
    JobView view;
    // The old-style signature must match Sig_Changed(int, int) exactly, or the spy is invalid and
    // counts nothing.
    QSignalSpy changes(&view, SIGNAL(Sig_Changed(int, int)));
    JobState job(&view);
    QCOMPARE(job.value(), 0);
    view.report(int(JobLifecycle::State::Preparing), 0);
    QCOMPARE(job.value(), 1);
    view.report(int(JobLifecycle::State::PreparingPaused), 0);
    QCOMPARE(job.value(), 2);
    view.report(int(JobLifecycle::State::Idle), 0);
    QCOMPARE(job.value(), 0);
    QVERIFY(job.idle());
    // A report that changes nothing is no change.
    view.report(int(JobLifecycle::State::Idle), 0);
    // Three changes: Preparing, PreparingPaused and back to Idle; the repeated Idle report emits
    // nothing.
    QCOMPARE(changes.count(), 3);
    // Without a view a reading stays idle.
    QVERIFY(JobState().idle());
}

void TestJobState::interlock()
{
    JobView view;
    JobState job(&view);
    QVERIFY(!job.busy(false));
    // The true argument forces both the busy answer and the refusal of a manual line while the
    // view is idle.
    QVERIFY(job.busy(true));
    QVERIFY(job.lineAllowed("G91", false));
    QVERIFY(!job.lineAllowed("G91", true));
    view.report(int(JobLifecycle::State::Streaming), 0);
    QVERIFY(job.busy(false));
    QVERIFY(!job.lineAllowed("G1 X10 F3000", false));
    QVERIFY(!job.lineAllowed("G92 X0 Y0", false));
    QVERIFY(!job.lineAllowed("M4 P25", false));
    // Switching the laser off is never refused.
    QVERIFY(job.lineAllowed("M4 P0", false));
    view.report(int(JobLifecycle::State::Paused), 0);
    QVERIFY(job.busy(false));
    QVERIFY(!job.lineAllowed("G28 X Y", false));
    // A paused preview reads 0 like idle, yet still blocks manual lines.
    view.report(int(JobLifecycle::State::PreviewPaused), 0);
    QVERIFY(!job.lineAllowed("G28 X Y", false));
    view.report(int(JobLifecycle::State::Idle), 0);
    // Only the return to Idle lets the homing line through again.
    QVERIFY(job.lineAllowed("G28 X Y", false));
}

void TestJobState::laserOffLines_data()
{
    // The same off column is checked against isLaserOff and leavesLaserOff, so the two agree on
    // every row.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("off");
    // power is true for any M3, M4 or M5 line, whether it switches the beam on or off.
    QTest::addColumn<bool>("power");
    QTest::newRow("M4 P0") << "M4 P0" << true << true;
    QTest::newRow("M4 P0 blanks") << " M4 P0 " << true << true;
    QTest::newRow("M4 P0.0") << "M4 P0.0" << true << true;
    QTest::newRow("M5") << "M5" << true << true;
    QTest::newRow("M4 P25") << "M4 P25" << false << true;
    // P05 is five, not zero: the power value is read as a number, so "P0" as a text prefix is not
    // enough, while "P0.0" is zero.
    QTest::newRow("M4 P05") << "M4 P05" << false << true;
    QTest::newRow("M4 P0.5") << "M4 P0.5" << false << true;
    // A P word without a number still makes a power line, but not an off line.
    QTest::newRow("M4 P") << "M4 P" << false << true;
    QTest::newRow("G1") << "G1 X0" << false << false;
    // As other programs write them.
    QTest::newRow("M05") << "M05" << true << true;
    QTest::newRow("m5 with a comment") << "m5 ; off" << true << true;
    // A leading N line number, a trailing comment, lower case and a missing space are all
    // accepted.
    QTest::newRow("numbered M4 P0") << "N10 M4 P0" << true << true;
    QTest::newRow("M04 P200") << "M04 P200" << false << true;
    QTest::newRow("M3 S0") << "M3 S0" << true << true;
    QTest::newRow("M4P0") << "M4P0" << true << true;
    QTest::newRow("M3 S1000") << "M3 S1000" << false << true;
    // M30 and M3.5 are other words, so a word that only begins with M3 is not taken for a beam
    // command.
    QTest::newRow("M30 is no beam word") << "M30" << false << false;
    QTest::newRow("M3.5 is no beam word") << "M3.5" << false << false;
}

void TestJobState::laserOffLines()
{
    QFETCH(QString, line);
    QFETCH(bool, off);
    QFETCH(bool, power);
    QCOMPARE(GCodeMotion::isLaserOff(line), off);
    QCOMPARE(GCodeMotion::isPowerLine(line), power);
    QCOMPARE(GCodeMotion::leavesLaserOff(line), off);
}

void TestJobState::stopNotices()
{
    using Stop = JobLifecycle::Stop;
    // The progress sentence is appended on a second line; the last case shows it is dropped when
    // both percent and line count are zero.
    QCOMPARE(JobState::stopNotice(int(Stop::PortLost), QString(), 37, 1200),
             QString("串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！\n停止时已完成37%"
                     "（已处理1200行）。"));
    // For Rejected and RelativeRefused the refused line is quoted in the text.
    QVERIFY(JobState::stopNotice(int(Stop::Rejected), "G1 X1", 5, 10).contains("“G1 X1”"));
    QVERIFY(JobState::stopNotice(int(Stop::Silent), QString(), 5, 10).startsWith("雕刻机已停止应答"));
    QVERIFY(JobState::stopNotice(int(Stop::Restarted), QString(), 5, 10).startsWith("雕刻机重新启动"));
    // A lost or refusing port may leave the beam on: the user is told to switch the machine off.
    QVERIFY(JobState::stopNotice(int(Stop::WriteFailed), QString(), 5, 10).contains("请立即关闭雕刻机电源"));
    QVERIFY(JobState::stopNotice(int(Stop::RelativeRefused), "G1 X1", 5, 10).contains("“G1 X1”"));
    // Only RelativeRefused is said to keep its job among the two reasons checked.
    QVERIFY(JobState::holdsJob(int(Stop::RelativeRefused)));
    QVERIFY(!JobState::holdsJob(int(Stop::Rejected)));
    // A preview has no progress to tell.
    QCOMPARE(JobState::stopNotice(int(Stop::PortLost), QString(), 0, 0),
             QString("串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！"));
}

void TestJobState::refusalNotices_data()
{
    using R = JobLifecycle::Refusal;
    QTest::addColumn<int>("why");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<quint64>("line");
    QTest::addColumn<QString>("text");
    // The limit comes from JobFile::kMaxLineBytes through arg(), so the expected text follows that
    // constant.
    QTest::newRow("overlong line")
        << int(R::OverlongLine) << "/a/show.gcode" << quint64(7)
        << QString("The job was not started: line 7 of /a/show.gcode is longer than %1 bytes, which no "
                   "engraver takes.")
               .arg(JobFile::kMaxLineBytes);
    QTest::newRow("unreadable piece") << int(R::UnreadablePiece) << "/a/p.gcode" << quint64(0)
                                      << "The job was not started: the piece /a/p.gcode cannot be read.";
    QTest::newRow("nothing to burn")
        << int(R::NothingToBurn) << QString() << quint64(0)
        << "The job was not started: it has nothing to engrave (no pass or no line).";
    // The busy notice is a notice of its own; the streamer tells of a job file it cannot make.
    QTest::newRow("busy") << int(R::Busy) << QString() << quint64(0) << QString();
    QTest::newRow("job file") << int(R::JobFileFailed) << QString() << quint64(0) << QString();
}

void TestJobState::refusalNotices()
{
    QFETCH(int, why);
    QFETCH(QString, detail);
    QFETCH(quint64, line);
    QFETCH(QString, text);
    // refusalNotice takes the Refusal as an int, a path or other detail and a line number that
    // only the overlong case uses.
    const JobState::Notice notice = JobState::refusalNotice(why, detail, line);
    QCOMPARE(notice.text, text);
    // An empty text means no notice: the title is then empty as well, otherwise it is "Notice".
    QCOMPARE(notice.title, text.isEmpty() ? QString() : QString("Notice"));
}

void TestJobState::refusalNoticesTranslated()
{
    // The window shows the streamer's texts in the streamer's translation.
    QTranslator zh;
    // The .qm file is read from the Qt resource path; if that resource is not built into the test,
    // load() fails and the test stops here.
    QVERIFY(zh.load(":/Language/c_zh.qm"));
    QCoreApplication::installTranslator(&zh);
    const JobState::Notice notice =
        JobState::refusalNotice(int(JobLifecycle::Refusal::NothingToBurn), QString(), 0);
    // The notice is built while the translator is installed; removing it before the checks keeps
    // later tests untranslated.
    QCoreApplication::removeTranslator(&zh);
    QCOMPARE(notice.title, QString("提示"));
    QCOMPARE(notice.text, QString("任务未开始：没有可雕刻的内容（没有雕刻次数或没有线条）。"));
}

void TestJobState::viewAnswers_data()
{
    using S = JobLifecycle::State;
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("canStart");
    QTest::addColumn<bool>("canPause");
    // canStart holds only when idle, and canPause only in the unpaused active states, previews
    // included.
    QTest::newRow("idle") << int(S::Idle) << false << true << false;
    QTest::newRow("preparing") << int(S::Preparing) << true << false << true;
    QTest::newRow("preparing, paused") << int(S::PreparingPaused) << true << false << false;
    QTest::newRow("combining") << int(S::Combining) << true << false << true;
    QTest::newRow("combining, paused") << int(S::CombiningPaused) << true << false << false;
    QTest::newRow("starting") << int(S::Starting) << true << false << true;
    QTest::newRow("streaming") << int(S::Streaming) << true << false << true;
    QTest::newRow("paused") << int(S::Paused) << true << false << false;
    QTest::newRow("previewing") << int(S::Previewing) << true << false << true;
    QTest::newRow("preview paused") << int(S::PreviewPaused) << true << false << false;
}

void TestJobState::viewAnswers()
{
    QFETCH(int, state);
    QFETCH(bool, busy);
    QFETCH(bool, canStart);
    QFETCH(bool, canPause);
    // The view answers as the streamer's own table does.
    JobView view;
    // The Wizard origin makes owner() and ownedBy() checkable against the reported state.
    view.report(state, int(JobLifecycle::Origin::Wizard));
    QCOMPARE(int(view.state()), state);
    QCOMPARE(view.busy(), busy);
    QCOMPARE(view.canStart(), canStart);
    QCOMPARE(view.canPause(), canPause);
    QCOMPARE(view.owner(), JobLifecycle::Origin::Wizard);
    // An idle view owned by nobody: ownedBy(Wizard) is false there even though owner() still
    // returns Wizard.
    QCOMPARE(view.ownedBy(JobLifecycle::Origin::Wizard), busy);
    QVERIFY(!view.ownedBy(JobLifecycle::Origin::MainWindow));
    // The shared idle() view is never busy, whatever other views report.
    QVERIFY(!JobView::idle()->busy());
}

PELLION_TEST_MAIN(TestJobState)
#include "tst_jobstate.moc"
