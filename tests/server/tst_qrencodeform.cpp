// The QR window: the address it encodes, the symbol written to "qr.png" (decoded again with
// zbarimg), reloading, and the symbol kept across a language switch.

#include "Common/appdir.h"
#include "Server/httpserver/httplistener.h"
#include "Server/listenstate.h"
#include "Server/uploadtoken.h"
#include "UICompment/qrencodeform.h"
#include "UICompment/tcqrencode.h"
#include "testsupport.h"
#include "webfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTranslator>

#include <memory>

using WebFixture::decodeQr;

// m_haveZbar is set once in initTestCase. Tests that decode a symbol run their other checks first
// and skip only at the decoding step.
class TestQrencodeForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void symbolSizes_data();
    void symbolSizes();
    void uploadAddress();
    void windowEncodesFirstAddress();
    void rencodeShowReloadsQrPng();
    void symbolSurvivesLanguageSwitch();
    void serverThatCannotAnswerIsTold_data();
    void serverThatCannotAnswerIsTold();

private:
    bool m_haveZbar = false;
};

void TestQrencodeForm::initTestCase()
{
    // zbarimg is looked up on PATH, since decodeQr runs it as a program.
    m_haveZbar = !QStandardPaths::findExecutable("zbarimg").isEmpty();
}

void TestQrencodeForm::symbolSizes_data()
{
    // The side is in pixels at 8 pixels a module. A zero side only asks for something wider than
    // version 7.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("side");
    // 44 bytes fit version 5 (37 modules) at level H.
    QTest::newRow("version 5") << "http://192.168.100.10:8080/files/upload.html" << 37 * 8;
    // With the token the longest IPv4 address still fits version 7 (45 modules).
    QTest::newRow("longest address with token")
        << UploadToken::withToken("http://255.255.255.255:8080/files/upload.html") << 45 * 8;
    // 200 bytes cannot fit version 7 at any level, so the image must be wider than 45 x 8 = 360
    // pixels.
    QTest::newRow("long text grows") << QString(200, 'a') << 0;
}

void TestQrencodeForm::symbolSizes()
{
    QFETCH(QString, text);
    QFETCH(int, side);

    TestSupport::TestDirs dirs;
    // Encoding also writes qr.png into the application folder, which the checks below read back.
    const QImage image = TcQrencode::encodeImage(text, 8);
    QCOMPARE(image.format(), QImage::Format_Mono);
    if (side)
        QCOMPARE(image.size(), QSize(side, side));
    else
        QVERIFY(image.width() > 45 * 8);
    const QImage stored(dirs.appFile("qr.png"));
    QCOMPARE(stored.size(), image.size());
    // The file on disk stays one bit deep, like the Format_Mono image.
    QCOMPARE(stored.depth(), 1);
    // No quiet zone: the finder pattern starts at the corner.
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::black));
    if (!m_haveZbar)
        QSKIP("zbarimg is not installed (Debian zbar-tools)");
    // Decoding must return the exact text, including the token's characters.
    QCOMPARE(decodeQr(dirs.appFile("qr.png")), text);
}

void TestQrencodeForm::uploadAddress()
{
    const QString address = QrencodeForm::uploadAddress("10.0.0.7");
    // The token is exactly 16 characters from the URL-safe base64 alphabet, after a fixed host,
    // port 8080 and path.
    const QRegularExpression form("^http://10\\.0\\.0\\.7:8080/files/upload\\.html\\?t=([A-Za-z0-9_-]{16})$");
    const QRegularExpressionMatch match = form.match(address);
    QVERIFY2(match.hasMatch(), qPrintable(address));
    // The token in the address is the same one UploadToken::value gives the server to check
    // against.
    QCOMPARE(match.captured(1).toLatin1(), UploadToken::value());
    // The whole address but the token is lower case.
    QVERIFY(QrencodeForm::uploadAddress("FE80.HOST").startsWith("http://fe80.host:8080/"));
}

