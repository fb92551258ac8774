// The phone upload road through the real Pellion: the tool bar's QR button shows the upload
// address, which zbarimg reads back; a picture posted with curl and one sent from the upload page
// in headless Chromium land on the canvas, as the saved project shows. Everything goes to
// 127.0.0.1 and the port of the test's own "etc/webapp.ini".

#include "pellionrun.h"
#include "testsupport.h"
#include "webdriver.h"
#include "webfixture.h"

#include "UICompment/qrencodeform.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

using namespace TestSupport;
using namespace WebFixture;

class TestPellionUpload : public QObject
{
    Q_OBJECT

    PellionRun m_run;
    QString m_window;
    quint16 m_port = 0;

    // Tool-bar buttons stand in a row from the left, 110 pixels each.
    void clickToolButton(int index) { PellionRun::click(m_window, 55 + 110 * index, 30); }

    // The installed web files in the working folder, listening on 127.0.0.1 and a free port.
    bool installWebFiles()
    {
        const QString installed = qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc";
        m_port = freePort();
        const QByteArray ini = installedIni(m_port);
        return !ini.isEmpty() && QDir().mkpath(m_run.workFile("etc/files")) &&
               writeFile(m_run.workFile("etc/webapp.ini"), ini) &&
               QFile::copy(installed + "/files/upload.html", m_run.workFile("etc/files/upload.html"));
    }

