/*
 * Builds the window manager, serial port and streamer as start-up does, and wires them with
 * Startup::connectMachine. A board without a port stands in for the machine: every line the
 * streamer sends is recorded, and every non-blank one is acknowledged on the next turn of the
 * event loop. The data-driven relays test emits a named signal on one object and spies for the
 * expected signal on another, so each row checks one connection made at start-up. Between rows and
 * tests, cleanup cancels the streamer and waits until it is idle and its park line has been
 * answered. The remaining tests follow single reports into the main window's state, the connection
 * page, the serial-port window and its translation.
 */
#include "testsupport.h"
#include <QTimer>

#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/ba_easyform.h"
#include "UICompment/loadform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/uimanager.h"
#include "startup.h"

#include <QFrame>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

using namespace TestSupport;

// Every relay of the start-up and the window manager, from its sender to its receiver.
class TestWiring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void relays_data();
    void relays();
    void progressReachesTheMainWindow();
    void connectionReachesTheMainWindow();
    void serialButtonShowsThePortWindow();
    void translationReachesThePortWindow();

private:
    QObject *object(const QString &name) const;

    TestDirs m_dirs;
    MessageBoxSpy m_boxes;
    UIManager *m_manager = nullptr;
    CPSerialPort *m_serial = nullptr;
    FrontEnd *m_frontEnd = nullptr;
    // The last line the streamer sent.
    QString m_lastLine;
};

void TestWiring::initTestCase()
{
    QVERIFY(m_dirs.isValid());
    m_manager = new UIManager(nullptr);
    m_serial = new CPSerialPort(nullptr, m_manager->jobView());
    m_frontEnd = new FrontEnd(nullptr, m_serial);
    Startup::connectMachine(m_manager, m_frontEnd, m_serial);
    // A board without a port: every line is acknowledged once it has gone.
    QObject::connect(m_frontEnd, &FrontEnd::Sig_ToArduino, m_serial, [this](const QString &line) {
        // Every line is recorded, blank ones too, so that cleanup can see the cancel's park line.
        m_lastLine = line;
        // Blank lines get no acknowledgement. The acknowledgement is posted rather than emitted
        // here, so it never arrives while Sig_ToArduino is still being emitted.
        if (!line.trimmed().isEmpty())
            QTimer::singleShot(0, m_serial,
                               [this]() { emit m_serial->Sig_GetMessage(QStringLiteral("oMG\n")); });
    });
    // The two-line file that the job and file-mode rows hand to the streamer. Its first line sent
    // is expected to be G90.
    QVERIFY(writeFile(m_dirs.workFile("piece.gcode"), "G1 X1\nG1 X2\n"));
}

// Maps a row's name to its object. Any name other than "main" or "manager", such as "frontend",
// yields the streamer.
QObject *TestWiring::object(const QString &name) const
{
    if (name == "main")
        return m_manager->mainWindow();
    if (name == "manager")
        return m_manager;
    return m_frontEnd;
}