void TestQrencodeForm::windowEncodesFirstAddress()
{
    TestSupport::TestDirs dirs;
    const QStringList addresses = QrencodeForm::localAddresses();
    for (const QString &a : addresses) {
        // Only IPv4 addresses other than loopback are offered; a colon would mean IPv6.
        QVERIFY(!a.contains(':'));
        QVERIFY(a != "127.0.0.1");
    }
    QrencodeForm form(nullptr);
    auto *combo = form.findChild<QComboBox *>("comboBox");
    auto *label = form.findChild<QLabel *>("labelCode");
    QVERIFY(combo && label);
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    // The combo box lists the addresses in the order localAddresses returns them, and the first
    // one is encoded.
    QCOMPARE(listed, addresses);
    // The window has a fixed size and no frame.
    QCOMPARE(form.size(), QSize(557, 454));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    // With no address, nothing is encoded: the label keeps its placeholder text and no qr.png is
    // written.
    if (addresses.isEmpty()) {
        QCOMPARE(label->text(), QString("二维码"));
        QVERIFY(!QFile::exists(dirs.appFile("qr.png")));
        QSKIP("this machine has no IPv4 address but 127.0.0.1");
    }
    QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(QFile::exists(dirs.appFile("qr.png")));
    if (!m_haveZbar)
        QSKIP("zbarimg is not installed (Debian zbar-tools)");
    // The symbol holds the full upload address with the token for the first listed address.
    QCOMPARE(decodeQr(dirs.appFile("qr.png")), QrencodeForm::uploadAddress(addresses.first()));
}

void TestQrencodeForm::rencodeShowReloadsQrPng()
{
    TestSupport::TestDirs dirs;
    QrencodeForm form(nullptr);
    auto *label = form.findChild<QLabel *>("labelCode");

    // A 50 x 60 red picture replaces qr.png. Its size on the label shows that rencodeShow loads
    // the file as it is rather than encoding again.
    QImage other(50, 60, QImage::Format_RGB32);
    other.fill(Qt::red);
    QVERIFY(other.save(dirs.appFile("qr.png")));
    form.rencodeShow();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(50, 60));

    // Missing or unreadable: the label keeps what it shows.
    QFile::remove(dirs.appFile("qr.png"));
    form.rencodeShow();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(50, 60));
    TestSupport::writeFile(dirs.appFile("qr.png"), "not a picture");
    form.rencodeShow();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(50, 60));
}

void TestQrencodeForm::symbolSurvivesLanguageSwitch()
{
    TestSupport::TestDirs dirs;
    QrencodeForm form(nullptr);
    auto *label = form.findChild<QLabel *>("labelCode");
    // A plain 70 x 70 picture serves as the symbol, so its size shows whether the label still
    // holds it after retranslation.
    QImage symbol(70, 70, QImage::Format_RGB32);
    symbol.fill(Qt::black);
    QVERIFY(symbol.save(dirs.appFile("qr.png")));
    form.rencodeShow();

    QTranslator english;
    QVERIFY(english.load(":/Language/c_en.qm"));
    // Qt consults the most recently installed translator first. Installing Chinese over English
    // therefore brings the Chinese title back, and both are removed so later tests start
    // untranslated.
    qApp->installTranslator(&english);
    form.languageUpdate();
    QCOMPARE(form.windowTitle(), QString("Qrcode"));
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(70, 70));

    QTranslator chinese;
    QVERIFY(chinese.load(":/Language/c_zh.qm"));
    qApp->installTranslator(&chinese);
    form.languageUpdate();
    QCOMPARE(form.windowTitle(), QString("二维码"));
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(70, 70));
    qApp->removeTranslator(&chinese);
    qApp->removeTranslator(&english);
}

