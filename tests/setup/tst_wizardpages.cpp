/*
 * Tests each wizard page on its own, without the window manager. It covers window framing and
 * translated titles, the auto-check page's end-stop poll and its notice, the indicator colours,
 * the laser toggle, and the begin page's animation, file hand-off and Start button. It also checks
 * that the result and help pages only emit navigation signals. QSignalSpy catches outgoing serial
 * lines and navigation words, which words flattens to text, and MessageBoxSpy records notices
 * instead of showing them. The poll timer is driven tick by tick through hold and fire, so the
 * counts of sent lines are exact.
 */
#include "testsupport.h"

#include "Communicate/serial/jobview.h"
#include "UICompment/ac_autocheckform.h"
#include "UICompment/ad_laserform.h"
#include "UICompment/ae_beginform.h"
#include "UICompment/af_backform.h"
#include "UICompment/ag_lastform.h"
#include "UICompment/firmsettingform.h"
#include "UICompment/titlebar.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

using namespace TestSupport;

namespace {

template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(name);
}

// A failing QVERIFY only returns from this helper: a wrong object name is reported and the click
// is skipped.
void click(QWidget &w, const char *name)
{
    auto *button = child<QPushButton>(w, name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Takes the first argument of each recorded emission as text; three poll ticks give {"M119",
// "M119", "M119"}.
QStringList words(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out << args.at(0).toString();
    return out;
}

} // namespace

class TestWizardPages : public QObject
{
    Q_OBJECT
private slots:
    void everyPageIsAFramedWindow()
    {
        TestDirs dirs;
        AC_AutoCheckForm ac;
        AD_LaserForm ad;
        AE_BeginForm ae;
        AF_BackForm af;
        AG_LastForm ag;
        FirmSettingForm fs;
        // Before languageUpdate the help and result pages carry a single-space title; with no
        // translator installed, the update sets Form, which the firmware page already shows
        // without one.
        QCOMPARE(af.windowTitle(), QString(" "));
        QCOMPARE(ag.windowTitle(), QString(" "));
        // Each page must be frameless, carry its own TitleBar child and have a window icon.
        for (QWidget *w : QList<QWidget *>{&ac, &ad, &ae, &af, &ag, &fs}) {
            QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(w->findChild<TitleBar *>());
            QVERIFY(!w->windowIcon().isNull());
        }
        ac.languageUpdate();
        ag.languageUpdate();
        QCOMPARE(ac.windowTitle(), QString("Form"));
        QCOMPARE(ag.windowTitle(), QString("Form"));
        QCOMPARE(fs.windowTitle(), QString("Form"));
    }

    // Each row pairs a translation resource with the five titles expected, in the order ac, ad,
    // ae, af, ag.
    void translatedTitles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("en") << ":/Language/c_en.qm"
                            << QStringList{"CheckPage", "LaserPage", "LaserPowerPage", "LastPage",
                                           "Test Result"};
        QTest::newRow("zh") << ":/Language/c_zh.qm"
                            << QStringList{"自检", "激光对焦", "开始测试", "最终确认", "测试界面"};
    }

    void translatedTitles()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, titles);
        QTranslator translator;
        QVERIFY(translator.load(file));
        // All titles are collected while the translator is installed; removing it before QCOMPARE
        // keeps a failing row from leaving it installed for the next.
        QApplication::installTranslator(&translator);
        AC_AutoCheckForm ac;
        AD_LaserForm ad;
        AE_BeginForm ae;
        AF_BackForm af;
        AG_LastForm ag;
        ac.languageUpdate();
        ad.languageUpdate();
        ae.languageUpdate();
        af.languageUpdate();
        ag.languageUpdate();
        const QStringList got{ac.windowTitle(), ad.windowTitle(), ae.windowTitle(), af.windowTitle(),
                              ag.windowTitle()};
        QApplication::removeTranslator(&translator);
        QCOMPARE(got, titles);
    }

    void endStopPollRunsOnlyWhileConnectedAndShown()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        AC_AutoCheckForm page;
        QTimer *poll = page.pollTimer();
        // Sig_ToLaser carries each serial line, and Sig_AC the navigation word, next or pre.
        QSignalSpy lines(&page, SIGNAL(Sig_ToLaser(QString)));
        QSignalSpy nav(&page, SIGNAL(Sig_AC(QString)));
        page.show();

        // Not connected: one notice, no poll.
        page.timeStart();
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.shown("提示", "串口未连接，请返回上一步连接串口！"));
        // The notice is shown without a parent widget.
        QVERIFY(!boxes.boxes().first().hasParent);
        QVERIFY(!poll->isActive());
        // A connection reported on the page does not start the poll by itself.
        page.setConnectState(true);
        QVERIFY(!poll->isActive());

        // Connected: a repeating 500 ms poll, nothing sent at once, one query per tick.
        page.timeStart();
        QVERIFY(!poll->isSingleShot());
        QCOMPARE(hold(poll), 500);
        // One pass of the event loop proves that nothing is sent before the first tick.
        QCoreApplication::processEvents();
        QCOMPARE(lines.count(), 0);
        for (int tick = 1; tick <= 3; ++tick) {
            QVERIFY(fire(poll));
            QCOMPARE(lines.count(), tick);
        }
        QCOMPARE(words(lines), (QStringList{"M119", "M119", "M119"}));

        // Auto-home sends its line while the poll goes on.
        click(page, "btnAutoHome");
        // The home line is the fourth emission, so the next tick makes the count five.
        QCOMPARE(lines.last().at(0).toString(), QString("G28 X Y"));
        QVERIFY(fire(poll));
        QCOMPARE(lines.count(), 5);

        // Next stops the poll.
        click(page, "btnAutoCheck");
        QCOMPARE(words(nav), QStringList{"next"});
        QVERIFY(!poll->isActive());

        // Back in, then closed through the title bar: the poll stops as well, and a tick that
        // was due sends nothing.
        page.timeStart();
        QCOMPARE(hold(poll), 500);
        QVERIFY(fire(poll));
        QCOMPARE(lines.count(), 6);
        page.close();
        QVERIFY(!poll->isActive());
        // Calling the slot directly after close sends nothing, so the slot itself holds back, not
        // only the stopped timer.
        page.slotTimeOut();
        QCOMPARE(lines.count(), 6);

        // A loss while polling stops it.
        page.show();
        page.timeStart();
        QCOMPARE(hold(poll), 500);
        // Reporting the loss stops the running poll, and a direct tick afterwards leaves the count
        // at 6.
        page.setConnectState(false);
        QVERIFY(!poll->isActive());
        page.slotTimeOut();
        QCOMPARE(lines.count(), 6);
        // Back emits pre, and the notice count is still the one from the first timeStart.
        click(page, "btnPre");
        QCOMPARE(words(nav), (QStringList{"next", "pre"}));
        QCOMPARE(boxes.count(), 1);
    }

    // While the notice is up (a real box runs its own event loop), a second request opens none.
    void endStopNoticeIsNotStacked()
    {
        AC_AutoCheckForm page;
        page.show();
        int shown = 0;
        // The destructor restores the notice guard even when a check returns early, so the hook
        // that captures page and shown never outlives them.
        struct HookReset {
            ~HookReset() { TestSupport::guardNotices(); }
        } reset;
        // The hook calls timeStart again from inside the first notice, as a real box's event loop
        // would allow; shown staying at 1 proves that the nested request opened nothing.
        MessageBox::setHook([&](const MessageBox::Shown &) {
            if (++shown == 1)
                page.timeStart();
        });
        page.timeStart();
        QCOMPARE(shown, 1);
        // Once closed, the next request has its notice again.
        page.timeStart();
        QCOMPARE(shown, 2);
    }

    void endStopStatesColourTheIndicators()
    {
        AC_AutoCheckForm page;
        page.show();
        auto *x = child<QPushButton>(page, "btnX");
        auto *y = child<QPushButton>(page, "btnY");
        const QString green = "background-color:rgb(111, 158, 77);";
        // Before any state is reported, the indicators have no style sheet.
        QCOMPARE(x->styleSheet(), QString());
        // 0 gives X the green look and 3 gives Y rgb(190, 97, 97); 1 and 2 give X rgb(197, 97, 97)
        // and Y green; 4 and -1 leave both as they were.
        page.setButtonStyle(0);
        page.setButtonStyle(3);
        QCOMPARE(x->styleSheet(), "QPushButton#btnX{" + green + "}");
        QCOMPARE(y->styleSheet(), QString("QPushButton#btnY{background-color:rgb(190, 97, 97);}"));
        page.setButtonStyle(1);
        page.setButtonStyle(2);
        QCOMPARE(x->styleSheet(), QString("QPushButton#btnX{background-color:rgb(197, 97, 97);}"));
        QCOMPARE(y->styleSheet(), "QPushButton#btnY{" + green + "}");
        page.setButtonStyle(4);
        page.setButtonStyle(-1);
        QCOMPARE(x->styleSheet(), QString("QPushButton#btnX{background-color:rgb(197, 97, 97);}"));
        QCOMPARE(y->styleSheet(), "QPushButton#btnY{" + green + "}");
        // The look is kept when the page is left and entered again.
        page.hide();
        page.show();
        QCOMPARE(y->styleSheet(), "QPushButton#btnY{" + green + "}");
    }

    void laserToggleIsOffAfterAVisit()
    {
        AD_LaserForm page;
        page.show();
        QSignalSpy lines(&page, SIGNAL(Sig_ToLaser(QString)));
        QSignalSpy nav(&page, SIGNAL(Sig_AD(QString)));
        // The text is kept to show that an odd number of clicks leaves the button labelled as at
        // the start.
        const QString text = child<QPushButton>(page, "btnLaser")->text();
        click(page, "btnLaser");
        click(page, "btnLaser");
        click(page, "btnLaser");
        // Clicks alternate M4 P25 and M4 P0, starting with the beam on.
        QCOMPARE(words(lines), (QStringList{"M4 P25", "M4 P0", "M4 P25"}));
        QCOMPARE(child<QPushButton>(page, "btnLaser")->text(), text);
        // Leaving switches the beam off; the page comes back with it off.
        click(page, "btnNext");
        page.hide();
        QCOMPARE(words(nav), (QStringList{"next"}));
        // Next with the beam on adds one M4 P0; a later show and hide with the beam off sends
        // nothing, so the count stays at 4.
        QCOMPARE(words(lines), (QStringList{"M4 P25", "M4 P0", "M4 P25", "M4 P0"}));
        page.show();
        page.hide();
        QCOMPARE(lines.count(), 4);
        page.show();
        click(page, "btnLaser");
        // After the visit the first click switches the beam on again.
        QCOMPARE(lines.last().at(0).toString(), QString("M4 P25"));
    }

    void testJobPageHandsOverTheSelfTestFile()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        JobView job;
        AE_BeginForm page(nullptr, &job);
        // The page holds a QMovie in labelMovie, which is idle until the page is shown.
        auto *movie = child<QLabel>(page, "labelMovie")->movie();
        QVERIFY(movie);
        // the animation plays while the page is shown, and goes on from its place
        QVERIFY(movie->state() != QMovie::Running);
        page.show();
        QCOMPARE(movie->state(), QMovie::Running);
        QTRY_VERIFY(movie->currentFrameNumber() > 0);
        page.hide();
        QVERIFY(movie->state() != QMovie::Running);
        // The frame is read after hide, then checked again after 120 ms and after show, proving
        // the movie pauses in place rather than restarting.
        const int frame = movie->currentFrameNumber();
        QTest::qWait(120);
        QCOMPARE(movie->currentFrameNumber(), frame);
        page.show();
        QCOMPARE(movie->state(), QMovie::Running);
        QCOMPARE(movie->currentFrameNumber(), frame);
        QSignalSpy lists(&page, SIGNAL(Sig_PrintTestFile(QStringList)));
        QSignalSpy nav(&page, SIGNAL(Sig_AE(QString)));
        auto *start = child<QPushButton>(page, "pushButton_2");

        // Missing: reported, nothing handed over.
        click(page, "pushButton_2");
        // With no self-test file, no list is emitted and a notice naming firsttest.gcode appears.
        QCOMPARE(lists.count(), 0);
        QVERIFY(boxes.shown("提示", "未找到自检文件 firsttest.gcode！"));

        QVERIFY(writeFile(dirs.appFile("firsttest.gcode"), "G1 X1\n"));
        // Without a connection the list goes out and Start stays usable.
        click(page, "pushButton_2");
        QCOMPARE(lists.count(), 1);
        QCOMPARE(lists.at(0).at(0).toStringList(), QStringList{dirs.app() + "/firsttest.gcode"});
        QVERIFY(start->isEnabled());

        // Start follows the job's view: usable exactly while the streamer is idle.
        using S = JobLifecycle::State;
        using O = JobLifecycle::Origin;
        page.setConnectState(true);
        click(page, "pushButton_2");
        QCOMPARE(lists.count(), 2);
        // Combining, streaming and paused all keep Start disabled; slotProcessBar(false, 0) does
        // not enable it, and only the view reporting Idle does.
        job.report(int(S::Combining), int(O::Wizard));
        QVERIFY(!start->isEnabled());
        page.slotProcessBar(false, 0);
        QVERIFY(!start->isEnabled());
        job.report(int(S::Streaming), int(O::Wizard));
        QVERIFY(!start->isEnabled());
        job.report(int(S::Paused), int(O::Wizard));
        QVERIFY(!start->isEnabled());
        job.report(int(S::Idle), int(O::None));
        QVERIFY(start->isEnabled());
        // A job the page did not start ends without its notice.
        page.slotJobStopped(int(JobLifecycle::Stop::PortLost), QString(), 10, 10, int(O::MainWindow));
        // The stop carries the MainWindow origin, so this page adds no notice and the count stays
        // at 1.
        QCOMPARE(boxes.count(), 1);

        // pushButton emits next and btnPre emits pre, and neither adds a notice.
        click(page, "pushButton");
        click(page, "btnPre");
        QCOMPARE(words(nav), (QStringList{"next", "pre"}));
        QCOMPARE(boxes.count(), 1);
    }

    void resultAndFailurePagesOnlyChooseTheNextPage()
    {
        TestDirs dirs;
        AG_LastForm result;
        AF_BackForm help;
        result.show();
        help.show();
        QSignalSpy pass(&result, SIGNAL(Sig_LastSuccessful()));
        QSignalSpy fail(&result, SIGNAL(Sig_LastFailed()));
        QSignalSpy back(&help, SIGNAL(Sig_AF(QString)));
        click(result, "btnPass");
        click(result, "btnFailed");
        click(help, "pushButton");
        QCOMPARE(pass.count(), 1);
        QCOMPARE(fail.count(), 1);
        QCOMPARE(words(back), QStringList{"back"});
        // Pressing these pages' buttons creates no file in the application directory.
        QCOMPARE(QDir(dirs.app()).entryList(QDir::Files), QStringList());
    }
};

PELLION_TEST_MAIN(TestWizardPages)
#include "tst_wizardpages.moc"
