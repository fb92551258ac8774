#include "jobroad.h"
#include "pellionrun.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QSettings>

using namespace TestSupport;

// The real Pellion in an application folder that holds nothing but the executable, as after a
// fresh installation: it starts from settings of its own, and a cut and an engraving from the
// simple panels reach the engraver simulator as jobs that burn. Built with PELLION_OLDER_INSTALL,
// the folder holds the settings of an older build instead, without the keys added later: the new
// build keeps them and reads the defaults of what they lack, and its jobs burn all the same.
class TestFreshInstall : public QObject
{
    Q_OBJECT

    SimulatorClient m_sim;
    PellionRun m_run;
    QString m_window;
    QRect m_frame;

    static constexpr const char *kNotices = "^(Notice|注意|提示)$";
    // An older build's settings: no engraving power and dwell, no travel feed.
    static constexpr const char *kOlderConfig = "[laser]\nkPrint=Cut\nmaterial=Wood\nm_value=0\ncarv_type=1\n"
                                                "p_move_speed=1200\nr_per_pixcel=1\nv_per_pixcel=1\n";
    static constexpr const char *kOlderMaterials = "[Wood]\ntimes=1\nlaserPowerHigh=100\nlaserSpeed=400\n";

    QString value(const QString &file, const QString &key) const
    {
        return QSettings(m_run.appFile(file), QSettings::IniFormat).value(key).toString();
    }

    // The second simple page: Control Panel, Back, Cut | Engrave, Start, Stop (1, 1, 1, 2, 2).
    void clickPanel(double from, double to, int units, double across = 0.5)
    {
        PellionRun::clickSidePanel(m_window, m_frame, from, to, units, across);
    }

    QByteArray runJob()
    {
        const int before = m_sim.received().size();
        // Start turned back from Pause at the last job's end; a click within a second of that
        // starts nothing.
        QTest::qWait(1200);
        clickPanel(3, 5, 7); // Start
        if (!m_sim.waitFor(
                [before](const QByteArray &bytes) {
                    return bytes.size() > before && bytes.endsWith("end\n");
                },
                90000))
            return QByteArray();
        SimulatorClient::settle(200);
        return m_sim.received().mid(before);
    }

    // The powers of the "M4 P" lines and the feeds of the "F" words that went out.
    static QSet<double> numbers(const QByteArray &wire, const QString &pattern)
    {
        QSet<double> found;
        const QRegularExpression re(pattern);
        for (auto it = re.globalMatch(QString::fromLatin1(wire)); it.hasNext();)
            found.insert(it.next().captured(1).toDouble());
        return found;
    }

private slots:
    void initTestCase()
    {
#ifdef PELLION_OLDER_INSTALL
        QVERIFY(writeFile(m_run.appFile("Pellion.ini"), "[mode]\nmode=normal\nunit=mm\n"));
        QVERIFY(writeFile(m_run.appFile("Config.ini"), kOlderConfig));
        QVERIFY(writeFile(m_run.appFile("material.ini"), kOlderMaterials));
#endif
        QVERIFY(m_sim.start());
        m_run.setEnv("PELLION_EXTRA_SERIAL_PORTS", m_sim.portPath());
        QVERIFY(m_run.start(PELLION_EXECUTABLE));
    }

    // The first start puts the settings of a fresh installation beside the executable.
    void firstStartPlacesSettings()
    {
        QVERIFY(!PellionRun::waitForWindow("^登录$").isEmpty());
#ifdef PELLION_OLDER_INSTALL
        // The user's files stay as they are.
        QCOMPARE(readFile(m_run.appFile("Config.ini")), QByteArray(kOlderConfig));
        QCOMPARE(readFile(m_run.appFile("material.ini")), QByteArray(kOlderMaterials));
        QVERIFY(PellionRun::visibleWindows(kNotices).isEmpty());
        m_run.stop();
        {
            QSettings pellion(m_run.appFile("Pellion.ini"), QSettings::IniFormat);
            pellion.setValue("mode/showserial", true);
        }
        QVERIFY(m_run.start(PELLION_EXECUTABLE));
        return;
#endif
        QCOMPARE(value("Pellion.ini", "mode/mode"), QString("normal"));
        QCOMPARE(value("Config.ini", "laser/material"), QString("Wood"));
        QCOMPARE(value("Config.ini", "laser/kPrint"), QString("Cut"));
        QCOMPARE(value("Config.ini", "laser/carv_type"), QString("1"));
        QCOMPARE(value("Config.ini", "laser/p_move_speed"), QString("1200"));
        QCOMPARE(value("Config.ini", "laser/p_power"), QString("95"));
        QCOMPARE(value("Config.ini", "laser/p_power_time"), QString("6"));
        QCOMPARE(value("Config.ini", "laser/r_per_pixcel"), QString("1"));
        QCOMPARE(value("Config.ini", "laser/v_per_pixcel"), QString("1"));
        for (const char *material : {"Wood", "Leather", "Paper"}) {
            const QString group = QString(material) + "/";
            QCOMPARE(value("material.ini", group + "times"), QString("1"));
            QCOMPARE(value("material.ini", group + "laserPowerHigh"), QString("100"));
            QCOMPARE(value("material.ini", group + "laserSpeed"), QString("400"));
            QCOMPARE(value("material.ini", group + "laserTravelSpeed"), QString("2000"));
        }
        m_run.stop();
        // The user's own choice stays through the next start: the connection page on start-up.
        QSettings pellion(m_run.appFile("Pellion.ini"), QSettings::IniFormat);
        pellion.setValue("mode/showserial", true);
        pellion.sync();
        QVERIFY(m_run.start(PELLION_EXECUTABLE));
        QVERIFY(!PellionRun::waitForWindow("^登录$").isEmpty());
        QCOMPARE(value("Pellion.ini", "mode/showserial"), QString("true"));
        QCOMPARE(value("Pellion.ini", "mode/mode"), QString("normal"));
    }