// Each row gives the sender's name, the exact signal signature to emit, its arguments, the
// receiver's name, the signature to spy on there, and the arguments expected on the first capture.
void TestWiring::relays_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QVariantList>("expected");

    const QStringList pieces{"printpic_0.gcode"};
    const QRectF rect(1, 2, 30, 40);
    const QVariantList none;
    const QString piece = m_dirs.workFile("piece.gcode");

    // The main window's requests to the window manager.
    QTest::newRow("piece list") << "main" << QByteArray("Sig_BDCombineFile(QStringList)")
                                << QVariantList{pieces} << "manager"
                                << QByteArray("Sig_FrontEndCombine(QStringList)") << QVariantList{pieces};
    // A G-code file request reaches the manager under the same combine signal as a piece list.
    QTest::newRow("G-code file") << "main" << QByteArray("Sig_PrintGcode(QStringList)")
                                 << QVariantList{pieces} << "manager"
                                 << QByteArray("Sig_FrontEndCombine(QStringList)") << QVariantList{pieces};
    QTest::newRow("command line") << "main" << QByteArray("Sig_ToLaser(QString)") << QVariantList{"G91"}
                                  << "manager" << QByteArray("Sig_FrontEndCMD(QString)")
                                  << QVariantList{"G91"};
    QTest::newRow("serial window") << "main" << QByteArray("Sig_SerialPort(QString)") << QVariantList{"show"}
                                   << "manager" << QByteArray("Sig_SerialPort(QString)")
                                   << QVariantList{"show"};
    // The signatures are matched exactly as they are declared, spelling included, or the lookup in
    // relays fails.
    QTest::newRow("pause") << "main" << QByteArray("Sig_Stop()") << none << "manager"
                           << QByteArray("Sig_Stop()") << none;
    QTest::newRow("cancel") << "main" << QByteArray("Sig_Cancle()") << none << "manager"
                            << QByteArray("Sig_Cancle()") << none;
    QTest::newRow("resume") << "main" << QByteArray("Sig_Recover()") << none << "manager"
                            << QByteArray("Sig_Recover()") << none;
    QTest::newRow("preview") << "main" << QByteArray("Sig_Bounding(QRectF)") << QVariantList{rect}
                             << "manager" << QByteArray("Sig_Bounding(QRectF)") << QVariantList{rect};
    QTest::newRow("translate") << "main" << QByteArray("Sig_SerialPortTranslate()") << none << "manager"
                               << QByteArray("Sig_SerialPortTranslate()") << none;
    QTest::newRow("print") << "main" << QByteArray("Sig_Print()") << none << "manager"
                           << QByteArray("Sig_Print()") << none;
    // The request comes out of the manager under a different signal name.
    QTest::newRow("gcode") << "main" << QByteArray("Sig_GCODE(QString)") << QVariantList{"a.gcode"}
                           << "manager" << QByteArray("Sig_GCODE_ui(QString)") << QVariantList{"a.gcode"};
    // An empty port name must be relayed as it is.
    QTest::newRow("flashing window closed")
        << "main" << QByteArray("Sig_SerialConnect(QString)") << QVariantList{QString()} << "manager"
        << QByteArray("Sig_SerialConnect(QString)") << QVariantList{QString()};

    // The streamer's reports to the window manager.
    QTest::newRow("progress") << "frontend" << QByteArray("Sig_ProcessBar(bool,quint64)")
                              << QVariantList{true, QVariant::fromValue<quint64>(42)} << "manager"
                              << QByteArray("Sig_ProcessBar(bool,qulonglong)")
                              << QVariantList{true, QVariant::fromValue<qulonglong>(42)};
    // The sender's and receiver's signatures spell their argument types independently. Each one
    // must match its own object's declaration.
    QTest::newRow("finish percent") << "frontend" << QByteArray("Sig_FinishPersent(uint)")
                                    << QVariantList{QVariant::fromValue<uint>(7)} << "manager"
                                    << QByteArray("Sig_FinishPersent(uint)")
                                    << QVariantList{QVariant::fromValue<uint>(7)};
    QTest::newRow("connection") << "frontend" << QByteArray("Sig_ConnectFaile(bool)") << QVariantList{true}
                                << "manager" << QByteArray("Sig_ConnectFaile(bool)") << QVariantList{true};
    // Five values, which is the most a row can carry: relays fills at most five invoke arguments.
    const QVariantList refusal{"start", int(JobLifecycle::Refusal::OverlongLine),
                               int(JobLifecycle::Origin::Wizard), "a.gcode", QVariant::fromValue<quint64>(3)};
    QTest::newRow("refused request") << "frontend"
                                     << QByteArray("Sig_Refused(QString,int,int,QString,quint64)") << refusal
                                     << "manager"
                                     << QByteArray("Sig_Refused(QString,int,int,QString,quint64)") << refusal;
    QTest::newRow("first connection")
        << "frontend" << QByteArray("Sig_ConnectFirstFaile(bool)") << QVariantList{true} << "manager"
        << QByteArray("Sig_ConnectFirstFaile(bool)") << QVariantList{true};

    // The window manager's relays reach the streamer, which answers on the wire.
    QTest::newRow("to streamer: line")
        << "manager" << QByteArray("Sig_FrontEndCMD(QString)") << QVariantList{"G28 X Y"} << "frontend"
        << QByteArray("Sig_ToArduino(QString)") << QVariantList{"G28 X Y"};
    // A pause, a cancel and a preview are each expected to send M4 P0 as their first line on the
    // wire.
    QTest::newRow("to streamer: pause") << "manager" << QByteArray("Sig_Stop()") << none << "frontend"
                                        << QByteArray("Sig_ToArduino(QString)") << QVariantList{"M4 P0"};
    QTest::newRow("to streamer: cancel") << "manager" << QByteArray("Sig_Cancle()") << none << "frontend"
                                         << QByteArray("Sig_ToArduino(QString)") << QVariantList{"M4 P0"};
    QTest::newRow("to streamer: preview")
        << "manager" << QByteArray("Sig_Bounding(QRectF)") << QVariantList{rect} << "frontend"
        << QByteArray("Sig_ToArduino(QString)") << QVariantList{"M4 P0"};
    QTest::newRow("to streamer: job")
        << "manager" << QByteArray("Sig_FrontEndCombine(QStringList)") << QVariantList{QStringList{piece}}
        << "frontend" << QByteArray("Sig_ToArduino(QString)") << QVariantList{"G90"};
    // An empty expectation, and relays returns before waiting, because no job is paused to answer.
    QTest::newRow("to streamer: resume") << "manager" << QByteArray("Sig_Recover()") << none << "frontend"
                                         << QByteArray("Sig_ToArduino(QString)") << QVariantList{};
    QTest::newRow("to streamer: file mode")
        << "manager" << QByteArray("Sig_GCODE_ui(QString)") << QVariantList{piece} << "frontend"
        << QByteArray("Sig_ToArduino(QString)") << QVariantList{"G90"};
    QTest::newRow("to streamer: print") << "manager" << QByteArray("Sig_Print()") << none << "frontend"
                                        << QByteArray("Sig_ToArduino(QString)") << QVariantList{"G90"};
}

