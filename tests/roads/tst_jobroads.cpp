/*
 * Drives whole jobs in-process: initTestCase writes the laser and material settings, builds the
 * window manager, its main window, a serial port and the streamer front end, wires them with
 * Startup::connectMachine and connects to the engraver simulator's pseudo-terminal. Each test then
 * works the main window through its invokable slots and named buttons, answers file dialogs from a
 * queue and records message boxes instead of showing them. Results are read at three places: the
 * bytes the simulator received, the job state of the main window and the files in the application
 * and work folders. The simulator's received bytes grow across all tests, so each test notes the
 * length before its Start and checks only the slice after it. Tests run in declaration order on
 * the one connection, and terminationSwitchesTheLaserOff must stay last because it makes the
 * application quit.
 */
#include "jobroad.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include "Common/appdir.h"
#include "Common/filedialog.h"
#include "Common/sceneunits.h"
#include "Common/settings.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/gcodeform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/msvgitem.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"
#include "UICompment/renderarea/textform.h"
#include "UICompment/uimanager.h"
#include "Zipunzip/zipunzip.h"
#include "startup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>
#include <csignal>
#include <functional>

#include <memory>

using namespace TestSupport;

namespace {

// One DXF group: the group code on one line and its value on the next, so dxfGroup(0, "LINE")
// gives "0\nLINE\n".
QString dxfGroup(int code, const QString &value)
{
    return QString("%1\n%2\n").arg(code).arg(value);
}

// A frame of w x h mm, and whatever else the drawing holds.
QString dxfDrawing(int w = 60, int h = 40, const QString &more = QString())
{
    // A LINE entity on layer "0": codes 10/20/30 are its start and 11/21/31 its end, with both z
    // values 0.
    auto line = [&](int x1, int y1, int x2, int y2) {
        return dxfGroup(0, "LINE") + dxfGroup(8, "0") + dxfGroup(10, QString::number(x1)) +
               dxfGroup(20, QString::number(y1)) + dxfGroup(30, "0") + dxfGroup(11, QString::number(x2)) +
               dxfGroup(21, QString::number(y2)) + dxfGroup(31, "0");
    };
    // Four lines close the rectangle from (0,0) to (w,h); any extra entities are put before ENDSEC
    // so they sit inside the same ENTITIES section, and the drawing has no other section.
    return dxfGroup(0, "SECTION") + dxfGroup(2, "ENTITIES") + line(0, 0, w, 0) + line(w, 0, w, h) +
           line(w, h, 0, h) + line(0, h, 0, 0) + more + dxfGroup(0, "ENDSEC") + dxfGroup(0, "EOF");
}

// A whole ellipse centred at (20,20), with its major axis reaching 10 along x, an axis ratio of
// 0.5 (so a minor half-axis of 5) and parameters running from 0 to 2π; the notice rows expect
// every such entity to be counted as not drawn.
QString dxfEllipse()
{
    return dxfGroup(0, "ELLIPSE") + dxfGroup(8, "0") + dxfGroup(10, "20") + dxfGroup(20, "20") +
           dxfGroup(30, "0") + dxfGroup(11, "10") + dxfGroup(21, "0") + dxfGroup(31, "0") +
           dxfGroup(40, "0.5") + dxfGroup(41, "0") + dxfGroup(42, "6.283185307179586");
}

// A TEXT entity at (5,5) with height 3 and the value "label", which the notice rows also expect to
// be counted as not drawn.
QString dxfText()
{
    return dxfGroup(0, "TEXT") + dxfGroup(8, "0") + dxfGroup(10, "5") + dxfGroup(20, "5") +
           dxfGroup(30, "0") + dxfGroup(40, "3") + dxfGroup(1, "label");
}

} // namespace

// Whole jobs through the real main window, the window manager, the streamer and the serial-port
// window, checked at the engraver simulator on its pseudo-terminal.
class TestJobRoads : public QObject
{
    Q_OBJECT

private:
    // Gives the application folder (appFile) and the work folder (workFile) that every test reads
    // and writes.
    TestDirs m_dirs;
    // Records each message box as title and text instead of showing it; tests clear it and then
    // count or search what was shown.
    MessageBoxSpy m_boxes;
    // Queued answers for the next file dialog, plus the list of dialogs that were asked for, which
    // tests compare to see whether a dialog opened at all.
    FileDialogAnswers m_dialogs;
    SimulatorClient m_sim;
    // Created in initTestCase and kept for the whole run; the class never deletes these three.
    FrontEnd *m_frontEnd = nullptr;
    UIManager *m_manager = nullptr;
    QCPTitle *m_main = nullptr;

    // The application's one top-level window of a kind.
    template <typename T> static T *topLevel()
    {
        // Walks the application's top-level widgets and returns the first one that qobject_cast
        // accepts as T, or nullptr when there is none.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<T *>(widget))
                return window;
        return nullptr;
    }
    // Callers use these results without a null check, except gcodeWindow, which verifies its
    // window first.
    static TextForm *textWindow() { return topLevel<TextForm>(); }
    static GcodeForm *gcodeForm() { return topLevel<GcodeForm>(); }

    // Chooses a file in the G-code window and presses its Finish.
    void runFromGcodeWindow(const QString &file)
    {
        // The answer has to be queued before Load is clicked, because that click opens the dialog
        // that takes it; Finish is clicked right after, with no wait in between.
        m_dialogs.answer(file);
        QTest::mouseClick(gcodeForm()->findChild<QPushButton *>("btnLoad"), Qt::LeftButton);
        QTest::mouseClick(gcodeForm()->findChild<QPushButton *>("btnFinish"), Qt::LeftButton);
    }

    // Invokes a slot of the main window by name; a missing or non-invokable slot fails with its
    // name as the message.
    void call(const char *slot) { QVERIFY2(QMetaObject::invokeMethod(m_main, slot), slot); }

    // Cancels the job and waits until the machine has the laser off and the head parked.
    void cancelJob()
    {
        // slotCancle is used under that spelling, since the lookup goes by the exact name.
        call("slotCancle");
        // The laser-off line and then the move to the origin at F2000, including the space before
        // each newline, are what the wire shows once a cancel is complete.
        QVERIFY(m_sim.waitForReceived("M4 P0\nG1 F2000 X0 Y0 \n"));
    }

    // Joins every recorded box as "title: text" with '|' in between, used as the message when an
    // expected text is not found.
    QString shownTexts() const
    {
        QStringList texts;
        for (const MessageBox::Shown &box : m_boxes.boxes())
            texts << box.title + ": " + box.text;
        return texts.join('|');
    }

    // Queues the file as the dialog's answer and then clicks Open, which takes that answer.
    void open(const QString &file)
    {
        m_dialogs.answer(file);
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnOpen"), Qt::LeftButton);
    }

    // Starts the job the canvas holds and waits for its last word on the wire; the bytes the
    // job sent, from its first line on.
    QByteArray runJob(const char *kind)
    {
        // Chooses cut or engrave first; the wire length is noted after that choice and before
        // Start, so the slice that is returned begins with the job itself.
        call(kind);
        const int before = m_sim.received().size();
        call("slotPrint");
        // The job counts as finished once the wire is longer than before and ends with "end\n";
        // after 60 s a marker text is returned instead, so checkWire's comparison shows it.
        if (!m_sim.waitFor(
                [before](const QByteArray &bytes) {
                    return bytes.size() > before && bytes.endsWith("end\n");
                },
                60000))
            return QByteArray("no end on the wire");
        // A short pause lets any bytes that are still on their way arrive before the slice is
        // taken.
        SimulatorClient::settle(100);
        return m_sim.received().mid(before);
    }

