// Phone uploads through a real client (curl) to "/dd": which posted names are stored, under
// which name and format, the upload token, and what a refused upload leaves alone.

#include "webfixture.h"

#include "Common/appdir.h"
#include "Server/requestrouter.h"
#include "Server/uploadtoken.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace WebFixture;

namespace {

// The upload address with this run's token, as the phone page posts to it.
QString uploadUrl(const Server &server)
{
    // Only the "t" query parameter of the address carries the token; tokenRefused shows other
    // placements are refused.
    return server.url("/dd?t=" + QString::fromLatin1(UploadToken::value()));
}

// Writes a picture file for curl to post.
void writePicture(const QString &path, const QImage &image, const char *format)
{
    // The format argument picks the encoder regardless of the path's suffix, so a test can make
    // name and content disagree.
    QVERIFY(image.save(path, format));
}

QStringList appFiles()
{
    // Files only, sorted by name, so the result can be compared with literal sorted lists.
    return QDir(AppDir::path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestUpload : public QObject
{
    Q_OBJECT

private slots:
    void storedByPostedName_data();
    void storedByPostedName();
    void transparentPictureStoredAsJpegOnWhite();
    void everyUploadHasItsOwnName();
    void tokenRefused_data();
    void tokenRefused();
    void tokenInQueryStringAccepted();
    void tokenNeverLogged();
    void pictureThatCannotBeStoredIsNotAnnounced();
    void fullDiskAnswers507_data();
    void fullDiskAnswers507();
    void photosStoredUpright_data();
    void photosStoredUpright();
    void hostileHeadersRefused_data();
    void hostileHeadersRefused();
};

void TestUpload::storedByPostedName_data()
{
    QTest::addColumn<QString>("postedName");
    // "<w>x<h> <format>" describes a large picture, for example "6000x4000 JPEG".
    QTest::addColumn<QString>("content"); // "png", "jpg", "garbage" or "<w>x<h> <format>"
    QTest::addColumn<QString>("storedSuffix");
    QTest::addColumn<QByteArray>("storedFormat");
    QTest::addColumn<QSize>("storedSize");
    QTest::addColumn<QByteArray>("statusLine");

    const QSize small(40, 30);
    const QByteArray ok = "HTTP/1.1 200 OK", kind = "HTTP/1.1 415 unsupported media type";
    // The posted name decides suffix and format: a.JPG holding PNG bytes is stored as .jpg in
    // JPEG, and an upper-case suffix is stored in lower case.
    QTest::newRow("JPG holding a PNG") << "a.JPG"
                                       << "png"
                                       << "jpg" << QByteArray("jpeg") << small << ok;
    QTest::newRow("jpg") << "photo.jpg"
                         << "jpg"
                         << "jpg" << QByteArray("jpeg") << small << ok;
    // Only the part after the last dot counts, so x.png.jpg is stored as JPEG.
    QTest::newRow("last dot counts") << "x.png.jpg"
                                     << "png"
                                     << "jpg" << QByteArray("jpeg") << small << ok;
    QTest::newRow("png") << "b.png"
                         << "png"
                         << "png" << QByteArray("png") << small << ok;
    QTest::newRow("PNG holding a JPEG") << "b.PNG"
                                        << "jpg"
                                        << "png" << QByteArray("png") << small << ok;
    QTest::newRow("jpeg") << "c.jpeg"
                          << "jpg"
                          << "jpeg" << QByteArray("jpeg") << small << ok;
    QTest::newRow("JPEG") << "c.JPEG"
                          << "png"
                          << "jpeg" << QByteArray("jpeg") << small << ok;
    // Directory parts of the posted name are dropped; the picture still lands in the application
    // folder as upload_N.png.
    QTest::newRow("path in the name") << "../../evil.png"
                                      << "png"
                                      << "png" << QByteArray("png") << small << ok;
    // A phone's photo is stored at the size it is placed at: 1000 on its longer side.
    QTest::newRow("24-megapixel photo") << "IMG_0001.jpg"
                                        << "6000x4000 JPEG"
                                        << "jpg" << QByteArray("jpeg") << QSize(1000, 666) << ok;
    // 5773 x 8660 is 49,994,180 pixels, just under 50 million. The longer side, 8660, becomes
    // 1000, and 5773 x 1000 / 8660 = 666.6 becomes 666.
    QTest::newRow("50 megapixels, upright") << "shot.png"
                                            << "5773x8660 PNG"
                                            << "png" << QByteArray("png") << QSize(666, 1000) << ok;
    // 999 is under 1000, so the picture is neither shrunk nor enlarged.
    QTest::newRow("999 pixels kept") << "a.png"
                                     << "999x20 PNG"
                                     << "png" << QByteArray("png") << QSize(999, 20) << ok;
    // Mixed case like .Jpg is refused with 415, even though its bytes are a JPEG.
    QTest::newRow("mixed case") << "a.Jpg"
                                << "jpg" << QString() << QByteArray() << QSize() << kind;
    QTest::newRow("webp") << "a.webp"
                          << "png" << QString() << QByteArray() << QSize() << kind;
    QTest::newRow("gif") << "a.gif"
                         << "png" << QString() << QByteArray() << QSize() << kind;
    QTest::newRow("no extension") << "picture"
                                  << "png" << QString() << QByteArray() << QSize() << kind;
    QTest::newRow("not a picture") << "broken.png"
                                   << "garbage" << QString() << QByteArray() << QSize() << kind;
    // 7072 x 7072 = 50,013,184 pixels is over the cap, which gets 413 rather than 415.
    QTest::newRow("over 50 megapixels") << "huge.png"
                                        << "7072x7072 PNG" << QString() << QByteArray() << QSize()
                                        << QByteArray("HTTP/1.1 413 picture too large");
}

void TestUpload::storedByPostedName()
{
    QFETCH(QString, postedName);
    QFETCH(QString, content);
    QFETCH(QString, storedSuffix);
    QFETCH(QByteArray, storedFormat);
    QFETCH(QSize, storedSize);
    QFETCH(QByteArray, statusLine);

    TestSupport::TestDirs dirs;
    // The body limit is raised for this test through maxMultiPartSize.
    writeIni({{"maxMultiPartSize", "48000000"}});
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    if (content == "png" || content == "jpg") {
        writePicture("posted", picture, content == "png" ? "PNG" : "JPEG");
    } else if (content == "garbage") {
        TestSupport::writeFile("posted", QByteArray(5000, 'g'));
    } else {
        // A large picture, small on disk: one bit a pixel, or one flat colour.
        const QStringList parts = content.split(QRegularExpression("[x ]"));
        const QByteArray format = parts[2].toLatin1();
        QImage large(parts[0].toInt(), parts[1].toInt(),
                     format == "PNG" ? QImage::Format_Mono : QImage::Format_Grayscale8);
        large.fill(1);
        writePicture("posted", large, format);
    }

    // The snapshot lets a refused upload prove it left the folder exactly as it was.
    const QStringList before = appFiles();
    const Reply reply =
        curl({"-F", QString("imgfile=@posted;filename=\"%1\"").arg(postedName), uploadUrl(server)});
    QCOMPARE(reply.exitCode, 0);
    QCOMPARE(reply.statusLine(), statusLine);
    // Every answer, success or refusal, has an empty body with Content-Length 0.
    QCOMPARE(reply.header("Content-Length"), QByteArray("0"));
    QCOMPARE(reply.body(), QByteArray());

    if (storedSuffix.isEmpty()) {
        // The 200 ms wait lets a wrongly sent announcement arrive before none is asserted.
        QTest::qWait(200);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(appFiles(), before);
        return;
    }
    QTRY_COMPARE(loaded.count(), 1);
    const QString path = loaded.first().first().toString();
    // The path must be the escaped application folder, then upload_ and digits, then the expected
    // suffix.
    QVERIFY2(QRegularExpression(
                 QString("^%1/upload_[0-9]+\\.%2$").arg(QRegularExpression::escape(dirs.app()), storedSuffix))
                 .match(path)
                 .hasMatch(),
             qPrintable(path));
    QImageReader reader(path);
    QCOMPARE(reader.format(), storedFormat);
    QCOMPARE(reader.size(), storedSize);
    // Exactly one file is added, so nothing else was written or left behind.
    QCOMPARE(appFiles().size(), before.size() + 1);
}

void TestUpload::transparentPictureStoredAsJpegOnWhite()
{
    TestSupport::TestDirs dirs;
    writeIni();
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));

    // A fully transparent PNG posted as .jpg must be flattened. JPEG has no alpha, and a grey
    // value above 250 in the middle shows the background is white, not black.
    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    writePicture("clear.png", clear, "PNG");
    curl({"-F", "imgfile=@clear.png;filename=clear.jpg", uploadUrl(server)});
    QTRY_COMPARE(loaded.count(), 1);
    const QImage stored(loaded.first().first().toString());
    QVERIFY(qGray(stored.pixel(10, 10)) > 250);
}

void TestUpload::everyUploadHasItsOwnName()
{
    TestSupport::TestDirs dirs;
    writeIni();
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));

    QImage red(30, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    writePicture("red.png", red, "PNG");
    QImage green(10, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    writePicture("green.png", green, "PNG");

    // The second upload starts only after the first is announced, so the order of the two signals
    // is known.
    curl({"-F", "imgfile=@red.png", uploadUrl(server)});
    QTRY_COMPARE(loaded.count(), 1);
    curl({"-F", "imgfile=@green.png", uploadUrl(server)});
    QTRY_COMPARE(loaded.count(), 2);
    const QString first = loaded.at(0).first().toString();
    const QString second = loaded.at(1).first().toString();
    QVERIFY(first != second);
    // The first picture is still the first one after the second upload.
    QCOMPARE(QImage(first).size(), red.size());
    QCOMPARE(QImage(second).size(), green.size());
}

void TestUpload::tokenRefused_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("field"); // a form field beside the picture
    const QString token = QString::fromLatin1(UploadToken::value());
    QString changed = token;
    // Changing the last character to 'B' if it was 'A', and to 'A' otherwise, always yields a
    // different token of the same length.
    changed[changed.size() - 1] = changed.at(changed.size() - 1) == 'A' ? 'B' : 'A';
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("empty") << "?t=" << QString();
    QTest::newRow("last character changed") << "?t=" + changed << QString();
    // A prefix, a longer string and a different parameter name each test that only the exact token
    // under "t" is accepted.
    QTest::newRow("prefix") << "?t=" + token.left(token.size() - 1) << QString();
    QTest::newRow("longer") << "?t=" + token + "x" << QString();
    QTest::newRow("other name") << "?token=" + token << QString();
    // The body is never read without the token in the address.
    QTest::newRow("form field only") << QString() << "t=" + token;
}

