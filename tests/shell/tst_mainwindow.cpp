/*
 * Drives the main window that UIManager builds, wired to a CPSerialPort and a FrontEnd by
 * Startup::connectMachine, with the front end's outgoing lines captured in m_wire so they never
 * reach a port. Each test calls build() once. It then works the window through slots invoked by
 * name, menu actions, child widgets found by object name, and signals emitted on the manager or
 * the serial port. It checks the job state, button faces, the message boxes that MessageBoxSpy
 * records, and stored settings. init gives each test fresh folders and a fresh box spy; cleanup
 * waits for any canvas preparation to finish before those folders are deleted. startJob is the
 * shared route into a running job: it marks a file as loaded, reports a connection and starts a
 * one-line gcode file.
 */
#include "testsupport.h"

#include "Common/settings.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/ab_serialform.h"
#include "UICompment/bb_easynform.h"
#include "UICompment/controlform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/qmenubutoon.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"
#include "UICompment/renderarea/postionform.h"
#include "UICompment/renderarea/textform.h"
#include "UICompment/startpauseguard.h"
#include "UICompment/uimanager.h"
#include "startup.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

using namespace TestSupport;

namespace {

// The notice the window is expected to show whenever it refuses an action because a job is
// running, paused or being prepared; the interlock, firmware, mode-switch, job-kind and jog tests
// compare against it.
const QString kBusy = QStringLiteral("雕刻进行中，请先停止当前任务！");

// Searches all descendants by object name and aborts the whole run with qFatal if none is found,
// so a renamed widget fails at once instead of crashing later on a null pointer.
template <typename T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Titles of the feature menu's entries, in order.
QStringList menuTitles(QCPTitle *main)
{
    QStringList titles;
    // Reads the actions of the menu attached to the btnMenu button in menu order, so comparing
    // against a list also checks the order of the entries.
    for (QAction *action : child<QMenuButoon>(main, "btnMenu")->getMenu()->actions())
        titles << action->text();
    return titles;
}

// Calls a slot by name, so slots the test cannot reach through a header can still be run;
// DirectConnection runs it synchronously, so its effects can be checked on the very next line.
bool invoke(QObject *object, const char *slot)
{
    return QMetaObject::invokeMethod(object, slot, Qt::DirectConnection);
}

// The name lookup only matches a slot that takes a single QString; on a mismatch invokeMethod
// returns false, which most callers ignore.
bool invoke(QObject *object, const char *slot, const QString &arg)
{
    return QMetaObject::invokeMethod(object, slot, Qt::DirectConnection, Q_ARG(QString, arg));
}

// The jog panel that a main window showed (the others are hidden).
ControlForm *visibleJogPanel()
{
    // The jog panel opens as its own top-level window, so top-level widgets are scanned and the
    // first visible ControlForm is returned; tests hide the panel afterwards so a later scan
    // cannot find a stale one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<ControlForm *>(w); c && c->isVisible())
            return c;
    return nullptr;
}

} // namespace

// The main window as the window manager builds it: language, modes, job control, progress and
// the interlock.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and before each data row, and cleanup after
    // each.
    void init();
    void cleanup();

    // QtTest runs these slots in declaration order; each _data slot supplies the rows for the slot
    // of the same name.
    void noStoredLanguage();
    void modes_data();
    void modes();
    void interfaceSwitchKeepsPictureType();
    void panelWords();
    void startRefused();
    void startPauseResumeCancel();
    void cancelDropsPiecesInPreparation();
    void progress_data();
    void progress();
    void interlock();
    void portLostDuringJob();
    void heldUploadAddedWhenTheJobEnds_data();
    void heldUploadAddedWhenTheJobEnds();
    void preview();
    void gcodeWindowStart();
    void firmwareUpdateRefusedDuringAJob();
    void modeSwitchRefusedDuringAJob();
    void jobKindFixedAtStart();
    void jogIsOneRequest();
    void languageSwitchKeepsState();
    void startRightAfterAFaceChangeIsDropped_data();
    void startRightAfterAFaceChangeIsDropped();
    void sizeEditorShowsTheSizeItSet();
    // Translators stay installed: last.
    void englishAtStartupThenChinese();

private:
    // Called once per test; it creates a new manager, so every test gets a new main window.
    QCPTitle *build();
    // Puts the main window in a running job without a canvas preparation.
    void startJob(QCPTitle *main);

    // Recreated in init for every test; it supplies the work and app file paths that the tests
    // write pictures and gcode into.
    TestDirs *m_dirs = nullptr;
    // Queried for the boxes the window raised: how many there were, and each one's title and text.
    MessageBoxSpy *m_boxes = nullptr;
    // Stays null until build runs; cleanup checks it to know whether there is a window to wait
    // for.
    UIManager *m_manager = nullptr;
    CPSerialPort *m_serial = nullptr;
    FrontEnd *m_frontEnd = nullptr;
    // What the streamer would have written to the port.
    QByteArray m_wire;
};

void TestMainWindow::init()
{
    m_dirs = new TestDirs;
    m_boxes = new MessageBoxSpy;
    // Reset so that cleanup skips the window handling for a test that fails before calling build.
    m_manager = nullptr;
}

void TestMainWindow::cleanup()
{
    if (m_manager) {
        // Hidden so that this window does not stay visible among the top-level widgets that later
        // tests scan.
        m_manager->mainWindow()->hide();
        // Let a job preparation still under way finish before its folders go.
        QTRY_VERIFY(!m_manager->mainWindow()->viewForm()->isPreparing());
    }
    // Deleted only after the wait above, so a preparation still writing pieces never loses its
    // folders.
    delete m_boxes;
    delete m_dirs;
}

