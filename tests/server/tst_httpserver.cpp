// The web server against real clients on 127.0.0.1: curl for the routes, static files and
// limits, a raw socket for what curl cannot do (a slow client, a broken request line).

#include "webfixture.h"

#include "Server/httpserver/httplistener.h"
#include "Server/httpserver/httprequest.h"
#include "Server/httpserver/httprequesthandler.h"
#include "Server/httpserver/httpresponse.h"
#include "Server/httpserver/httpsessionstore.h"
#include "Server/httpserver/httpsocket.h"
#include "Server/requestrouter.h"
#include "Server/uploadtoken.h"
#include "Server/webfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>

using namespace WebFixture;
using TestSupport::writeFile;
using Keys = QMap<QString, QString>;
// Drives the web server end to end: each test writes a scratch set of documents and settings,
// starts a Server from the fixture, and talks to it through curl or a raw QTcpSocket, then checks
// status lines, headers, bodies, log lines and whether the server closed the connection. The
// helpers in the anonymous namespace write the document tree, open raw sockets, read until the
// peer closes and build the head of an upload carrying the token. Each data-driven test pairs a
// *_data slot with the slot of the same name, and Keys is registered as a metatype so settings
// maps can travel in data columns. The last tests cover session cookies, TLS, and how the settings
// file and phone page are chosen and replaced beside the executable.
Q_DECLARE_METATYPE(Keys)

namespace {

// Builds the document tree the route tests expect: servable files under etc/files, and files
// beside it in etc that must never be reachable through /files.
void writeDocs()
{
    // The sub folder is created first because writeFile is given nested paths.
    QDir().mkpath("etc/files/sub");
    writeFile("etc/files/hello.txt", "hello phone\n");
    writeFile("etc/files/index.html", "<html>index</html>");
    writeFile("etc/files/sub/page.htm", "<p>sub</p>");
    writeFile("etc/files/style.css", "body{}");
    writeFile("etc/files/data.bin", "xyz");
    // Both secrets sit one level above the files folder, so reaching them needs a dot-dot step
    // that the server has to refuse.
    writeFile("etc/secret.txt", "secret");
    writeFile("etc/webapp.secret", "secret");
    // Links: two lead out of the document's folder, one stays inside, one leads nowhere.
    writeFile("outside.txt", "outside");
    // The link target is absolute, so it resolves to outside.txt in the working directory, above
    // the files folder.
    QFile::link(QDir("outside.txt").absolutePath(), "etc/files/out.txt");
    // Links the whole working directory as a folder, so /files/outside/outside.txt resolves to a
    // file outside the document root.
    QFile::link(QDir(".").absolutePath(), "etc/files/outside");
    // A relative target resolves against the link's own folder, so it lands on etc/files/hello.txt
    // and stays inside the root.
    QFile::link("hello.txt", "etc/files/alias.txt");
    // No nothing.txt is ever written, so this link is dangling and the server must answer 404
    // rather than 403.
    QFile::link("nothing.txt", "etc/files/gone.txt");
}

// Connects a raw socket to the server while the event loop runs.
bool connectRaw(QTcpSocket &socket, quint16 port)
{
    // The connect is asynchronous; the spy is made afterwards, which still works because connected
    // is only emitted once the event loop runs.
    socket.connectToHost(QHostAddress::LocalHost, port);
    QSignalSpy connected(&socket, &QTcpSocket::connected);
    // The state check covers a socket that is already connected; otherwise it waits up to 5 s and
    // returns false on timeout.
    return socket.state() == QAbstractSocket::ConnectedState || connected.wait(5000);
}

// Waits until the peer closes; the bytes received before that.
QByteArray readUntilClosed(QTcpSocket &socket, int timeoutMs, bool *closed = nullptr)
{
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    // The loop ends either when the peer closes or when timeoutMs runs out, so callers must check
    // closed to tell the two apart.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        QSignalSpy gone(&socket, &QTcpSocket::disconnected);
        // The 50 ms wait bounds each pass; processEvents then lets the socket notice a disconnect
        // and update its state.
        socket.waitForReadyRead(50);
        QCoreApplication::processEvents();
        data += socket.readAll();
    }
    // A final read picks up bytes that arrived together with the close.
    data += socket.readAll();
    if (closed)
        *closed = socket.state() != QAbstractSocket::ConnectedState;
    return data;
}

// The head of an upload with the token, its multipart body announced at length bytes.
QByteArray uploadHead(qint64 length)
{
    // Boundary b matches the "--b" part openings the tests send; the announced length is usually
    // far larger than what is actually written, so the server stays inside the body.
    return "POST /dd?t=" + UploadToken::value() +
           " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
           QByteArray::number(length) + "\r\n\r\n";
}

// Uses the session store: counts the requests of one session.
class SessionHandler : public HttpRequestHandler
{
public:
    explicit SessionHandler(HttpSessionStore *store) : m_store(store) {}
    void service(HttpRequest &request, HttpResponse &response) override
    {
        // A request without a known cookie gets a new session, whose missing count reads as an
        // invalid QVariant, so toInt gives 0 and the first reply is "1".
        HttpSession session = m_store->getSession(request, response);
        const int count = session.get("count").toInt() + 1;
        session.set("count", count);
        response.write(QByteArray::number(count), true);
    }

private:
    HttpSessionStore *m_store;
};

} // namespace

