#include "simulatorclient.h"
#include "testsupport.h"

#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/ac_autocheckform.h"
#include "UICompment/ad_laserform.h"
#include "UICompment/ae_beginform.h"
#include "UICompment/ah_hexform.h"
#include "UICompment/hexloadform.h"
#include "UICompment/loadform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/uimanager.h"
#include "startup.h"

#include <QApplication>
#include <QPushButton>

using namespace TestSupport;

namespace {

const QString kBusyTitle = QStringLiteral("注意");
const QString kBusyText = QStringLiteral("雕刻进行中，请先停止当前任务！");

// A long job that burns: it cannot end while a test looks at it.
QByteArray burningJob()
{
    QByteArray job = "G0 X1 Y1\nM4 P200\n";
    for (int i = 0; i < 20000; ++i)
        job += "G1 X" + QByteArray::number(i % 300) + " Y2 F600\n";
    return job;
}

QWidget *windowOf(const QString &className)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->metaObject()->className() == className)
            return widget;
    return nullptr;
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown << widget;
    return shown;
}

QPushButton *button(QWidget *window, const QString &name)
{
    return window ? window->findChild<QPushButton *>(name) : nullptr;
}

} // namespace

// While a job, a test job or a preparation holds the streamer, the windows that can reach the
// machine send nothing and close nothing; leaving the laser page switches its beam off. Built
// like start-up builds it, checked at the engraver simulator.
class TestMachineLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedWhileBusy_data();
    void refusedWhileBusy();
    void connectByNameIsRefused();
    void flashingWindowsWaitForTheJob();
    void endStopPollWaitsForTheJob();
    void leavingTheLaserPageSwitchesTheBeamOff_data();
    void leavingTheLaserPageSwitchesTheBeamOff();

private:
    // Brings the streamer into a busy state: "prepared", "previewing" or "running" (the
    // bounding-box preview or the wizard's test job on a machine that stopped answering) or
    // "paused" (a main-window job).
    void makeBusy(const QString &how);
    bool idle() const { return m_frontEnd->state() == JobLifecycle::State::Idle; }

    TestDirs m_dirs;
    MessageBoxSpy m_boxes;
    SimulatorClient m_sim;
    UIManager *m_manager = nullptr;
    QCPTitle *m_main = nullptr;
    CPSerialPort *m_serial = nullptr;
    FrontEnd *m_frontEnd = nullptr;
    // Some window stays up, so that closing a page does not end the application.
    QWidget m_keepAlive;
};

void TestMachineLock::initTestCase()
{
    QVERIFY(m_sim.start());
    QVERIFY(writeFile(m_dirs.appFile("firsttest.gcode"), burningJob()));
    QVERIFY(writeFile(m_dirs.workFile("burn.gcode"), burningJob()));
    m_manager = new UIManager(nullptr);
    m_main = m_manager->mainWindow();
    m_serial = new CPSerialPort(nullptr, m_manager->jobView());
    m_frontEnd = new FrontEnd(nullptr, m_serial);
    Startup::connectMachine(m_manager, m_frontEnd, m_serial);
    m_frontEnd->start();
    m_main->setMode("normal");
    emit m_manager->Sig_SerialConnect(m_sim.portPath());
    QVERIFY(SimulatorClient::runUntil([this]() { return m_main->serialConnected; }, 5000));
    m_keepAlive.show();
}

void TestMachineLock::init()
{
    for (QWidget *window : visibleWindows())
        if (window != &m_keepAlive)
            window->hide();
    m_boxes.clear();
}

void TestMachineLock::cleanup()
{
    QVERIFY(m_sim.command("silent 0"));
    emit m_manager->Sig_Cancle();
    // Lines the silent board left unanswered count as lost after a while; the next row starts
    // once nothing is in flight.
    QVERIFY(SimulatorClient::runUntil([this]() { return idle() && m_frontEnd->unanswered() == 0; }, 10000));
    SimulatorClient::settle(50);
    // Whatever the test pressed, the port is still open.
    QVERIFY(m_main->serialConnected);
}