QCPTitle *TestMainWindow::build()
{
    // The windows live for the whole process, as in the application, with the streamer that
    // owns the job's state; its lines are kept instead of written.
    m_manager = new UIManager(nullptr);
    // The port is given the manager's job view, so the job state the window shows and the
    // streamer's own state stay tied together.
    m_serial = new CPSerialPort(nullptr, m_manager->jobView());
    // state() of this front end is the JobLifecycle state the tests compare against.
    m_frontEnd = new FrontEnd(nullptr, m_serial);
    Startup::connectMachine(m_manager, m_frontEnd, m_serial);
    // Cuts the only route from the front end to the port's write slot, so no line reaches a real
    // device.
    QObject::disconnect(m_frontEnd, SIGNAL(Sig_ToArduino(QString)), m_serial, SLOT(WritePort(QString)));
    // Cleared because the front end and the capture belong to the previous test's build.
    m_wire.clear();
    // Each line is appended as Latin-1 followed by a newline, so m_wire reads like the text that
    // would have been written; jogIsOneRequest searches it.
    connect(m_frontEnd, &FrontEnd::Sig_ToArduino, this,
            [this](const QString &line) { m_wire += line.toLatin1() + '\n'; });
    return m_manager->mainWindow();
}

void TestMainWindow::startJob(QCPTitle *main)
{
    // Set directly, with nothing actually loaded, to satisfy the start check.
    main->fileLoaded = true;
    // Reports a successful connection; the next line confirms it sets serialConnected.
    main->slotConnectFaile(true);
    QVERIFY(main->serialConnected);
    QVERIFY(writeFile(m_dirs->workFile("job.gcode"), "G1 X1\n"));
    // Starting through the gcode route skips canvas preparation; jobStateValue 1 is the running
    // state (2 is paused, 0 idle).
    main->slotPrintGcode(m_dirs->workFile("job.gcode"));
    QCOMPARE(main->jobStateValue(), 1);
    // Joined and started: its first line is held for the first acknowledgement.
    QTRY_COMPARE(m_frontEnd->state(), JobLifecycle::State::Starting);
    QCOMPARE(main->jobStateValue(), 1);
}

void TestMainWindow::noStoredLanguage()
{
    QCPTitle *main = build();
    // With nothing stored, neither language action is checked.
    QVERIFY(!child<QAction>(main, "zhAction")->isChecked());
    QVERIFY(!child<QAction>(main, "enAction")->isChecked());
    // The Chinese interface: its translation's texts.
    QCOMPARE(menuTitles(main),
             QStringList({"语言", "界面选择", "Gcode模式", "固件更新", "刻度单位", "软件版本与更新"}));
    QCOMPARE(child<QPushButton>(main, "btnQrcode")->text(), QString("二维码"));
    // without a stored version the running build's
    QCOMPARE(main->windowTitle(), QString("PellionV" PELLION_VERSION));
    // The login page comes first; without a stored mode no side panel shows.
    QVERIFY(main->isHidden());
    // Neither side panel is visible even relative to the main window, not merely hidden because
    // the window is.
    QVERIFY(!child<QWidget>(main, "easy")->isVisibleTo(main));
    QVERIFY(!child<QWidget>(main, "expert")->isVisibleTo(main));
}

// A switch re-applies every text but what each says of the state: the installed version in the
// title, Pause on a running job's buttons. Qt's own dialogs follow the language.
void TestMainWindow::languageSwitchKeepsState()
{
    // Stored before build, so the constructor shows 3.1 in the title instead of the build's
    // version.
    Settings::setValue("Config.ini", "update", "version", "3.1");
    QCPTitle *main = build();
    QCOMPARE(main->windowTitle(), QString("PellionV3.1"));
    startJob(main);
    // The start button on the simple panel's second page and the one on the expert panel both have
    // to track the job.
    auto *simple = child<QPushButton>(child<QWidget>(main, "easyn"), "btnStart");
    auto *expert = child<QPushButton>(child<QWidget>(main, "expert"), "btnStart");
    QCOMPARE(simple->text(), QString("暂停"));
    QCOMPARE(expert->text(), QString("暂停"));
    // Builds a throwaway message box and reads its OK text, which shows which Qt translator is
    // currently installed.
    auto okText = [] {
        QMessageBox box(QMessageBox::Information, "t", "x", QMessageBox::Ok);
        return box.button(QMessageBox::Ok)->text();
    };
    // The non-native dialog is forced so that its button box exists as Qt widgets that findChild
    // can reach.
    auto fileDialogCancel = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text();
    };
    // Without a stored language the interface shows its Chinese source texts, and so does Qt.
    QCOMPARE(okText(), QString("确定"));

    // Switching to Chinese must leave the title's stored version and the Pause face of the running
    // job unchanged.
    child<QAction>(main, "zhAction")->trigger();
    QCOMPARE(main->windowTitle(), QString("PellionV3.1"));
    QCOMPARE(simple->text(), QString("暂停"));
    QCOMPARE(expert->text(), QString("暂停"));
    QCOMPARE(okText(), QString("确定"));
    QCOMPARE(fileDialogCancel(), QString("取消"));

    child<QAction>(main, "enAction")->trigger();
    QCOMPARE(main->windowTitle(), QString("PellionV3.1"));
    QCOMPARE(simple->text(), QString("Pause"));
    QCOMPARE(expert->text(), QString("Pause"));
    // The ampersand is removed because Qt's English button text may carry a mnemonic marker.
    QCOMPARE(okText().remove('&'), QString("OK"));
    QCOMPARE(fileDialogCancel(), QString("Cancel"));

    // Ending the job must bring back the Start face in the current language, English here, not in
    // the source language.
    invoke(main, "slotCancle");
    QTRY_COMPARE(simple->text(), QString("Start"));
    QCOMPARE(expert->text(), QString("Start"));
}

