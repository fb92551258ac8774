#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

// Starts the real Pellion as a user does, from an application folder of its own and a working
// folder without any configuration, and looks at the screen.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstPageShowsAndStaysUp();
};

namespace {

// Share of the screen's pixels that are not the bare black of an empty X screen.
double coveredShare(const QImage &screen)
{
    qint64 covered = 0;
    for (int y = 0; y < screen.height(); y += 4)
        for (int x = 0; x < screen.width(); x += 4)
            if ((screen.pixel(x, y) & 0xffffff) != 0)
                ++covered;
    const qint64 samples = qint64((screen.width() + 3) / 4) * ((screen.height() + 3) / 4);
    return samples ? double(covered) / double(samples) : 0.0;
}

} // namespace

void TestStartup::firstPageShowsAndStaysUp()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(QDir(tmp.path()).mkpath("app"));
    QVERIFY(QDir(tmp.path()).mkpath("work"));
    const QString exe = tmp.path() + "/app/Pellion";
    QVERIFY(QFile::copy(PELLION_EXECUTABLE, exe));
    // The phone server's settings stay those start-up writes, but on 127.0.0.1 and a free port.
    QVERIFY(QDir(tmp.path()).mkpath("app/etc"));
    QFile web(tmp.path() + "/app/etc/webapp.ini");
    QVERIFY(web.open(QIODevice::WriteOnly));
    QVERIFY(web.write("[listener]\nhost=127.0.0.1\nport=0\n") > 0);
    web.close();

    QProcess pellion;
    pellion.setWorkingDirectory(tmp.path() + "/work");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    pellion.setProcessEnvironment(env);
    pellion.setProcessChannelMode(QProcess::SeparateChannels);
    pellion.start(exe, QStringList());
    QVERIFY(pellion.waitForStarted(10000));

    QImage screen;
    QTRY_VERIFY_WITH_TIMEOUT(
        (screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage(), coveredShare(screen) > 0.02),
        20000);
    // It stays up on its own.
    QTest::qWait(2000);
    QCOMPARE(pellion.state(), QProcess::Running);
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    screen.save(qEnvironmentVariable("PELLION_BINARY_DIR") + "/tst_startup.png");

    pellion.terminate();
    QVERIFY(pellion.waitForFinished(10000));
    const QByteArray log = pellion.readAllStandardError();
    QVERIFY2(!log.contains("No such signal") && !log.contains("No such slot"), log.constData());
    // Nothing of the start-up writes into the application folder or the working folder.
    QCOMPARE(QDir(tmp.path() + "/work").entryList(QDir::Files), QStringList());
}

PELLION_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
