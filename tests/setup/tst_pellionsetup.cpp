#include "jobroad.h"
#include "pellionrun.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include "UICompment/passwordstore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

using namespace TestSupport;

namespace {

const QByteArray kTestJob = "G0 X1 Y1\nM4 P20\nG1 X5 Y1 F600\nG1 X5 Y5\nG1 X1 Y5\nG1 X1 Y1\nM4 P0\n";

const QString kPassword = QStringLiteral("Laser-42");

// Click points in window coordinates, from the pages' forms (800 x 600, a 30 pixel title bar;
// the test job page widens to 933 for its English texts); the indicators are probed beside
// their letters.
const QPoint kGuideWizard(399, 352);
const QPoint kFlashNext(399, 444);
const QPoint kPortList(392, 277), kConnect(392, 329), kConnectNext(392, 381);
const QPoint kHome(399, 200), kIndicatorX(390, 262), kIndicatorY(405, 262), kCheckNext(399, 364);
const QPoint kLaserToggle(399, 390), kLaserNext(399, 464);
const QPoint kJobStartButton(841, 314), kJobNext(841, 370);
const QPoint kPass(399, 155);
const QPoint kClose(786, 14);

QRgb pixelOf(const QString &window, const QPoint &at)
{
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window.toULongLong());
    return shot.toImage().pixel(at);
}

} // namespace

// The machine setup road through the real Pellion with the engraver simulator offered as a
// port: the login with a stored password, the guide page, the wizard from its flashing step to
// the result page, and the end of the application.
class TestPellionSetup : public QObject
{
    Q_OBJECT

    PellionRun m_run;
    SimulatorClient m_sim;
    QString m_page;

    // The page titled title is up and is the only visible window of the application.
    bool onlyPage(const QString &title)
    {
        m_page = PellionRun::waitForWindow("^" + QRegularExpression::escape(title) + "$");
        const QStringList shown = PellionRun::visibleWindows();
        if (!m_page.isEmpty() && shown == QStringList{m_page})
            return true;
        for (const QString &id : shown)
            qWarning() << "visible:" << PellionRun::xdotool({"getwindowname", id});
        return false;
    }

    void click(const QPoint &at) { PellionRun::click(m_page, at.x(), at.y()); }

    // Closes the notice box titled "Notice" that is up beside the page.
    bool closeNotice()
    {
        const QString box = PellionRun::waitForWindow("^Notice$", 10000);
        if (box.isEmpty())
            return false;
        PellionRun::key(box, "Return");
        return SimulatorClient::runUntil([]() { return PellionRun::visibleWindows("^Notice$").isEmpty(); },
                                         5000);
    }

    int polls() const { return m_sim.receivedLines().count("M119"); }

