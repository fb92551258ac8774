/*
 * Drives the whole setup wizard through UIManager the way a user clicks through it. After each
 * step it checks that exactly one application window is visible and that it is the expected page.
 * The helpers in the anonymous namespace look for windows among the top-level widgets, skipping
 * those that init recorded before the test, so pages left by an earlier test are never matched.
 * Signal spies on the manager record the serial lines and job lists it relays. The auto-check
 * page's poll timer is stepped with the TestSupport helpers hold and fire instead of being left to
 * run.
 */
#include "testsupport.h"

#include "Common/settings.h"
#include "UICompment/aa_loadform.h"
#include "UICompment/ab_serialform.h"
#include "UICompment/ac_autocheckform.h"
#include "UICompment/ad_laserform.h"
#include "UICompment/ae_beginform.h"
#include "UICompment/af_backform.h"
#include "UICompment/ag_lastform.h"
#include "UICompment/ah_hexform.h"
#include "UICompment/hexloadform.h"
#include "UICompment/loadform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/uimanager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace TestSupport;

namespace {

// The window manager's windows live until the process ends; those of an earlier test are left out.
QSet<QWidget *> earlier;

// Filters QApplication::topLevelWidgets against earlier, so a widget that init hid and recorded is
// never returned, while pages created by the current test are.
QList<QWidget *> windows()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!earlier.contains(w))
            out << w;
    }
    return out;
}

// Returns the first remaining top-level widget that qobject_cast accepts as T, or nullptr; click
// and the tests dereference the result unchecked, so the page must already exist.
template <typename T> T *page()
{
    for (QWidget *w : windows()) {
        if (auto *p = qobject_cast<T *>(w))
            return p;
    }
    return nullptr;
}

// Visibility is read at call time, so a page hidden by a navigation step drops out of the list at
// once.
QList<QWidget *> visibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : windows()) {
        if (w->isVisible())
            shown << w;
    }
    return shown;
}

// Exactly one window of the application is up, and it is the page of type T.
template <typename T> bool onlyVisible()
{
    // On failure every visible window's class name is logged, so a wrong turn shows which pages
    // were up, for example two names when the old page was not hidden.
    const QList<QWidget *> shown = visibleWindows();
    if (shown.size() != 1 || !qobject_cast<T *>(shown.first())) {
        for (QWidget *w : shown)
            qWarning() << "visible:" << w->metaObject()->className();
        return false;
    }
    return true;
}