    // The wire holds the job start, every line of the job file and the end sequence, exactly.
    void checkWire(const QByteArray &wire)
    {
        // show.gcode in the application folder is the job file the canvas wrote for this job.
        const QByteArray job = readFile(m_dirs.appFile("show.gcode"));
        QVERIFY(job.endsWith(";end\n"));
        QVERIFY(streamed(job).size() > 0);
        // streamed() gives the form in which the streamer puts a job file on the wire; together
        // with the fixed start and end sequences, the comparison is byte for byte.
        QCOMPARE(wire, kJobStart + streamed(job) + kJobEnd);
        // 0 is the state after a job is over, as pauseResumeCancel also shows: pausing gives 2,
        // resuming 1 and cancelling 0.
        QCOMPARE(m_main->jobStateValue(), 0);
        // A job that finishes normally must not have shown any message box.
        QCOMPARE(m_boxes.count(), 0);
    }

private slots:
    void initTestCase()
    {
        // Settings are written before the window manager is built, and every job of the run uses
        // them.
        Settings::setValue(Settings::kPellion, "mode", "unit", "mm");
        Settings::setValue(Settings::kConfig, "laser", "carv_type", 1);
        // Engraving power 60 and dwell 1; the fresh-install test reads the dwell back as "G4 P" on
        // the wire.
        Settings::setValue(Settings::kConfig, "laser", "p_power", "60");
        Settings::setValue(Settings::kConfig, "laser", "p_power_time", "1");
        Settings::setValue(Settings::kConfig, "laser", "p_move_speed", "3000");
        Settings::setValue(Settings::kConfig, "laser", "r_per_pixcel", "1");
        Settings::setValue(Settings::kConfig, "laser", "v_per_pixcel", "1");
        Settings::setValue(Settings::kConfig, "laser", "material", "Wood");
        // Two passes for Wood, which cutSvg counts on; a job chosen in the G-code window still
        // runs only once.
        Settings::setValue(Settings::kMaterial, "Wood", "times", "2");
        Settings::setValue(Settings::kMaterial, "Wood", "laserPowerHigh", "50");
        Settings::setValue(Settings::kMaterial, "Wood", "laserSpeed", "300");
        Settings::setValue(Settings::kMaterial, "Wood", "laserTravelSpeed", "2000");

        // The simulator must be running before the port path is handed to the connection below.
        QVERIFY(m_sim.start());
        m_manager = new UIManager(nullptr);
        m_main = m_manager->mainWindow();
        // The serial port gets the manager's job view, and the front end wraps that port;
        // Startup::connectMachine then links all three the way the application does.
        auto *serial = new CPSerialPort(nullptr, m_manager->jobView());
        m_frontEnd = new FrontEnd(nullptr, serial);
        Startup::connectMachine(m_manager, m_frontEnd, serial);
        m_frontEnd->start();
        // Expert mode, so the main window's slots and buttons used below are available without
        // going through the simple panels.
        m_main->setMode("expert");
        // The signal is emitted directly with the simulator's port path, in place of a choice on
        // the connection page.
        emit m_manager->Sig_SerialConnect(m_sim.portPath());
        // Processes events for up to 5 s until the main window reports the connection.
        QVERIFY(SimulatorClient::runUntil([this]() { return m_main->serialConnected; }, 5000));
        // Notices from start-up are dropped so that the first test starts from an empty record.
        m_boxes.clear();
    }

    // Every test starts with no recorded message boxes.
    void init() { m_boxes.clear(); }

    // A pause right after Start, while the pieces are prepared and joined, holds the
    // job: nothing but "M4 P0" until Resume, then the job as written, each line once.
    void pauseRightAfterStartHoldsTheJob()
    {
        // Engrave mode, so that Start first has pieces prepared and joined into show.gcode.
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Carve");
        QVERIFY(savePicture(m_dirs.workFile("held.png"), 60, 30));
        open(m_dirs.workFile("held.png"));
        QVERIFY(m_main->fileLoaded);
        // The old job file is removed, so that its return marks the moment the pieces have been
        // joined.
        QFile::remove(m_dirs.appFile("show.gcode"));
        call("slotCarve");
        const int before = m_sim.received().size();
        call("slotPrint");
        // Pause straight after Start, while the pieces are still being prepared.
        call("slotStop");
        QCOMPARE(m_main->jobStateValue(), 2);
        // The pieces come back and are joined while the job stays paused.
        QVERIFY(SimulatorClient::runUntil([this]() { return QFile::exists(m_dirs.appFile("show.gcode")); },
                                          20000));
        // Half a second more shows that the job stays paused after joining as well, with only the
        // laser-off line sent.
        SimulatorClient::settle(500);
        QCOMPARE(m_main->jobStateValue(), 2);
        QCOMPARE(m_sim.received().mid(before), QByteArray("M4 P0\n"));
        // A second Start resumes the paused job.
        call("slotPrint");
        QVERIFY(m_sim.waitFor(
            [before](const QByteArray &bytes) { return bytes.size() > before && bytes.endsWith("end\n"); },
            60000));
        SimulatorClient::settle(100);
        // The 6 bytes of "M4 P0\n" sent at the pause are skipped, so the rest must be exactly one
        // whole job.
        checkWire(m_sim.received().mid(before + 6));
    }

    // A board that restarts during a job ends it, and the window says so and how far
    // it had come, in its language.
    void restartDuringAJobIsTold()
    {
        // 20000 moves, with X cycling from 0 to 49, make a job long enough to still be running
        // when the board restarts.
        QByteArray job;
        for (int i = 0; i < 20000; ++i)
            job += "G1 X" + QByteArray::number(i % 50) + " Y1 F6000\n";
        QVERIFY(writeFile(m_dirs.workFile("restart.gcode"), job));
        // While it is silent the simulator leaves lines unanswered, so the job cannot move past
        // its start sequence.
        QVERIFY(m_sim.command("silent 1"));
        m_main->slotPrintGcode(m_dirs.workFile("restart.gcode"));
        // Waits until the job runs and the wire ends with "G90\n", where the start sequence stands
        // when the test steps in.
        QVERIFY(SimulatorClient::runUntil(
            [this]() { return m_main->jobStateValue() == 1 && m_sim.received().endsWith("G90\n"); }, 20000));
        // The start's first line answered by hand, the rest by the simulator for a moment.
        QVERIFY(m_sim.command("silent 0"));
        // The answer to the start's first line, written by the test itself.
        QVERIFY(m_sim.send("oMG\n"));
        SimulatorClient::settle(200);
        // Silent again, so the job is still running when the restart line arrives.
        QVERIFY(m_sim.command("silent 1"));
        SimulatorClient::settle(100);
        // Only the restart notice may be recorded from here on.
        m_boxes.clear();
        // The line a restarting board sends on its own; the streamer has to end the job on it.
        QVERIFY(m_sim.send("start\n"));
        QVERIFY(SimulatorClient::runUntil([this]() { return m_main->jobStateValue() == 0; }, 5000));
        // The text goes on with how far the job had come, which varies, so only its beginning is
        // compared.
        QTRY_COMPARE(m_boxes.count(), 1);
        QCOMPARE(m_boxes.boxes().at(0).title, QString("提示"));
        QVERIFY2(m_boxes.boxes().at(0).text.startsWith("雕刻机重新启动，雕刻已停止！\n停止时已完成"),
                 qPrintable(m_boxes.boxes().at(0).text));
        QVERIFY(m_sim.command("silent 0"));
        // A restart ends the job but keeps the serial connection.
        QVERIFY(m_main->serialConnected);
        // What the stop still sends lands here, not in the next job's wire: the laser off that the
        // silent board left unanswered goes again once it counts as lost, then the park.
        QVERIFY(m_sim.waitForReceived("M4 P0\nG1 F2000 X0 Y0 \n", 10000));
        // Drains the wire: at most 20 rounds of 150 ms (3 s in all), stopping at the first round
        // that adds no bytes, so late bytes do not fall into the next test's slice.
        for (int i = 0; i < 20; ++i) {
            const int seen = m_sim.received().size();
            SimulatorClient::settle(150);
            if (m_sim.received().size() == seen)
                break;
        }
    }

    void engravePicture()
    {
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Carve");
        // An upper-case extension, which the open has to accept just as well.
        QVERIFY(savePicture(m_dirs.workFile("photo.PNG"), 24, 12));
        open(m_dirs.workFile("photo.PNG"));
        QVERIFY(m_main->fileLoaded);
        QCOMPARE(m_main->viewForm()->scene()->picItems().size(), 1);
        // The picture's item on the canvas measures 24 × 12, the same numbers as its pixel size.
        QCOMPARE(m_main->viewForm()->scene()->picItems()[0]->itemRect().size().toSize(), QSize(24, 12));
        const QByteArray wire = runJob("slotCarve");
        checkWire(wire);
        // The engraving has to set the laser power at least once.
        QVERIFY(wire.contains("M4 P"));
    }

    void cutSvg()
    {
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Cut");
        QVERIFY(writeFile(
            m_dirs.workFile("square.svg"),
            "<svg xmlns='http://www.w3.org/2000/svg' width='40mm' height='20mm' viewBox='0 0 40 20'>"
            "<rect x='5' y='5' width='30' height='10' fill='none' stroke='black'/></svg>"));
        open(m_dirs.workFile("square.svg"));
        QCOMPARE(m_main->viewForm()->scene()->svgItems().size(), 1);
        // An SVG stays a vector item, so rasterOk is false, unlike the DXF in cutDxf.
        QVERIFY(!m_main->rasterOk);
        const QByteArray wire = runJob("slotCutting");
        checkWire(wire);
        // Two passes of the material.
        const QByteArray job = readFile(m_dirs.appFile("show.gcode"));
        // With two passes for Wood, the job sets the laser power at least twice.
        QVERIFY(job.count("M4 P") >= 2);
    }

