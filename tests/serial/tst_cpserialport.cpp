/*
 * Drives a CPSerialPort window against a pseudo-terminal served by a running simulator, checking
 * its button labels, the port path it saves in Pellion.ini, the bytes it writes, the texts it
 * forwards and the notices it shows. Most cases build a Rig, whose open() starts the simulator and
 * calls ConnectPort with its path, and watch Sig_Disconnect and Sig_GetMessage through the spies
 * it holds. MessageBoxSpy records notice boxes by title and text, while SimulatorClient reports
 * the bytes the device received and can hold, vanish or reply on command. Widgets are found by
 * object name, so renaming btnConnect or portCombo breaks the cases.
 */
#include "Communicate/serial/cpserialport.h"

#include "Common/settings.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/titlebar.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTranslator>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using TestSupport::MessageBoxSpy;
using TestSupport::TestDirs;

namespace {
const QString kNotice = QStringLiteral("Notice");
// The text of the notice for a failed open and for a write made while no port is open.
const QString kOpenFailed = QStringLiteral("Serial open failed.");

QPushButton *connectButton(CPSerialPort &w)
{
    return w.findChild<QPushButton *>(QStringLiteral("btnConnect"));
}

QComboBox *portCombo(CPSerialPort &w)
{
    return w.findChild<QComboBox *>(QStringLiteral("portCombo"));
}

// A serial-port window next to a running simulator, in temporary folders.
struct Rig {
    // Declared first, so the folders exist before the window is built and, as members are
    // destroyed in reverse order, are removed last.
    TestDirs dirs;
    SimulatorClient sim;
    CPSerialPort w;
    QSignalSpy closed{&w, SIGNAL(Sig_Disconnect())};
    QSignalSpy texts{&w, SIGNAL(Sig_GetMessage(QString))};

    // Starts the simulator and opens its port by name.
    bool open(const QStringList &options)
    {
        // Returns false without touching the window if the simulator does not start, so a failed
        // open() means ConnectPort was never called.
        if (!sim.start(QStringList{"--no-banner"} + options))
            return false;
        w.ConnectPort(sim.portPath());
        return true;
    }
};
} // namespace

class TestCPSerialPort : public QObject
{
    Q_OBJECT
private slots:
    void windowLook();
    void pressOnPickerRefreshesList();
    void connectByNameWritesSetting();
    void writesLinesAsLatin1WithLineEnd();
    void forwardsOneTextPerRead();
    void connectPortClosesWhateverTheName();
    void emptyNameChangesNothing();
    void failedOpenShowsNotice();
    void writeWithoutPortShowsOneNoticePerBurst();
    void buttonTogglesPort();
    void emptyPickerFailsToOpen();
    void retranslationKeepsPortOpen();
    void vanishedDeviceClosesPort();
    void partlyTakenWriteIsFinished();
    void refusedWriteStopsTheJob();
};

void TestCPSerialPort::windowLook()
{
    CPSerialPort w;
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    // The untranslated title and bar label are SerialPort, and slotSerialPortTranslate switches
    // both to Form; the bar must be the layout's first item.
    QCOMPARE(w.windowTitle(), QStringLiteral("SerialPort"));
    QCOMPARE(connectButton(w)->text(), QStringLiteral("连接"));
    QVERIFY(!w.isVisible());
    auto *bar = w.findChild<TitleBar *>();
    QVERIFY(bar);
    QCOMPARE(w.layout()->itemAt(0)->widget(), bar);
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("whiteLabel"))->text(), QStringLiteral("SerialPort"));
    w.slotSerialPortTranslate();
    QCOMPARE(w.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("whiteLabel"))->text(), QStringLiteral("Form"));
}

void TestCPSerialPort::pressOnPickerRefreshesList()
{
    CPSerialPort w;
    w.show();
    QComboBox *combo = portCombo(w);
    const int listed = combo->count();
    combo->addItem(QStringLiteral("stale"));
    // A press on the picker rescans the ports: the stale entry disappears and the count returns to
    // what the window listed when built.
    QTest::mousePress(combo, Qt::LeftButton);
    QCOMPARE(combo->findText(QStringLiteral("stale")), -1);
    QCOMPARE(combo->count(), listed);
    combo->hidePopup();
}

void TestCPSerialPort::connectByNameWritesSetting()
{
    MessageBoxSpy boxes;
    Rig rig;
    QVERIFY(rig.open({}));
    QCOMPARE(boxes.count(), 0);
    // A successful open by name saves the path under mode/serial in Pellion.ini, and the path is
    // not added to the picker.
    QCOMPARE(Settings::value("Pellion.ini", "mode", "serial").toString(), rig.sim.portPath());
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("Disconnect"));
    QVERIFY(portCombo(rig.w)->findText(rig.sim.portPath()) < 0);
}