// Each slot sets up its own directories and settings and starts its own server, so the tests do
// not share server state.
class TestHttpServer : public QObject
{
    Q_OBJECT

private slots:
    void routes_data();
    void routes();
    void staticFileHeadersAndCache();
    void largeFileChunkedOrUntilClose();
    void keepAliveServesSeveralRequests();
    void multipartLimit_data();
    void multipartLimit();
    void requestLimitAndBrokenLine_data();
    void requestLimitAndBrokenLine();
    void fullPoolDropsIdlestHead_data();
    void fullPoolDropsIdlestHead();
    void requestLoggedWithoutControlCharacters();
    void slowClientTimedOut_data();
    void slowClientTimedOut();
    void bodyHeldToTheFloor_data();
    void bodyHeldToTheFloor();
    void bodyRefusedWhereNoneIsTaken_data();
    void bodyRefusedWhereNoneIsTaken();
    void bindLoggedAndFailureLogged();
    void sessionsByCookie();
    void tlsWhenBothKeysAreSet();
    void cleanupIntervalBelowOneTakesTheDefault();
    void executableAloneServesThePhonePage();
    void shippedPageIsListed();
    void olderPhonePageReplaced_data();
    void olderPhonePageReplaced();
};

// Rows give a request path, the exact status line and the exact body; every row is also checked
// for Content-Length equal to the body size.
void TestHttpServer::routes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QByteArray>("body");

    // The router's reply capitalises "Not found", while the file side answers "404 not found";
    // rows tell the two apart by that text.
    const QByteArray router404 = "The URL is wrong, no such document.";
    QTest::newRow("static") << "/files/hello.txt" << QByteArray("HTTP/1.1 200 OK")
                            << QByteArray("hello phone\n");
    // The query is dropped before the file lookup, so the same file is served.
    QTest::newRow("query ignored") << "/files/hello.txt?x=1" << QByteArray("HTTP/1.1 200 OK")
                                   << QByteArray("hello phone\n");
    QTest::newRow("folder gives index")
        << "/files" << QByteArray("HTTP/1.1 200 OK") << QByteArray("<html>index</html>");
    // "%61" is a percent-encoded "a", so the name is decoded before the lookup.
    QTest::newRow("encoded name") << "/files/sub/p%61ge.htm" << QByteArray("HTTP/1.1 200 OK")
                                  << QByteArray("<p>sub</p>");
    QTest::newRow("unknown route") << "/nothing" << QByteArray("HTTP/1.1 404 Not found") << router404;
    QTest::newRow("root") << "/" << QByteArray("HTTP/1.1 404 Not found") << router404;
    // The rows from "/DD" to "/Files" show that routes match case-sensitively and exactly: a
    // capitalised or slash-suffixed route falls through to the router's 404.
    QTest::newRow("dd capitals") << "/DD" << QByteArray("HTTP/1.1 404 Not found") << router404;
    QTest::newRow("dd trailing slash") << "/dd/" << QByteArray("HTTP/1.1 404 Not found") << router404;
    QTest::newRow("files case") << "/Files/hello.txt" << QByteArray("HTTP/1.1 404 Not found") << router404;
    QTest::newRow("missing file") << "/files/missing.html" << QByteArray("HTTP/1.1 404 not found")
                                  << QByteArray("404 not found");
    // Unlike "/Files", "/filesX" reaches the file side, which then finds no such file.
    QTest::newRow("longer first segment")
        << "/filesX/hello.txt" << QByteArray("HTTP/1.1 404 not found") << QByteArray("404 not found");
    // Dot-dot segments, encoded or not and with an encoded slash, are refused with 403 rather than
    // resolved.
    QTest::newRow("dot dot") << "/files/../secret.txt" << QByteArray("HTTP/1.1 403 forbidden")
                             << QByteArray("403 forbidden");
    QTest::newRow("dot dot encoded") << "/files/%2e%2e/secret.txt" << QByteArray("HTTP/1.1 403 forbidden")
                                     << QByteArray("403 forbidden");
    QTest::newRow("dot dot capitals encoded")
        << "/files/%2E%2E%2Fsecret.txt" << QByteArray("HTTP/1.1 403 forbidden")
        << QByteArray("403 forbidden");
    QTest::newRow("slash encoded") << "/files/..%2fwebapp.secret" << QByteArray("HTTP/1.1 403 forbidden")
                                   << QByteArray("403 forbidden");
    QTest::newRow("all encoded") << "/files%2f%2e%2e%2fsecret.txt" << QByteArray("HTTP/1.1 403 forbidden")
                                 << QByteArray("403 forbidden");
    // An encoded NUL in the path is refused rather than cut short at hello.txt.
    QTest::newRow("nul byte") << "/files/hello.txt%00.png" << QByteArray("HTTP/1.1 403 forbidden")
                              << QByteArray("403 forbidden");
    QTest::newRow("dd without token")
        << "/dd" << QByteArray("HTTP/1.1 403 forbidden") << QByteArray("403 forbidden");
    // With a valid token but no picture the reply is 400 with an empty body, so the expected
    // Content-Length is 0.
    QTest::newRow("dd with token, no picture") << "/dd?t=" + QString::fromLatin1(UploadToken::value())
                                               << QByteArray("HTTP/1.1 400 bad request") << QByteArray();
    // Links are judged by where they resolve, not by their name: both links that leave etc/files
    // get 403, the one inside is served, and the dangling one gets 404.
    QTest::newRow("link out of the root")
        << "/files/out.txt" << QByteArray("HTTP/1.1 403 forbidden") << QByteArray("403 forbidden");
    QTest::newRow("folder link out of the root")
        << "/files/outside/outside.txt" << QByteArray("HTTP/1.1 403 forbidden")
        << QByteArray("403 forbidden");
    QTest::newRow("link inside the root")
        << "/files/alias.txt" << QByteArray("HTTP/1.1 200 OK") << QByteArray("hello phone\n");
    QTest::newRow("dangling link") << "/files/gone.txt" << QByteArray("HTTP/1.1 404 not found")
                                   << QByteArray("404 not found");
}