void TestMainWindow::startRightAfterAFaceChangeIsDropped_data()
{
    // Object names of the two panels that each hold a btnStart.
    QTest::addColumn<QString>("form");
    QTest::newRow("simple") << "easyn";
    QTest::newRow("expert") << "expert";
}

// A click aimed at Pause that lands just after the job ended finds the Start face: it starts
// nothing; a second later Start starts again.
void TestMainWindow::startRightAfterAFaceChangeIsDropped()
{
    QFETCH(QString, form);
    // Fake clock read by the guard; the face changes while it reads 100000, the click at 100900 is
    // dropped and the one at 101100 starts a job.
    qint64 now = 100000;
    // Captured by reference, so the later increments move the guard's clock.
    StartPauseGuard::setClock([&now]() { return now; });
    QCPTitle *main = build();
    startJob(main);
    QWidget *panel = child<QWidget>(main, qPrintable(form));
    auto *button = child<QPushButton>(panel, "btnStart");
    QCOMPARE(button->text(), QString("暂停"));
    invoke(main, "slotCancle");
    QTRY_COMPARE(button->text(), QString("开始"));
    // Counts the starts that get through the guard on this panel.
    QSignalSpy print(panel, SIGNAL(Sig_Print()));
    now += 900;
    button->click();
    QCOMPARE(print.count(), 0);
    now += 200;
    button->click();
    // Restored before the final compare, because a failing QCOMPARE returns at once and would
    // leave the fake clock in place for later tests.
    StartPauseGuard::setClock(StartPauseGuard::Clock());
    QCOMPARE(print.count(), 1);
}

// A double-click on a picture opens the size editor; its OK resizes the picture, and the editor
// then shows the size the picture took, its height following the ratio.
void TestMainWindow::sizeEditorShowsTheSizeItSet()
{
    // With millimetres stored, the 400×200 picture shows as 40×20 in the editor, i.e. ten canvas
    // units per millimetre.
    Settings::setValue("Pellion.ini", "mode", "unit", "mm");
    QCPTitle *main = build();
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_dirs->workFile("p.png")));
    main->slotAddFont(m_dirs->workFile("p.png"));
    // Shown so the view has real geometry for the coordinate mapping and the mouse event below.
    main->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    PixmapItem *item = main->viewForm()->scene()->picItems().first();
    auto *view = child<QGraphicsView>(main->viewForm(), "graphicsView");
    // The item's centre is mapped to viewport coordinates so that the double-click lands on the
    // picture.
    const QPoint at = view->mapFromScene(item->mapToScene(item->itemRect().center()));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    PostionForm *editor = nullptr;
    // The editor is a top-level window; the loop keeps the last visible PostionForm it finds.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<PostionForm *>(window); found && found->isVisible())
            editor = found;
    QVERIFY(editor);
    auto *width = child<QLineEdit>(editor, "lineEditW");
    auto *height = child<QLineEdit>(editor, "lineEditH");
    QCOMPARE(width->text(), QString("40"));
    QCOMPARE(height->text(), QString("20"));

    // Worked example: width 30 mm becomes 300 units, and the 2:1 ratio gives 150 units, shown as
    // 15.
    width->setText("30");
    QTest::mouseClick(child<QPushButton>(editor, "btnCertern"), Qt::LeftButton);
    QCOMPARE(item->itemRect().size(), QSizeF(300, 150));
    // OK applies the size but leaves the editor open, now showing the applied values.
    QVERIFY(editor->isVisible());
    QCOMPARE(width->text(), QString("30"));
    QCOMPARE(height->text(), QString("15"));
    // Hidden so that later scans for visible windows do not find it.
    editor->hide();
}

void TestMainWindow::englishAtStartupThenChinese()
{
    // Both values are stored before build so the constructor reads them.
    Settings::setValue("Pellion.ini", "mode", "language", "en");
    Settings::setValue("Config.ini", "update", "version", "2.4");
    QCPTitle *main = build();
    QVERIFY(child<QAction>(main, "enAction")->isChecked());
    QCOMPARE(menuTitles(main), QStringList({"Language", "Select Interface", "Gcode Mode", "Update Firmware",
                                            "Scale Unit", "Check for Updates"}));
    QCOMPARE(child<QPushButton>(main, "btnQrcode")->text(), QString("QR Code"));
    QCOMPARE(child<QPushButton>(main, "btnOpen")->text(), QString("Open"));
    QCOMPARE(main->windowTitle(), QString("PellionV2.4"));

    // Exactly one translate signal is expected for the switch to Chinese.
    QSignalSpy translate(m_manager, SIGNAL(Sig_SerialPortTranslate()));
    child<QAction>(main, "zhAction")->trigger();
    // The switch is also persisted, replacing the stored "en".
    QCOMPARE(Settings::value("Pellion.ini", "mode", "language").toString(), QString("zh"));
    QCOMPARE(translate.count(), 1);
    QVERIFY(child<QAction>(main, "zhAction")->isChecked());
    QVERIFY(!child<QAction>(main, "enAction")->isChecked());
    QCOMPARE(menuTitles(main),
             QStringList({"语言", "界面选择", "Gcode模式", "固件更新", "刻度单位", "软件版本与更新"}));
    QCOMPARE(child<QPushButton>(main, "btnQrcode")->text(), QString("二维码"));

    // Switching to English twice installs two translators; the texts stay English.
    child<QAction>(main, "enAction")->trigger();
    child<QAction>(main, "enAction")->trigger();
    // After two English switches the texts must still be English, not reverted or mixed.
    QCOMPARE(child<QPushButton>(main, "btnQrcode")->text(), QString("QR Code"));
    QCOMPARE(menuTitles(main).first(), QString("Language"));
}