void TestMachineLock::makeBusy(const QString &how)
{
    if (how == "prepared") {
        emit m_manager->Sig_FrontEndPrepare();
        QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Preparing);
        return;
    }
    if (how == "previewing") {
        QVERIFY(m_sim.command("silent 1"));
        emit m_manager->Sig_Bounding(QRectF(0, 0, 200, 100));
        SimulatorClient::settle(50);
        QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Previewing);
        return;
    }
    const int before = m_sim.received().size();
    if (how == "running") {
        QWidget *page = windowOf("AE_BeginForm");
        const bool shown = page->isVisible();
        page->show();
        QTest::mouseClick(button(page, "pushButton_2"), Qt::LeftButton);
        if (!shown)
            page->hide();
    } else {
        m_main->slotPrintGcode(m_dirs.workFile("burn.gcode"));
    }
    // Lines a silent board left unanswered hold the job back until they count as lost.
    QVERIFY(m_sim.waitFor([before](const QByteArray &wire) { return wire.indexOf("M4 P200\n", before) >= 0; },
                          20000));
    if (how == "running") {
        QVERIFY(m_sim.command("silent 1"));
        SimulatorClient::settle(50);
        QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Streaming);
    } else {
        QVERIFY(QMetaObject::invokeMethod(m_main, "slotStop"));
        QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Paused);
        SimulatorClient::settle(50);
    }
}

void TestMachineLock::refusedWhileBusy_data()
{
    QTest::addColumn<QString>("busy");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    // What the press would have led to: a window shown, or a line on the wire.
    QTest::addColumn<QString>("instead");
    struct Road {
        const char *window, *button, *instead;
    };
    const Road roads[] = {
        {"AE_BeginForm", "btnPre", "AD_LaserForm"},
        {"AD_LaserForm", "btnPre", "AC_AutoCheckForm"},
        {"AD_LaserForm", "btnLaser", "M4 P25"},
        {"AC_AutoCheckForm", "btnPre", "LoadForm"},
        {"AC_AutoCheckForm", "btnAutoCheck", "AD_LaserForm"},
        {"AC_AutoCheckForm", "btnAutoHome", "G28 X Y"},
        {"LoadForm", "btnConnect", ""},
        {"LoadForm", "btnNext", "AC_AutoCheckForm"},
        {"AH_HexForm", "btnNext", "LoadForm"},
        {"AH_HexForm", "btnHex", "HexLoadForm"},
        {"QCPTitle", "btnBackHome", "AA_LoadForm"},
        {"CPSerialPort", "btnConnect", ""},
    };
    for (const char *busy : {"prepared", "previewing", "running", "paused"})
        for (const Road &road : roads)
            QTest::addRow("%s %s %s", busy, road.window, road.button)
                << busy << road.window << road.button << road.instead;
}

// Every road from a window to the machine, or back into the wizard's machine pages, is
// refused with the busy notice while the streamer is not idle; nothing reaches the wire and
// the port stays open.
void TestMachineLock::refusedWhileBusy()
{
    QFETCH(QString, busy);
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QString, instead);
    QWidget *page = windowOf(window);
    QVERIFY2(page, qPrintable(window));
    QPushButton *pressed = ::button(page, button);
    QVERIFY2(pressed, qPrintable(button));
    if (window == "LoadForm")
        QMetaObject::invokeMethod(page, "hideCheckBox");
    page->show();
    makeBusy(busy);
    const QList<QWidget *> before = visibleWindows();
    const QSet<QWidget *> shown(before.cbegin(), before.cend());
    m_boxes.clear();
    const QByteArray wire = m_sim.received();

    QTest::mouseClick(pressed, Qt::LeftButton);
    SimulatorClient::settle(100);

    QCOMPARE(m_boxes.count(), 1);
    QVERIFY(m_boxes.shown(kBusyTitle, kBusyText));
    const QList<QWidget *> after = visibleWindows();
    QCOMPARE(QSet<QWidget *>(after.cbegin(), after.cend()), shown);
    if (QWidget *next = windowOf(instead))
        QVERIFY(!next->isVisible());
    QCOMPARE(m_sim.received(), wire);
    QVERIFY(m_main->serialConnected);
    QVERIFY(!idle());
    // Once the job is over the same press goes through.
    if (instead.startsWith("M4") || instead.startsWith("G28")) {
        QVERIFY(m_sim.command("silent 0"));
        emit m_manager->Sig_Cancle();
        QVERIFY(SimulatorClient::runUntil([this]() { return idle(); }, 5000));
        QTest::mouseClick(pressed, Qt::LeftButton);
        QVERIFY(m_sim.waitForReceived(instead.toLatin1() + "\n"));
        if (instead.startsWith("M4"))
            QTest::mouseClick(pressed, Qt::LeftButton);
    }
}