void TestHttpServer::routes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, body);

    TestSupport::TestDirs dirs;
    writeDocs();
    writeIni();
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));

    // --path-as-is stops curl from collapsing "/../" itself, so the server sees the dot segments.
    const Reply reply = curl({"--path-as-is", server.url(path)});
    QCOMPARE(reply.exitCode, 0);
    QCOMPARE(reply.statusLine(), statusLine);
    QCOMPARE(reply.body(), body);
    QCOMPARE(reply.header("Content-Length"), QByteArray::number(body.size()));
    // No row may trigger an upload load, including the one that carries the token.
    QCOMPARE(loaded.count(), 0);
}

void TestHttpServer::staticFileHeadersAndCache()
{
    TestSupport::TestDirs dirs;
    writeDocs();
    // The third map carries the file-serving keys: a charset for text types, a max age and a cache
    // time of 0.
    writeIni({}, {}, {{"encoding", "ISO-8859-1"}, {"maxAge", "90500"}, {"cacheTime", "0"}});
    Server server;

    struct Case {
        const char *path;
        QByteArray type;
    } cases[] = {{"/files/hello.txt", "text/plain; charset=ISO-8859-1"},
                 {"/files/index.html", "text/html; charset=ISO-8859-1"},
                 {"/files/sub/page.htm", "text/html; charset=ISO-8859-1"},
                 {"/files/style.css", "text/css"},
                 {"/files/data.bin", QByteArray()}};
    for (const Case &c : cases) {
        const Reply reply = curl({server.url(c.path)});
        QCOMPARE(reply.status(), 200);
        QCOMPARE(reply.header("Content-Type"), c.type);
        // maxAge 90500 turns into max-age=90, so the setting is divided by 1000 and truncated.
        QCOMPARE(reply.header("Cache-Control"), QByteArray("max-age=90"));
    }

    // cacheTime 0 keeps a cached file for ever: a change on disk is not seen.
    writeFile("etc/files/hello.txt", "changed\n");
    QCOMPARE(curl({server.url("/files/hello.txt")}).body(), QByteArray("hello phone\n"));
    // A file that was never served is read from disk.
    writeFile("etc/files/new.txt", "new\n");
    // Serving new.txt after the change also shows the folder is still read from disk for names not
    // yet cached.
    QCOMPARE(curl({server.url("/files/new.txt")}).body(), QByteArray("new\n"));
}

void TestHttpServer::largeFileChunkedOrUntilClose()
{
    TestSupport::TestDirs dirs;
    writeDocs();
    QByteArray big;
    // Numbers 0 to 29999 with commas make 168,890 bytes, large enough for the server to stream the
    // file rather than send it with a fixed length.
    for (int i = 0; i < 30000; ++i)
        big += QByteArray::number(i) + ",";
    writeFile("etc/files/big.txt", big);
    writeIni();
    Server server;

    const Reply chunked = curl({server.url("/files/big.txt")});
    QCOMPARE(chunked.status(), 200);
    QCOMPARE(chunked.header("Transfer-Encoding"), QByteArray("chunked"));
    QCOMPARE(chunked.body(), big);

    // "-0" makes curl speak HTTP/1.0, which has no chunked encoding, so the server sends the file
    // unchunked and marks its end by closing the connection.
    const Reply plain = curl({"-0", server.url("/files/big.txt")});
    QCOMPARE(plain.status(), 200);
    QCOMPARE(plain.header("Transfer-Encoding"), QByteArray());
    QCOMPARE(plain.header("Connection"), QByteArray("close"));
    QCOMPARE(plain.body(), big);
}

