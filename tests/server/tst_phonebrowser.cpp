// A real browser as the phone: headless Chromium, driven through chromedriver, opens the
// upload page at the QR code's address (on 127.0.0.1 and the test's port), picks a picture and
// sends it; the router announces the stored picture, and the page tells in the browser's
// language what came of it.

#include "webdriver.h"
#include "webfixture.h"

#include "Server/requestrouter.h"
#include "UICompment/qrencodeform.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

using namespace WebFixture;

// Each test slot builds its own TestDirs, Server and WebDriver, so no state passes from one slot
// to the next.
class TestPhoneBrowser : public QObject
{
    Q_OBJECT

private slots:
    void browserUploadsFromQrAddress();
    void pageTellsWhatCameOfThePicture_data();
    void pageTellsWhatCameOfThePicture();
};

namespace {

// The installed document root, as the build put it beside Pellion.
QString installedDocroot()
{
    // qEnvironmentVariable gives an empty string when PELLION_BINARY_DIR is unset, which leaves
    // the root-relative "/src/main/etc"; the QVERIFY on upload.html then fails in the first test.
    return qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc";
}

// Opens the upload page at url in the browser, picks the file and sends it; the status line
// the page shows once it has its answer (empty when none came).
QString sendFromPage(WebDriver &web, const QUrl &url, const QString &file, const QString &sending)
{
    web.open(url.toString());
    // An empty id means the page has no #imgfile input: nothing is sent, and the caller compares
    // an empty status against its expected text.
    const QString input = web.element("#imgfile");
    if (input.isEmpty())
        return QString();
    // Typing a path into a file input is how WebDriver picks a file without a file dialog.
    web.sendKeys(input, file);
    web.click(web.element("#send"));
    const QString status = web.element("#status");
    QElapsedTimer timer;
    timer.start();
    QString text;
    // Polls every 100 ms until the status is neither empty nor the sending text, or for at most 20
    // s. On timeout the last text is returned, so the caller's comparison shows what the page was
    // stuck on. If the caller passes the sending text in the wrong language, the loop stops at
    // once on the page's own sending text.
    do {
        QTest::qWait(100);
        text = web.text(status);
    } while ((text.isEmpty() || text == sending) && timer.elapsed() < 20000);
    return text;
}

} // namespace

void TestPhoneBrowser::browserUploadsFromQrAddress()
{
    if (!WebDriver::available())
        QSKIP("Chromium or chromedriver is not installed (Debian chromium, chromium-driver)");

    TestSupport::TestDirs dirs;
    // The upload page must be installed in the docroot that the "path" setting points the server
    // at.
    QVERIFY(QFile::exists(installedDocroot() + "/files/upload.html"));
    writeIni({}, {}, {{"path", installedDocroot()}});
    Server server;
    // The spy is attached before any upload, so an announcement cannot come too early to be
    // counted.
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));

    // The address a phone reads from the QR code, sent to this machine's loopback and test port.
    QString address;
    {
        // Building the window writes qr.png into the application folder. The scope destroys the
        // window before the browser starts.
        QrencodeForm form(nullptr);
        const QStringList local = QrencodeForm::localAddresses();
        // With no local IPv4 address, no symbol is written, so the address is built for 127.0.0.1.
        // Otherwise it is decoded from the symbol, and when zbarimg is missing the next line
        // replaces the decoded result.
        address =
            local.isEmpty() ? QrencodeForm::uploadAddress("127.0.0.1") : decodeQr(dirs.appFile("qr.png"));
        if (!local.isEmpty() && QStandardPaths::findExecutable("zbarimg").isEmpty())
            address = QrencodeForm::uploadAddress(local.first());
    }
    QUrl url(address);
    // The symbol must name port 8080. Host and port are swapped for loopback and the test server's
    // port, and the path and the token query are kept as the symbol gives them.
    QVERIFY2(url.isValid() && url.port() == 8080, qPrintable(address));
    url.setHost("127.0.0.1");
    url.setPort(server.port());

    // A 64 x 48 picture is under 1000 pixels on each side, so it is stored at the size it was
    // sent.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    const QString picturePath = dirs.workFile("phone photo.jpg");
    QVERIFY(picture.save(picturePath, "JPEG"));

    WebDriver web;
    QString why;
    // The language passed here picks the page's language, so the sending text below is the English
    // one.
    QVERIFY2(web.start(&why, "en-US"), qPrintable(why));
    QCOMPARE(sendFromPage(web, url, picturePath, "Sending…"), QString("Sent."));

    // QTRY_COMPARE waits until the router has announced exactly one stored picture.
    QTRY_COMPARE(loaded.count(), 1);
    const QString stored = loaded.first().first().toString();
    // Whatever name was posted, the picture lands in the application folder as
    // upload_<something>.jpg.
    QVERIFY(stored.startsWith(dirs.app() + "/upload_") && stored.endsWith(".jpg"));
    QImageReader reader(stored);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    // The stored file must be a real JPEG at the original 64 x 48, not just a file with the right
    // name.
    QCOMPARE(reader.size(), picture.size());
}