void TestMainWindow::modes_data()
{
    // Per row: the mode to set, whether the easy and expert panels show, and whether the text and
    // serial buttons show.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("easy");
    QTest::addColumn<bool>("expert");
    QTest::addColumn<bool>("buttons");
    QTest::newRow("normal") << "normal" << true << false << false;
    QTest::newRow("expert") << "expert" << false << true << true;
    // An empty mode hides both panels; the button rows are not checked for it.
    QTest::newRow("other") << "" << false << false << false;
}

void TestMainWindow::modes()
{
    QFETCH(QString, mode);
    QFETCH(bool, easy);
    QFETCH(bool, expert);
    QFETCH(bool, buttons);
    QCPTitle *main = build();
    // The expert mode is set first, so each row also proves that its own mode hides what expert
    // showed.
    main->setMode("expert");
    main->setMode(mode);
    QCOMPARE(child<QWidget>(main, "easy")->isVisibleTo(main), easy);
    // easyn, the page reached through easy's Next, never shows straight after a mode is set.
    QCOMPARE(child<QWidget>(main, "easyn")->isVisibleTo(main), false);
    QCOMPARE(child<QWidget>(main, "expert")->isVisibleTo(main), expert);
    if (!mode.isEmpty()) {
        QCOMPARE(child<QWidget>(main, "btnText")->isVisibleTo(main), buttons);
        QCOMPARE(child<QWidget>(main, "btnSerial")->isVisibleTo(main), buttons);
    }
}

void TestMainWindow::interfaceSwitchKeepsPictureType()
{
    QCPTitle *main = build();
    auto *picType = child<QComboBox>(child<QWidget>(main, "expert"), "comboBoxPicType");
    // Index 0 is chosen first, so the switch to normal visibly moves the combo to 1 and stores
    // carv_type 1.
    picType->setCurrentIndex(0);
    child<QAction>(main, "coustomAction")->trigger();
    QCOMPARE(Settings::value("Pellion.ini", "mode", "mode").toString(), QString("normal"));
    QCOMPARE(Settings::value("Config.ini", "laser", "carv_type").toInt(), 1);
    QCOMPARE(picType->currentIndex(), 1);
    QVERIFY(child<QWidget>(main, "easy")->isVisibleTo(main));

    // Storing 0 before the switch to expert shows that the combo follows the stored value at the
    // switch, not its own last index.
    Settings::setValue("Config.ini", "laser", "carv_type", 0);
    child<QAction>(main, "expertAction")->trigger();
    QCOMPARE(Settings::value("Pellion.ini", "mode", "mode").toString(), QString("expert"));
    QCOMPARE(picType->currentIndex(), 0);
    QVERIFY(child<QWidget>(main, "expert")->isVisibleTo(main));
    QVERIFY(!child<QWidget>(main, "easy")->isVisibleTo(main));
}

void TestMainWindow::panelWords()
{
    QCPTitle *main = build();
    main->setMode("normal");
    QWidget *easy = child<QWidget>(main, "easy");
    QWidget *easyn = child<QWidget>(main, "easyn");
    // Next and Pre swap the two pages of the simple panel, so exactly one of them is visible at a
    // time.
    QTest::mouseClick(child<QPushButton>(easy, "btnNext"), Qt::LeftButton);
    QVERIFY(!easy->isVisibleTo(main));
    QVERIFY(easyn->isVisibleTo(main));
    QTest::mouseClick(child<QPushButton>(easyn, "btnPre"), Qt::LeftButton);
    QVERIFY(easy->isVisibleTo(main));
    QVERIFY(!easyn->isVisibleTo(main));

    QSignalSpy home(main, SIGNAL(Sig_MWin(QString)));
    QSignalSpy lines(main, SIGNAL(Sig_ToLaser(QString)));
    // Set-home sends a single line that zeroes X and Y.
    QTest::mouseClick(child<QPushButton>(easy, "btnSetHome"), Qt::LeftButton);
    QCOMPARE(lines.count(), 1);
    QCOMPARE(lines.first().first().toString(), QString("G92 X0 Y0"));
    QTest::mouseClick(child<QPushButton>(easy, "btnPannel"), Qt::LeftButton);
    ControlForm *jog = visibleJogPanel();
    QVERIFY(jog);
    // Hidden so that later tests find only a jog panel they opened themselves.
    jog->hide();
    QTest::mouseClick(child<QPushButton>(easy, "btnAddText"), Qt::LeftButton);
    bool textShown = false;
    // Text editors open as top-level windows; every visible one is hidden after it is counted.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TextForm *>(w); t && t->isVisible()) {
            textShown = true;
            t->hide();
        }
    QVERIFY(textShown);
    // Back-home goes out as a command word on Sig_MWin, not as a laser line.
    QTest::mouseClick(child<QPushButton>(easy, "btnBackHome"), Qt::LeftButton);
    QCOMPARE(home.count(), 1);
    QCOMPARE(home.first().first().toString(), QString("backhome"));
}