void TestHttpServer::keepAliveServesSeveralRequests()
{
    TestSupport::TestDirs dirs;
    writeDocs();
    writeIni();
    Server server;

    // Two requests in one write (pipelined), then a third on the same connection.
    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server.port()));
    // Both requests go out in one write, so the server must parse the second request from bytes
    // left over after the first.
    socket.write("GET /files/hello.txt HTTP/1.1\r\nHost: x\r\n\r\nGET /nothing HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray got;
    // The loop accumulates reads until the router's 404 text arrives, which is the last thing sent
    // for the second request.
    QTRY_VERIFY_WITH_TIMEOUT((got += socket.readAll()).contains("no such document."), 5000);
    QCOMPARE(got.count("HTTP/1.1 200 OK"), 1);
    QCOMPARE(got.count("HTTP/1.1 404 Not found"), 1);
    // "Close" is capitalised, so the server must match the Connection value without regard to case
    // and end the connection after this reply.
    socket.write("GET /files/hello.txt HTTP/1.1\r\nConnection: Close\r\n\r\n");
    bool closed = false;
    got = readUntilClosed(socket, 5000, &closed);
    QVERIFY(closed);
    QVERIFY(got.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(got.contains("Connection: close\r\n"));
    QVERIFY(got.endsWith("hello phone\n"));
}

void TestHttpServer::multipartLimit_data()
{
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<bool>("refused");
    // Limit 20000; the test's part headers and boundaries add about 200 bytes.
    QTest::newRow("well below") << 15000 << false;
    QTest::newRow("reaches the limit") << 19900 << true;
    QTest::newRow("far over") << 200000 << true;
}

void TestHttpServer::multipartLimit()
{
    QFETCH(int, bodySize);
    QFETCH(bool, refused);

    TestSupport::TestDirs dirs;
    writeIni({{"maxMultiPartSize", "20000"}});
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));

    // A real picture padded at its end (a PNG reader ignores what follows IEND).
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save("pic.png");
    QByteArray data = TestSupport::readFile("pic.png");
    // Pads the file to exactly bodySize bytes, so bodySize must be at least the size of the saved
    // PNG.
    data += QByteArray(bodySize - data.size(), 'x');
    writeFile("pic.png", data);

    const Reply reply =
        curl({"-F", "imgfile=@pic.png", server.url("/dd?t=" + QString::fromLatin1(UploadToken::value()))});
    QCOMPARE(reply.exitCode, 0);
    if (refused) {
        // The whole raw reply equals the fixed constant, so a refused upload gets nothing but that
        // canned response.
        QCOMPARE(reply.raw, HttpSocket::kEntityTooLarge);
        // Gives a late load signal time to arrive before asserting that none came.
        QTest::qWait(200);
        QCOMPARE(loaded.count(), 0);
    } else {
        QCOMPARE(reply.statusLine(), QByteArray("HTTP/1.1 200 OK"));
        // A successful upload reaches the router, so it emits one load signal.
        QTRY_COMPARE(loaded.count(), 1);
    }
}

void TestHttpServer::requestLimitAndBrokenLine_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // Each request is written raw, and the server must answer with exactly the given canned reply
    // and then close.
    const QByteArray tooLarge = HttpSocket::kEntityTooLarge, bad = HttpSocket::kBadRequest;
    // maxRequestSize is 1000 in this test: a 2000-byte body or an 1100-byte header line both
    // exceed it.
    QTest::newRow("body over maxRequestSize")
        << QByteArray("POST /files/hello.txt HTTP/1.1\r\nContent-Length: 2000\r\n\r\n") +
               QByteArray(2000, 'a')
        << tooLarge;
    QTest::newRow("headers over maxRequestSize")
        << QByteArray("GET /files/hello.txt HTTP/1.1\r\nX-Long: ") + QByteArray(1100, 'a') + "\r\n\r\n"
        << tooLarge;
    // A request line must have exactly three parts with an HTTP version: two parts, four parts or
    // an FTP version are all refused as bad.
    QTest::newRow("two parts") << QByteArray("GET /files/hello.txt\r\n\r\n") << bad;
    QTest::newRow("four parts") << QByteArray("GET /files/hello.txt HTTP/1.1 x\r\n\r\n") << bad;
    QTest::newRow("no HTTP") << QByteArray("GET /files/hello.txt FTP/1.1\r\n\r\n") << bad;
    // A negative Content-Length, two Content-Length headers and a chunked request body are each
    // refused as bad requests rather than guessed at.
    QTest::newRow("bad length") << QByteArray("POST /files/hello.txt HTTP/1.1\r\nContent-Length: -5\r\n\r\n")
                                << bad;
    QTest::newRow("two lengths")
        << QByteArray("POST /files/hello.txt HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab")
        << bad;
    QTest::newRow("chunked request body")
        << QByteArray("POST /dd HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n") << bad;
}

void TestHttpServer::requestLimitAndBrokenLine()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    TestSupport::TestDirs dirs;
    writeDocs();
    writeIni({{"maxRequestSize", "1000"}});
    Server server;

    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server.port()));
    socket.write(request);
    bool closed = false;
    const QByteArray got = readUntilClosed(socket, 5000, &closed);
    QCOMPARE(got, reply);
    QVERIFY(closed);
}