// A request by name neither closes nor opens the port under a job: the connection page refuses
// the press with its notice (refusedWhileBusy), and the streamer drops a request that still comes.
void TestMachineLock::connectByNameIsRefused()
{
    makeBusy("paused");
    const QByteArray wire = m_sim.received();
    emit m_manager->Sig_SerialConnect(m_sim.portPath());
    QCOMPARE(m_boxes.count(), 0);
    QVERIFY(m_main->serialConnected);
    QCOMPARE(m_sim.received(), wire);
}

// Neither firmware-flashing window, the wizard's nor the main window's, starts a flash under a
// job, though it was opened before the job began.
void TestMachineLock::flashingWindowsWaitForTheJob()
{
    QList<HexLoadForm *> flashing;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<HexLoadForm *>(widget))
            flashing << window;
    QCOMPARE(flashing.size(), 2);
    for (HexLoadForm *window : flashing)
        window->show();
    makeBusy("paused");
    for (HexLoadForm *window : flashing) {
        m_boxes.clear();
        QTest::mouseClick(button(window, "btnLoad"), Qt::LeftButton);
        QCOMPARE(m_boxes.count(), 1);
        QVERIFY(m_boxes.shown(kBusyTitle, kBusyText));
        QVERIFY(window->findChild<QWidget *>("label")->isHidden());
    }
    QVERIFY(m_main->serialConnected);
}

// The end-stop poll sends nothing between the lines of a job and goes on after it.
void TestMachineLock::endStopPollWaitsForTheJob()
{
    auto *page = qobject_cast<AC_AutoCheckForm *>(windowOf("AC_AutoCheckForm"));
    page->show();
    page->timeStart();
    QCOMPARE(hold(page->pollTimer()), 500);
    makeBusy("running");
    const QByteArray before = m_sim.received();
    QVERIFY(fire(page->pollTimer()));
    QVERIFY(fire(page->pollTimer()));
    SimulatorClient::settle(100);
    QVERIFY(!idle());
    QCOMPARE(m_sim.received(), before);
    QCOMPARE(m_boxes.count(), 0);

    // The board answers again; the poll follows what the cancel sends.
    QVERIFY(m_sim.command("silent 0"));
    emit m_manager->Sig_Cancle();
    QVERIFY(SimulatorClient::runUntil([this]() { return idle(); }, 5000));
    QVERIFY(fire(page->pollTimer()));
    QVERIFY(m_sim.waitForReceived("M119\n"));
}

void TestMachineLock::leavingTheLaserPageSwitchesTheBeamOff_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("next");
    QTest::newRow("next") << "btnNext"
                          << "AE_BeginForm";
    QTest::newRow("back") << "btnPre"
                          << "AC_AutoCheckForm";
    QTest::newRow("title bar close") << "closeButton"
                                     << "";
}

// However the laser page is left, a focus beam it switched on goes off; the test job that
// follows starts with the laser off.
void TestMachineLock::leavingTheLaserPageSwitchesTheBeamOff()
{
    QFETCH(QString, road);
    QFETCH(QString, next);
    QWidget *page = windowOf("AD_LaserForm");
    page->show();
    QTest::mouseClick(button(page, "btnLaser"), Qt::LeftButton);
    QVERIFY(m_sim.waitForReceived("M4 P25\n"));

    QTest::mouseClick(button(page, road), Qt::LeftButton);
    QVERIFY(!page->isVisible());
    if (!next.isEmpty())
        QVERIFY(windowOf(next)->isVisible());
    QVERIFY(m_sim.waitForReceived("M4 P25\nM4 P0\n"));
    SimulatorClient::settle(50);
    QVERIFY(m_sim.received().endsWith("M4 P25\nM4 P0\n"));
    init();

    // Back on the page the beam is off: the first press switches it on again.
    page->show();
    QTest::mouseClick(button(page, "btnLaser"), Qt::LeftButton);
    QVERIFY(m_sim.waitForReceived("M4 P0\nM4 P25\n"));
    page->hide();
    QVERIFY(m_sim.waitForReceived("M4 P25\nM4 P0\n"));
}

PELLION_TEST_MAIN(TestMachineLock)
#include "tst_machinelock.moc"
