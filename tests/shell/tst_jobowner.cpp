#include "simulatorclient.h"
#include "testsupport.h"

#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "Communicate/serial/jobview.h"
#include "FileProcessor/gcoder/jobfile.h"
#include "UICompment/ae_beginform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/uimanager.h"
#include "startup.h"

#include <QApplication>
#include <QPushButton>

using namespace TestSupport;
using Origin = JobLifecycle::Origin;
using S = JobLifecycle::State;

namespace {

// A job that burns long enough not to end while a test looks at it.
QByteArray longJob()
{
    QByteArray job = "G0 X1 Y1\nM4 P200\n";
    for (int i = 0; i < 5000; ++i)
        job += "G1 X" + QByteArray::number(i % 300) + " Y2 F600\n";
    return job;
}

template <class W> W *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(widget))
            return found;
    return nullptr;
}

} // namespace

// The job belongs to the window that asked for it: the streamer's refusals and stops reach
// that window, which tells the user, and every window asks the same view of the job. Built
// like start-up builds it, on the engraver simulator.
class TestJobOwner : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedStartIsToldByItsWindow_data();
    void refusedStartIsToldByItsWindow();
    void stopIsToldByItsWindow_data();
    void stopIsToldByItsWindow();
    void otherWindowsStartIsRefused_data();
    void otherWindowsStartIsRefused();
    void everyWindowAsksTheOneView();
    void eachWindowTellsOnlyOfItsOwn();

private:
    // Starts a job from the main window (its G-code window) or the wizard (its test page).
    void startFrom(const QString &owner, const QString &file);
    Origin originOf(const QString &owner) const
    {
        return owner == "main" ? Origin::MainWindow : Origin::Wizard;
    }

    TestDirs m_dirs;
    MessageBoxSpy m_boxes;
    SimulatorClient m_sim;
    UIManager *m_manager = nullptr;
    QCPTitle *m_main = nullptr;
    AE_BeginForm *m_testPage = nullptr;
    CPSerialPort *m_serial = nullptr;
    FrontEnd *m_frontEnd = nullptr;
    QWidget m_keepAlive;
};

void TestJobOwner::initTestCase()
{
    QVERIFY(m_sim.start());
    m_manager = new UIManager(nullptr);
    m_main = m_manager->mainWindow();
    m_testPage = topLevel<AE_BeginForm>();
    QVERIFY(m_testPage);
    m_serial = new CPSerialPort(nullptr, m_manager->jobView());
    m_frontEnd = new FrontEnd(nullptr, m_serial);
    Startup::connectMachine(m_manager, m_frontEnd, m_serial);
    m_frontEnd->start();
    m_main->setMode("normal");
    emit m_manager->Sig_SerialConnect(m_sim.portPath());
    QVERIFY(SimulatorClient::runUntil([this]() { return m_main->serialConnected; }, 5000));
    m_keepAlive.show();
}

void TestJobOwner::init()
{
    m_boxes.clear();
}

void TestJobOwner::cleanup()
{
    QVERIFY(m_sim.command("silent 0"));
    emit m_manager->Sig_Cancle();
    QVERIFY(SimulatorClient::runUntil([this]() { return m_frontEnd->state() == S::Idle; }, 5000));
    // The cancel's lines have reached the machine before the next test looks at the wire.
    QVERIFY(m_sim.waitForReceived("M4 P0\nG1 F2000 X0 Y0 \n"));
    // A lost port reported in a test: the machine is there again.
    emit m_frontEnd->Sig_ConnectFaile(true);
}

void TestJobOwner::startFrom(const QString &owner, const QString &file)
{
    if (owner == "main") {
        QVERIFY(writeFile(m_dirs.workFile("job.gcode"), readFile(file)));
        m_main->slotPrintGcode(m_dirs.workFile("job.gcode"));
    } else {
        QVERIFY(writeFile(m_dirs.appFile("firsttest.gcode"), readFile(file)));
        m_testPage->show();
        QTest::mouseClick(m_testPage->findChild<QPushButton *>("pushButton_2"), Qt::LeftButton);
    }
}