    // Login, the connection page with the simulator's port, the guide page, the main window
    // with the first simple page at its side.
    void connectAndEnter()
    {
        const QString login = PellionRun::waitForWindow("^登录$");
        QVERIFY(!login.isEmpty());
        PellionRun::key(login, "Return");
        const QString port = PellionRun::waitForWindow("^端口$");
        QVERIFY(!port.isEmpty());
        const QString notice = PellionRun::connectLastPort(port, kNotices);
        QVERIFY(!notice.isEmpty());
        PellionRun::key(notice, "Return");
        QVERIFY(PellionRun::waitForNoWindow(kNotices));
        const QString guide = PellionRun::waitForWindow("^引导页$");
        QVERIFY(!guide.isEmpty());
        m_window = PellionRun::enterFromGuide(guide);
        QVERIFY(!m_window.isEmpty());
        m_frame = PellionRun::geometry(m_window);
        QVERIFY(m_frame.width() > 600 && m_frame.height() > 400);
    }

    // A picture cut and then engraved from the simple panels, with the values of the fresh
    // installation: passes that burn, at a feed above 0, and grey levels for the engraving.
    void cutAndEngrave()
    {
        QVERIFY(savePicture(m_run.workFile("photo.png"), 80, 40));
        PellionRun::click(m_window, 55, 30); // Open
        QVERIFY(!PellionRun::waitForDialog(m_window).isEmpty());
        PellionRun::type(m_run.workFile("photo.png"));
        PellionRun::xdotool({"key", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_run.appFile("24bit.jpg")), 10000);
        QTest::qWait(500);
        clickPanel(6, 8, 8); // Next; Cut is chosen

        const QByteArray cut = runJob();
        QVERIFY2(!cut.isEmpty(), m_sim.received().right(300).constData());
        QVERIFY(PellionRun::visibleWindows(kNotices).isEmpty());
        const QByteArray body = cut.mid(kJobStart.size());
        QVERIFY2(body.contains("G1 "), cut.left(300).constData());
        const QSet<double> cutPowers = numbers(body, "M4 P([0-9.]+)");
        const QSet<double> cutFeeds = numbers(body, "G1[^\\n]*F([0-9.]+)");
        QVERIFY(!cutFeeds.isEmpty());
        QVERIFY2(*std::max_element(cutPowers.cbegin(), cutPowers.cend()) > 0, body.left(300).constData());
        QVERIFY2(!cutFeeds.contains(0) && *std::min_element(cutFeeds.cbegin(), cutFeeds.cend()) > 0,
                 body.left(300).constData());

        clickPanel(2, 3, 7, 0.75); // Engrave
        const QByteArray engrave = runJob();
        QVERIFY2(!engrave.isEmpty(), m_sim.received().right(300).constData());
        QSet<double> levels = numbers(engrave, "M4 P([0-9.]+)");
        levels.remove(0);
        QVERIFY2(levels.size() > 1, engrave.left(300).constData());
        QVERIFY(engrave.contains("G4 P6"));
        QVERIFY(PellionRun::visibleWindows(kNotices).isEmpty());

        const QByteArray log = m_run.stop();
        QVERIFY2(!log.contains("No such signal") && !log.contains("No such slot"), log.constData());
    }
};

PELLION_TEST_MAIN(TestFreshInstall)
#include "tst_freshinstall.moc"
