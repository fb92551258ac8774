// A real browser as the phone: headless Chromium, driven through chromedriver, opens the
// upload page at the QR code's address (on 127.0.0.1 and the test's port), picks a picture and
// sends it; the router announces the stored picture.

#include "webdriver.h"
#include "webfixture.h"

#include "Server/requestrouter.h"
#include "UICompment/qrencodeform.h"
#include "testsupport.h"

#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

using namespace WebFixture;

class TestPhoneBrowser : public QObject
{
    Q_OBJECT

private slots:
    void browserUploadsFromQrAddress();
};

void TestPhoneBrowser::browserUploadsFromQrAddress()
{
    if (!WebDriver::available())
        QSKIP("Chromium or chromedriver is not installed (Debian chromium, chromium-driver)");

    TestSupport::TestDirs dirs;
    // The installed document root, as the build put it beside Pellion.
    const QString docroot = qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc";
    QVERIFY(QFile::exists(docroot + "/files/upload.html"));
    writeIni({}, {}, {{"path", docroot}});
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));

    // The address a phone reads from the QR code, sent to this machine's loopback and test port.
    QString address;
    {
        QrencodeForm form(nullptr);
        const QStringList local = QrencodeForm::localAddresses();
        address =
            local.isEmpty() ? QrencodeForm::uploadAddress("127.0.0.1") : decodeQr(dirs.appFile("qr.png"));
        if (!local.isEmpty() && QStandardPaths::findExecutable("zbarimg").isEmpty())
            address = QrencodeForm::uploadAddress(local.first());
    }
    QUrl url(address);
    QVERIFY2(url.isValid() && url.port() == 8080, qPrintable(address));
    url.setHost("127.0.0.1");
    url.setPort(server.port());

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    const QString picturePath = dirs.workFile("phone photo.jpg");
    QVERIFY(picture.save(picturePath, "JPEG"));

    WebDriver web;
    QString why;
    QVERIFY2(web.start(&why), qPrintable(why));
    web.open(url.toString());
    const QString input = web.element("#imgfile");
    QVERIFY(!input.isEmpty());
    web.sendKeys(input, picturePath);
    web.click(web.element("#send"));
    const QString status = web.element("#status");
    QTRY_COMPARE_WITH_TIMEOUT(web.text(status), QString("Sent. / 已发送。"), 20000);

    QTRY_COMPARE(loaded.count(), 1);
    const QString stored = loaded.first().first().toString();
    QVERIFY(stored.startsWith(dirs.app() + "/upload_") && stored.endsWith(".jpg"));
    QImageReader reader(stored);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), picture.size());
}

PELLION_TEST_MAIN(TestPhoneBrowser)
#include "tst_phonebrowser.moc"