void TestHttpServer::fullPoolDropsIdlestHead_data()
{
    // One entry per holding connection, oldest first; dropped lists which of them the server must
    // close when the newcomer arrives.
    QTest::addColumn<QList<QByteArray>>("holders"); // sent by each connection, oldest first
    QTest::addColumn<QList<bool>>("dropped");
    QTest::addColumn<int>("status"); // what the newcomer gets

    const QByteArray idle;
    const QByteArray served = "GET /files/hello.txt HTTP/1.1\r\nHost: x\r\n\r\n";
    const QByteArray halfHead = "GET /files/hello.txt HTTP/1.1\r\nHost:";
    // 64 KiB of its body at once keep an upload ahead of the floor for 4 s; 3 bytes do not.
    const QByteArray inBody = uploadHead(900000) + QByteArray(64 * 1024, 'x');
    const QByteArray stalled = uploadHead(900000) + "abc";
    // With two idle connections the older is dropped; a half-sent head also counts as idle before
    // a connection that sent nothing.
    QTest::newRow("the older of two idle")
        << QList<QByteArray>{idle, idle} << QList<bool>{true, false} << 200;
    QTest::newRow("a half head before an idle one")
        << QList<QByteArray>{halfHead, idle} << QList<bool>{true, false} << 200;
    // Waiting for its next request is waiting in a head.
    QTest::newRow("kept alive, beside a body")
        << QList<QByteArray>{inBody, served} << QList<bool>{false, true} << 200;
    // A stalled upload, only 3 bytes into its body, is dropped in favour of one that keeps ahead
    // of the floor, whichever came first.
    QTest::newRow("a stalled body before a body")
        << QList<QByteArray>{stalled, inBody} << QList<bool>{true, false} << 200;
    QTest::newRow("a body before a stalled one")
        << QList<QByteArray>{inBody, stalled} << QList<bool>{false, true} << 200;
    // When every thread is held by a healthy body, nothing is dropped and the newcomer gets 503
    // instead.
    QTest::newRow("all in their bodies")
        << QList<QByteArray>{inBody, inBody} << QList<bool>{false, false} << 503;
}

void TestHttpServer::fullPoolDropsIdlestHead()
{
    QFETCH(QList<QByteArray>, holders);
    QFETCH(QList<bool>, dropped);
    QFETCH(int, status);

    TestSupport::TestDirs dirs;
    writeDocs();
    // One thread per holder, so the pool is exactly full once all holders are connected.
    writeIni({{"maxThreads", QString::number(holders.size())}});
    Server server;

    // Each holder takes a thread, one after the other.
    QList<QTcpSocket *> sockets;
    for (const QByteArray &bytes : holders) {
        auto *socket = new QTcpSocket(this);
        sockets << socket;
        QVERIFY(connectRaw(*socket, server.port()));
        socket->write(bytes);
        // The pause lets the server give this connection a thread before the next arrives, so
        // "oldest first" holds.
        QTest::qWait(300);
        // Discards the reply a served holder gets, leaving its connection idle and kept alive.
        socket->readAll();
    }

    const Reply reply = curl({server.url("/files/hello.txt")});
    QCOMPARE(reply.exitCode, 0);
    QCOMPARE(reply.status(), status);
    if (status == 503)
        QCOMPARE(reply.raw, HttpSocket::kTooManyConnections);
    else
        QCOMPARE(reply.body(), QByteArray("hello phone\n"));
    // The pause and processEvents let the dropped sockets see their disconnects before their
    // states are checked.
    QTest::qWait(200);
    for (int i = 0; i < sockets.size(); ++i) {
        QCoreApplication::processEvents();
        QCOMPARE(sockets[i]->state() != QAbstractSocket::ConnectedState, dropped[i]);
    }
    // The sockets are also parented to the test object, so a QVERIFY that returns early still
    // frees them with it.
    qDeleteAll(sockets);
}

void TestHttpServer::requestLoggedWithoutControlCharacters()
{
    TestSupport::TestDirs dirs;
    writeDocs();
    writeIni();
    QStringList messages;
    {
        LogRecorder log;
        // The server lives inside the recorder's scope, so everything it logs for the three
        // requests is captured before the recorder goes away.
        Server server;
        // The encoded CR LF would otherwise let the path forge a second log line that looks like a
        // real message.
        curl({"--path-as-is", server.url("/files/x%0d%0aRequestMapper:%20forged")});
        // --globoff keeps curl from treating the brackets as a URL pattern; the row carries an
        // escape byte, a backslash and DEL.
        curl({"--globoff", "--path-as-is", server.url("/nothing%1b[2J%5c%7f")});
        curl({"--path-as-is", server.url("/files/data%09tab.bin")});
        messages = log.messages();
    }
    for (const QString &message : qAsConst(messages))
        for (const QChar c : message)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f,
                     qPrintable(message.toUtf8().toPercentEncoding()));
    // Control bytes are written as \xNN escapes, and a backslash is escaped too as \x5c, so an
    // escaped sequence in the path cannot pass for one the server made.
    QVERIFY2(messages.contains("RequestMapper: path=/files/x\\x0d\\x0aRequestMapper: forged"),
             qPrintable(messages.join('\n')));
    QVERIFY2(messages.contains("RequestMapper: path=/nothing\\x1b[2J\\x5c\\x7f"),
             qPrintable(messages.join('\n')));
}