void TestUpload::tokenRefused()
{
    QFETCH(QString, query);
    QFETCH(QString, field);

    TestSupport::TestDirs dirs;
    writeIni();
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));
    // Pictures of earlier uploads stay as they are.
    for (const char *name : {"upload.jpg", "upload.png", "upload.jpeg", "upload_1.jpg"})
        QVERIFY(TestSupport::writeFile(AppDir::file(name), "earlier"));

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    writePicture("p.png", picture, "PNG");
    QStringList args;
    if (!field.isEmpty())
        args << "-F" << field;
    // The client waits for the go-ahead before its body: the refusal comes in its place.
    args << "-H"
         << "Expect: 100-continue";
    const Reply reply = curl(args + QStringList{"-F", "imgfile=@p.png", server.url("/dd" + query)});
    // The raw reply is checked because the refusal takes the place of curl's expected 100
    // Continue.
    QVERIFY2(reply.raw.startsWith("HTTP/1.1 403 forbidden\r\n"), reply.raw.constData());
    QCOMPARE(reply.header("Connection"), QByteArray("close"));
    QCOMPARE(reply.body(), QByteArray("403 forbidden"));
    QTest::qWait(200);
    QCOMPARE(loaded.count(), 0);
    // The sorted file names show no earlier upload was removed and no new one was added.
    QCOMPARE(appFiles(), (QStringList{"upload.jpeg", "upload.jpg", "upload.png", "upload_1.jpg"}));
    // The content check shows that no earlier file was overwritten either.
    for (const QString &name : appFiles())
        QCOMPARE(TestSupport::readFile(AppDir::file(name)), QByteArray("earlier"));
}

