#include "pellionrun.h"
#include "testsupport.h"

#include <QDir>
#include <QSettings>

using namespace TestSupport;

// The real Pellion in an installation whose "Config.ini" was damaged (binary bytes where the
// password and the laser values were) and whose "material.ini" is a folder: both are renamed
// aside, the user is told, the defaults are used, and the login asks for a new password instead
// of letting the empty one in, also at the next start.
class TestDamagedInstall : public QObject
{
    Q_OBJECT

    PellionRun m_run;

    QStringList keptAside() const
    {
        return QDir(m_run.app()).entryList({"*.damaged-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QString config(const QString &key) const
    {
        return QSettings(m_run.appFile("Config.ini"), QSettings::IniFormat).value(key).toString();
    }

private slots:
    void damagedFilesAreKeptAsideAndTold()
    {
        QByteArray binary;
        for (int i = 0; i < 400; ++i)
            binary.append(char((i * 73 + 5) % 256));
        QVERIFY(writeFile(m_run.appFile("Config.ini"), binary));
        QVERIFY(QDir().mkpath(m_run.appFile("material.ini")));
        QVERIFY(writeFile(m_run.appFile("Pellion.ini"), "[mode]\nmode=normal\nunit=mm\n"));
        QVERIFY(m_run.start(PELLION_EXECUTABLE));

        const QString notice = PellionRun::waitForWindow("^注意$");
        QVERIFY(!notice.isEmpty());
        QCOMPARE(keptAside().size(), 2);
        QCOMPARE(readFile(m_run.appFile(keptAside().filter("Config.ini").value(0))), binary);
        // The fresh installation's values in place of the damaged ones.
        QCOMPARE(config("laser/p_power"), QString("95"));
        QCOMPARE(config("laser/pass_lost"), QString("true"));
        QCOMPARE(QSettings(m_run.appFile("material.ini"), QSettings::IniFormat)
                     .value("Wood/laserSpeed")
                     .toString(),
                 QString("400"));
        PellionRun::key(notice, "Return");
        QVERIFY(PellionRun::waitForNoWindow("^注意$"));
    }

    void emptyPasswordIsRefusedAtTheNextStartToo()
    {
        const QString login = PellionRun::waitForWindow("^登录$");
        QVERIFY(!login.isEmpty());
        PellionRun::key(login, "Return");
        const QString refused = PellionRun::waitForWindow("^提示$", 10000);
        QVERIFY(!refused.isEmpty());
        PellionRun::key(refused, "Return");
        QVERIFY(PellionRun::waitForNoWindow("^提示$"));
        QVERIFY(PellionRun::visibleWindows("^引导页$").isEmpty());

        m_run.stop();
        QVERIFY(m_run.start(PELLION_EXECUTABLE));
        // Nothing is damaged now: no notice, but still no way in without a new password.
        const QString again = PellionRun::waitForWindow("^登录$");
        QVERIFY(!again.isEmpty());
        QVERIFY(PellionRun::visibleWindows("^注意$").isEmpty());
        QCOMPARE(keptAside().size(), 2);
        PellionRun::key(again, "Return");
        const QString refusedAgain = PellionRun::waitForWindow("^提示$", 10000);
        QVERIFY(!refusedAgain.isEmpty());
        PellionRun::key(refusedAgain, "Return");
        QVERIFY(PellionRun::waitForNoWindow("^提示$"));
    }

    void newPasswordLetsTheUserIn()
    {
        const QString login = PellionRun::waitForWindow("^登录$");
        QVERIFY(!login.isEmpty());
        for (int entry = 0; entry < 2; ++entry) {
            PellionRun::key(login, "ctrl+a");
            PellionRun::type("Neu9");
            PellionRun::key(login, "Return");
        }
        QVERIFY(!PellionRun::waitForWindow("^引导页$").isEmpty());
        QVERIFY(config("laser/pass").startsWith("pbkdf2-sha256$600000$"));
        QCOMPARE(config("laser/pass_lost"), QString("false"));
        const QByteArray log = m_run.stop();
        QVERIFY2(!log.contains("Neu9"), log.constData());
    }
};

PELLION_TEST_MAIN(TestDamagedInstall)
#include "tst_damagedinstall.moc"