void TestHttpServer::slowClientTimedOut_data()
{
    QTest::addColumn<Keys>("topLevel");
    QTest::addColumn<Keys>("listener");
    QTest::addColumn<QByteArray>("firstBytes");
    QTest::addColumn<bool>("trickle");
    QTest::addColumn<int>("closedWithinMs");

    // readTimeout 400 at the top level applies; each row checks the connection is closed with no
    // reply, after at least 300 ms and before closedWithinMs, or, at -1, not closed at all.
    const QMap<QString, QString> fast{{"readTimeout", "400"}};
    QTest::newRow("silent") << fast << QMap<QString, QString>() << QByteArray() << false << 3000;
    QTest::newRow("unfinished headers")
        << fast << QMap<QString, QString>() << QByteArray("GET /files/hello.txt HTTP/1.1\r\nHost:") << false
        << 3000;
    // Headers get readTimeout in all, however slowly they trickle in.
    QTest::newRow("trickling headers")
        << fast << QMap<QString, QString>() << QByteArray("GET /files/") << true << 3000;
    // A body gets readTimeout between pieces and, in all, readTimeout plus 1 s per 16 KiB it
    // has brought.
    QTest::newRow("trickling upload")
        << fast << QMap<QString, QString>()
        << QByteArray("POST /dd?t=" + UploadToken::value() +
                      " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                      "Content-Length: 50000\r\n\r\n--b\r\n")
        << true << 2400;
    // Inside "listener" the key has no effect: the default of 10 s holds.
    QTest::newRow("key in listener group")
        << QMap<QString, QString>() << QMap<QString, QString>{{"readTimeout", "400"}} << QByteArray("GET /")
        << false << -1;
}

void TestHttpServer::slowClientTimedOut()
{
    QFETCH(Keys, topLevel);
    QFETCH(Keys, listener);
    QFETCH(QByteArray, firstBytes);
    QFETCH(bool, trickle);
    QFETCH(int, closedWithinMs);

    TestSupport::TestDirs dirs;
    writeDocs();
    writeIni(topLevel, listener);
    Server server;

    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server.port()));
    QElapsedTimer timer;
    timer.start();
    socket.write(firstBytes);
    QByteArray got;
    // The loop stops at 2.5 s, so a row expecting no close only proves the connection outlived
    // that span.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 2500) {
        if (trickle) {
            // With trickle set, one byte goes out per 100 ms tick, well inside the 400 ms gap
            // allowed between pieces.
            socket.write("a");
            socket.flush();
        }
        QTest::qWait(100);
        got += socket.readAll();
    }
    got += socket.readAll();
    const bool closed = socket.state() != QAbstractSocket::ConnectedState;
    // A timed-out connection is closed silently, without a status reply.
    QCOMPARE(got, QByteArray());
    if (closedWithinMs < 0) {
        QVERIFY(!closed);
    } else {
        QVERIFY(closed);
        // The lower bound shows the close came from the timeout and not at once.
        QVERIFY2(timer.elapsed() >= 300, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(timer.elapsed() < closedWithinMs);
    }
}

void TestHttpServer::bodyHeldToTheFloor_data()
{
    QTest::addColumn<int>("bytesPerTick"); // one tick every 100 ms
    QTest::addColumn<bool>("dropped");
    // Pieces far apart enough for the floor, too close for readTimeout.
    QTest::newRow("5 KiB a second") << 512 << true;
    QTest::newRow("40 KiB a second") << 4096 << false;
}

void TestHttpServer::bodyHeldToTheFloor()
{
    QFETCH(int, bytesPerTick);
    QFETCH(bool, dropped);

    TestSupport::TestDirs dirs;
    writeDocs();
    writeIni({{"readTimeout", "400"}});
    Server server;

    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server.port()));
    QElapsedTimer timer;
    timer.start();
    // A body far longer than the test sends: only its pace counts, not its announced length.
    socket.write(uploadHead(900000) + "--b\r\n");
    QByteArray got;
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 2500) {
        socket.write(QByteArray(bytesPerTick, 'x'));
        socket.flush();
        // Pieces arrive every 100 ms, far below readTimeout, so any drop comes from the pace and
        // not from a gap.
        QTest::qWait(100);
        got += socket.readAll();
    }
    got += socket.readAll();
    QCOMPARE(got, QByteArray());
    const bool closed = socket.state() != QAbstractSocket::ConnectedState;
    QCOMPARE(closed, dropped);
    if (dropped)
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void TestHttpServer::bodyRefusedWhereNoneIsTaken_data()
{
    QTest::addColumn<QByteArray>("request");
    // A 40 MB announced length; only the head and the opening boundary are sent, so a server that
    // waited for the body would hang.
    const QByteArray multipart =
        "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 40000000\r\n";
    QTest::newRow("upload body to a page")
        << "POST /files/upload.html HTTP/1.1\r\n" + multipart + "\r\n--b\r\n";
    QTest::newRow("upload body to no route") << "POST /nothing HTTP/1.1\r\n" + multipart + "\r\n--b\r\n";
    // A small form body to a file and a body on a GET are refused the same way as the large
    // uploads.
    QTest::newRow("small form body") << QByteArray(
        "POST /files/hello.txt HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 7\r\n\r\na=b&c=d");
    QTest::newRow("body on a GET") << QByteArray(
        "GET /files/hello.txt HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");
    // No "100 Continue" for a body that is refused anyway.
    QTest::newRow("waiting for continue")
        << "POST /files/hello.txt HTTP/1.1\r\nExpect: 100-continue\r\n" + multipart + "\r\n";
}