void TestCPSerialPort::writesLinesAsLatin1WithLineEnd()
{
    Rig rig;
    QVERIFY(rig.open({"--silent"}));
    // WritePort always appends a line end, even to text that has one or is empty, so the expected
    // bytes are G90\n, then G1 X1\n\n, then \n, then é as the single Latin-1 byte 0xE9.
    rig.w.WritePort("G90");
    rig.w.WritePort("G1 X1\n");
    rig.w.WritePort("");
    rig.w.WritePort(QString::fromUtf8("M117 caf\u00e9"));
    QVERIFY(rig.sim.waitForReceived("M117 caf\xe9\n"));
    QCOMPARE(rig.sim.received(), QByteArray("G90\nG1 X1\n\n\nM117 caf\xe9\n"));
}

void TestCPSerialPort::forwardsOneTextPerRead()
{
    Rig rig;
    QVERIFY(rig.open({}));
    QSignalSpy &texts = rig.texts;

    // Each read is forwarded as one text without splitting lines: two lines in one send give one
    // text, and one line split over two sends gives two.
    QVERIFY(rig.sim.send("oMG\noMG\n"));
    QTRY_COMPARE(texts.count(), 1);
    QCOMPARE(texts.takeFirst().at(0).toString(), QStringLiteral("oMG\noMG\n"));

    QVERIFY(rig.sim.send("oM"));
    QTRY_COMPARE(texts.count(), 1);
    QVERIFY(rig.sim.send("G\n"));
    QTRY_COMPARE(texts.count(), 2);
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("oM"));
    QCOMPARE(texts.at(1).at(0).toString(), QStringLiteral("G\n"));
    texts.clear();

    // Zero bytes are dropped, and what follows them kept; invalid UTF-8 becomes replacement
    // characters.
    QVERIFY(rig.sim.send(QByteArray("oMG\n\0\0start\n", 12)));
    QTRY_COMPARE(texts.count(), 1);
    QCOMPARE(texts.takeFirst().at(0).toString(), QStringLiteral("oMG\nstart\n"));
    QVERIFY(rig.sim.send("a\xff\n"));
    QTRY_COMPARE(texts.count(), 1);
    QCOMPARE(texts.takeFirst().at(0).toString(), QString::fromUtf8("a\xef\xbf\xbd\n"));
}

void TestCPSerialPort::connectPortClosesWhateverTheName()
{
    Rig rig;
    QVERIFY(rig.open({}));
    // ConnectPort on an open port closes it whatever name it gets and opens nothing; the saved
    // setting keeps the old path.
    rig.w.ConnectPort(QStringLiteral("/dev/some-other-port"));
    QCOMPARE(rig.closed.count(), 1);
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("Connect"));
    QCOMPARE(Settings::value("Pellion.ini", "mode", "serial").toString(), rig.sim.portPath());

    // Closed: replies no longer arrive and lines are refused with the notice.
    QVERIFY(rig.sim.send("oMG\n"));
    // settle gives the reply time to arrive, so a zero count means it was not read, not that it
    // was still on its way.
    SimulatorClient::settle(100);
    QCOMPARE(rig.texts.count(), 0);
    MessageBoxSpy boxes;
    rig.w.WritePort("G90");
    QVERIFY(boxes.shown(kNotice, kOpenFailed));
}

void TestCPSerialPort::emptyNameChangesNothing()
{
    MessageBoxSpy boxes;
    Rig rig;
    // With no port open, an empty name neither opens nor shows a notice; with one open, it leaves
    // it open and writes still go out.
    rig.w.ConnectPort(QString());
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("连接"));

    QVERIFY(rig.open({"--silent"}));
    rig.w.ConnectPort(QString());
    QCOMPARE(rig.closed.count(), 0);
    rig.w.WritePort("M119");
    QVERIFY(rig.sim.waitForReceived("M119\n"));
    QCOMPARE(boxes.count(), 0);
}

void TestCPSerialPort::failedOpenShowsNotice()
{
    MessageBoxSpy boxes;
    Rig rig;
    // A path that is no device: the notice has a parent, nothing closes, and Pellion.ini is never
    // created, so a failed open saves nothing.
    rig.w.ConnectPort(rig.dirs.workFile("no-such-port"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.boxes().at(0).title, kNotice);
    QCOMPARE(boxes.boxes().at(0).text, kOpenFailed);
    QVERIFY(boxes.boxes().at(0).hasParent);
    QCOMPARE(rig.closed.count(), 0);
    QVERIFY(!QFile::exists(rig.dirs.appFile("Pellion.ini")));
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("连接"));
}