void TestQrencodeForm::serverThatCannotAnswerIsTold_data()
{
    // "other" leaves the asked port at 0, so the server listens on a port the system picks, which
    // is not 8080.
    QTest::addColumn<QString>("port"); // "taken", "other", "8080" or "none" (no server)
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // Both texts hold %1, which is filled with the port the window must name.
    QTest::newRow("port taken")
        << "taken"
        << "端口 %1 已被其他程序（或另一个 Pellion）占用：手机无法通过二维码上传图片。"
           "请关闭该程序后重新启动 Pellion。"
        << "Port %1 is taken by another program (or another Pellion): the phone cannot "
           "upload through the QR code. Close that program and start Pellion again.";
    QTest::newRow("another port")
        << "other"
        << "手机上传服务在端口 %1 上，不在二维码地址的端口 8080 上：手机无法通过二维码上传图片。"
        << "The phone upload listens on port %1, not on port 8080 of the QR code's "
           "address: the phone cannot upload through the QR code.";
    QTest::newRow("on the QR code's port") << "8080" << QString() << QString();
    QTest::newRow("no server yet") << "none" << QString() << QString();
}

void TestQrencodeForm::serverThatCannotAnswerIsTold()
{
    QFETCH(QString, port);
    QFETCH(QString, chinese);
    QFETCH(QString, english);

    TestSupport::TestDirs dirs;
    // ListenState is cleared at the start and end, so a recorded listener does not carry over
    // between rows.
    ListenState::clear();
    // The window is built before the server, as at start-up, and looks again when it is shown.
    QrencodeForm form(nullptr);
    auto *notice = form.findChild<QLabel *>("labelNotice");
    QVERIFY(notice);
    // Built before any server exists, the window shows no notice yet.
    QVERIFY(notice->isHidden());

    QTcpServer holder;
    quint16 asked = 0;
    // The holder takes a free port first, so a server asked for that same port cannot bind it.
    if (port == "taken") {
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        asked = holder.serverPort();
    } else if (port == "8080") {
        // Port 8080 is checked free and released before the server is asked for it; if something
        // holds it, the row is skipped.
        if (!holder.listen(QHostAddress::LocalHost, 8080))
            QSKIP("port 8080 is taken on this machine");
        holder.close();
        asked = 8080;
    }
    std::unique_ptr<WebFixture::Server> server;
    if (port != "none") {
        WebFixture::writeIni({}, {{"port", QString::number(asked)}});
        server = std::make_unique<WebFixture::Server>();
        // The server's listener state is recorded where the window reads it when it is shown
        // again.
        ListenState::record(*server->listener);
    }
    // A taken port is named by the port that was asked for, since the server never got it.
    // Otherwise the server's actual port is named; "none" gives 0, which no text uses.
    const int told = port == "taken" ? asked : server ? server->port() : 0;
    form.rencodeShow();
    // The notice is shown only when a text is expected.
    QCOMPARE(notice->isHidden(), chinese.isEmpty());
    QCOMPARE(notice->text(), chinese.isEmpty() ? QString() : chinese.arg(told));
    // The window grows for the notice: the symbol stays whole.
    auto *code = form.findChild<QLabel *>("labelCode");
    // A 360 x 360 symbol must show whole even with the notice taking room, so the window has to
    // grow.
    QImage symbol(360, 360, QImage::Format_Mono);
    symbol.fill(0);
    QVERIFY(symbol.save(dirs.appFile("qr.png")));
    form.rencodeShow();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Layout settles only after the window is exposed, hence the retrying check.
    QTRY_VERIFY(code->height() >= 360 && code->width() >= 360);

    QTranslator translator;
    QVERIFY(translator.load(":/Language/c_en.qm"));
    qApp->installTranslator(&translator);
    form.languageUpdate();
    // The notice is retranslated when languageUpdate runs and keeps that text after the translator
    // is removed.
    qApp->removeTranslator(&translator);
    QCOMPARE(notice->text(), english.isEmpty() ? QString() : english.arg(told));
    ListenState::clear();
}

PELLION_TEST_MAIN(TestQrencodeForm)
#include "tst_qrencodeform.moc"