    QString wire() const { return QString::fromLatin1(m_sim.received()); }

private slots:
    void setupRoad()
    {
        QVERIFY(m_sim.start());
        m_sim.command("x TRIGGERED");
        // English page titles tell the pages apart.
        QSettings pellion(m_run.appFile("Pellion.ini"), QSettings::IniFormat);
        pellion.setValue("mode/language", "en");
        QSettings config(m_run.appFile("Config.ini"), QSettings::IniFormat);
        config.setValue("laser/pass", PasswordStore::hashed(kPassword));
        pellion.sync();
        config.sync();
        QVERIFY(writeFile(m_run.appFile("firsttest.gcode"), kTestJob));
        m_run.setEnv("PELLION_EXTRA_SERIAL_PORTS", m_sim.portPath());
        QVERIFY(m_run.start(PELLION_EXECUTABLE));

        // A wrong password is refused with a notice; the stored one admits the user.
        QVERIFY(onlyPage("Login"));
        PellionRun::xdotool({"windowfocus", "--sync", m_page});
        PellionRun::type("wrong");
        PellionRun::key(m_page, "Return");
        QVERIFY(closeNotice());
        QVERIFY(onlyPage("Login"));
        PellionRun::type(kPassword);
        PellionRun::key(m_page, "Return");

        QVERIFY(onlyPage("InitPage"));
        click(kGuideWizard);
        // The flashing step: moved on without flashing.
        QVERIFY(onlyPage("Update Firmware"));
        click(kFlashNext);

        // The connection page lists the simulator after a refresh; picked and connected.
        QVERIFY(onlyPage("Port"));
        const QString port = m_sim.portPath().mid(QStringLiteral("/dev/").size());
        click(kPortList);
        QVERIFY(PellionRun::waitForList());
        PellionRun::type(port);
        PellionRun::xdotool({"key", "Return"});
        QVERIFY(PellionRun::waitForList(false));
        click(kConnect);
        QVERIFY2(closeNotice(), qPrintable(wire()));
        QVERIFY(onlyPage("Port"));
        QCOMPARE(
            QSettings(m_run.appFile("Pellion.ini"), QSettings::IniFormat).value("mode/serial").toString(),
            port);
        QCOMPARE(m_sim.received(), QByteArray());

        // The end-stop page polls from 500 ms on and shows the reported switches.
        click(kConnectNext);
        QVERIFY(onlyPage("CheckPage"));
        QVERIFY2(m_sim.waitFor([](const QByteArray &b) { return b.count("M119\n") >= 3; }, 5000),
                 qPrintable(wire()));
        QTRY_COMPARE_WITH_TIMEOUT(pixelOf(m_page, kIndicatorX), qRgb(111, 158, 77), 3000);
        QCOMPARE(pixelOf(m_page, kIndicatorY), qRgb(190, 97, 97));
        click(kHome);
        QVERIFY2(m_sim.waitFor([](const QByteArray &b) { return b.contains("G28 X Y\n"); }, 3000),
                 qPrintable(wire()));
        click(kCheckNext);

        // Leaving the page ends the polling: no query follows, up to the end of the road.
        QVERIFY(onlyPage("LaserPage"));
        const int polled = polls();
        QList<QByteArray> lines = m_sim.receivedLines();
        QCOMPARE(lines.count("G28 X Y"), 1);
        QCOMPARE(lines.count("M119"), lines.size() - 1);

        // The focus beam on and off.
        int mark = m_sim.received().size();
        click(kLaserToggle);
        QVERIFY(m_sim.waitFor([mark](const QByteArray &b) { return b.mid(mark) == "M4 P25\n"; }, 3000));
        click(kLaserToggle);
        QVERIFY(
            m_sim.waitFor([mark](const QByteArray &b) { return b.mid(mark) == "M4 P25\nM4 P0\n"; }, 3000));
        click(kLaserNext);

        // The test job: the file's lines go out once, each with two line ends, and the file stays.
        QVERIFY(onlyPage("LaserPowerPage"));
        mark = m_sim.received().size();
        click(kJobStartButton);
        QByteArray job = kJobStart;
        for (const QByteArray &line : kTestJob.split('\n'))
            if (!line.isEmpty())
                job += line + "\n\n";
        job += kJobEnd;
        QVERIFY2(m_sim.waitFor([&](const QByteArray &b) { return b.mid(mark).size() >= job.size(); }, 10000),
                 m_sim.received().mid(mark).constData());
        SimulatorClient::settle(500);
        QCOMPARE(m_sim.received().mid(mark), job);
        QCOMPARE(polls(), polled);
        QCOMPARE(readFile(m_run.appFile("firsttest.gcode")), kTestJob);
        QVERIFY(onlyPage("LaserPowerPage"));
        click(kJobNext);

        // A passed test leads back to the guide page; closing it ends the application.
        QVERIFY(onlyPage("Test Result"));
        click(kPass);
        QVERIFY(onlyPage("InitPage"));
        click(kClose);
        QVERIFY(m_run.process().waitForFinished(10000));
        QCOMPARE(m_run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_run.process().exitCode(), 0);
        const QByteArray log = m_run.stop();
        QVERIFY2(!log.contains("No such signal") && !log.contains("No such slot"), log.constData());
    }
};

PELLION_TEST_MAIN(TestPellionSetup)
#include "tst_pellionsetup.moc"