void TestMainWindow::startRefused()
{
    QCPTitle *main = build();
    QSignalSpy recover(main, SIGNAL(Sig_Recover()));
    // Neither a file nor a connection: refused with a notice, and the job stays idle.
    invoke(main, "slotPrint");
    QVERIFY(m_boxes->shown("注意", "未加载文件或未连接串口！"));
    QCOMPARE(main->jobStateValue(), 0);

    main->fileLoaded = true;
    main->slotConnectFaile(true);
    // Cleared so that, with the carve kind selected below, the second start hits a different
    // refusal.
    main->rasterOk = false;
    m_boxes->clear();
    invoke(main, "slotCarve");
    // slotCarve selects kind 1 on the canvas.
    QCOMPARE(main->viewForm()->printKind, 1);
    invoke(main, "slotPrint");
    QVERIFY(m_boxes->shown("提示", "SVG矢量图无法进行灰度雕刻！"));
    QCOMPARE(main->jobStateValue(), 0);
    // A refused start must not leave a preparation running or the button on Pause.
    QVERIFY(!main->viewForm()->isPreparing());
    QCOMPARE(child<QPushButton>(child<QWidget>(main, "easyn"), "btnStart")->text(), QString("开始"));
}

void TestMainWindow::startPauseResumeCancel()
{
    QCPTitle *main = build();
    main->fileLoaded = true;
    main->slotConnectFaile(true);
    QSignalSpy pieces(main, SIGNAL(Sig_BDCombineFile(QStringList)));
    QSignalSpy stop(main, SIGNAL(Sig_Stop()));
    QSignalSpy recover(main, SIGNAL(Sig_Recover()));
    QSignalSpy cancel(main, SIGNAL(Sig_Cancle()));
    auto *start = child<QPushButton>(child<QWidget>(main, "easyn"), "btnStart");

    // Cut kind selected, so the start goes into canvas preparation: the front end is Preparing and
    // the window is running.
    invoke(main, "slotCutting");
    invoke(main, "slotPrint");
    QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Preparing);
    QCOMPARE(main->jobStateValue(), 1);
    QCOMPARE(start->text(), QString("暂停"));
    // A second start while running resumes nothing, so Sig_Recover is not emitted.
    invoke(main, "slotPrint");
    QCOMPARE(recover.count(), 0);
    // A pause while the pieces are prepared holds the job (item 1).
    invoke(main, "slotStop");
    QCOMPARE(m_frontEnd->state(), JobLifecycle::State::PreparingPaused);
    QCOMPARE(main->jobStateValue(), 2);
    QCOMPARE(stop.count(), 1);
    QCOMPARE(start->text(), QString("开始"));
    // A second pause while already paused emits no further stop.
    invoke(main, "slotStop");
    QCOMPARE(stop.count(), 1);
    // Start while paused resumes: one Sig_Recover and back to state 1.
    invoke(main, "slotPrint");
    QCOMPARE(recover.count(), 1);
    QCOMPARE(main->jobStateValue(), 1);
    // The piece list of the (empty) canvas comes back from the worker and goes on.
    QTRY_COMPARE(pieces.count(), 1);
    // Taken as a baseline so that only the cancels caused below are counted.
    const int cancels = cancel.count();
    invoke(main, "slotCancle");
    QCOMPARE(cancel.count(), cancels + 1);
    QCOMPARE(main->jobStateValue(), 0);
    QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Idle);
    // Cancel while idle still cancels.
    invoke(main, "slotCancle");
    QCOMPARE(cancel.count(), cancels + 2);
}

void TestMainWindow::cancelDropsPiecesInPreparation()
{
    QCPTitle *main = build();
    main->fileLoaded = true;
    main->slotConnectFaile(true);
    QSignalSpy pieces(main, SIGNAL(Sig_BDCombineFile(QStringList)));
    invoke(main, "slotPrint");
    invoke(main, "slotCancle");
    // QTRY waits for the preparation to stop; the short wait then lets any queued piece list
    // arrive, so the zero count means something.
    QTRY_VERIFY(!main->viewForm()->isPreparing());
    QTest::qWait(50);
    QCOMPARE(pieces.count(), 0);
}

void TestMainWindow::progress_data()
{
    // Per row: the job state before the report (0 idle, 1 running, 2 paused), the report's running
    // flag and percent, whether the status frame shows, the job state after, and how many
    // Sig_Cancle signals follow.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("running");
    QTest::addColumn<qulonglong>("percent");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("cancels");
    QTest::newRow("start of a job") << 1 << true << qulonglong(0) << true << 1 << 0;
    QTest::newRow("progress") << 1 << true << qulonglong(37) << true << 1 << 0;
    // Not running but at 37 % is not an end; only not running together with 0 % ends the job and
    // emits one cancel.
    QTest::newRow("not running, 37") << 1 << false << qulonglong(37) << true << 1 << 0;
    QTest::newRow("end") << 1 << false << qulonglong(0) << false << 0 << 1;
    QTest::newRow("end while paused") << 2 << false << qulonglong(0) << false << 0 << 1;
    // A job that ended at once, or one the main window did not start, leaves no frame.
    QTest::newRow("report after the end") << 0 << true << qulonglong(100) << false << 0 << 0;
}