    void cutDxf()
    {
        // A 60 × 40 frame made of four lines.
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Cut");
        QVERIFY(writeFile(m_dirs.workFile("frame.dxf"), dxfDrawing().toUtf8()));
        open(m_dirs.workFile("frame.dxf"));
        // A DXF drawing is placed as a picture item, and rasterOk becomes true.
        QCOMPARE(m_main->viewForm()->scene()->picItems().size(), 1);
        QVERIFY(m_main->rasterOk);
        checkWire(runJob("slotCutting"));
    }

    // What the user is told when a DXF drawing opens: entities that are not drawn, by kind, in the
    // chosen language; that it was scaled down, only when it is larger than the work area.
    void dxfNotices_data()
    {
        // An invalid QSize in "placed" means that no item may be placed; an empty text means that
        // no notice may be shown.
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QSize>("placed");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        // At 380 mm the frame fits and is placed at 4000 × 1200 without any notice.
        QTest::newRow("380 mm") << dxfDrawing(380, 100) << QSize(4000, 1200) << QString() << QString();
        // At 420 mm it is scaled down, so its height comes out at 1141 instead of the 1200 of the
        // row above.
        QTest::newRow("420 mm")
            << dxfDrawing(420, 100) << QSize(4000, 1141)
            << "图形大于工作区（420.0 × 100.0 mm），已按比例缩小以适应工作区。"
            << "The drawing is larger than the work area (420.0 × 100.0 mm): it was scaled "
               "down to fit it, its proportions kept.";
        // Two ellipses with a text between them are still counted by kind: 2 ELLIPSE and 1 TEXT,
        // while the frame is placed at 720 × 480.
        QTest::newRow("ellipses and a text")
            << dxfDrawing(60, 40, dxfEllipse() + dxfText() + dxfEllipse()) << QSize(720, 480)
            << "DXF图中以下对象不会被绘制，画布上不显示，也不会被加工：2 个 ELLIPSE，1 个 TEXT"
            << "These entities of the DXF drawing are not drawn, so they are neither shown on the canvas "
               "nor cut or engraved: 2 × ELLIPSE, 1 × TEXT";
        // Ellipses alone leave nothing to draw: the notice gets the "nothing that can be drawn"
        // line before the list, and no item is placed.
        QTest::newRow("ellipses only")
            << QString(dxfGroup(0, "SECTION") + dxfGroup(2, "ENTITIES") + dxfEllipse() + dxfEllipse() +
                       dxfGroup(0, "ENDSEC") + dxfGroup(0, "EOF"))
            << QSize()
            << "DXF图中没有可绘制的线条！\nDXF图中以下对象不会被绘制，画布上不显示，也不会被加工：2 个 "
               "ELLIPSE"
            << "The DXF drawing holds nothing that can be drawn!\nThese entities of the DXF drawing are not "
               "drawn, so they are neither shown on the canvas nor cut or engraved: 2 × ELLIPSE";
    }
    void dxfNotices()
    {
        QFETCH(QString, drawing);
        QFETCH(QSize, placed);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        // Delete clears the canvas, so the item count reflects only this row's drawing.
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnDelet"), Qt::LeftButton);
        QVERIFY(writeFile(m_dirs.workFile("drawing.dxf"), drawing.toUtf8()));
        m_boxes.clear();
        open(m_dirs.workFile("drawing.dxf"));
        // Exactly one box when a notice is expected, none otherwise.
        QCOMPARE(m_boxes.count(), chinese.isEmpty() ? 0 : 1);
        if (!chinese.isEmpty())
            QVERIFY2(m_boxes.shown("提示", chinese), qPrintable(shownTexts()));
        const auto items = m_main->viewForm()->scene()->picItems();
        QCOMPARE(items.size(), placed.isValid() ? 1 : 0);
        if (placed.isValid())
            QCOMPARE(items[0]->itemRect().size().toSize(), placed);

        // The English translation from the resources is installed only around the second open and
        // removed right after it, so later tests see the Chinese texts again.
        QTranslator translator;
        QVERIFY(translator.load(":/Language/c_en.qm"));
        QApplication::installTranslator(&translator);
        m_boxes.clear();
        open(m_dirs.workFile("drawing.dxf"));
        QApplication::removeTranslator(&translator);
        // For the English open only the text is checked, not the number of boxes.
        if (!english.isEmpty())
            QVERIFY2(m_boxes.shown("Notice", english), qPrintable(shownTexts()));
        m_boxes.clear();
    }

    void cutTracedPicture()
    {
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Cut");
        // In cut mode an opened JPEG is traced into an outline, and that outline is what the job
        // cuts.
        QVERIFY(savePicture(m_dirs.workFile("shape.jpg"), 80, 40));
        open(m_dirs.workFile("shape.jpg"));
        checkWire(runJob("slotCutting"));
    }