// Looks up the sender's signal by its signature, then invokes it directly with the row's values.
// It then waits up to five seconds for the spy on the receiver to capture the expected signal.
void TestWiring::relays()
{
    QFETCH(QString, from);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, args);
    QFETCH(QString, to);
    QFETCH(QByteArray, received);
    QFETCH(QVariantList, expected);

    QObject *sender = object(from);
    const int index = sender->metaObject()->indexOfSignal(signal);
    // A signature that does not match a declared signal gives -1. The failure message is then the
    // signature itself.
    QVERIFY2(index >= 0, signal);
    const QMetaMethod method = sender->metaObject()->method(index);

    // The "2" prefix is the code the SIGNAL() macro puts before a signature, so a string taken
    // from the data can stand in for it.
    QSignalSpy spy(object(to), QByteArray("2" + received));
    QVERIFY(spy.isValid());
    // Slots beyond the row's arguments stay default-constructed, and invoke passes nothing for
    // them.
    QGenericArgument a[5];
    for (int i = 0; i < args.size(); ++i)
        a[i] = QGenericArgument(args[i].typeName(), args[i].constData());
    // A direct invocation runs the signal emission inside this call.
    QVERIFY(method.invoke(sender, Qt::DirectConnection, a[0], a[1], a[2], a[3], a[4]));

    // A resume answers only a paused job; the relay's connection itself is checked by the test
    // support.
    if (QTest::currentDataTag() == QByteArray("to streamer: resume"))
        return;
    // The streamer joins a job's pieces off the GUI thread.
    QTRY_VERIFY2_WITH_TIMEOUT(!spy.isEmpty(), received, 5000);
    // An empty expectation only checks that the signal arrived.
    if (!expected.isEmpty()) {
        // The values are compared as strings, so the same number given in different integer types
        // still matches, for example 42 as quint64 and as qulonglong.
        QCOMPARE(spy.first().size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(spy.first().at(i).toString(), expected.at(i).toString());
    }
}

// Runs after every test function and after each data row, so every row starts from an idle
// streamer with no unanswered lines.
void TestWiring::cleanup()
{
    // Reset the streamer for the next row.
    m_frontEnd->slotCancle();
    // The cancel may finish on a later turn of the event loop, so the state is polled.
    QTRY_COMPARE(m_frontEnd->state(), JobLifecycle::State::Idle);
    // The cancel's park has gone and been answered.
    QTRY_VERIFY(m_lastLine.startsWith("G1 F2000 X0 Y0") && m_frontEnd->unanswered() == 0);
}