    QString url(const QString &pathAndQuery) const
    {
        return QString("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery);
    }

    // The titles of the visible windows, for failure messages.
    static QByteArray windowTitles()
    {
        return PellionRun::xdotool({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
    }

    // The pictures the upload handler stored, which the canvas shows as they are.
    QStringList storedUploads() const
    {
        return QDir(m_run.app())
            .entryList(QDir::Files, QDir::Name)
            .filter(QRegularExpression("^upload_[0-9]+\\.(jpg|png|jpeg)$"));
    }
    // Copies the canvas made of its pictures.
    QStringList canvasCopies() const
    {
        return QDir(m_run.app()).entryList(QDir::Files, QDir::Name).filter(QRegularExpression("_item[0-9]+"));
    }

private slots:
    void phoneUploadReachesCanvas()
    {
        const QStringList local = QrencodeForm::localAddresses();
        if (local.isEmpty())
            QSKIP("no IPv4 address besides 127.0.0.1: the QR window has no address to show");
        if (QStandardPaths::findExecutable("zbarimg").isEmpty())
            QSKIP("zbarimg is not installed (Debian zbar-tools)");

        QVERIFY2(installWebFiles(), "no installed web files in PELLION_BINARY_DIR/src/main/etc");
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(QColor(200, 30, 30));
        QVERIFY(photo.save(m_run.workFile("photo.jpg"), "JPEG"));

        QVERIFY(m_run.start(PELLION_EXECUTABLE));
        m_window = m_run.enterMainWindow();
        QVERIFY2(!m_window.isEmpty(), windowTitles().constData());

        // The QR window stays hidden until its button is pressed.
        const QString qrTitle = "^(二维码|Qrcode)$";
        QVERIFY(PellionRun::visibleWindows(qrTitle).isEmpty());
        clickToolButton(3);
        QVERIFY2(!PellionRun::waitForWindow(qrTitle).isEmpty(), windowTitles().constData());
        QVERIFY(QFile::exists(m_run.appFile("qr.png")));

        // The address of the window's first IPv4 address, with this run's token.
        const QString address = decodeQr(m_run.appFile("qr.png"));
        const QString base = ("http://" + local.first() + ":8080/files/upload.html").toLower();
        const QRegularExpressionMatch match =
            QRegularExpression("^" + QRegularExpression::escape(base) + "\\?t=([A-Za-z0-9_-]{16})$")
                .match(address);
        QVERIFY2(match.hasMatch(), qPrintable(address));
        const QString token = match.captured(1);
        // The window shows that very symbol.
        const QString shot = m_run.workFile("screen.png");
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shot));
        QCOMPARE(decodeQr(shot), address);

        // Without the token: refused, nothing stored.
        const QString photoField = "imgfile=@" + m_run.workFile("photo.jpg") + ";filename=\"photo.jpg\"";
        const QStringList before = tree(m_run.app());
        const Reply refused = curl({"-F", photoField, url("/dd")});
        QCOMPARE(refused.exitCode, 0);
        QCOMPARE(refused.statusLine(), QByteArray("HTTP/1.1 403 forbidden"));
        QCOMPARE(refused.body(), QByteArray("403 forbidden"));
        QTest::qWait(500);
        QCOMPARE(tree(m_run.app()), before);

        // With the token from the QR code: the empty 200 reply, the picture stored.
        const Reply sent = curl({"-F", photoField, url("/dd?t=" + token)});
        QCOMPARE(sent.exitCode, 0);
        QCOMPARE(sent.statusLine(), QByteArray("HTTP/1.1 200 OK"));
        QCOMPARE(sent.header("Content-Length"), QByteArray("0"));
        QCOMPARE(sent.body(), QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(storedUploads().size(), 1, 10000);
        QCOMPARE(QImageReader(m_run.appFile(storedUploads().first())).size(), photo.size());

        // The upload page in a real browser, at the QR address moved to 127.0.0.1.
        QImage shoot(50, 70, QImage::Format_RGB32);
        shoot.fill(QColor(30, 30, 200));
        QVERIFY(shoot.save(m_run.workFile("shoot.png"), "PNG"));
        if (WebDriver::available()) {
            WebDriver web;
            QString why;
            QVERIFY2(web.start(&why, "en-US"), qPrintable(why));
            QUrl page(address);
            page.setHost("127.0.0.1");
            page.setPort(m_port);
            web.open(page.toString());
            const QString input = web.element("#imgfile");
            QVERIFY2(!input.isEmpty(), qPrintable(page.toString()));
            web.sendKeys(input, m_run.workFile("shoot.png"));
            web.click(web.element("#send"));
            const QString status = web.element("#status");
            QTRY_COMPARE_WITH_TIMEOUT(web.text(status), QString("Sent."), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(storedUploads().size(), 2, 10000);
        } else {
            qWarning("Chromium or chromedriver is not installed: the upload page is sent by curl");
            QCOMPARE(curl({"-F", "imgfile=@" + m_run.workFile("shoot.png"), url("/dd?t=" + token)}).status(),
                     200);
        }
        QTest::qWait(500);

        // What the canvas holds, as the saved project lists it: both pictures, added, at their sizes.
        clickToolButton(1);
        QVERIFY(!PellionRun::waitForDialog(m_window).isEmpty());
        PellionRun::type(m_run.workFile("phone.vkp"));
        PellionRun::xdotool({"key", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_run.workFile("phone.vkp")), 10000);
        QTest::qWait(500);
        QCOMPARE(tree(m_run.appFile("project")), (QStringList{"config.ini", "pic0.jpg", "pic1.png"}));
        QSettings project(m_run.appFile("project/config.ini"), QSettings::IniFormat);
        QCOMPARE(project.childGroups(), (QStringList{"laser", "pic0", "pic1"}));
        const struct {
            const char *group, *name;
            QSize size;
        } items[] = {{"pic0", "pic0.jpg", photo.size()}, {"pic1", "pic1.png", shoot.size()}};
        for (const auto &item : items) {
            project.beginGroup(item.group);
            QCOMPARE(project.value("name").toString(), QString(item.name));
            QCOMPARE(project.value("bfont").toInt(), 1);
            QCOMPARE(project.value("width").toDouble(), double(item.size.width()));
            QCOMPARE(project.value("height").toDouble(), double(item.size.height()));
            project.endGroup();
            QCOMPARE(QImageReader(m_run.appFile(QString("project/") + item.name)).size(), item.size);
        }
        // One file per upload, and it goes with its item: Delete clears the canvas.
        QCOMPARE(storedUploads().size(), 2);
        QCOMPARE(canvasCopies(), QStringList());
        clickToolButton(2);
        QTRY_COMPARE_WITH_TIMEOUT(storedUploads(), QStringList(), 5000);
        QCOMPARE(tree(m_run.appFile("project")), (QStringList{"config.ini", "pic0.jpg", "pic1.png"}));
        QCOMPARE(m_run.process().state(), QProcess::Running);

        const QByteArray log = m_run.stop();
        QVERIFY2(!log.contains("No such signal") && !log.contains("No such slot"), log.constData());
        QVERIFY2(log.contains(QString("HttpListener: Listening on port %1").arg(m_port).toLatin1()),
                 log.constData());
        QVERIFY2(!log.contains(token.toLatin1()), "the upload token is in the log");
    }

    // An installation of the executable alone that an earlier build has run: its phone page
    // beside the executable is the earlier build's, untouched. The new build serves its own.
    void olderInstallationGetsTheNewPage()
    {
        PellionRun run;
        const quint16 port = freePort();
        QVERIFY(QDir().mkpath(run.appFile("etc/files")));
        QVERIFY(writeFile(run.appFile("etc/webapp.ini"), installedIni(port)));
        QVERIFY(QFile::copy(TestSupport::sourcePath("tests/server/pages/upload-4.html"),
                            run.appFile("etc/files/upload.html")));
        QVERIFY(run.start(PELLION_EXECUTABLE));

        const QString page = QString("http://127.0.0.1:%1/files/upload.html").arg(port);
        Reply reply;
        QTRY_VERIFY_WITH_TIMEOUT((reply = curl({page}, 5000)).status() == 200, 20000);
        const QByteArray current =
            readFile(qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc/files/upload.html");
        QCOMPARE(reply.body(), current);
        QCOMPARE(readFile(run.appFile("etc/files/upload.html")), current);
        QVERIFY(!QFile::exists(run.workFile("etc")));
        const QByteArray log = run.stop();
        QVERIFY2(log.contains("of version 4 replaced by version 5"), log.constData());
    }
};

PELLION_TEST_MAIN(TestPellionUpload)
#include "tst_pellionupload.moc"