    // A file that cannot be opened or added shows a notice and leaves the canvas, its working
    // image and "file loaded" as they were.
    void openRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice");
        // Each row gives the file name and the notice that must be shown when the file is added;
        // openRefused builds the file's content from the name.
        QTest::newRow("broken picture") << "broken.jpg"
                                        << "文件无法打开！";
        QTest::newRow("picture above the pixel cap")
            << "huge.png"
            << "图片太大，无法打开！\n图片声明了 5000 × 4000 像素，超过了上限 16000000 像素。";
        // For the DXF row this is the notice of adding; opening a DXF shows the drawing's own
        // reason instead.
        QTest::newRow("DXF with nothing to draw") << "empty.dxf"
                                                  << "文件无法打开！";
        QTest::newRow("project that does not unpack") << "broken.vkp"
                                                      << "文件无法打开！";
        // A damaged picture is named: its decoder would have made up the rest.
        QTest::newRow("JPEG cut short") << "cut.jpg"
                                        << "图片已损坏，无法打开：\ncut.jpg";
        QTest::newRow("BMP with a broken header")
            << "header.bmp"
            << "图片已损坏，无法打开：\nheader.bmp\n图片声明了 26 × 4000 像素，但它只有 1000 "
               "字节的图像数据，容纳不下这么多像素。";
        QTest::newRow("PNG with a wrong checksum") << "sum.png"
                                                   << "图片已损坏，无法打开：\nsum.png";
    }
    void openRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, notice);
        const QString bad = m_dirs.workFile(name);
        // A real 5000 × 4000 image, that is 20,000,000 pixels, above the 16,000,000 cap quoted in
        // the notice.
        if (name == "huge.png") {
            QImage huge(5000, 4000, QImage::Format_Mono);
            huge.fill(1);
            QVERIFY(huge.save(bad));
        } else if (name == "empty.dxf") {
            // A well-formed DXF whose ENTITIES section is empty.
            QVERIFY(writeFile(bad, "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"));
        } else if (name == "cut.jpg") {
            // damagedPicture gives a file with the named kind of damage.
            QVERIFY(writeFile(bad, damagedPicture("cut jpeg")));
        } else if (name == "header.bmp") {
            QVERIFY(writeFile(bad, damagedPicture("bmp header")));
        } else if (name == "sum.png") {
            QVERIFY(writeFile(bad, damagedPicture("png checksum")));
        } else {
            // Every remaining row, the broken JPEG and the broken project, gets this same text,
            // which starts like a zip archive but is not one.
            QVERIFY(writeFile(bad, "PK not what it claims"));
        }

        // The refusal is first checked on an empty canvas.
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnDelet"), Qt::LeftButton);
        open(bad);
        QCOMPARE(m_boxes.count(), 1);
        // a refused drawing's notice says why
        const QString opened = name.endsWith(".dxf") ? QString("DXF图中没有可绘制的线条！") : notice;
        QVERIFY(m_boxes.shown("提示", opened));
        // A refused file must not set "file loaded" or put an item on the canvas.
        QVERIFY(!m_main->fileLoaded);
        QVERIFY(m_main->viewForm()->scene()->picItems().isEmpty());

        // A good picture is opened next, and its working image is kept so that the refused file
        // can be shown not to touch it.
        QVERIFY(savePicture(m_dirs.workFile("kept.png"), 40, 20));
        open(m_dirs.workFile("kept.png"));
        const QByteArray working = readFile(m_dirs.appFile("24bit.jpg"));
        m_boxes.clear();
        open(bad);
        // The same file is also added as a text picture, which has to be refused as well, so two
        // boxes are expected.
        m_main->slotAddFont(bad);
        QCOMPARE(m_boxes.count(), 2);
        QVERIFY(m_boxes.shown("提示", opened));
        QVERIFY(m_boxes.shown("提示", notice));
        // After both refusals the good picture's state is unchanged: still loaded and rasterised,
        // one 40 × 20 item and the same working-image bytes.
        QVERIFY(m_main->fileLoaded);
        QVERIFY(m_main->rasterOk);
        QCOMPARE(m_main->viewForm()->scene()->picItems().size(), 1);
        QCOMPARE(m_main->viewForm()->scene()->picItems()[0]->itemRect().size().toSize(), QSize(40, 20));
        QCOMPARE(readFile(m_dirs.appFile("24bit.jpg")), working);
        m_boxes.clear();
    }

    // A cancelled save dialog packs nothing; a pack that fails tells the user.
    void saveCancelledOrFailed()
    {
        QVERIFY(savePicture(m_dirs.workFile("saved.png"), 40, 20));
        open(m_dirs.workFile("saved.png"));
        const QStringList before = QDir(m_dirs.work()).entryList({"*.vkp"}, QDir::Files);
        // No answer is queued, so the save dialog comes back cancelled.
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        // The dialog was asked for, and it was a save dialog.
        QCOMPARE(m_dialogs.asked().last().kind, FileDialog::Kind::Save);
        // A cancelled save must not add a project file to the work folder.
        QCOMPARE(QDir(m_dirs.work()).entryList({"*.vkp"}, QDir::Files), before);
        QCOMPARE(m_boxes.count(), 0);

        // A path inside a folder that does not exist, so packing has to fail.
        m_dialogs.answer(m_dirs.workFile("missing/job.vkp"));
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QCOMPARE(m_boxes.count(), 1);
        QVERIFY(m_boxes.shown("提示", "工程保存失败！"));
        // The failing save must not create the missing folder.
        QVERIFY(!QFileInfo::exists(m_dirs.workFile("missing")));
        m_boxes.clear();
    }

    // A full disk is told as such: an opening whose working image finds no room, and a phone
    // upload refused with 507, on the main window.
    void fullDiskTold()
    {
        QVERIFY(savePicture(m_dirs.workFile("roomless.png"), 40, 20));
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnDelet"), Qt::LeftButton);
        {
            // The limit holds only for the open inside this block and ends with it, so later tests
            // write normally.
            FileSizeLimit full(256);
            open(m_dirs.workFile("roomless.png"));
        }
        QCOMPARE(m_boxes.count(), 1);
        QVERIFY(m_boxes.shown("提示", "磁盘空间不足，文件无法打开！"));
        QVERIFY(m_main->viewForm()->scene()->picItems().isEmpty());
        QVERIFY(!m_main->fileLoaded);
        m_boxes.clear();

        // Invoked the way the web server reports an upload it could not store.
        QVERIFY(QMetaObject::invokeMethod(m_manager, "slotServerNoRoom"));
        QCOMPARE(m_boxes.count(), 1);
        QVERIFY(m_boxes.shown("提示", "手机上传的图片无法保存：磁盘空间不足！"));
        // The notice has a parent window rather than standing alone.
        QVERIFY(m_boxes.boxes().first().hasParent);
        m_boxes.clear();
    }

    void saveThatCannotStageKeepsOldProject_data()
    {
        // Each row breaks one step of staging the project before anything is packed.
        QTest::addColumn<QString>("failure");
        QTest::newRow("drawing removed after opening") << "removed";
        QTest::newRow("read-only staging folder") << "read-only";
        QTest::newRow("full disk") << "full";
    }
    // A save that cannot copy an item or write the project's settings packs nothing: the notice,
    // no file dialog, and the project saved before under that name stays as it was.
    void saveThatCannotStageKeepsOldProject()
    {
        QFETCH(QString, failure);
        const QString svg = m_dirs.workFile("drawing.svg");
        // A comment about 4000 characters long makes the drawing big enough for the 2048 limit of
        // the "full" row; every "--" is turned into "- " because XML does not allow "--" inside a
        // comment.
        QVERIFY(writeFile(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='40mm' height='20mm' "
                               "viewBox='0 0 40 20'><!-- " +
                                   QByteArray(4000, '-').replace("--", "- ") +
                                   " --><rect x='5' y='5' width='30' height='10' fill='none' "
                                   "stroke='black'/></svg>"));
        // The first save under kept.vkp succeeds, and its bytes are kept for the comparison below.
        open(svg);
        const QString vkp = m_dirs.workFile("kept.vkp");
        m_dialogs.answer(vkp);
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QCOMPARE(m_boxes.count(), 0);
        const QByteArray saved = readFile(vkp);
        QVERIFY(!saved.isEmpty());
        // Dialogs asked for so far, so that the failing save can be shown to ask for none.
        const int asked = m_dialogs.asked().size();

        {
            // At most one guard is set, depending on the row; both are released at the end of the
            // block, so the folder becomes writable again and the limit is lifted.
            std::unique_ptr<ReadOnlyFolder> readOnly;
            std::unique_ptr<FileSizeLimit> full;
            if (failure == "removed") {
                // Removes the drawing's own file that the canvas's job copy refers to, so staging
                // cannot copy it.
                QVERIFY(QFile::remove(m_main->viewForm()->scene()->jobCopy().svgItems.at(0).file));
            } else if (failure == "read-only") {
                // The application folder's "project" staging folder is made read-only.
                readOnly.reset(new ReadOnlyFolder(m_dirs.appFile("project")));
                QVERIFY(readOnly->isValid());
            } else {
                full.reset(new FileSizeLimit(2048));
            }
            // The save goes to the name the project already has, so no file dialog is expected.
            QTest::mouseClick(m_main->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        }
        QCOMPARE(m_boxes.count(), 1);
        QVERIFY(m_boxes.shown("提示", "工程保存失败！"));
        QCOMPARE(m_dialogs.asked().size(), asked);
        // The project saved before keeps its exact bytes.
        QCOMPARE(readFile(vkp), saved);
        // Only kept.vkp matches the pattern, so no partly written file is left beside it.
        QCOMPARE(QDir(m_dirs.work()).entryList({"kept.vkp*"}, QDir::Files), QStringList{"kept.vkp"});
        // Removed so that projectKeepsEveryChange, which saves under the same name, starts without
        // it.
        QFile::remove(vkp);
        m_boxes.clear();
    }

    // A piece that cannot be made stops the job before anything goes out, with a notice.
    void refusedPieceStartsNothing()
    {
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Carve");
        QVERIFY(savePicture(m_dirs.workFile("fine.png"), 40, 20));
        open(m_dirs.workFile("fine.png"));
        // The working image is replaced behind the canvas by one above the pixel cap.
        QImage bomb(4001, 4001, QImage::Format_Mono);
        bomb.fill(1);
        // PNG data under the working image's .jpg name.
        QVERIFY(bomb.save(m_dirs.appFile("24bit.jpg"), "PNG"));
        call("slotCarve");
        const int before = m_sim.received().size();
        call("slotPrint");
        // Preparing the pieces may take a while, so the notice is awaited for up to 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.count(), 1, 30000);
        QVERIFY2(m_boxes.boxes()[0].text.contains("4001"), qPrintable(m_boxes.boxes()[0].text));
        QCOMPARE(m_main->jobStateValue(), 0);
        SimulatorClient::settle(300);
        // The refusal comes before any byte goes out, and no print*.gcode piece is left in the
        // work folder.
        QCOMPARE(m_sim.received().mid(before), QByteArray());
        QVERIFY(QDir(m_dirs.work()).entryList({"print*.gcode"}, QDir::Files).isEmpty());
    }

    // Pause, resume and cancel in the middle of a job: each leaves the laser off.
    void pauseResumeCancel()
    {
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Carve");
        // A 400 × 200 picture makes an engraving long enough to be paused and resumed midway.
        QVERIFY(savePicture(m_dirs.workFile("big.png"), 400, 200));
        open(m_dirs.workFile("big.png"));
        call("slotCarve");
        const int before = m_sim.received().size();
        call("slotPrint");
        // Lines sent since this job's Start, counted by newlines.
        auto lines = [&]() { return m_sim.received().mid(before).count('\n'); };
        QVERIFY(SimulatorClient::runUntil([&]() { return lines() > 300; }, 60000));

        call("slotStop");
        QCOMPARE(m_main->jobStateValue(), 2);
        SimulatorClient::settle(200);
        const int paused = lines();
        // The last power sent after the pause is the laser-off line.
        QCOMPARE(lastPower(m_sim.received()), QByteArray("M4 P0"));
        // Another 200 ms with no new lines shows that the pause really holds.
        SimulatorClient::settle(200);
        QCOMPARE(lines(), paused);

        call("slotPrint");
        QCOMPARE(m_main->jobStateValue(), 1);
        QVERIFY(SimulatorClient::runUntil([&]() { return lines() > paused + 300; }, 60000));
        // The job is resumed but has not reached its end when the cancel comes.
        QVERIFY(!m_sim.received().endsWith("end\n"));

        // Cancel sets the state to 0 at once; the wire then has to end with the laser off and stay
        // quiet.
        call("slotCancle");
        QCOMPARE(m_main->jobStateValue(), 0);
        SimulatorClient::settle(300);
        QCOMPARE(lastPower(m_sim.received()), QByteArray("M4 P0"));
        const QByteArray after = m_sim.received();
        SimulatorClient::settle(300);
        QCOMPARE(m_sim.received(), after);
    }

    // While a job runs, Open, Delete and adding a text picture are refused with a notice and the
    // canvas and its working images stay; a phone upload is added once the job is over.
    void interlock()
    {
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Carve");
        QVERIFY(savePicture(m_dirs.workFile("long.png"), 400, 200));
        open(m_dirs.workFile("long.png"));
        // The working image and the text picture are kept byte for byte, to show that no refused
        // action rewrites them.
        const QByteArray working = readFile(m_dirs.appFile("24bit.jpg"));
        QVERIFY(savePicture(m_dirs.appFile("font1.jpg"), 50, 20));
        const QByteArray text = readFile(m_dirs.appFile("font1.jpg"));
        // The upload waits in the application folder until it is handed over below.
        QVERIFY(savePicture(m_dirs.appFile("upload.png"), 60, 30));
        call("slotCarve");
        const int before = m_sim.received().size();
        call("slotPrint");
        // Refused while the canvas prepares the job as well as while it streams.
        for (int phase = 0; phase < 2; ++phase) {
            // Phase 1 waits until 2000 bytes of the job have gone out; phase 0 checks the
            // preparing state right after Start.
            if (phase == 1)
                QVERIFY(m_sim.waitFor(
                    [before](const QByteArray &bytes) { return bytes.size() > before + 2000; }, 60000));
            else
                QVERIFY(m_main->viewForm()->isPreparing());
            m_boxes.clear();
            const int asked = m_dialogs.asked().size();
            // Open is refused before its dialog: the number of dialogs asked for stays the same.
            QTest::mouseClick(m_main->findChild<QPushButton *>("btnOpen"), Qt::LeftButton);
            QCOMPARE(m_dialogs.asked().size(), asked);
            QTest::mouseClick(m_main->findChild<QPushButton *>("btnDelet"), Qt::LeftButton);
            emit textWindow()->Sig_AddFont(m_dirs.appFile("font1.jpg"));
            // Three notices in each phase: Open, Delete and adding the text picture.
            QCOMPARE(m_boxes.count(), 3);
            QVERIFY(m_main->fileLoaded);
            QCOMPARE(m_main->viewForm()->scene()->picItems().size(), 1);
            QCOMPARE(readFile(m_dirs.appFile("24bit.jpg")), working);
            QCOMPARE(readFile(m_dirs.appFile("font1.jpg")), text);
        }
        // A phone upload, as the web server hands it to the window manager.
        QVERIFY(QMetaObject::invokeMethod(m_manager, "slotServerLoad",
                                          Q_ARG(QString, m_dirs.appFile("upload.png"))));
        // While the job runs, the upload is not yet on the canvas.
        QCOMPARE(m_main->viewForm()->scene()->picItems().size(), 1);
        cancelJob();
        // After the cancel the upload is added as the second item, and it counts as a text
        // picture.
        QTRY_COMPARE(m_main->viewForm()->scene()->picItems().size(), 2);
        QVERIFY(m_main->viewForm()->scene()->picItems()[1]->isFont);
    }

    // The G-code window streams the chosen file, and its own copy of the application folder's
    // job file; a typed "disconnect" goes out as a line and leaves the streamer attached.
    void gcodeWindow()
    {
        GcodeForm *window = gcodeForm();
        QVERIFY(window);
        // Shows the G-code window, which was created with the main window.
        call("slotGcodeMode");
        QVERIFY(window->isVisible());
        // A chosen file runs once, whatever the material's passes.
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Cut");
        const QString file = m_dirs.workFile("hand.gcode");
        // Four lines, with the laser switched on and off around one move.
        QVERIFY(writeFile(file, "G0 X1 Y1\nM4 P10\nG1 X2 Y1\nM4 P0\n"));
        // The second run chooses the application folder's show.gcode, which holds the same four
        // lines by then, since the expected wire is the same for both runs.
        for (const QString &chosen : {file, m_dirs.appFile("show.gcode")}) {
            const int before = m_sim.received().size();
            runFromGcodeWindow(chosen);
            QVERIFY(m_sim.waitFor([before](const QByteArray &bytes) {
                return bytes.size() > before && bytes.endsWith("end\n");
            }));
            SimulatorClient::settle(100);
            // On the wire, every line of a file chosen here is followed by an empty line.
            QCOMPARE(m_sim.received().mid(before),
                     kJobStart + "G0 X1 Y1\n\nM4 P10\n\nG1 X2 Y1\n\nM4 P0\n\n" + kJobEnd);
            // The chosen file itself is left as written.
            QCOMPARE(readFile(file), QByteArray("G0 X1 Y1\nM4 P10\nG1 X2 Y1\nM4 P0\n"));
        }
        // A file longer than the window shows goes out whole.
        QByteArray big = "M4 P10\n";
        // kMaxShownLines + 2000 moves, with X cycling from 0 to 399 and Y counting the rounds, are
        // more than the window shows.
        for (int i = 0; i < GcodeForm::kMaxShownLines + 2000; ++i)
            big += "G1 X" + QByteArray::number(i % 400) + " Y" + QByteArray::number(i / 400) + "\n";
        big += "M4 P0\n";
        const QString bigFile = m_dirs.workFile("big.gcode");
        QVERIFY(writeFile(bigFile, big));
        const int beforeBig = m_sim.received().size();
        runFromGcodeWindow(bigFile);
        QVERIFY(m_sim.waitFor(
            [beforeBig](const QByteArray &bytes) {
                return bytes.size() > beforeBig && bytes.endsWith("end\n");
            },
            60000));
        SimulatorClient::settle(100);
        // The expected wire is that of the file followed by the ";end" line that canvas jobs end
        // with.
        QCOMPARE(m_sim.received().mid(beforeBig), kJobStart + streamed(big + ";end\n") + kJobEnd);

        // Typed text goes out as one line, with the space before the newline, and nothing else is
        // sent.
        window->findChild<QLineEdit *>("lineEdit")->setText("disconnect");
        const int before = m_sim.received().size();
        QTest::mouseClick(window->findChild<QPushButton *>("btnInput"), Qt::LeftButton);
        QVERIFY(m_sim.waitForReceived("disconnect \n"));
        QCOMPARE(m_sim.received().mid(before), QByteArray("disconnect \n"));
        // Still attached: the preview is traced, not just switched off.
        QVERIFY(savePicture(m_dirs.workFile("small.png"), 40, 20));
        open(m_dirs.workFile("small.png"));
        // The preview traces the outline, and "M4 P30" on the wire shows it is sending.
        call("slotPreview");
        QVERIFY2(m_sim.waitFor([](const QByteArray &bytes) { return bytes.contains("M4 P30"); }),
                 m_sim.received().right(300).constData());
        call("slotCancle");
        SimulatorClient::settle(200);
        // Hidden again so that other tests start with the window closed.
        window->hide();
    }

    // A start that the streamer refuses leaves the window idle and usable, with one notice.
    void refusedStart()
    {
        call("slotGcodeMode");
        const QString overlong = m_dirs.workFile("overlong.gcode");
        // The second line carries a 5000-digit X word, which the streamer refuses before sending
        // anything.
        QVERIFY(writeFile(overlong, "G0 X1 Y1\nG1 X" + QByteArray(5000, '1') + "\n"));
        const int before = m_sim.received().size();
        runFromGcodeWindow(overlong);
        // The refused start leaves the window idle, with exactly one notice and nothing on the
        // wire.
        QTRY_COMPARE(m_main->jobStateValue(), 0);
        QCOMPARE(m_boxes.count(), 1);
        QCOMPARE(m_sim.received().mid(before), QByteArray());

        // Started while a preview traces the outline: refused as busy.
        QVERIFY(savePicture(m_dirs.workFile("outline.png"), 40, 20));
        open(m_dirs.workFile("outline.png"));
        call("slotPreview");
        // The preview has to be sending before the G-code window's Start is tried.
        QVERIFY(m_sim.waitFor([](const QByteArray &bytes) { return bytes.contains("M4 P30"); }));
        m_boxes.clear();
        const QString hand = m_dirs.workFile("hand.gcode");
        QVERIFY(writeFile(hand, "G0 X1 Y1\n"));
        runFromGcodeWindow(hand);
        QTRY_COMPARE(m_main->jobStateValue(), 0);
        // A start during the preview is refused as busy.
        QVERIFY(m_boxes.shown("注意", "雕刻进行中，请先停止当前任务！"));
        // Ends the preview so that the next test starts idle.
        call("slotCancle");
        SimulatorClient::settle(200);
        gcodeForm()->hide();
    }

    // A project saved and opened again gives the same canvas and laser values.
    void projectRoundTrip()
    {
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Carve");
        QVERIFY(savePicture(m_dirs.workFile("base.png"), 300, 200));
        open(m_dirs.workFile("base.png"));
        // A text picture is added beside the base picture and then moved, so the two items differ
        // in place.
        QVERIFY(savePicture(m_dirs.appFile("font1.jpg"), 120, 40));
        m_main->slotAddFont(m_dirs.appFile("font1.jpg"));
        PGraphicsScene *scene = m_main->viewForm()->scene();
        QCOMPARE(scene->picItems().size(), 2);
        scene->picItems()[1]->setPos(scene->picItems()[1]->pos() + QPointF(50, 20));
        call("slotCarve");
        // The power is set before the save and changed again after it, so that reopening the
        // project has to bring back 77.
        Settings::setValue(Settings::kConfig, "laser", "p_power", "77");

        // What a reopened canvas has to give back for each item.
        struct Item {
            QPointF pos;
            QRectF rect;
            bool isFont;
        };
        auto items = [&]() {
            QList<Item> out;
            for (PixmapItem *item : m_main->viewForm()->scene()->picItems())
                out << Item{item->pos() + item->itemRect().topLeft(), item->itemRect(), item->isFont};
            return out;
        };
        const QList<Item> saved = items();

        m_dialogs.answer(m_dirs.workFile("job.vkp"));
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QVERIFY(QFile::exists(m_dirs.workFile("job.vkp")));

        QTest::mouseClick(m_main->findChild<QPushButton *>("btnDelet"), Qt::LeftButton);
        // Delete empties the canvas before the project is opened again.
        QVERIFY(!m_main->fileLoaded);
        Settings::setValue(Settings::kConfig, "laser", "p_power", "5");

        open(m_dirs.workFile("job.vkp"));
        QVERIFY(m_main->fileLoaded);
        const QList<Item> opened = items();
        QCOMPARE(opened.size(), saved.size());
        for (int i = 0; i < saved.size(); ++i) {
            QCOMPARE(opened[i].pos, saved[i].pos);
            QCOMPARE(opened[i].rect.size(), saved[i].rect.size());
            QCOMPARE(opened[i].isFont, saved[i].isFont);
        }
        // The project carries the laser values, so the 5 set after saving is replaced by the saved
        // 77.
        QCOMPARE(Settings::value(Settings::kConfig, "laser", "p_power").toString(), QString("77"));
        QCOMPARE(m_boxes.count(), 0);
    }

    // What the canvas shows is what is cut: for drawings with page margins, a view box offset,
    // curves whose control points reach past them and real files, the frame the preview traces
    // on the wire is the extent of the cut on the wire.
    void svgPreviewIsTheCut_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("drawing");
        // An invalid size means the row does not know the drawing's size.
        QTest::addColumn<QSizeF>("ownSize"); // mm, where the row knows it
        // A page without units: 100 user units at 96 per inch are 100 / 96 × 25.4 ≈ 26.46 mm.
        QTest::newRow("square in the middle of a large page")
            << "square.svg"
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'>"
                          "<rect x='450' y='450' width='100' height='100'/></svg>")
            << QSizeF(26.46, 26.46);
        // The outer path runs from 10 to 110 by 10 to 70, so 100 × 60 mm inside a 120 × 80 page;
        // the hole and the circle lie within it.
        QTest::newRow("box with holes inside a margin")
            << "box-w-holes.svg"
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='120mm' height='80mm' "
                          "viewBox='0 0 120 80'><path d='M10 10 H110 V70 H10 Z M20 20 h20 v20 h-20 z'/>"
                          "<circle cx='80' cy='40' r='12'/></svg>")
            << QSizeF(100, 60);
        QTest::newRow("view box offset, control points past the curve")
            << "offset.svg"
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200' "
                          "viewBox='-50 -20 150 100'><path d='M-30 -10 C 0 -40 40 60 80 70 L 90 0 Z'/></svg>")
            << QSizeF();
        // Moved by (20,30), the rectangle spans 0 to 170 by 0 to 120 and the ellipse reaches y 180
        // + 40 = 220, so the extent is 170 × 220 mm.
        QTest::newRow("A4 page in millimetres")
            << "a4.svg"
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='210mm' height='297mm' "
                          "viewBox='0 0 210 297'><g transform='translate(20,30)'>"
                          "<rect width='170' height='120' rx='8'/><ellipse cx='85' cy='180' rx='60' "
                          "ry='40'/></g></svg>")
            << QSizeF(170, 220);
        // The two uses span x 10 to 80 and y 20 to 70, which is 70 × 50 mm; the full-page
        // rectangle is neither filled nor stroked and does not count.
        QTest::newRow("symbols used, one invisible frame")
            << "cards.svg"
            << QByteArray(
                   "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' "
                   "viewBox='0 0 100 100'><symbol id='c' viewBox='0 0 10 10'><circle cx='5' cy='5' r='5'/>"
                   "</symbol><rect width='100' height='100' fill='none'/><use href='#c' x='10' y='20' "
                   "width='20' height='20'/><use href='#c' x='60' y='50' width='20' height='20'/></svg>")
            << QSizeF(70, 50);
        // An empty drawing means the file is opened where it is in the source tree.
        QTest::newRow("real file: shapes")
            << sourcePath("fuzz/corpus/svg/shapes.svg") << QByteArray() << QSizeF();
        // as QSvgGenerator writes it, but stroked: neither filled nor stroked, nothing is cut
        QByteArray generated = readFile(sourcePath("fuzz/corpus/svg/generator.svg"));
        // The generated group is given a black stroke, so its paths have something to cut.
        generated.replace("<g fill=\"none\" stroke=\"none\"", "<g fill=\"none\" stroke=\"black\"");
        QTest::newRow("real file: paths past the page") << "generator.svg" << generated << QSizeF();
    }
    void svgPreviewIsTheCut()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, drawing);
        QFETCH(QSizeF, ownSize);
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Cut");
        // Only rows with their own drawing write it into the work folder.
        if (!drawing.isEmpty()) {
            file = m_dirs.workFile(file);
            QVERIFY(writeFile(file, drawing));
        }
        open(file);
        QCOMPARE(m_main->viewForm()->scene()->svgItems().size(), 1);
        QCOMPARE(m_boxes.count(), 0);

        int before = m_sim.received().size();
        call("slotPreview");
        // The preview has finished tracing once its park line has appeared after the noted length.
        QVERIFY(m_sim.waitFor(
            [before](const QByteArray &got) { return got.mid(before).contains("G1 F2000 X0 Y0 \n"); }));
        // the preview ends with the answer to its last line; Start before that is refused
        QTRY_VERIFY(m_main->streamerIdle());
        // previewFrame reads the rectangle that the preview traced from its lines.
        const QRectF frame = previewFrame(m_sim.received().mid(before));
        QVERIFY(frame.isValid());
        // the frame is the item's rect on the canvas (to the six digits of the preview's lines)
        const QRectF item = SceneUnits::toMillimetres(m_main->viewForm()->getBounding());
        // Each side has to match within 0.001 mm.
        QVERIFY(
            std::fabs(frame.left() - item.left()) < 1e-3 && std::fabs(frame.right() - item.right()) < 1e-3 &&
            std::fabs(frame.top() - item.top()) < 1e-3 && std::fabs(frame.bottom() - item.bottom()) < 1e-3);

        const QByteArray wire = runJob("slotCutting");
        checkWire(wire);
        const QRectF cut = cutExtent(wire);
        // The extent of the cut lies within 0.2 mm of the preview frame on every side.
        QVERIFY2(sideGap(cut, frame) <= 0.2, qPrintable(describeFrames(frame, cut)));
        // both at the drawing's own size
        if (ownSize.isValid())
            QVERIFY2(sideGap(QRectF(frame.topLeft(), ownSize), frame) <= 0.1 &&
                         sideGap(QRectF(cut.topLeft(), ownSize), cut) <= 0.2,
                     qPrintable(describeFrames(frame, cut)));
    }

    // A drawing with nothing to cut is refused with a notice, as is a picture added beside a
    // drawing: the canvas stays as it was and Start still refuses to engrave the drawing.
    void refusedBesideADrawing()
    {
        QVERIFY(writeFile(m_dirs.workFile("text-only.svg"),
                          "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='20'>"
                          "<text x='1' y='10'>no outline</text></svg>"));
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnDelet"), Qt::LeftButton);
        open(m_dirs.workFile("text-only.svg"));
        // The notice names the file, says what it holds instead (1 text, 0 pictures) and asks for
        // these to be turned into paths.
        QVERIFY(m_boxes.shown("提示",
                              "SVG图中没有可切割的线条！\n" + m_dirs.workFile("text-only.svg") +
                                  " holds no outline to cut\n"
                                  "图形中有 1 段文字和 0 张图片，它们不会被切割；请先将它们转换为路径。"));
        QVERIFY(!m_main->fileLoaded);
        QVERIFY(m_main->viewForm()->scene()->svgItems().isEmpty());

        QVERIFY(writeFile(m_dirs.workFile("frame.svg"),
                          "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='20'>"
                          "<rect x='5' y='5' width='40' height='10'/></svg>"));
        open(m_dirs.workFile("frame.svg"));
        m_boxes.clear();
        QVERIFY(savePicture(m_dirs.appFile("font1.jpg"), 50, 20));
        // A text picture and a phone upload are both tried beside the vector drawing; each has to
        // be refused.
        emit textWindow()->Sig_AddFont(m_dirs.appFile("font1.jpg"));
        QVERIFY(QMetaObject::invokeMethod(m_manager, "slotServerLoad",
                                          Q_ARG(QString, m_dirs.appFile("font1.jpg"))));
        // Two notices, at least one of them the one below, and the canvas still holds only the
        // drawing.
        QCOMPARE(m_boxes.count(), 2);
        QVERIFY(m_boxes.shown("提示", "画布上是SVG矢量图，无法添加图片！"));
        QCOMPARE(m_main->viewForm()->scene()->svgItems().size(), 1);
        QVERIFY(m_main->viewForm()->scene()->picItems().isEmpty());
        QVERIFY(!m_main->rasterOk);
        m_boxes.clear();
        // Engrave mode is chosen for the drawing, so Start has to refuse.
        call("slotCarve");
        const int before = m_sim.received().size();
        call("slotPrint");
        QVERIFY(m_boxes.shown("提示", "SVG矢量图无法进行灰度雕刻！"));
        QCOMPARE(m_main->jobStateValue(), 0);
        SimulatorClient::settle(200);
        // Nothing may go out on the refused start.
        QCOMPARE(m_sim.received().size(), before);
        m_boxes.clear();
    }

    // A project saved and opened again puts every item back at its place and size exactly,
    // after a move, a handle resize, the size editor and a turn.
    void projectKeepsEveryChange_data()
    {
        QTest::addColumn<bool>("svg");
        QTest::addColumn<QString>("change");
        // Seven rows: four changes for a picture and three for a drawing, with no turn for a
        // drawing.
        for (const char *change : {"move", "handle", "size editor", "turn"})
            QTest::newRow(qPrintable(QString("picture, %1").arg(change))) << false << QString(change);
        for (const char *change : {"move", "handle", "size editor"})
            QTest::newRow(qPrintable(QString("drawing, %1").arg(change))) << true << QString(change);
    }
    void projectKeepsEveryChange()
    {
        QFETCH(bool, svg);
        QFETCH(QString, change);
        // A drawing row has one vector item; a picture row has the base picture plus a text
        // picture added after it.
        if (svg) {
            QVERIFY(writeFile(m_dirs.workFile("kept.svg"),
                              "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200'>"
                              "<rect x='20' y='10' width='250' height='150'/></svg>"));
            open(m_dirs.workFile("kept.svg"));
        } else {
            QVERIFY(savePicture(m_dirs.workFile("kept.png"), 300, 200));
            open(m_dirs.workFile("kept.png"));
            QVERIFY(savePicture(m_dirs.appFile("font1.jpg"), 120, 40));
            m_main->slotAddFont(m_dirs.appFile("font1.jpg"));
        }
        PGraphicsScene *scene = m_main->viewForm()->scene();
        // Vector items first and picture items after, so last() is the drawing or the added text
        // picture.
        auto items = [&]() {
            QList<QGraphicsItem *> all;
            for (mSvgItem *item : scene->svgItems())
                all << item;
            for (PixmapItem *item : scene->picItems())
                all << item;
            return all;
        };
        // The item is either a vector item or a picture item; rectOf picks its rect through
        // dynamic_cast.
        auto rectOf = [](QGraphicsItem *item) {
            auto *svgItem = dynamic_cast<mSvgItem *>(item);
            return svgItem ? svgItem->itemRect() : dynamic_cast<PixmapItem *>(item)->itemRect();
        };
        QGraphicsItem *item = items().last();
        // Every row first moves the item by a fractional offset; the other changes come on top of
        // that move.
        item->moveBy(40.5, 12.25);
        if (change == "handle") {
            const QRectF r = rectOf(item);
            // A point 5 units inside the bottom-right corner, where the resize handle is taken.
            const QPointF corner = item->mapToScene(r.bottomRight()) - QPointF(5, 5);
            // Delivers a hover or a mouse event straight to the item at a scene point, with the
            // left button held until the release.
            auto send = [&](QEvent::Type type, const QPointF &at) {
                if (type == QEvent::GraphicsSceneHoverMove) {
                    QGraphicsSceneHoverEvent hover(type);
                    hover.setScenePos(at);
                    scene->sendEvent(item, &hover);
                    return;
                }
                QGraphicsSceneMouseEvent mouse(type);
                mouse.setScenePos(at);
                mouse.setButton(Qt::LeftButton);
                mouse.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
                mouse.setButtonDownScenePos(Qt::LeftButton, corner);
                scene->sendEvent(item, &mouse);
            };
            // The hover comes before the press; then a drag of (33, 7) and a release there.
            send(QEvent::GraphicsSceneHoverMove, corner);
            send(QEvent::GraphicsSceneMousePress, corner);
            send(QEvent::GraphicsSceneMouseMove, corner + QPointF(33, 7));
            send(QEvent::GraphicsSceneMouseRelease, corner + QPointF(33, 7));
        } else if (change == "size editor") {
            // The size editor's slot, called with 123.4 as the first value and 0 as the second.
            QVERIFY(QMetaObject::invokeMethod(m_main, "slotSetHW", Q_ARG(QPointF, QPointF(123.4, 0))));
        } else if (change == "turn") {
            // The turn acts on the selection; the item is looked up again afterwards instead of
            // reusing the old pointer.
            item->setSelected(true);
            m_main->viewForm()->slotRoat90();
            item = items().last();
        }
        struct Place {
            QPointF corner;
            QSizeF size;
        };
        auto places = [&]() {
            QList<Place> out;
            for (QGraphicsItem *each : items())
                out << Place{each->mapToScene(rectOf(each).topLeft()), rectOf(each).size()};
            return out;
        };
        const QList<Place> saved = places();
        // The changed item must not be at (30, 30).
        QVERIFY(saved.last().corner != QPointF(30, 30));

        m_dialogs.answer(m_dirs.workFile("kept.vkp"));
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QTest::mouseClick(m_main->findChild<QPushButton *>("btnDelet"), Qt::LeftButton);
        open(m_dirs.workFile("kept.vkp"));
        const QList<Place> opened = places();
        QCOMPARE(opened.size(), saved.size());
        for (int i = 0; i < saved.size(); ++i) {
            // Exact equality for both corner and size, with no tolerance.
            QCOMPARE(opened[i].corner, saved[i].corner);
            QCOMPARE(opened[i].size, saved[i].size);
        }
        QCOMPARE(m_boxes.count(), 0);
    }

    // While a job runs or is paused the canvas is locked: no drag, no size editor, no turn; the
    // text window is refused before it draws. Once the job is over the canvas is free again.
    void canvasLockedWhileAJobRuns()
    {
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Carve");
        QVERIFY(savePicture(m_dirs.workFile("locked.png"), 400, 200));
        open(m_dirs.workFile("locked.png"));
        PixmapItem *item = m_main->viewForm()->scene()->picItems().first();
        const QPointF pos = item->pos();
        const QRectF rect = item->itemRect();
        // A marker content, so that a text window which drew anything would show up as a changed
        // file.
        QVERIFY(writeFile(m_dirs.appFile("font1.jpg"), "earlier"));
        call("slotCarve");
        const int before = m_sim.received().size();
        call("slotPrint");
        // Waits until 2000 bytes of the job have gone out, so that phase 0 checks a running job.
        QVERIFY(m_sim.waitFor([before](const QByteArray &got) { return got.size() > before + 2000; }, 60000));
        // Phase 0 checks the running job and phase 1 the paused one.
        for (int phase = 0; phase < 2; ++phase) {
            if (phase == 1) {
                call("slotStop");
                QCOMPARE(m_main->jobStateValue(), 2);
            }
            QVERIFY(m_main->viewForm()->scene()->isLocked());
            // a drag as the view hands it to the scene
            QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
            press.setScenePos(item->mapToScene(rect.center()));
            press.setButton(Qt::LeftButton);
            press.setButtons(Qt::LeftButton);
            QCoreApplication::sendEvent(m_main->viewForm()->scene(), &press);
            QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
            move.setScenePos(press.scenePos() + QPointF(50, 50));
            move.setButtons(Qt::LeftButton);
            QCoreApplication::sendEvent(m_main->viewForm()->scene(), &move);
            m_boxes.clear();
            // The size editor is refused with the busy notice.
            QVERIFY(QMetaObject::invokeMethod(m_main, "slotSetHW", Q_ARG(QPointF, QPointF(100, 0))));
            QVERIFY(m_boxes.shown("注意", "雕刻进行中，请先停止当前任务！"));
            // The turn is tried as well; the unchanged rect checked below shows it did nothing.
            m_main->viewForm()->slotRoat90();
            // the text window says no before it draws anything
            m_boxes.clear();
            // Text is entered and OK is pressed: the busy notice comes, nothing is rendered and
            // font1.jpg keeps its marker.
            textWindow()->findChild<QPlainTextEdit *>("plainTextEdit")->setPlainText("busy");
            QTest::mouseClick(textWindow()->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
            QVERIFY(m_boxes.shown("注意", "雕刻进行中，请先停止当前任务！"));
            QVERIFY(!textWindow()->isRendering());
            QCOMPARE(readFile(m_dirs.appFile("font1.jpg")), QByteArray("earlier"));
            // The same item, at the same place and with the same rect, after every attempt.
            QCOMPARE(m_main->viewForm()->scene()->picItems().first(), item);
            QCOMPARE(item->pos(), pos);
            QCOMPARE(item->itemRect(), rect);
        }
        cancelJob();
        // The canvas unlocks once the cancel has finished.
        QTRY_VERIFY(!m_main->viewForm()->scene()->isLocked());
        m_boxes.clear();
        // Now the size editor works without a notice, and the width becomes the 100 given.
        QVERIFY(QMetaObject::invokeMethod(m_main, "slotSetHW", Q_ARG(QPointF, QPointF(100, 0))));
        QCOMPARE(m_boxes.count(), 0);
        QCOMPARE(item->itemRect().width(), 100.0);
    }

    // A project whose items cannot all be read shows the others and names these.
    void projectTellsItsUnreadItems()
    {
        // A project folder that is zipped below into a .vkp by hand.
        const QString folder = m_dirs.workFile("partly");
        QDir().mkpath(folder);
        QVERIFY(savePicture(folder + "/pic0.png", 40, 20));
        QVERIFY(writeFile(folder + "/cut.jpg", damagedPicture("cut jpeg")));
        {
            QSettings config(folder + "/config.ini", QSettings::IniFormat);
            config.setValue("laser/type", 1);
            // pic0 is a readable picture; pic1 names a path leading out of the project folder and
            // pic2 a damaged JPEG, and only pic0 has bfont 0.
            const QList<QPair<QString, QString>> groups{
                {"pic0", "pic0.png"}, {"pic1", "../../Config.ini"}, {"pic2", "cut.jpg"}};
            for (const auto &group : groups) {
                config.setValue(group.first + "/name", group.second);
                config.setValue(group.first + "/bfont", group.first == "pic0" ? 0 : 1);
                config.setValue(group.first + "/x", 30);
                config.setValue(group.first + "/y", 30);
                config.setValue(group.first + "/width", 40);
                config.setValue(group.first + "/height", 20);
            }
        }
        // Packed with the application's own ZipUnzip, the same way a saved project is.
        QVERIFY(ZipUnzip().zip(folder, m_dirs.workFile("partly.vkp")));
        m_boxes.clear();
        open(m_dirs.workFile("partly.vkp"));
        QCOMPARE(m_boxes.count(), 1);
        // The notice lists the two unread names in group order, and the one readable picture is
        // placed.
        QVERIFY(m_boxes.shown("提示", "工程中以下项目无法读取，未放到画布上：\n../../Config.ini\ncut.jpg"));
        QCOMPARE(m_main->viewForm()->scene()->picItems().size(), 1);
        QVERIFY(m_main->fileLoaded);
        m_boxes.clear();
    }

    // A hostile project opened from the main window writes nothing outside "ds".
    void hostileProject()
    {
        // An empty folder beside the project, which has to stay empty.
        const QString outside = m_dirs.workFile("outside");
        QDir().mkpath(outside);
        const QString vkp = m_dirs.workFile("hostile.vkp");
        // hostile.py writes the project in its "dotdot" form, given the project path and the
        // outside folder.
        QCOMPARE(
            QProcess::execute("python3", {sourcePath("tests/zipunzip/hostile.py"), "dotdot", vkp, outside}),
            0);
        open(vkp);
        // After opening, nothing is in the outside folder, and no evil.txt exists above or inside
        // the application folder.
        QVERIFY(tree(outside).isEmpty());
        QVERIFY(!QFile::exists(m_dirs.app() + "/../evil.txt"));
        QVERIFY(!QFile::exists(m_dirs.appFile("evil.txt")));
        // The same project is written again in the "links" form.
        QCOMPARE(
            QProcess::execute("python3", {sourcePath("tests/zipunzip/hostile.py"), "links", vkp, outside}),
            0);
        open(vkp);
        // After opening, no entry under "ds" may be a symbolic link.
        for (const QString &name : tree(m_dirs.appFile("ds")))
            QVERIFY2(!QFileInfo(m_dirs.appFile("ds/" + name)).isSymLink(), qPrintable(name));
    }

    // SIGTERM in the middle of a job: the streamer ends it and the laser's last word is "off".
    // Last: the application is told to quit.
    void terminationSwitchesTheLaserOff()
    {
        // Installs the application's signal handling on the front end.
        Startup::quitOnSignals(m_frontEnd);
        QByteArray job;
        // 20000 pairs of a power between 100 and 149 and a move, so the laser is on for almost the
        // whole job.
        for (int i = 0; i < 20000; ++i)
            job += "M4 P" + QByteArray::number(100 + i % 50) + "\nG1 X" + QByteArray::number(i % 50) +
                   " Y1 F6000\n";
        QVERIFY(writeFile(m_dirs.workFile("terminated.gcode"), job));
        const int before = m_sim.received().size();
        m_main->slotPrintGcode(m_dirs.workFile("terminated.gcode"));
        // More than 400 lines out, then the signal is raised in the middle of the job.
        QVERIFY(m_sim.waitFor([before](const QByteArray &got) { return got.mid(before).count('\n') > 400; }));
        QVERIFY(::raise(SIGTERM) == 0);
        // Events only: after the quit, no event loop runs again.
        const auto spin = [](const std::function<bool()> &done, int ms) {
            QElapsedTimer waited;
            waited.start();
            while (!done() && waited.elapsed() < ms)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        // Up to 5 s for the front end to go back to Idle.
        spin([this]() { return m_frontEnd->state() == JobLifecycle::State::Idle; }, 5000);
        QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Idle);
        // 300 ms more for bytes still on their way to arrive.
        spin([]() { return false; }, 300);
        // The last power on the wire since this job's start is the laser-off line.
        QCOMPARE(lastPower(m_sim.received().mid(before)), QByteArray("M4 P0"));
    }
};

PELLION_TEST_MAIN(TestJobRoads)
#include "tst_jobroads.moc"