void TestMainWindow::progress()
{
    QFETCH(int, state);
    QFETCH(bool, running);
    QFETCH(qulonglong, percent);
    QFETCH(bool, shown);
    QFETCH(int, after);
    QFETCH(int, cancels);
    QCPTitle *main = build();
    // State 1 runs startJob; state 2 also pauses the job.
    if (state > 0)
        startJob(main);
    if (state == 2)
        invoke(main, "slotStop");
    QCOMPARE(main->jobStateValue(), state);

    // Created after setup, so only cancels caused by the report are counted.
    QSignalSpy cancel(main, SIGNAL(Sig_Cancle()));
    // The manager's progress signal stands in for the streamer's report.
    emit m_manager->Sig_ProcessBar(running, percent);
    QFrame *status = child<QFrame>(main->viewForm(), "frameStatus");
    QCOMPARE(status->isVisibleTo(main->viewForm()), shown);
    QCOMPARE(main->jobStateValue(), after);
    QCOMPARE(cancel.count(), cancels);
    // When the report ends the job, the button must be back on Start.
    if (after == 0)
        QCOMPARE(child<QPushButton>(child<QWidget>(main, "easyn"), "btnStart")->text(), QString("开始"));
}

void TestMainWindow::interlock()
{
    QCPTitle *main = build();
    QSignalSpy lines(main, SIGNAL(Sig_ToLaser(QString)));
    // The "showpannel" command word opens the jog panel.
    invoke(main, "slotBD", "showpannel");
    ControlForm *jog = visibleJogPanel();
    QVERIFY(jog);

    // Idle: the jog panel moves the head.
    QTest::mouseClick(child<QPushButton>(jog, "btnXa"), Qt::LeftButton);
    // An idle jog sends two lines; the second is the move, 10 on X at feed 3000.
    QCOMPARE(lines.count(), 2);
    QCOMPARE(lines.at(1).first().toString(), QString("G1 X10 F3000"));
    lines.clear();

    startJob(main);
    m_boxes->clear();
    // During the job a jog is refused with a single notice.
    QTest::mouseClick(child<QPushButton>(jog, "btnXa"), Qt::LeftButton);
    QCOMPARE(m_boxes->count(), 1);
    // Home, set-home, laser on at a power, and a raw line must all be held back: none of them
    // reaches Sig_ToLaser.
    QTest::mouseClick(child<QPushButton>(jog, "btnHome"), Qt::LeftButton);
    invoke(main, "slotBA", "sethome");
    main->slotLaserOn("M4 P25");
    main->slotToLaser("G1 X5");
    QCOMPARE(lines.count(), 0);
    QVERIFY(m_boxes->shown("注意", kBusy));
    // Switching the laser off always goes out.
    main->slotLaserOn("M4 P0");
    QCOMPARE(lines.count(), 1);

    m_boxes->clear();
    // Preview is refused during a job: no bounding rectangle goes out.
    QSignalSpy bounding(main, SIGNAL(Sig_Bounding(QRectF)));
    invoke(main, "slotPreview");
    QCOMPARE(bounding.count(), 0);
    QVERIFY(m_boxes->shown("注意", kBusy));

    // With millimetres stored, the inch action is refused: no unit signal, the setting is
    // unchanged, and the action does not stay checked.
    Settings::setValue("Pellion.ini", "mode", "unit", "mm");
    QSignalSpy unit(main, SIGNAL(Sig_uintUpdate()));
    child<QAction>(main, "inchAction")->trigger();
    QCOMPARE(unit.count(), 0);
    QCOMPARE(Settings::value("Pellion.ini", "mode", "unit").toString(), QString("mm"));
    QVERIFY(!child<QAction>(main, "inchAction")->isChecked());

    m_boxes->clear();
    // A context menu on the canvas is refused with the busy notice.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(main->viewForm(), &menu);
    QVERIFY(m_boxes->shown("注意", kBusy));

    // During the job the upload is held and holdUpload returns true; once the job is cancelled it
    // returns false.
    QVERIFY(main->holdUpload(m_dirs->appFile("upload.jpg")));

    invoke(main, "slotCancle");
    // After the cancel the same action goes through: one unit signal and inch stored.
    child<QAction>(main, "inchAction")->trigger();
    QCOMPARE(unit.count(), 1);
    QCOMPARE(Settings::value("Pellion.ini", "mode", "unit").toString(), QString("inch"));
    QVERIFY(!main->holdUpload(m_dirs->appFile("upload.jpg")));
    jog->hide();
}

void TestMainWindow::portLostDuringJob()
{
    QCPTitle *main = build();
    startJob(main);
    // Progress at 20 % shows the status frame, which the port loss must hide again.
    emit m_manager->Sig_ProcessBar(true, 20);
    QSignalSpy cancel(main, SIGNAL(Sig_Cancle()));
    m_boxes->clear();
    // The port goes: the streamer ends the job at once and the window tells how far it came.
    emit m_serial->Sig_Disconnect();
    QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Idle);
    QCOMPARE(main->jobStateValue(), 0);
    QVERIFY(!main->serialConnected);
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->boxes().at(0).title, QString("提示"));
    // No line of the job had gone yet: the notice tells what happened, not how far it came.
    QCOMPARE(m_boxes->boxes().at(0).text,
             QString("串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！"));
    QVERIFY(!child<QFrame>(main->viewForm(), "frameStatus")->isVisibleTo(main->viewForm()));
    QCOMPARE(child<QPushButton>(child<QWidget>(main, "easyn"), "btnStart")->text(), QString("开始"));
    // The window ends the job itself after the loss, so it emits no Sig_Cancle of its own.
    QCOMPARE(cancel.count(), 0);

    // The next connection finds nothing to end.
    emit m_manager->Sig_ConnectFaile(true);
    QCOMPARE(cancel.count(), 0);
    QVERIFY(main->serialConnected);
    // A loss while idle shows nothing.
    emit m_serial->Sig_Disconnect();
    // Still one box: the second loss, while idle, added none.
    QCOMPARE(m_boxes->count(), 1);
}

