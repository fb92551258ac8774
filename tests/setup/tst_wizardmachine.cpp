/*
 * Runs the auto-check, laser and begin pages against the engraver simulator inside a StreamRig.
 * Each page's outgoing signals are wired to FrontEnd::slotUIWrite or slotCombineFrom, and the
 * FrontEnd's reports are wired back to the page, as the window manager relays them. Every check
 * reads what actually reached the simulated machine, so the order and exact text of the lines are
 * tested end to end. The poll timer is stepped with fire rather than left to tick on its own.
 */
#include "../streamer/streamrig.h"

#include "Communicate/serial/jobview.h"
#include "UICompment/ac_autocheckform.h"
#include "UICompment/ad_laserform.h"
#include "UICompment/ae_beginform.h"

#include <QApplication>
#include <QPushButton>

using namespace TestSupport;

namespace {

// Whole style rules are compared, so this body must match the page's text character for character.
const QString kGreen = "background-color:rgb(111, 158, 77);";

template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(name);
}

void click(QWidget &w, const char *name)
{
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}

// Returns the indicator's full style sheet; the checks rely on the page writing exactly
// QPushButton#name{...}.
QString look(AC_AutoCheckForm &page, const char *name)
{
    return child<QPushButton>(page, name)->styleSheet();
}

} // namespace

// The wizard's machine pages against the engraver simulator, wired to the real streamer the way
// the window manager relays them.
class TestWizardMachine : public QObject
{
    Q_OBJECT
private slots:
    void endStopStatesFromTheMachine()
    {
        StreamRig rig;
        QVERIFY(rig.connect());
        rig.sim.command("x TRIGGERED");
        rig.sim.command("y open");
        SimulatorClient::settle(30);
        // Lines from connecting and from the simulator commands are counted here, so the final
        // check sees only what the page sent.
        const int before = rig.sim.receivedLines().size();
        AC_AutoCheckForm page;
        connect(&page, &AC_AutoCheckForm::Sig_ToLaser, &rig.fe, &FrontEnd::slotUIWrite);
        connect(&rig.fe, &FrontEnd::Sig_EndStopState, &page, [&page](int s) { page.setButtonStyle(s); });
        connect(&rig.fe, &FrontEnd::Sig_ConnectFaile, &page, [&page](bool b) { page.setConnectState(b); });
        // The page must be told it is connected before timeStart, otherwise it shows its notice
        // and does not poll.
        page.setConnectState(true);
        page.show();
        page.timeStart();
        // The poll's ticks are stepped; each query goes over the wire and its report comes back.
        QCOMPARE(hold(page.pollTimer()), 500);
        QVERIFY(fire(page.pollTimer()));
        // QTRY waits up to 3 s because the M119 reply comes back through the streamer
        // asynchronously; X triggered shows the green look, and Y open shows rgb(190, 97, 97).
        QTRY_COMPARE_WITH_TIMEOUT(look(page, "btnX"), "QPushButton#btnX{" + kGreen + "}", 3000);
        QCOMPARE(look(page, "btnY"), QString("QPushButton#btnY{background-color:rgb(190, 97, 97);}"));

        // Swapping the switches flips both indicators on the next tick: Y turns green and X takes
        // rgb(197, 97, 97).
        rig.sim.command("x open");
        rig.sim.command("y TRIGGERED");
        QVERIFY(fire(page.pollTimer()));
        QTRY_COMPARE_WITH_TIMEOUT(look(page, "btnY"), "QPushButton#btnY{" + kGreen + "}", 3000);
        QCOMPARE(look(page, "btnX"), QString("QPushButton#btnX{background-color:rgb(197, 97, 97);}"));

        click(page, "btnAutoHome");
        QVERIFY(rig.sim.waitForReceived("G28 X Y\n", 3000));
        click(page, "btnAutoCheck");
        QVERIFY(!page.pollTimer()->isActive());
        // Exactly two M119 queries, one per fire, then the home line: the timer never ticked by
        // itself in between.
        QCOMPARE(rig.sim.receivedLines().mid(before), (QList<QByteArray>{"M119", "M119", "G28 X Y"}));
    }

    void quittingSwitchesTheFocusBeamOff()
    {
        StreamRig rig;
        QVERIFY(rig.connect());
        AD_LaserForm page;
        connect(&page, &AD_LaserForm::Sig_ToLaser, &rig.fe, &FrontEnd::slotUIWrite);
        page.show();
        click(page, "btnLaser");
        QVERIFY(rig.sim.waitForReceived("M4 P25\n", 3000));
        // Running the event loop until quit lets the page react to the quit; with the beam on, it
        // must send M4 P0.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(rig.sim.waitForReceived("M4 P25\nM4 P0\n", 3000));
        // Off already: quitting sends nothing more.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        // 100 ms of settling lets any stray line arrive before the wire is checked to end
        // unchanged.
        SimulatorClient::settle(100);
        QVERIFY(rig.sim.received().endsWith("M4 P25\nM4 P0\n"));
    }

    void testJobRunsOnceAndKeepsItsFile()
    {
        StreamRig rig;
        QVERIFY(rig.connect());
        const QByteArray job = "G1 X1\nG1 X2\n";
        QVERIFY(writeFile(rig.dirs.appFile("firsttest.gcode"), job));
        // A times value of 3 is stored for the chosen material, so a repeated run would show on
        // the wire; the expected wire holds the file's lines once.
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Cut");
        Settings::setValue(Settings::kConfig, "laser", "material", "Wood");
        Settings::setValue(Settings::kMaterial, "Wood", "times", 3);
        JobView view;
        AE_BeginForm page(nullptr, &view);
        // The list reaches slotCombineFrom tagged with the Wizard origin, as the window manager
        // relays it.
        connect(&page, &AE_BeginForm::Sig_PrintTestFile, &rig.fe, [&rig](const QStringList &list) {
            rig.fe.slotCombineFrom(list, int(JobLifecycle::Origin::Wizard));
        });
        connect(&rig.fe, &FrontEnd::Sig_ProcessBar, &page, &AE_BeginForm::slotProcessBar);
        connect(&rig.fe, &FrontEnd::Sig_State, &view, &JobView::report);
        page.setConnectState(true);
        page.show();
        auto *start = child<QPushButton>(page, "pushButton_2");
        click(page, "pushButton_2");
        // Start is disabled as soon as the job begins; once the whole job and the end-of-job lines
        // are on the wire, the view is idle again and Start is enabled.
        QVERIFY(!start->isEnabled());
        QVERIFY(rig.wireIs(kStart + "G1 X1\n\nG1 X2\n\nM4 P0\n" + kEndOfJob));
        QVERIFY(start->isEnabled());
        // Running the job leaves the self-test file byte for byte as written.
        QCOMPARE(readFile(rig.dirs.appFile("firsttest.gcode")), job);
    }
};

PELLION_TEST_MAIN(TestWizardMachine)
#include "tst_wizardmachine.moc"