void TestUpload::tokenInQueryStringAccepted()
{
    TestSupport::TestDirs dirs;
    writeIni();
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    writePicture("p.png", picture, "PNG");
    // The URL is built inline here rather than through uploadUrl, with the token in the query
    // string.
    curl({"-F", "imgfile=@p.png", server.url("/dd?t=" + QString::fromLatin1(UploadToken::value()))});
    QTRY_COMPARE(loaded.count(), 1);
}

void TestUpload::tokenNeverLogged()
{
    TestSupport::TestDirs dirs;
    QStringList messages;
    {
        // The messages are collected before the recorder goes out of scope at the end of the
        // block.
        LogRecorder log;
        writeIni();
        Server server;
        QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::black);
        writePicture("p.png", picture, "PNG");
        const QString token = QString::fromLatin1(UploadToken::value());
        // Five requests: token in the address, token in both address and field, a wrong token, the
        // token only as a field, and the page fetched with the token. Only the first two store a
        // picture, hence the two announcements.
        curl({"-F", "imgfile=@p.png", server.url("/dd?t=" + token)});
        curl({"-F", "t=" + token, "-F", "imgfile=@p.png", server.url("/dd?t=" + token)});
        curl({"-F", "imgfile=@p.png", server.url("/dd?t=" + token + "x")});
        curl({"-F", "t=" + token, "-F", "imgfile=@p.png", server.url("/dd")});
        curl({server.url("/files/upload.html?t=" + token)});
        QTRY_COMPARE(loaded.count(), 2);
        messages = log.messages();
    }
    // More than five messages shows the requests were logged at all, so the absence of the token
    // means something.
    QVERIFY(messages.size() > 5);
    for (const QString &message : messages)
        QVERIFY2(!message.contains(QString::fromLatin1(UploadToken::value())), qPrintable(message));
}