void TestJobOwner::refusedStartIsToldByItsWindow_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("piece");
    QTest::newRow("main window") << "main"
                                 << "job.gcode";
    QTest::newRow("wizard") << "wizard"
                            << "firsttest.gcode";
}

// A job the streamer refuses is told of once, by the window that asked, in the streamer's
// words; nothing reaches the machine.
void TestJobOwner::refusedStartIsToldByItsWindow()
{
    QFETCH(QString, owner);
    QFETCH(QString, piece);
    const QString source = m_dirs.workFile("overlong.gcode");
    QVERIFY(writeFile(source, "G1 X1\nG1 X" + QByteArray(5000, '1') + "\nG1 X2\n"));
    QSignalSpy refused(m_manager, SIGNAL(Sig_Refused(QString, int, int, QString, quint64)));
    const QByteArray wire = m_sim.received();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("job refused: line 2 of"));
    startFrom(owner, source);
    QVERIFY(SimulatorClient::runUntil([&refused]() { return !refused.isEmpty(); }, 5000));
    QCOMPARE(refused.at(0).at(2).toInt(), int(originOf(owner)));
    const QString path = owner == "main" ? m_dirs.workFile(piece) : m_dirs.appFile(piece);
    QCOMPARE(m_boxes.count(), 1);
    // Without a stored language: the Chinese interface.
    QCOMPARE(m_boxes.boxes().at(0).title, QString("提示"));
    QCOMPARE(m_boxes.boxes().at(0).text, QString("任务未开始：%1 的第 2 行超过 %2 字节，雕刻机无法接收。")
                                             .arg(path)
                                             .arg(JobFile::kMaxLineBytes));
    QVERIFY(m_boxes.boxes().at(0).hasParent);
    QCOMPARE(m_frontEnd->state(), S::Idle);
    SimulatorClient::settle(50);
    QCOMPARE(m_sim.received(), wire);
}

void TestJobOwner::stopIsToldByItsWindow_data()
{
    QTest::addColumn<QString>("owner");
    QTest::newRow("main window") << "main";
    QTest::newRow("wizard") << "wizard";
}

// A job that stops on its own (here: the port lost) is told of once, by its window.
void TestJobOwner::stopIsToldByItsWindow()
{
    QFETCH(QString, owner);
    const QString source = m_dirs.workFile("long.gcode");
    QVERIFY(writeFile(source, longJob()));
    const int before = m_sim.received().size();
    startFrom(owner, source);
    QVERIFY(
        m_sim.waitFor([before](const QByteArray &wire) { return wire.indexOf("M4 P200\n", before) >= 0; }));
    QVERIFY(m_sim.command("silent 1"));
    QCOMPARE(m_manager->jobView()->owner(), originOf(owner));
    QCOMPARE(m_boxes.count(), 0);
    QTest::ignoreMessage(QtWarningMsg, "serial port lost: the job ends");
    emit m_serial->Sig_Disconnect();
    QCOMPARE(m_frontEnd->state(), S::Idle);
    QCOMPARE(m_boxes.count(), 1);
    QCOMPARE(m_boxes.boxes().at(0).title, QString("提示"));
    QVERIFY2(m_boxes.boxes().at(0).text.startsWith(
                 "串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！\n停止时已完成"),
             qPrintable(m_boxes.boxes().at(0).text));
    QVERIFY(m_boxes.boxes().at(0).hasParent);
}

void TestJobOwner::otherWindowsStartIsRefused_data()
{
    QTest::addColumn<QString>("owner");
    QTest::newRow("the main window prepares, the wizard asks") << "main";
    QTest::newRow("the wizard's job runs, the main window asks") << "wizard";
}