void TestCPSerialPort::writeWithoutPortShowsOneNoticePerBurst()
{
    CPSerialPort w;
    MessageBoxSpy boxes;
    // Two writes in a row give a single notice.
    w.WritePort("G90");
    w.WritePort("G0 X0 Y0");
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.shown(kNotice, kOpenFailed));
    QVERIFY(boxes.boxes().at(0).hasParent);

    // Lines that arrive while the notice is open do not stack more boxes.
    int shown = 0;
    // The hook runs for each box shown; the write after the wait shows one box, and the two writes
    // made inside the hook while it is up must not add another, so shown stays 1.
    MessageBox::setHook([&w, &shown](const MessageBox::Shown &) {
        ++shown;
        w.WritePort("M119");
        w.WritePort("M119");
    });
    // The wait ends the first burst, so the next write counts as a new one.
    QTest::qWait(10);
    w.WritePort("M119");
    QCOMPARE(shown, 1);
    TestSupport::guardNotices();

    // A later burst gets its own notice.
    MessageBoxSpy later;
    QTest::qWait(10);
    w.WritePort("G90");
    QCOMPARE(later.count(), 1);
}

void TestCPSerialPort::buttonTogglesPort()
{
    Rig rig;
    QVERIFY(rig.sim.start({"--no-banner", "--silent"}));
    portCombo(rig.w)->addItem(rig.sim.portPath());
    portCombo(rig.w)->setCurrentText(rig.sim.portPath());
    // The button opens the name the picker shows and saves it as ConnectPort does.
    QTest::mouseClick(connectButton(rig.w), Qt::LeftButton);
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("Disconnect"));
    QCOMPARE(Settings::value("Pellion.ini", "mode", "serial").toString(), rig.sim.portPath());
    rig.w.WritePort("G28 X Y");
    QVERIFY(rig.sim.waitForReceived("G28 X Y\n"));

    // The button closes the open port even when the picker shows another name now.
    portCombo(rig.w)->addItem(QStringLiteral("ttyOther"));
    portCombo(rig.w)->setCurrentText(QStringLiteral("ttyOther"));
    QTest::mouseClick(connectButton(rig.w), Qt::LeftButton);
    QCOMPARE(rig.closed.count(), 1);
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("Connect"));
    MessageBoxSpy boxes;
    rig.w.WritePort("G90");
    // Once closed, a write gets the open-failed notice again.
    QCOMPARE(boxes.count(), 1);
}

void TestCPSerialPort::emptyPickerFailsToOpen()
{
    TestDirs dirs;
    CPSerialPort w;
    portCombo(w)->clear();
    MessageBoxSpy boxes;
    // An empty picker still makes the button try an open and show the notice, while ConnectPort
    // with an empty name shows none.
    QTest::mouseClick(connectButton(w), Qt::LeftButton);
    QVERIFY(boxes.shown(kNotice, kOpenFailed));
    QCOMPARE(connectButton(w)->text(), QStringLiteral("连接"));
}

void TestCPSerialPort::retranslationKeepsPortOpen()
{
    Rig rig;
    QVERIFY(rig.open({"--silent"}));
    // The button goes on telling that a press disconnects, in the new language.
    QTranslator chinese;
    QVERIFY(chinese.load(":/Language/c_zh.qm"));
    QApplication::installTranslator(&chinese);
    // languageUpdate must keep the open-port label, now translated, and leave the port open, as
    // the write that follows proves.
    rig.w.languageUpdate();
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("断开"));
    rig.w.WritePort("M119");
    QVERIFY(rig.sim.waitForReceived("M119\n"));
    QTest::mouseClick(connectButton(rig.w), Qt::LeftButton);
    QCOMPARE(rig.closed.count(), 1);
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("连接"));
    // After a close the connect label is shown, and another languageUpdate keeps it.
    rig.w.languageUpdate();
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("连接"));
    // The translator lives on the stack and was installed for the whole application, so it has to
    // be removed before it goes out of scope.
    QApplication::removeTranslator(&chinese);
}

void TestCPSerialPort::vanishedDeviceClosesPort()
{
    Rig rig;
    QVERIFY(rig.open({}));
    MessageBoxSpy boxes;
    // vanish makes the simulator exit and take the device with it; the window must notice this by
    // itself and close within 5000 ms.
    QVERIFY(rig.sim.command("vanish"));
    QVERIFY(rig.sim.waitForExit());
    QTRY_COMPARE_WITH_TIMEOUT(rig.closed.count(), 1, 5000);
    QCOMPARE(connectButton(rig.w)->text(), QStringLiteral("Connect"));
    // A second Sig_Disconnect or notice after the settle would mean the loss was handled twice.
    SimulatorClient::settle(100);
    QCOMPARE(rig.closed.count(), 1);
    // Lost while idle: told once.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.boxes().at(0).title, kNotice);
    QVERIFY2(boxes.boxes().at(0).text.startsWith("The serial port was lost ("),
             qPrintable(boxes.boxes().at(0).text));

    boxes.clear();
    // After the loss no port is open, so a write gets the usual notice.
    rig.w.WritePort("G90");
    QVERIFY(boxes.shown(kNotice, kOpenFailed));
}