void TestHttpServer::bodyRefusedWhereNoneIsTaken()
{
    QFETCH(QByteArray, request);

    TestSupport::TestDirs dirs;
    writeDocs();
    writeIni();
    Server server;

    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server.port()));
    QElapsedTimer timer;
    timer.start();
    socket.write(request);
    // The server does not wait for the body: the reply comes at once and the connection closes.
    bool closed = false;
    const QByteArray got = readUntilClosed(socket, 5000, &closed);
    // Each row gets a 413 that also announces the close, and the socket is actually closed.
    QVERIFY2(got.startsWith("HTTP/1.1 413 "), got.constData());
    QVERIFY2(got.contains("\r\nConnection: close\r\n"), got.constData());
    QVERIFY(!got.contains("100 Continue"));
    QVERIFY(closed);
    // The short elapsed time shows the reply did not wait for the announced body.
    QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));

    // Without a body the same route serves.
    QCOMPARE(curl({server.url("/files/hello.txt")}).body(), QByteArray("hello phone\n"));
}

void TestHttpServer::bindLoggedAndFailureLogged()
{
    TestSupport::TestDirs dirs;
    writeIni();
    // The first server listens on a port picked by the system; the pattern requires a nonzero port
    // in the log line.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^HttpListener: Listening on port [1-9][0-9]*$"));
    Server first;
    const quint16 port = first.port();
    QVERIFY(port > 0);

    // The second server is given the port the first already holds, so its bind must fail.
    writeIni({}, {{"port", QString::number(port)}});
    // Each ignoreMessage consumes one matching message and fails the test if none comes, so the
    // second server must log three debug lines naming these two components.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("StaticFileController|HttpSessionStore"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("StaticFileController"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("HttpSessionStore"));
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QString("^HttpListener: Cannot bind on port %1: .+").arg(port)));
    Server second;
    // A failed bind leaves the listener not listening rather than stopping the test process.
    QVERIFY(!second.listener->isListening());
    // The first goes on serving.
    QCOMPARE(curl({first.url("/x")}).status(), 404);
}

void TestHttpServer::sessionsByCookie()
{
    TestSupport::TestDirs dirs;
    writeIni();
    QSettings settings("etc/webapp.ini", QSettings::IniFormat);
    // Each object is built while its group is open, so the store sees the sessions keys and the
    // listener the listener keys.
    settings.beginGroup("sessions");
    settings.setValue("cookieName", "pellion");
    settings.sync();
    HttpSessionStore store(&settings);
    settings.endGroup();
    SessionHandler handler(&store);
    settings.beginGroup("listener");
    HttpListener listener(&settings, &handler);
    settings.endGroup();
    const QString url = QString("http://127.0.0.1:%1/").arg(listener.serverPort());

    // -c saves the cookie to jar.txt and -b sends it back, so the second request continues the
    // session and counts 2.
    const Reply first = curl({"-c", "jar.txt", url});
    QCOMPARE(first.body(), QByteArray("1"));
    QVERIFY(first.header("Set-Cookie").startsWith("pellion="));
    QCOMPARE(curl({"-b", "jar.txt", url}).body(), QByteArray("2"));
    // Without the cookie a fresh session starts and the count is 1 again.
    QCOMPARE(curl({url}).body(), QByteArray("1"));
}

void TestHttpServer::tlsWhenBothKeysAreSet()
{
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        QSKIP("openssl is not installed");
    TestSupport::TestDirs dirs;
    writeDocs();
    // A throw-away certificate; the names are relative to the folder of "etc/webapp.ini".
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "etc/key.pem",
                              "-out", "etc/cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1"});
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.exitCode(), 0);
    // TLS is switched on by setting both the key and the certificate in the listener group.
    writeIni({}, {{"sslKeyFile", "key.pem"}, {"sslCertFile", "cert.pem"}});
    Server server;

    const QString url = QString("https://127.0.0.1:%1/files/hello.txt").arg(server.port());
    // -k skips certificate checks, since the certificate is self-signed.
    const Reply reply = curl({"-k", url});
    QCOMPARE(reply.statusLine(), QByteArray("HTTP/1.1 200 OK"));
    QCOMPARE(reply.body(), QByteArray("hello phone\n"));
    // Plain HTTP gets no reply on that port.
    QVERIFY(curl({server.url("/files/hello.txt")}, 5000).status() != 200);
}

void TestHttpServer::executableAloneServesThePhonePage()
{
    TestSupport::TestDirs dirs;
    // Nothing in the working directory: the installed files go beside the executable.
    const QString file = WebFiles::settingsFile();
    QCOMPARE(file, dirs.appFile("etc/webapp.ini"));
    // PELLION_BINARY_DIR points at the build tree, where the installed copies of the ini and page
    // live.
    const QString installed = qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc";
    QCOMPARE(TestSupport::readFile(file), TestSupport::readFile(installed + "/webapp.ini"));
    QCOMPARE(TestSupport::readFile(dirs.appFile("etc/files/upload.html")),
             TestSupport::readFile(installed + "/files/upload.html"));
    QVERIFY(QFileInfo(file).isWritable());
    // The shipped ini listens on 8080, so the test rewrites it before starting a server.
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("listener/port").toInt(), 8080);
    // The fallback writes nothing into the working directory.
    QVERIFY(!QDir("etc").exists());

    // Served from there (on 127.0.0.1 and a free port instead of every address and 8080).
    QVERIFY(writeFile(file, installedIni(0)));
    {
        Server server(WebFiles::settingsFile());
        const Reply page = curl({server.url("/files/upload.html")});
        QCOMPARE(page.status(), 200);
        QCOMPARE(page.body(), TestSupport::readFile(installed + "/files/upload.html"));
    }

    // A file that is there stays as it is; the working directory's file comes first.
    QVERIFY(writeFile(dirs.appFile("etc/files/upload.html"), "mine"));
    // An existing page beside the executable is left alone when settingsFile runs again.
    QCOMPARE(WebFiles::settingsFile(), file);
    QCOMPARE(TestSupport::readFile(dirs.appFile("etc/files/upload.html")), QByteArray("mine"));
    // Once etc/webapp.ini exists in the working directory, that relative path wins over the file
    // beside the executable.
    writeIni();
    QCOMPARE(WebFiles::settingsFile(), QString("etc/webapp.ini"));
}

