/*
 * Runs the real Pellion executable as a separate process and checks, through a local feed server's
 * request log, what its start-up update check fetches. initTestCase starts the server once and
 * serves an English download page. Each startupCheck row writes a Config.ini beside a fresh copy
 * of the executable with the feed address, running version 2.5 and that page. A row can also
 * preseed a skipped version in the per-user settings before it serves a one-release feed and
 * launches. The feed must be requested with user agent "Pellion", and the page only when the
 * update window opens. noFeedAddress launches without any Config.ini and expects a warning on
 * standard error and no requests at all.
 */
#include "feeds.h"
#include "feedserver.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

// Starts the real Pellion from an application folder of its own, with its per-user settings in
// a temporary folder, and watches what its start-up check asks the feed server for.
class TestStartupCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startupCheck_data();
    void startupCheck();
    void noFeedAddress();

private:
    bool startPellion(QProcess &pellion, const QString &root);
    FeedServer m_server;
};

void TestStartupCheck::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setBody("/en.html", "<html><body>download</body></html>", "text/html");
}

// Builds an isolated install under root: the executable is copied into root/app so it sits in the
// same folder as the Config.ini the test writes. HOME and XDG_CONFIG_HOME point into root, so
// per-user settings land in root/config. The offscreen platform needs no display. Returns false if
// the copy fails, the ini cannot be written, or the process has not started within 10 seconds.
bool TestStartupCheck::startPellion(QProcess &pellion, const QString &root)
{
    QDir(root).mkpath("app");
    QDir(root).mkpath("work");
    QDir(root).mkpath("config");
    const QString exe = root + "/app/Pellion";
    if (!QFile::copy(PELLION_EXECUTABLE, exe))
        return false;
    // The phone server listens on 127.0.0.1 and a port the system picks.
    QDir(root).mkpath("work/etc");
    // Port 0 lets each run's phone server take a free port, so parallel or repeated runs do not
    // collide; write() returning a negative value means the write failed.
    QFile web(root + "/work/etc/webapp.ini");
    if (!web.open(QIODevice::WriteOnly) || web.write("[listener]\nhost=127.0.0.1\nport=0\n") < 0)
        return false;
    web.close();
    pellion.setWorkingDirectory(root + "/work");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("HOME", root);
    pellion.setProcessEnvironment(env);
    pellion.start(exe, QStringList());
    return pellion.waitForStarted(10000);
}

// Offered versions are set against the configured running version 2.5: 2.6 is newer and opens the
// window, 2.4 is older and does not, and 2.6 already stored as skipped does not either.
void TestStartupCheck::startupCheck_data()
{
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<bool>("windowOpens");
    QTest::newRow("newer") << QByteArray("2.6") << QString() << true;
    QTest::newRow("older") << QByteArray("2.4") << QString() << false;
    QTest::newRow("skipped") << QByteArray("2.6") << QString("2.6") << false;
}

void TestStartupCheck::startupCheck()
{
    QFETCH(QByteArray, offered);
    QFETCH(QString, skipped);
    QFETCH(bool, windowOpens);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QDir(tmp.path()).mkpath("app");
    {
        QSettings config(tmp.path() + "/app/Config.ini", QSettings::IniFormat);
        config.setValue("update/url", m_server.url("/feed.xml").toString());
        config.setValue("update/version", "2.5");
        config.setValue("update/page_en", m_server.url("/en.html").toString());
    }
    // The temporary QSettings is destroyed at the end of the statement, which writes the skip
    // entry into the per-user file the launched process will read under XDG_CONFIG_HOME.
    if (!skipped.isEmpty())
        QSettings(tmp.path() + "/config/Varn/Pellion.conf", QSettings::IniFormat)
            .setValue("FVLatestSkippedVersion", skipped);
    m_server.setBody("/feed.xml", Feeds::document(Feeds::release(offered)));
    // Clears requests left by earlier rows so the checks below see only this launch.
    m_server.clearLog();

    QProcess pellion;
    QVERIFY(startPellion(pellion, tmp.path()));
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().contains("/feed.xml"), 20000);
    // value(0) is the first request's user agent, or an empty array if nothing was logged.
    QCOMPARE(m_server.userAgents().value(0), QByteArray("Pellion"));
    // The update window loads the download page when it opens.
    if (windowOpens)
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().contains("/en.html"), 20000);
    else
        QTest::qWait(1500);
    QCOMPARE(m_server.requests().contains("/en.html"), windowOpens);
    // The process must still be running after the check, whichever way it went.
    QCOMPARE(pellion.state(), QProcess::Running);
    pellion.terminate();
    QVERIFY(pellion.waitForFinished(10000));
    // The skip store is not written by a check.
    QCOMPARE(QSettings(tmp.path() + "/config/Varn/Pellion.conf", QSettings::IniFormat)
                 .value("FVLatestSkippedVersion")
                 .toString(),
             skipped);
}

void TestStartupCheck::noFeedAddress()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    m_server.clearLog();
    QProcess pellion;
    // Standard error is read on its own to find the warning.
    pellion.setProcessChannelMode(QProcess::SeparateChannels);
    QVERIFY(startPellion(pellion, tmp.path()));
    QByteArray log;
    // readAllStandardError drains what it returns, so each retry appends to log instead of looking
    // only at the newest output.
    QTRY_VERIFY_WITH_TIMEOUT(
        (log += pellion.readAllStandardError())
            .contains("Please set feed URL via setFeedURL() before calling CheckForUpdates()."),
        20000);
    pellion.terminate();
    QVERIFY(pellion.waitForFinished(10000));
    QVERIFY(m_server.requests().isEmpty());
}

PELLION_TEST_MAIN(TestStartupCheck)
#include "tst_startupcheck.moc"