void TestMainWindow::heldUploadAddedWhenTheJobEnds_data()
{
    // Per row: how the job ends.
    QTest::addColumn<QString>("end");
    QTest::newRow("end of the job") << "end";
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("port lost") << "port lost";
    QTest::newRow("cancel while the pieces are prepared") << "cancel in preparation";
}

// A phone upload that arrives during a job waits for it, whichever way the job ends.
void TestMainWindow::heldUploadAddedWhenTheJobEnds()
{
    QFETCH(QString, end);
    QCPTitle *main = build();
    const QString upload = m_dirs->appFile("upload_1.png");
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QVERIFY(picture.save(upload));
    // This row enters through canvas preparation; the others through the gcode route.
    if (end == "cancel in preparation") {
        main->fileLoaded = true;
        main->slotConnectFaile(true);
        invoke(main, "slotPrint");
        QVERIFY(main->viewForm()->isPreparing());
    } else {
        startJob(main);
    }
    // An upload arriving during a job must leave the canvas empty and show no notice.
    QVERIFY(QMetaObject::invokeMethod(m_manager, "slotServerLoad", Q_ARG(QString, upload)));
    QVERIFY(main->viewForm()->scene()->picItems().isEmpty());
    QCOMPARE(m_boxes->count(), 0);

    // An end is a report with running false and 0 %.
    if (end == "end")
        emit m_manager->Sig_ProcessBar(false, 0);
    else if (end == "cancel" || end == "cancel in preparation")
        invoke(main, "slotCancle");
    else
        emit m_serial->Sig_Disconnect();
    QCOMPARE(main->jobStateValue(), 0);
    // QTRY because the held picture may be added after the end itself.
    QTRY_COMPARE(main->viewForm()->scene()->picItems().size(), 1);
    QVERIFY(main->viewForm()->scene()->picItems()[0]->isFont);
    // The added picture also counts as a loaded file, so a later start is allowed.
    QVERIFY(main->fileLoaded);
}

void TestMainWindow::preview()
{
    QCPTitle *main = build();
    QSignalSpy bounding(main, SIGNAL(Sig_Bounding(QRectF)));
    invoke(main, "slotPreview");
    // Preview needs something on the canvas; the flag alone is not enough.
    QVERIFY(m_boxes->shown("注意", "未加载文件！"));
    // A file counted as loaded but nothing on the canvas: an empty rectangle is never sent.
    m_boxes->clear();
    main->fileLoaded = true;
    invoke(main, "slotPreview");
    QCOMPARE(bounding.count(), 0);
    QVERIFY(m_boxes->shown("注意", "未加载文件！"));

    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QVERIFY(picture.save(m_dirs->appFile("24bit.jpg")));
    // The rectangle is sent before the picture is opened; preview then sends exactly that 200×100
    // rectangle.
    emit main->Sig_BD_Rect(QRect(0, 0, 200, 100));
    emit main->Sig_BD_Open(m_dirs->appFile("24bit.jpg"));
    // Neither the connection nor a loaded job is needed.
    invoke(main, "slotPreview");
    QCOMPARE(bounding.count(), 1);
    QCOMPARE(bounding.first().first().toRectF(), QRectF(0, 0, 200, 100));
}

void TestMainWindow::gcodeWindowStart()
{
    QCPTitle *main = build();
    QSignalSpy gcode(main, SIGNAL(Sig_PrintGcode(QStringList)));
    // An empty path is ignored without any notice.
    main->slotPrintGcode(QString());
    QCOMPARE(m_boxes->count(), 0);
    main->slotPrintGcode("a.gcode");
    QVERIFY(m_boxes->shown("注意", "未加载文件或未连接串口！"));
    QCOMPARE(gcode.count(), 0);

    // For a gcode file a connection alone is enough; fileLoaded stays false.
    main->slotConnectFaile(true);
    main->slotPrintGcode("a.gcode");
    QCOMPARE(gcode.count(), 1);
    QCOMPARE(gcode.first().first().toStringList(), QStringList{"a.gcode"});
    QCOMPARE(main->jobStateValue(), 1);
    QCOMPARE(child<QPushButton>(child<QWidget>(main, "easyn"), "btnStart")->text(), QString("暂停"));
    // Pause works on it, and a second file waits for the job.
    invoke(main, "slotStop");
    QCOMPARE(main->jobStateValue(), 2);
    m_boxes->clear();
    // A second file while the first is paused is refused with the busy notice, and no second
    // Sig_PrintGcode goes out.
    main->slotPrintGcode("b.gcode");
    QCOMPARE(gcode.count(), 1);
    QVERIFY(m_boxes->shown("注意", kBusy));
    // Resumed from a panel although the canvas is empty (item 6).
    QVERIFY(!main->fileLoaded);
    QSignalSpy recover(main, SIGNAL(Sig_Recover()));
    m_boxes->clear();
    invoke(main, "slotPrint");
    QCOMPARE(recover.count(), 1);
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(main->jobStateValue(), 1);
    // Cancelled so that cleanup finds the window idle.
    invoke(main, "slotCancle");
}

