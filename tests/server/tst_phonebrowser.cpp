// A real browser as the phone: headless Chromium, driven through chromedriver, opens the
// upload page at the QR code's address (on 127.0.0.1 and the test's port), picks a picture and
// sends it; the router announces the stored picture.

#include "webfixture.h"

#include "Server/requestrouter.h"
#include "UICompment/qrencodeform.h"
#include "testsupport.h"

#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace WebFixture;

namespace {

const char kElementKey[] = "element-6066-11e4-a52e-4f735466cecf";

// A WebDriver client over the driver's HTTP interface on 127.0.0.1.
class WebDriver
{
public:
    explicit WebDriver(quint16 port) : m_base(QString("http://127.0.0.1:%1").arg(port))
    {
        m_nam.setProxy(QNetworkProxy::NoProxy);
    }

    QJsonValue call(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = m_nam.sendCustomRequest(
            request, verb,
            verb == "GET" || verb == "DELETE" ? QByteArray()
                                              : QJsonDocument(body).toJson(QJsonDocument::Compact));
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(60000);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        m_lastError = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
        reply->deleteLater();
        return answer.value("value");
    }
    QString lastError() const { return m_lastError; }

private:
    QString m_base;
    QNetworkAccessManager m_nam;
    QString m_lastError;
};

} // namespace

class TestPhoneBrowser : public QObject
{
    Q_OBJECT

private slots:
    void browserUploadsFromQrAddress();
};

void TestPhoneBrowser::browserUploadsFromQrAddress()
{
    const QString chromium = QStandardPaths::findExecutable("chromium");
    const QString driverPath = QStandardPaths::findExecutable("chromedriver");
    if (chromium.isEmpty() || driverPath.isEmpty())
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

    QTemporaryDir profile;
    const quint16 driverPort = freePort();
    QProcess driver;
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(driverPath, {QString("--port=%1").arg(driverPort), "--allowed-ips=127.0.0.1"});
    QVERIFY(driver.waitForStarted(10000));
    // The driver and its browser end with the test, passed or not.
    struct Stop {
        QProcess &process;
        ~Stop()
        {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
        }
    } stop{driver};
    WebDriver web(driverPort);
    QTRY_VERIFY_WITH_TIMEOUT(web.call("GET", "/status").toObject().value("ready").toBool(), 20000);

    const QJsonArray args{"--headless",
                          "--no-sandbox",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          "--user-data-dir=" + profile.path()};
    const QJsonObject capabilities{
        {"capabilities",
         QJsonObject{{"alwaysMatch", QJsonObject{{"browserName", "chrome"},
                                                 {"goog:chromeOptions",
                                                  QJsonObject{{"binary", chromium}, {"args", args}}}}}}}};
    const QString session =
        web.call("POST", "/session", capabilities).toObject().value("sessionId").toString();
    QVERIFY2(!session.isEmpty(), qPrintable(web.lastError()));
    const QString s = "/session/" + session;
    // Closing the session closes the browser, passed or not.
    struct EndSession {
        WebDriver &web;
        QString session;
        ~EndSession() { web.call("DELETE", session); }
    } endSession{web, s};
    auto element = [&](const QString &css) {
        return web.call("POST", s + "/element", QJsonObject{{"using", "css selector"}, {"value", css}})
            .toObject()
            .value(kElementKey)
            .toString();
    };

    web.call("POST", s + "/url", QJsonObject{{"url", url.toString()}});
    const QString input = element("#imgfile");
    QVERIFY(!input.isEmpty());
    web.call("POST", s + "/element/" + input + "/value", QJsonObject{{"text", picturePath}});
    web.call("POST", s + "/element/" + element("#send") + "/click");
    const QString status = element("#status");
    QTRY_COMPARE_WITH_TIMEOUT(web.call("GET", s + "/element/" + status + "/text").toString(),
                              QString("Sent. / 已发送。"), 20000);

    QTRY_COMPARE(loaded.count(), 1);
    const QString stored = loaded.first().first().toString();
    QVERIFY(stored.startsWith(dirs.app() + "/upload_") && stored.endsWith(".jpg"));
    QImageReader reader(stored);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), picture.size());
}

PELLION_TEST_MAIN(TestPhoneBrowser)
#include "tst_phonebrowser.moc"