void TestUpload::pictureThatCannotBeStoredIsNotAnnounced()
{
    TestSupport::TestDirs dirs;
    writeIni();
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    writePicture("p.png", picture, "PNG");
    // The application folder is gone, so the picture has nowhere to go.
    QVERIFY(QDir(dirs.app()).removeRecursively());
    QStringList messages;
    Reply reply;
    {
        LogRecorder log;
        reply = curl({"-F", "imgfile=@p.png", uploadUrl(server)});
        QTest::qWait(200);
        messages = log.messages();
    }
    QCOMPARE(reply.statusLine(), QByteArray("HTTP/1.1 500 internal server error"));
    QCOMPARE(reply.body(), QByteArray());
    QCOMPARE(loaded.count(), 0);
    // The log names the posted file and the path it could not be written to.
    QVERIFY2(
        !messages.filter(QRegularExpression("upload p.png could not be stored as .*/upload_[0-9]+\\.png"))
             .isEmpty(),
        qPrintable(messages.join('\n')));
    // The failed upload does not create the application folder again.
    QVERIFY(!QDir(dirs.app()).exists());
}

void TestUpload::fullDiskAnswers507_data()
{
    // The rows differ only in which folder is filled; both expect 507.
    QTest::addColumn<bool>("spoolFull"); // the temporary folder full, else the application's
    QTest::addColumn<QByteArray>("statusLine");
    QTest::newRow("no room for the picture") << false << QByteArray("HTTP/1.1 507 insufficient storage");
    QTest::newRow("no room for the body") << true << QByteArray("HTTP/1.1 507 insufficient storage");
}