// The feature menu's firmware update would detach the streamer under the job.
void TestMainWindow::firmwareUpdateRefusedDuringAJob()
{
    QCPTitle *main = build();
    QSignalSpy lines(main, SIGNAL(Sig_ToLaser(QString)));
    startJob(main);
    m_boxes->clear();
    // Refused with the notice: no lines go out and the flashing window must not open.
    child<QAction>(main, "firmwareAaction")->trigger();
    QVERIFY(m_boxes->shown("注意", kBusy));
    QCOMPARE(lines.count(), 0);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!(w->inherits("HexLoadForm") && w->isVisible()), "the flashing window opened");
    // Paused, and preparing, it is refused as well.
    invoke(main, "slotStop");
    m_boxes->clear();
    child<QAction>(main, "firmwareAaction")->trigger();
    QVERIFY(m_boxes->shown("注意", kBusy));
    QCOMPARE(lines.count(), 0);
    invoke(main, "slotCancle");
}

void TestMainWindow::modeSwitchRefusedDuringAJob()
{
    // Expert is both stored and set, so an unchanged setting after the refusal proves the switch
    // did not happen.
    Settings::setValue("Pellion.ini", "mode", "mode", "expert");
    QCPTitle *main = build();
    main->setMode("expert");
    startJob(main);
    m_boxes->clear();
    child<QAction>(main, "coustomAction")->trigger();
    QVERIFY(m_boxes->shown("注意", kBusy));
    QCOMPARE(Settings::value("Pellion.ini", "mode", "mode").toString(), QString("expert"));
    QVERIFY(child<QAction>(main, "expertAction")->isChecked());
    QVERIFY(child<QWidget>(main, "expert")->isVisibleTo(main));
    invoke(main, "slotCancle");
    // After the cancel the same action switches to normal and stores it.
    child<QAction>(main, "coustomAction")->trigger();
    QCOMPARE(Settings::value("Pellion.ini", "mode", "mode").toString(), QString("normal"));
}

// The job's kind, material and fields are those of the Start.
void TestMainWindow::jobKindFixedAtStart()
{
    QCPTitle *main = build();
    main->setMode("normal");
    main->fileLoaded = true;
    main->slotConnectFaile(true);
    // Carve is stored so that a refused change can be seen to keep it, and an allowed one to
    // replace it with Cut.
    Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
    QWidget *easyn = child<QWidget>(main, "easyn");
    QWidget *expert = child<QWidget>(main, "expert");
    main->show();
    // The "next" command word moves the simple panel to its second page, where btnSlice is.
    invoke(main, "slotBA", "next");
    main->rasterOk = true;
    invoke(main, "slotCarve");
    invoke(main, "slotPrint");
    QCOMPARE(m_frontEnd->state(), JobLifecycle::State::Preparing);
    m_boxes->clear();
    // Changing the kind during preparation is refused with exactly one notice, and both the stored
    // kind and the canvas kind stay as they were.
    QTest::mouseClick(child<QPushButton>(easyn, "btnSlice"), Qt::LeftButton);
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->shown("注意", kBusy));
    QCOMPARE(Settings::value("Config.ini", "laser", "kPrint").toString(), QString("Carve"));
    QCOMPARE(main->viewForm()->printKind, 1);
    // The expert panel's kind, material list and fields likewise.
    m_boxes->clear();
    // The expert panel's slice handler is called by name and must be refused in the same way.
    QMetaObject::invokeMethod(expert, "on_btnSlicer_clicked");
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(Settings::value("Config.ini", "laser", "kPrint").toString(), QString("Carve"));
    auto *repeat = child<QLineEdit>(expert, "lineEditRepeat");
    // The repeat field is locked while the job exists and unlocked once it is gone.
    QVERIFY(repeat->isReadOnly());
    invoke(main, "slotCancle");
    QTRY_VERIFY(!main->viewForm()->isPreparing());
    QVERIFY(!repeat->isReadOnly());
    // After the job the same button changes the stored kind from Carve to Cut.
    QTest::mouseClick(child<QPushButton>(easyn, "btnSlice"), Qt::LeftButton);
    QCOMPARE(Settings::value("Config.ini", "laser", "kPrint").toString(), QString("Cut"));
}

// A jog is refused as one (one notice) and sent as one.
void TestMainWindow::jogIsOneRequest()
{
    QCPTitle *main = build();
    QSignalSpy lines(main, SIGNAL(Sig_ToLaser(QString)));
    invoke(main, "slotBD", "showpannel");
    ControlForm *jog = visibleJogPanel();
    QVERIFY(jog);
    startJob(main);
    m_boxes->clear();
    // A refused jog gives one notice and sends neither of its two lines.
    QTest::mouseClick(child<QPushButton>(jog, "btnXp"), Qt::LeftButton);
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(lines.count(), 0);
    // The job ends after the notice: nothing of the refused jog goes out then.
    invoke(main, "slotCancle");
    QCOMPARE(lines.count(), 0);
    QCOMPARE(main->jobStateValue(), 0);
    // m_wire also shows that the front end never wrote the refused move after the job ended.
    QVERIFY(!m_wire.contains("G1 X-10"));
    // Idle, one click sends the pair as one request: relative mode first, then the move.
    QTest::mouseClick(child<QPushButton>(jog, "btnXp"), Qt::LeftButton);
    QCOMPARE(lines.count(), 2);
    QCOMPARE(lines.at(0).first().toString(), QString("G91"));
    QCOMPARE(lines.at(1).first().toString(), QString("G1 X-10 F3000"));
    // Hidden so that later tests' scans do not find this panel.
    jog->hide();
}

PELLION_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