// Starts a job from the main window, then sends the streamer's progress reports. The status frame
// must show while the job runs and hide when it ends.
void TestWiring::progressReachesTheMainWindow()
{
    QCPTitle *main = m_manager->mainWindow();
    QFrame *status = main->viewForm()->findChild<QFrame *>("frameStatus");
    QVERIFY(status);
    // Marks a file as loaded. The connection report below marks the port as connected, and both
    // are in place before the print is requested.
    main->fileLoaded = true;
    emit m_frontEnd->Sig_ConnectFaile(true);
    QVERIFY(main->serialConnected);
    main->viewForm()->setPrintKind(0);
    QVERIFY(QMetaObject::invokeMethod(main, "slotPrint"));
    // The job state reads 1 while the job runs and 0 after it ends.
    QCOMPARE(main->jobStateValue(), 1);

    emit m_frontEnd->Sig_ProcessBar(true, 30);
    QVERIFY(status->isVisibleTo(main->viewForm()));
    // The spy is created only now, so its first capture is the line sent in answer to the end of
    // the job.
    QSignalSpy cancel(m_frontEnd, SIGNAL(Sig_ToArduino(QString)));
    emit m_frontEnd->Sig_ProcessBar(false, 0);
    QVERIFY(!status->isVisibleTo(main->viewForm()));
    QCOMPARE(main->jobStateValue(), 0);
    // The end of a job is answered with a cancel, which switches the laser off.
    QVERIFY(!cancel.isEmpty());
    QCOMPARE(cancel.first().first().toString(), QString("M4 P0"));
    // Gives the posted acknowledgements time to be delivered before cleanup runs.
    QTest::qWait(200);
}

void TestWiring::connectionReachesTheMainWindow()
{
    QCPTitle *main = m_manager->mainWindow();
    emit m_frontEnd->Sig_ConnectFaile(true);
    QVERIFY(main->serialConnected);
    emit m_frontEnd->Sig_ConnectFaile(false);
    QVERIFY(!main->serialConnected);

    // The connection page reads "Disconnect" while connected and offers to connect again once
    // the port is closed or lost; its next press asks for a connection.
    LoadForm *page = m_manager->connectionPage();
    // No translator is installed here, so the button shows its Chinese source texts.
    page->setInitState(true);
    auto *button = page->findChild<QPushButton *>("btnConnect");
    emit m_frontEnd->Sig_ConnectFirstFaile(true);
    QCOMPARE(button->text(), QString("断开连接"));
    emit m_frontEnd->Sig_ConnectFaile(false);
    QCOMPARE(button->text(), QString("连接"));
    // A lost connection leaves the connect timer stopped.
    QVERIFY(!page->connectTimer()->isActive());
    QSignalSpy requests(m_manager, SIGNAL(Sig_SerialConnect(QString)));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(button->text(), QString("正在连接"));
    // The press starts the timer. The timer is stopped by hand so it cannot fire during later
    // tests.
    QVERIFY(page->connectTimer()->isActive());
    page->connectTimer()->stop();
}

// The expert tool bar's Serial button, and in the simple mode the first simple page's connect
// button, open the serial-port window.
void TestWiring::serialButtonShowsThePortWindow()
{
    QCPTitle *main = m_manager->mainWindow();
    // Hidden first, so that visibility afterwards proves the slot showed the window.
    m_serial->hide();
    QVERIFY(QMetaObject::invokeMethod(main, "on_btnSerial_clicked"));
    QVERIFY(m_serial->isVisible());
    m_serial->hide();

    // The simple mode hides the expert Serial button. Its page's own connect button is pressed for
    // real, which needs the window shown and exposed.
    main->setMode("normal");
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(!main->findChild<QWidget *>("btnSerial")->isVisible());
    auto *connect = main->findChild<BA_EasyForm *>()->findChild<QPushButton *>("btnConnect");
    QVERIFY(connect && connect->isVisible());
    QTest::mouseClick(connect, Qt::LeftButton);
    QVERIFY(m_serial->isVisible());
    m_serial->hide();
    // Both windows are hidden again so the next test finds them as before.
    main->hide();
}

void TestWiring::translationReachesThePortWindow()
{
    QTranslator english;
    // Loads the English translation from the application's resources.
    QVERIFY(english.load(":/Language/c_en.qm"));
    QApplication::installTranslator(&english);
    // A placeholder title, so that "SerialPort" afterwards can only come from the relayed
    // retranslation.
    m_serial->setWindowTitle("x");
    emit m_manager->Sig_SerialPortTranslate();
    QCOMPARE(m_serial->windowTitle(), QString("SerialPort"));
    // Removed again so that later code runs without the English translation.
    QApplication::removeTranslator(&english);
}

PELLION_TEST_MAIN(TestWiring)
#include "tst_wiring.moc"