void TestHttpServer::cleanupIntervalBelowOneTakesTheDefault()
{
    QTemporaryDir dir;
    // Zero, a negative number and a non-number all fall back to 1000; only the valid 250 is kept.
    for (const QString &value : QStringList{"0", "-5", "soon", "250"}) {
        QSettings settings(dir.filePath("webapp.ini"), QSettings::IniFormat);
        // The full key is written before the group opens, so read sees it as cleanupInterval
        // inside listener.
        settings.setValue("listener/cleanupInterval", value);
        settings.beginGroup("listener");
        QCOMPARE(HttpSettings::read(&settings).cleanupInterval, value == "250" ? 250 : 1000);
    }
}

void TestHttpServer::shippedPageIsListed()
{
    // The page built in is the page installed, and it names a version listed with its very bytes:
    // the next version can tell it from one the user changed.
    const QByteArray page =
        TestSupport::readFile(qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc/files/upload.html");
    QVERIFY(!page.isEmpty());
    // pageVersion reads the version the page names; shippedPageVersion gives the same number only
    // if these exact bytes are among the listed pages.
    const int version = WebFiles::pageVersion(page);
    QVERIFY(version > 0);
    QCOMPARE(WebFiles::shippedPageVersion(page), version);
    TestSupport::TestDirs dirs;
    // Called for its side effect: with no etc folder present it installs the built-in page beside
    // the executable.
    WebFiles::settingsFile();
    QCOMPARE(TestSupport::readFile(dirs.appFile("etc/files/upload.html")), page);
}

void TestHttpServer::olderPhonePageReplaced_data()
{
    QTest::addColumn<QByteArray>("before"); // the page an installation has beside the executable
    QTest::addColumn<bool>("replaced");

    const QString pages = TestSupport::sourcePath("tests/server/pages/");
    const QByteArray current =
        TestSupport::readFile(qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc/files/upload.html");
    // Every page an earlier build wrote.
    for (int version = 1; version < WebFiles::pageVersion(current); ++version) {
        const QByteArray page = TestSupport::readFile(pages + QString("upload-%1.html").arg(version));
        QTest::newRow(qPrintable(QString("version %1").arg(version))) << page << true;
    }
    const QByteArray older = TestSupport::readFile(pages + "upload-4.html");
    // Any change to an older page, even a note or one line ending, makes its bytes unlisted, so it
    // counts as the user's and is kept.
    QTest::newRow("older, changed by the user") << older + "<!-- my note -->\n" << false;
    QTest::newRow("older, one line ending changed")
        << QByteArray(older).replace("</html>\n", "</html>\r\n") << false;
    QTest::newRow("the current one") << current << false;
    // Inserting "9" before the version digits makes the page name a higher version, which is never
    // replaced.
    QTest::newRow("a later version") << QByteArray(current).replace(
                                            "name=\"pellion-page-version\" content=\"",
                                            "name=\"pellion-page-version\" content=\"9")
                                     << false;
    // An empty page is kept as it is, not treated as an older version.
    QTest::newRow("empty") << QByteArray() << false;
}

void TestHttpServer::olderPhonePageReplaced()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, replaced);

    TestSupport::TestDirs dirs;
    const QString page = dirs.appFile("etc/files/upload.html");
    QVERIFY(QDir().mkpath(QFileInfo(page).absolutePath()));
    // The page is written before settingsFile runs, as a previous run of the executable would have
    // left it.
    QVERIFY(writeFile(page, before));
    const QByteArray current =
        TestSupport::readFile(qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc/files/upload.html");

    // An installation of the executable alone that has run before, started again.
    const QString file = WebFiles::settingsFile();
    QCOMPARE(file, dirs.appFile("etc/webapp.ini"));
    // The page on disk is the current one only where replacement was expected; otherwise the
    // earlier bytes stay untouched.
    QCOMPARE(TestSupport::readFile(page), replaced ? current : before);

    // The phone gets that page.
    QVERIFY(writeFile(file, installedIni(0)));
    Server server(WebFiles::settingsFile());
    const Reply reply = curl({server.url("/files/upload.html")});
    QCOMPARE(reply.status(), 200);
    // The server serves whatever page is on disk, so the phone sees the replacement or the kept
    // page.
    QCOMPARE(reply.body(), replaced ? current : before);
}

PELLION_TEST_MAIN(TestHttpServer)
#include "tst_httpserver.moc"