// A device that stops draining takes only part of a write; the rest goes out once it drains
// again, byte for byte and in order, without a notice.
void TestCPSerialPort::partlyTakenWriteIsFinished()
{
    MessageBoxSpy boxes;
    Rig rig;
    QVERIFY(rig.open({"--silent"}));
    // hold 1 stops the simulator draining, so the pseudo-terminal fills and the port keeps the
    // rest.
    QVERIFY(rig.sim.command("hold 1"));
    QByteArray expected;
    for (int i = 0; i < 30; ++i) {
        // Thirty lines of roughly 2010 bytes each, about 60 KB in all, enough to overrun what the
        // pseudo-terminal takes at once.
        const QString line = QString("G1 X%1 Y0 ;").arg(i) + QString(2000, QLatin1Char('a' + i % 26));
        rig.w.WritePort(line);
        expected += line.toLatin1() + '\n';
    }
    auto *port = rig.w.findChild<QSerialPort *>();
    QVERIFY(port);
    // The pseudo-terminal fills up: part of the bytes wait in the port.
    QVERIFY(SimulatorClient::runUntil([&]() { return port->bytesToWrite() < expected.size(); }, 5000));
    SimulatorClient::settle(100);
    QVERIFY(port->bytesToWrite() > 0);
    QCOMPARE(rig.sim.received(), QByteArray());

    QVERIFY(rig.sim.command("hold 0"));
    // waitFor returns once the received total reaches the expected length; the comparison then
    // checks content and order.
    QVERIFY(rig.sim.waitFor([&](const QByteArray &got) { return got.size() >= expected.size(); }, 10000));
    SimulatorClient::settle(50);
    QCOMPARE(rig.sim.received(), expected);
    QCOMPARE(port->bytesToWrite(), qint64(0));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(rig.closed.count(), 0);
}

// A device that refuses a write in the middle of a job: the job stops at once, with one notice,
// and no later acknowledgement sends anything.
void TestCPSerialPort::refusedWriteStopsTheJob()
{
    MessageBoxSpy boxes;
    Rig rig;
    // FrontEnd is given this window, and the job's lines go out through its port.
    FrontEnd fe(nullptr, &rig.w);
    QVERIFY(rig.open({"--silent"}));
    QString job;
    for (int i = 1; i <= 50; ++i)
        job += QString("G1 X%1 Y0\n").arg(i);
    QVERIFY(TestSupport::writeFile(rig.dirs.workFile("job.gcode"), job.toLatin1() + ";end\n"));
    QSignalSpy progress(&fe, SIGNAL(Sig_ProcessBar(bool, quint64)));
    QSignalSpy sent(&fe, SIGNAL(Sig_ToArduino(QString)));
    fe.gcodeMode(rig.dirs.workFile("job.gcode"));
    // G90 arrives before the file's lines, so receiving it means the job is running.
    QVERIFY(rig.sim.waitForReceived("G90\n"));

    // From now on the port's device refuses every write, as a failing driver does: an
    // unconnected datagram socket takes the place of the pseudo-terminal.
    auto *port = rig.w.findChild<QSerialPort *>();
    const int refusing = ::socket(AF_INET, SOCK_DGRAM, 0);
    QVERIFY(refusing >= 0);
    // dup2 puts the socket on the port's descriptor, so the port keeps its handle but each later
    // write fails, an unconnected datagram socket having no destination.
    QVERIFY(::dup2(refusing, int(port->handle())) >= 0);
    ::close(refusing);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("write failed"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a write to the serial port failed: the job ends"));
    // Emitting the reply signal directly makes FrontEnd take it as an acknowledgement and send the
    // next line, which is the write that fails.
    emit rig.w.Sig_GetMessage("oMG\n");
    QTRY_COMPARE_WITH_TIMEOUT(fe.state(), JobLifecycle::State::Idle, 5000);
    // The last progress signal carries false and 0 once the job has ended.
    QCOMPARE(progress.last(), (QList<QVariant>{false, quint64(0)}));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.boxes().at(0).title, kNotice);
    QVERIFY2(boxes.boxes().at(0).text.startsWith("Writing to the serial port failed ("),
             qPrintable(boxes.boxes().at(0).text));
    QVERIFY(boxes.boxes().at(0).text.endsWith("Any running job has been stopped."));

    // A later acknowledgement must send nothing: the count of sent lines stays where it was and no
    // second notice appears.
    const int lines = sent.count();
    emit rig.w.Sig_GetMessage("oMG\n");
    SimulatorClient::settle(50);
    QCOMPARE(sent.count(), lines);
    QCOMPARE(boxes.count(), 1);
}

PELLION_TEST_MAIN(TestCPSerialPort)
#include "tst_cpserialport.moc"