void TestUpload::fullDiskAnswers507()
{
    QFETCH(bool, spoolFull);
    QFETCH(QByteArray, statusLine);

    TestSupport::TestDirs dirs;
    writeIni();
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
    writePicture("p.png", picture, "PNG");
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));
    QSignalSpy noRoom(server.router, SIGNAL(Sig_ServerNoRoom()));

    const QByteArray tmpBefore = qgetenv("TMPDIR");
    // The spool case fills a folder under the work directory; otherwise the application folder is
    // filled.
    const QString full = spoolFull ? dirs.workFile("tmp") : dirs.app();
    FullDisk disk(full);
    if (!disk.mounted())
        QSKIP("a small file system cannot be mounted here (needs root)");
    // TMPDIR is where Qt and curl put temporary files on Unix, and it points at the full file
    // system only for this request.
    if (spoolFull)
        qputenv("TMPDIR", full.toUtf8());
    const Reply reply = curl({"-F", "imgfile=@p.png", uploadUrl(server)});
    // TMPDIR is put back as it was, unset again if it had been unset.
    if (spoolFull && tmpBefore.isEmpty())
        qunsetenv("TMPDIR");
    else if (spoolFull)
        qputenv("TMPDIR", tmpBefore);
    QCOMPARE(reply.exitCode, 0);
    QCOMPARE(reply.statusLine(), statusLine);
    QTest::qWait(200);
    QCOMPARE(loaded.count(), 0);
    // Only the "filler" file remains, so a failed write leaves no partial file behind.
    QCOMPARE(QDir(full).entryList(QDir::Files), QStringList{"filler"});
    // told on the desktop too
    QCOMPARE(noRoom.count(), 1);
}

// A phone's photo is stored upright, turned as its EXIF orientation says, at its placed size:
// a 4032 x 3024 photo turned a quarter stands 750 x 1000.
void TestUpload::photosStoredUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("posted");
    QTest::addColumn<QSize>("stored");
    // Orientations 5 to 8 turn the picture a quarter, which swaps width and height.
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::newRow(qPrintable(QString("orientation %1").arg(orientation)))
            << orientation << QSize(40, 30) << (orientation >= 5 ? QSize(30, 40) : QSize(40, 30));
    // Turned, 4032 x 3024 stands 3024 x 4032. The longer side, 4032, becomes 1000, and 3024 x 1000
    // / 4032 = 750.
    QTest::newRow("camera photo turned a quarter") << 6 << QSize(4032, 3024) << QSize(750, 1000);
}

void TestUpload::photosStoredUpright()
{
    QFETCH(int, orientation);
    QFETCH(QSize, posted);
    QFETCH(QSize, stored);
    TestSupport::TestDirs dirs;
    writeIni();
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));
    // orientedPhoto gives JPEG bytes that carry the EXIF orientation.
    QVERIFY(TestSupport::writeFile("IMG_0001.jpg", TestSupport::orientedPhoto(orientation, posted)));
    const Reply reply = curl({"-F", "imgfile=@IMG_0001.jpg", uploadUrl(server)});
    QCOMPARE(reply.statusLine(), QByteArray("HTTP/1.1 200 OK"));
    QTRY_COMPARE(loaded.count(), 1);
    const QImage image(loaded.first().first().toString());
    QCOMPARE(image.size(), stored);
    QString why;
    // showsUpright checks the pixels, not only the size, and on failure says why.
    QVERIFY2(TestSupport::showsUpright(image, orientation, &why), qPrintable(why));
}

// Tiny files that declare huge pictures are refused from their bytes, as on the desktop.
void TestUpload::hostileHeadersRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("statusLine");
    // A hostile picture whose declared size is over the pixel cap gets 413; any other gets 415.
    for (const TestSupport::HostilePicture &hostile : TestSupport::hostilePictures())
        QTest::newRow(qPrintable(hostile.name))
            << hostile.bytes
            << QByteArray(hostile.overCap ? "HTTP/1.1 413 picture too large"
                                          : "HTTP/1.1 415 unsupported media type");
}

void TestUpload::hostileHeadersRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, statusLine);
    TestSupport::TestDirs dirs;
    writeIni();
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));
    QVERIFY(TestSupport::writeFile("photo.jpg", data));
    const Reply reply = curl({"-F", "imgfile=@photo.jpg", uploadUrl(server)});
    QCOMPARE(reply.statusLine(), statusLine);
    // A short wait lets a wrongly sent announcement arrive before none is asserted.
    QTest::qWait(50);
    QCOMPARE(loaded.count(), 0);
    // A refused upload leaves the application folder empty.
    QCOMPARE(appFiles(), QStringList());
}

PELLION_TEST_MAIN(TestUpload)
#include "tst_upload.moc"
