// Quitting from anywhere switches the laser off first, checked at the engraver simulator. The
// application quits once per process (aboutToQuit comes once), so each case is its own run:
// PELLION_QUIT_CASE 1 closes the wizard's test page during its job (item 3), 2 closes the jog
// panel, the last visible window (item 7).
#include "jobroad.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/aa_loadform.h"
#include "UICompment/ab_serialform.h"
#include "UICompment/ae_beginform.h"
#include "UICompment/controlform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/uimanager.h"
#include "startup.h"

#include <QPushButton>
#include <QTimer>

using namespace TestSupport;

class TestQuit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_sim.start());
        m_manager = new UIManager(nullptr);
        m_main = m_manager->mainWindow();
        auto *serial = new CPSerialPort(nullptr, m_manager->jobView());
        auto *frontEnd = new FrontEnd(nullptr, serial);
        Startup::connectMachine(m_manager, frontEnd, serial);
        emit m_manager->Sig_SerialConnect(m_sim.portPath());
        QVERIFY(SimulatorClient::runUntil([this]() { return m_main->serialConnected; }, 3000));
    }
#if PELLION_QUIT_CASE == 1
    void closingTheTestPageDuringItsJob();
#else
    void lastToolWindowClosedQuits();
#endif

private:
    TestDirs m_dirs;
    MessageBoxSpy m_boxes;
    SimulatorClient m_sim;
    UIManager *m_manager = nullptr;
    QCPTitle *m_main = nullptr;
};

namespace {
template <typename T> T *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(widget))
            return window;
    return nullptr;
}

// Runs the application until it quits; its exit code, or 1 when it did not quit in time.
int runUntilQuit()
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, []() { QCoreApplication::exit(1); });
    guard.start(10000);
    return QApplication::exec();
}
} // namespace

#if PELLION_QUIT_CASE == 1
// Closing the wizard's test page while its test job burns quits with the laser off.
void TestQuit::closingTheTestPageDuringItsJob()
{
    QByteArray job = "M4 P80\n";
    for (int i = 0; i < 20000; ++i)
        job += "G1 X" + QByteArray::number(i % 40) + " Y3 F6000\n";
    QVERIFY(writeFile(m_dirs.appFile("firsttest.gcode"), job));
    // In the wizard: the login and guide pages are behind.
    m_manager->loginPage()->hide();
    m_manager->guidePage()->hide();
    auto *page = topLevel<AE_BeginForm>();
    QVERIFY(page);
    page->show();
    QTest::mouseClick(page->findChild<QPushButton *>("pushButton_2"), Qt::LeftButton);
    QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.contains("M4 P80\n"); }, 10000));
    QVERIFY(m_sim.command("silent 1"));
    SimulatorClient::settle(100);
    QCOMPARE(lastPower(m_sim.receivedLines()), QByteArray("M4 P80"));
    QTimer::singleShot(0, page, SLOT(close()));
    QCOMPARE(runUntilQuit(), 0);
    QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.endsWith("M4 P0\n"); }));
    QCOMPARE(lastPower(m_sim.receivedLines()), QByteArray("M4 P0"));
    QVERIFY(m_sim.command("silent 0"));
}

#else
// The jog panel outlives the pages; closing it, the last visible window, quits, with
// the beam off first.
void TestQuit::lastToolWindowClosedQuits()
{
    m_manager->loginPage()->hide();
    m_main->slotLaserOn("M4 P25");
    QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.endsWith("M4 P25\n"); }));
    m_main->show();
    QVERIFY(QMetaObject::invokeMethod(m_main, "slotBD", Q_ARG(QString, "showpannel")));
    QVERIFY(QMetaObject::invokeMethod(m_main, "slotBA", Q_ARG(QString, "backhome")));
    QWidget *guide = m_manager->guidePage();
    QVERIFY(guide->isVisible());
    QVERIFY(!m_main->isVisible());
    guide->close();
    auto *jog = topLevel<ControlForm>();
    QVERIFY(jog && jog->isVisible());
    QTimer::singleShot(200, jog, SLOT(close()));
    QCOMPARE(runUntilQuit(), 0);
    QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.endsWith("M4 P0\n"); }));
    QCOMPARE(lastPower(m_sim.receivedLines()), QByteArray("M4 P0"));
}

#endif

PELLION_TEST_MAIN(TestQuit)
#include "tst_quit.moc"