// While one window's job holds the streamer, a start from the other is refused with the busy
// notice, and the job stays the first window's.
void TestJobOwner::otherWindowsStartIsRefused()
{
    QFETCH(QString, owner);
    const QString source = m_dirs.workFile("long.gcode");
    QVERIFY(writeFile(source, longJob()));
    QVERIFY(writeFile(m_dirs.appFile("firsttest.gcode"), longJob()));
    if (owner == "main") {
        emit m_manager->Sig_FrontEndPrepare(int(Origin::MainWindow));
        QCOMPARE(m_frontEnd->state(), S::Preparing);
        // The wizard's piece list is not taken as the main window's pieces.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("job start refused"));
        emit m_manager->Sig_FrontEndCombine({m_dirs.appFile("firsttest.gcode")}, int(Origin::Wizard));
        QCOMPARE(m_frontEnd->state(), S::Preparing);
    } else {
        startFrom("wizard", source);
        QVERIFY(SimulatorClient::runUntil([this]() { return m_frontEnd->state() == S::Streaming; }, 5000));
        QVERIFY(m_sim.command("silent 1"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("job preparation refused"));
        emit m_manager->Sig_FrontEndPrepare(int(Origin::MainWindow));
        QCOMPARE(m_frontEnd->state(), S::Streaming);
    }
    QCOMPARE(m_frontEnd->owner(), originOf(owner));
    QCOMPARE(m_boxes.count(), 1);
    QVERIFY(m_boxes.shown("注意", "雕刻进行中，请先停止当前任务！"));
    QVERIFY(m_boxes.boxes().at(0).hasParent);
}

// The windows built by the window manager read the one view the streamer reports to.
void TestJobOwner::everyWindowAsksTheOneView()
{
    const JobView *view = m_manager->jobView();
    auto *start = m_testPage->findChild<QPushButton *>("pushButton_2");
    const auto agree = [&]() {
        return view->state() == m_frontEnd->state() && view->owner() == m_frontEnd->owner() &&
               m_main->streamerIdle() == !view->busy() && start->isEnabled() == !view->busy();
    };
    QVERIFY(agree());
    emit m_manager->Sig_FrontEndPrepare(int(Origin::MainWindow));
    QCOMPARE(view->state(), S::Preparing);
    QCOMPARE(view->owner(), Origin::MainWindow);
    QVERIFY(view->canPause());
    QVERIFY(!view->canStart());
    QVERIFY(agree());
    QCOMPARE(m_main->jobStateValue(), 1);
    emit m_manager->Sig_Stop();
    QCOMPARE(view->state(), S::PreparingPaused);
    QCOMPARE(m_main->jobStateValue(), 2);
    QVERIFY(agree());
    emit m_manager->Sig_Cancle();
    QCOMPARE(view->state(), S::Idle);
    QCOMPARE(view->owner(), Origin::None);
    QVERIFY(view->canStart());
    QVERIFY(agree());
}

// A refusal or a stop of the other window's job, or of a job no window asked for, shows
// nothing: with the notices above told once, each came from its own window.
void TestJobOwner::eachWindowTellsOnlyOfItsOwn()
{
    const int overlong = int(JobLifecycle::Refusal::OverlongLine);
    const int lost = int(JobLifecycle::Stop::PortLost);
    for (const Origin other : {Origin::Wizard, Origin::None})
        m_main->slotRefused("start", overlong, int(other), "a.gcode", 2);
    for (const Origin other : {Origin::MainWindow, Origin::None})
        m_testPage->slotRefused("start", overlong, int(other), "a.gcode", 2);
    for (const Origin other : {Origin::Wizard, Origin::None})
        m_main->slotJobStopped(lost, QString(), 5, 10, int(other));
    for (const Origin other : {Origin::MainWindow, Origin::None})
        m_testPage->slotJobStopped(lost, QString(), 5, 10, int(other));
    QCOMPARE(m_boxes.count(), 0);
    m_main->slotRefused("start", overlong, int(Origin::MainWindow), "a.gcode", 2);
    m_testPage->slotJobStopped(lost, QString(), 5, 10, int(Origin::Wizard));
    QCOMPARE(m_boxes.count(), 2);
}

PELLION_TEST_MAIN(TestJobOwner)
#include "tst_jobowner.moc"