// Each row gives the browser language, the name the picture is posted under, what is in it,
// whether the application folder is full, and the status the page must end on.
void TestPhoneBrowser::pageTellsWhatCameOfThePicture_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("content"); // "photo", "garbage", "huge", "large"
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("shown");

    // A non-ASCII name is taken; this success text is also what the final check uses to expect one
    // announcement.
    QTest::newRow("stored, Chinese") << "zh-CN"
                                     << "照片.png"
                                     << "photo" << false << "已发送。";
    QTest::newRow("a kind not taken")
        << "en-US"
        << "photo.webp"
        << "photo" << false
        << "Not stored: only JPEG and PNG pictures named .jpg, .JPG, .jpeg, .JPEG, .png or .PNG are "
           "taken.";
    // Only the exact spellings listed in the message are taken, so a mixed-case .Jpg is refused
    // although its content is a picture.
    QTest::newRow("a .Jpg name")
        << "en-US"
        << "IMG_0001.Jpg"
        << "photo" << false
        << "Not stored: only JPEG and PNG pictures named .jpg, .JPG, .jpeg, .JPEG, .png or "
           ".PNG are taken.";
    // Bytes that are not a picture get the same message as an extension that is not taken.
    QTest::newRow("not a picture, Chinese")
        << "zh-CN"
        << "notes.png"
        << "garbage" << false
        << "未保存：只接受文件名为 .jpg、.JPG、.jpeg、.JPEG、.png 或 .PNG 的 JPEG 和 PNG 图片。";
    // 7072 x 7072 is 50,013,184 pixels, just over 50 million. The one-bit PNG stays small on disk,
    // so the pixel count, not the body size, is what refuses it.
    QTest::newRow("over 50 megapixels") << "en-US"
                                        << "huge.png"
                                        << "huge" << false << "Not stored: the picture is too large.";
    // The 400 x 400 noise JPEG goes past the 200000-byte body limit set in the test below.
    QTest::newRow("over the body limit, Chinese") << "zh-CN"
                                                  << "large.jpg"
                                                  << "large" << false << "未保存：图片太大。";
    // Both disk-full rows need a mounted FullDisk and are skipped where none can be mounted.
    QTest::newRow("disk full, Chinese") << "zh-CN"
                                        << "photo.jpg"
                                        << "photo" << true << "未保存：电脑上没有空间保存图片。";
    QTest::newRow("disk full") << "en-US"
                               << "photo.jpg"
                               << "photo" << true << "Not stored: the computer has no room left for it.";
}

void TestPhoneBrowser::pageTellsWhatCameOfThePicture()
{
    QFETCH(QString, language);
    QFETCH(QString, fileName);
    QFETCH(QString, content);
    QFETCH(bool, diskFull);
    QFETCH(QString, shown);
    // The row's values are fetched before the skip so QtTest still sees every column read.
    if (!WebDriver::available())
        QSKIP("Chromium or chromedriver is not installed (Debian chromium, chromium-driver)");

    TestSupport::TestDirs dirs;
    // maxMultiPartSize caps the request body at 200000 bytes, which only the "large" row exceeds.
    writeIni({{"maxMultiPartSize", "200000"}}, {}, {{"path", installedDocroot()}});
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));

    const QString file = dirs.workFile(fileName);
    if (content == "photo" || content == "large") {
        // "large": noise, so that the JPEG stays above the body limit.
        const int side = content == "large" ? 400 : 64;
        QImage photo(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                photo.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256));
        // Content follows the name: only a name ending in ".jpg" gets JPEG bytes. So "照片.png",
        // "photo.webp" and "IMG_0001.Jpg" all hold PNG data, and those rows test the name rather
        // than the content.
        QVERIFY(photo.save(file, fileName.endsWith(".jpg") ? "JPEG" : "PNG", 100));
        if (content == "large")
            QVERIFY(QFileInfo(file).size() > 200000);
    } else if (content == "garbage") {
        // 3000 bytes of 'g' carry no picture header at all.
        QVERIFY(TestSupport::writeFile(file, QByteArray(3000, 'g')));
    } else {
        // One bit a pixel filled with one value compresses to a small PNG despite the
        // 50-million-plus pixels.
        QImage huge(7072, 7072, QImage::Format_Mono);
        huge.fill(1);
        QVERIFY(huge.save(file, "PNG"));
    }

    // The unique_ptr keeps the small file system mounted over the application folder until the
    // test ends.
    std::unique_ptr<FullDisk> disk;
    if (diskFull) {
        disk = std::make_unique<FullDisk>(dirs.app());
        if (!disk->mounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
    }

    // The server is not on 8080, so only the port of the built address is replaced.
    QUrl url(QrencodeForm::uploadAddress("127.0.0.1"));
    url.setPort(server.port());
    WebDriver web;
    QString why;
    QVERIFY2(web.start(&why, language), qPrintable(why));
    // Any language starting with "zh" is treated as Chinese for the texts the page is expected to
    // show.
    const bool chinese = language.startsWith("zh");
    QCOMPARE(sendFromPage(web, url, file, chinese ? "发送中…" : "Sending…"), shown);
    // The page speaks the browser's language throughout.
    QCOMPARE(web.text(web.element("#send")), QString(chinese ? "发送" : "Send"));
    // The 200 ms wait lets a late announcement arrive. Only the row whose status is the Chinese
    // success text expects one; every other row expects none.
    QTest::qWait(200);
    QCOMPARE(loaded.count(), shown == "已发送。" ? 1 : 0);
}

PELLION_TEST_MAIN(TestPhoneBrowser)
#include "tst_phonebrowser.moc"