// A failing QVERIFY2 here only returns from the helper; the test goes on and fails at its next
// onlyVisible check.
template <typename T> void click(const char *name)
{
    auto *button = page<T>()->template findChild<QPushButton *>(name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// The wizard walked page by page through the window manager, as a user clicks through it.
class TestWizardFlow : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test: every top-level widget still alive is hidden and added to earlier, so
    // onlyVisible counts only windows built by the test that follows.
    void init()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            w->hide();
            earlier.insert(w);
        }
    }

    void walkThroughTheWizard()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        // Building the manager brings up the login page, as the next check requires.
        UIManager manager(nullptr);
        // Sig_FrontEndCMD carries each serial line and Sig_FrontEndCombine each job's file list,
        // so the test can read them without a streamer.
        QSignalSpy lines(&manager, SIGNAL(Sig_FrontEndCMD(QString)));
        QSignalSpy jobs(&manager, SIGNAL(Sig_FrontEndCombine(QStringList)));
        QVERIFY(onlyVisible<AB_SerialForm>());

        // No password stored: Return on the empty field admits the user; the guide page follows.
        QTest::keyClick(page<AB_SerialForm>()->findChild<QLineEdit *>("lineEditPass"), Qt::Key_Return);
        QVERIFY(onlyVisible<AA_LoadForm>());

        click<AA_LoadForm>("btnFirst");
        QVERIFY(onlyVisible<AH_HexForm>());
        click<AH_HexForm>("btnNext");
        QVERIFY(onlyVisible<LoadForm>());
        // The connection page in wizard mode: next button, no check box.
        QVERIFY(page<LoadForm>()->findChild<QPushButton *>("btnNext")->isVisible());
        QVERIFY(page<LoadForm>()->findChild<QCheckBox *>("checkBox")->isHidden());

        click<LoadForm>("btnNext");
        QVERIFY(onlyVisible<AC_AutoCheckForm>());
        // The timer pointer is kept across pages so later checks can see it stop when the laser
        // page opens and restart on return.
        QTimer *poll = page<AC_AutoCheckForm>()->pollTimer();
        // Not connected: one notice, no query.
        QVERIFY(!poll->isActive());
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.shown("提示", "串口未连接，请返回上一步连接串口！"));

        // Back to the connection page, a connection, forward again: now the page polls.
        click<AC_AutoCheckForm>("btnPre");
        QVERIFY(onlyVisible<LoadForm>());
        // Both connection slots report success, yet the connection page stays up here, while in
        // loginLeadsToTheConnectionPageWhenAsked one success closes it.
        manager.slotConnectFirstFaile(true);
        manager.slotConnectFaile(true);
        QVERIFY(onlyVisible<LoadForm>());
        click<LoadForm>("btnNext");
        QVERIFY(onlyVisible<AC_AutoCheckForm>());
        // The poll is armed at 500 ms and nothing is sent before the first tick; one fire then
        // yields exactly one M119 line.
        QCOMPARE(hold(poll), 500);
        QCOMPARE(lines.count(), 0);
        QVERIFY(fire(poll));
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).at(0).toString(), QString("M119"));
        // State 0 gives the X indicator the same green style that the page tests check directly.
        manager.slotEndStopState(0);
        QCOMPARE(page<AC_AutoCheckForm>()->findChild<QPushButton *>("btnX")->styleSheet(),
                 QString("QPushButton#btnX{background-color:rgb(111, 158, 77);}"));

        click<AC_AutoCheckForm>("btnAutoCheck");
        QVERIFY(onlyVisible<AD_LaserForm>());
        QVERIFY(!poll->isActive());
        click<AD_LaserForm>("btnLaser");
        // The last line is the toggle's own, since the poll stopped when the laser page was
        // entered.
        QCOMPARE(lines.last().at(0).toString(), QString("M4 P25"));
        // The laser page's back restarts the poll.
        click<AD_LaserForm>("btnPre");
        QVERIFY(onlyVisible<AC_AutoCheckForm>());
        QCOMPARE(hold(poll), 500);
        click<AC_AutoCheckForm>("btnAutoCheck");
        QVERIFY(onlyVisible<AD_LaserForm>());
        QVERIFY(!poll->isActive());
        click<AD_LaserForm>("btnNext");
        QVERIFY(onlyVisible<AE_BeginForm>());

        // The self-test file goes in the directory TestDirs gives as app, and the job list names
        // it by that absolute path.
        QVERIFY(writeFile(dirs.appFile("firsttest.gcode"), "G1 X1\n"));
        click<AE_BeginForm>("pushButton_2");
        QCOMPARE(jobs.count(), 1);
        QCOMPARE(jobs.at(0).at(0).toStringList(), QStringList{dirs.app() + "/firsttest.gcode"});
        // Back and forward again shows that the begin page can be re-entered after a job list has
        // been sent.
        click<AE_BeginForm>("btnPre");
        QVERIFY(onlyVisible<AD_LaserForm>());
        click<AD_LaserForm>("btnNext");
        click<AE_BeginForm>("pushButton");
        QVERIFY(onlyVisible<AG_LastForm>());

        // A failed result leads through the help page back to the guide page.
        click<AG_LastForm>("btnFailed");
        QVERIFY(onlyVisible<AF_BackForm>());
        click<AF_BackForm>("pushButton");
        QVERIFY(onlyVisible<AA_LoadForm>());

        // A second run that passes ends on the guide page too.
        click<AA_LoadForm>("btnFirst");
        // These clicks do not check the page in between, so a wrong turn only shows at the
        // onlyVisible check after the begin page.
        click<AH_HexForm>("btnNext");
        click<LoadForm>("btnNext");
        click<AC_AutoCheckForm>("btnAutoCheck");
        click<AD_LaserForm>("btnNext");
        click<AE_BeginForm>("pushButton");
        QVERIFY(onlyVisible<AG_LastForm>());
        click<AG_LastForm>("btnPass");
        QVERIFY(onlyVisible<AA_LoadForm>());

        // Into the main window and back home.
        click<AA_LoadForm>("btnLoad");
        QVERIFY(onlyVisible<QCPTitle>());
        // The main window comes up maximized, and its Sig_MWin signal with backhome returns to the
        // guide page.
        QVERIFY(page<QCPTitle>()->isMaximized());
        emit page<QCPTitle>()->Sig_MWin("backhome");
        QVERIFY(onlyVisible<AA_LoadForm>());
    }

    void flashingWindowOfTheMainWindowGivesThePortBack()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        UIManager manager(nullptr);
        QSignalSpy lines(&manager, SIGNAL(Sig_FrontEndCMD(QString)));
        QSignalSpy attach(&manager, SIGNAL(Sig_SerialConnect(QString)));
        QTest::keyClick(page<AB_SerialForm>()->findChild<QLineEdit *>("lineEditPass"), Qt::Key_Return);
        click<AA_LoadForm>("btnLoad");
        QVERIFY(onlyVisible<QCPTitle>());
        // The action is found by object name in the main window; triggering it must first emit a
        // disconnect line.
        auto *action = manager.mainWindow()->findChild<QAction *>("firmwareAaction");
        QVERIFY(action);
        action->trigger();
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).at(0).toString(), QString("disconnect"));
        // The main window's own flashing window, not the wizard step's.
        HexLoadForm *window = nullptr;
        // The last visible HexLoadForm wins; the wizard's hex step is an AH_HexForm and does not
        // match.
        for (QWidget *w : visibleWindows()) {
            if (auto *h = qobject_cast<HexLoadForm *>(w))
                window = h;
        }
        QVERIFY(window);
        QCOMPARE(attach.count(), 0);
        // Closing the flashing window emits Sig_SerialConnect exactly once, with an empty string.
        window->close();
        QCOMPARE(attach.count(), 1);
        QCOMPARE(attach.at(0).at(0).toString(), QString());
    }

    void loginLeadsToTheConnectionPageWhenAsked()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        // With mode/showserial stored as true before the manager is built, login leads to the
        // connection page instead of the guide page.
        Settings::setValue(Settings::kPellion, "mode", "showserial", true);
        UIManager manager(nullptr);
        QTest::keyClick(page<AB_SerialForm>()->findChild<QLineEdit *>("lineEditPass"), Qt::Key_Return);
        QVERIFY(onlyVisible<LoadForm>());
        // Normal mode: a connection closes the page and the guide page follows.
        manager.slotConnectFirstFaile(true);
        QVERIFY(onlyVisible<AA_LoadForm>());
    }
};

PELLION_TEST_MAIN(TestWizardFlow)
#include "tst_wizardflow.moc"
