#include "jobroad.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/qcptitle.h"
#include "UICompment/uimanager.h"
#include "startup.h"

#include <QTimer>

using namespace TestSupport;

// Leaving the application switches the laser off on the wire, checked at the engraver simulator.
class TestLaserOff : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void idleQuitSwitchesTheLaserOff();
    void beamOffBeforeQuit();
    void closingDuringAJob();

private:
    TestDirs m_dirs;
    MessageBoxSpy m_boxes;
    SimulatorClient m_sim;
    UIManager *m_manager = nullptr;
    QCPTitle *m_main = nullptr;
};

void TestLaserOff::initTestCase()
{
    QVERIFY(m_sim.start());
    // Built like start-up builds them.
    m_manager = new UIManager(nullptr);
    m_main = m_manager->mainWindow();
    auto *serial = new CPSerialPort(nullptr, m_manager->jobView());
    auto *frontEnd = new FrontEnd(nullptr, serial);
    Startup::connectMachine(m_manager, frontEnd, serial);
    emit m_manager->Sig_SerialConnect(m_sim.portPath());
    QVERIFY(SimulatorClient::runUntil([this]() { return m_main->serialConnected; }, 3000));
}

// Whatever the application believes of the beam, a port open gets "M4 P0" last.
void TestLaserOff::idleQuitSwitchesTheLaserOff()
{
    const QByteArray before = m_sim.received();
    QVERIFY(QMetaObject::invokeMethod(m_main, "slotAboutToQuit"));
    QVERIFY(m_sim.waitFor([&before](const QByteArray &bytes) { return bytes.size() > before.size(); }));
    SimulatorClient::settle(100);
    QCOMPARE(m_sim.received(), before + "M4 P0\n");
}

void TestLaserOff::beamOffBeforeQuit()
{
    m_main->slotLaserOn("M4 P25");
    QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.contains("M4 P25\n"); }));
    QVERIFY(QMetaObject::invokeMethod(m_main, "slotAboutToQuit"));
    QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.endsWith("M4 P0\n"); }));
    QCOMPARE(lastPower(m_sim.receivedLines()), QByteArray("M4 P0"));
}

void TestLaserOff::closingDuringAJob()
{
    // A long job that burns, stalled in the middle by a machine that stops answering.
    QByteArray job = "G0 X1 Y1\nM4 P200\n";
    for (int i = 0; i < 100000; ++i)
        job += "G1 X" + QByteArray::number(i % 300) + " Y2\n";
    const QString file = m_dirs.workFile("burn.gcode");
    QVERIFY(writeFile(file, job));
    m_main->fileLoaded = true;
    m_main->slotPrintGcode(file);
    QCOMPARE(m_main->jobStateValue(), 1);
    QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.contains("M4 P200\n"); }));
    QVERIFY(m_sim.command("silent 1"));
    SimulatorClient::settle(100);
    QCOMPARE(lastPower(m_sim.receivedLines()), QByteArray("M4 P200"));

    // Closing the main window quits the application; the laser goes off first.
    m_main->show();
    QTimer::singleShot(0, m_main, SLOT(close()));
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.endsWith("M4 P0\n"); }));
    QCOMPARE(lastPower(m_sim.receivedLines()), QByteArray("M4 P0"));
}

PELLION_TEST_MAIN(TestLaserOff)
#include "tst_laseroff.moc"
