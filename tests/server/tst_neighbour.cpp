// A neighbour on the network against the phone upload, with the installed "etc/webapp.ini": slow
// bodies and headers, many connections, big uploads. tst_neighbour attacks from one address,
// tst_neighbours from NEIGHBOUR_ADDRESSES of them. Each attack comes from
// 127.0.0.2 (or the addresses after it) and ends by itself after a few seconds and a bounded number of
// connections; a phone on 127.0.0.1 (curl) uploads meanwhile and has to get its picture stored every time.

#include "webfixture.h"

#include "Server/httpserver/httpconnectionhandlerpool.h"
#include "Server/requestrouter.h"
#include "Server/uploadtoken.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>

using namespace WebFixture;

#ifndef NEIGHBOUR_ADDRESSES
#define NEIGHBOUR_ADDRESSES 1
#endif

namespace {

const QHostAddress kNeighbour("127.0.0.2");

// The installed settings, listening on 127.0.0.1 and a port the system picks.
bool installSettings()
{
    const QByteArray ini = installedIni(0);
    return !ini.isEmpty() && QDir().mkpath("etc") && TestSupport::writeFile("etc/webapp.ini", ini);
}

// A refusal comes at once: within a second, or three under the sanitizers' slowdown; a
// connection counts as held without a reply after half that.
// Each connection slot gets its refusal at least once; under the sanitizers, a quarter of them
// (the slow server answers more connections "too many" meanwhile).
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kPromptMs = 3000;
constexpr int kRefusedShare = 4;
#else
constexpr qint64 kPromptMs = 1000;
constexpr int kRefusedShare = 1;
#endif
constexpr qint64 kHeldMs = kPromptMs / 2;

// What one attack does on each of its connections.
struct Attack {
    int clients = 0;       // connections open at once
    int addresses = 1;     // from 127.0.0.2 on, one after the other
    QByteArray head;       // sent as soon as a connection stands
    QByteArray trickle;    // then one byte of it per tick, over and over
    qint64 bulk = 0;       // or this many bytes as fast as the server takes them
    int tickMs = 500;      // period of the trickle
    int durationMs = 4000; // once the test lets it end, it lasts at least this long
    int maxConnections = 20000;
};

// The neighbour: keeps `clients` connections from 127.0.0.2 going, opening a new one shortly
// after one ends, until the test lets it end and its time is up, or its connection count is used
// up. However slow the machine, it goes on while the phone uploads.
class Neighbour : public QObject
{
public:
    Neighbour(const Attack &attack, quint16 port) : m_attack(attack), m_port(port)
    {
        m_clock.start();
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        m_tick.start(m_attack.tickMs);
        for (int i = 0; i < m_attack.clients; ++i)
            open();
    }
    ~Neighbour() override { stop(); }

    bool running() const
    {
        return m_made < m_attack.maxConnections && (!m_finishing || m_clock.elapsed() < m_attack.durationMs);
    }
    // The attack may end, once it has lasted its time.
    void finish() { m_finishing = true; }
    // Ends every connection; nothing opens afterwards.
    void stop()
    {
        m_tick.stop();
        m_stopped = true;
        for (Client *c : qAsConst(m_clients)) {
            c->socket->disconnect(this);
            c->socket->abort();
        }
        qDeleteAll(m_clients);
        m_clients.clear();
    }

    int made() const { return m_made; }
    // Final replies by status line.
    QMap<QByteArray, int> replies() const { return m_replies; }
    // The longest time a connection that had sent its head waited for any reply, so far.
    qint64 longestWait() const
    {
        qint64 longest = m_longestWait;
        for (const Client *c : m_clients)
            if (c->headSent.isValid() && c->reply.isEmpty())
                longest = qMax(longest, c->headSent.elapsed());
        return longest;
    }
    // Connections now open that sent their head at least ms ago and got no reply.
    int heldLongerThan(qint64 ms) const
    {
        int held = 0;
        for (const Client *c : m_clients)
            if (c->headSent.isValid() && c->reply.isEmpty() && c->headSent.elapsed() >= ms)
                ++held;
        return held;
    }

private:
    struct Client {
        QTcpSocket *socket = nullptr;
        QElapsedTimer headSent;
        QByteArray reply;
        qint64 bulkLeft = 0;
        int trickled = 0;
        ~Client() { delete socket; }
    };

    void open()
    {
        if (m_stopped || !running())
            return;
        ++m_made;
        auto *c = new Client;
        c->socket = new QTcpSocket;
        c->bulkLeft = m_attack.bulk;
        m_clients << c;
        QTcpSocket *s = c->socket;
        connect(s, &QTcpSocket::connected, this, [this, c] {
            c->socket->write(m_attack.head);
            c->headSent.start();
            feed(c);
        });
        connect(s, &QTcpSocket::bytesWritten, this, [this, c] { feed(c); });
        connect(s, &QTcpSocket::readyRead, this, [this, c] { received(c, c->socket->readAll()); });
        connect(s, &QTcpSocket::disconnected, this, [this, c] { ended(c); });
        connect(s, &QAbstractSocket::errorOccurred, this, [this, c] {
            if (c->socket->state() == QAbstractSocket::UnconnectedState)
                ended(c);
        });
        s->bind(QHostAddress(kNeighbour.toIPv4Address() + quint32(m_made % m_attack.addresses)));
        s->connectToHost(QHostAddress::LocalHost, m_port);
    }

    // Keeps a bulk body flowing without holding more than a little of it in memory.
    void feed(Client *c)
    {
        while (c->bulkLeft > 0 && c->socket->bytesToWrite() < 256 * 1024 &&
               c->socket->state() == QAbstractSocket::ConnectedState) {
            const qint64 n = qMin<qint64>(c->bulkLeft, 64 * 1024);
            c->socket->write(QByteArray(int(n), 'x'));
            c->bulkLeft -= n;
        }
    }

    void tick()
    {
        if (!running()) {
            stop();
            return;
        }
        if (m_attack.trickle.isEmpty())
            return;
        for (Client *c : qAsConst(m_clients)) {
            if (!c->headSent.isValid() || !c->reply.isEmpty())
                continue;
            c->socket->write(m_attack.trickle.mid(c->trickled++ % m_attack.trickle.size(), 1));
        }
    }

    void received(Client *c, const QByteArray &data)
    {
        if (c->reply.isEmpty() && !data.isEmpty() && c->headSent.isValid())
            m_longestWait = qMax(m_longestWait, c->headSent.elapsed());
        c->reply += data;
    }

    void ended(Client *c)
    {
        if (!m_clients.contains(c))
            return;
        received(c, c->socket->readAll());
        if (!c->reply.isEmpty())
            ++m_replies[c->reply.left(c->reply.indexOf("\r\n"))];
        else if (c->headSent.isValid())
            m_longestWait = qMax(m_longestWait, c->headSent.elapsed());
        m_clients.removeOne(c);
        c->socket->disconnect(this);
        c->socket->deleteLater();
        c->socket = nullptr;
        delete c;
        QTimer::singleShot(100, this, [this] { open(); });
    }

    Attack m_attack;
    quint16 m_port;
    QElapsedTimer m_clock;
    QTimer m_tick;
    QList<Client *> m_clients;
    QMap<QByteArray, int> m_replies;
    qint64 m_longestWait = 0;
    int m_made = 0;
    bool m_stopped = false;
    bool m_finishing = false;
};

QByteArray uploadHead(const QByteArray &path, qint64 length)
{
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: multipart/form-data; boundary=pellion\r\n"
           "Content-Length: " +
           QByteArray::number(length) + "\r\n\r\n";
}

// Points the temporary folder at "tmp" in the working directory while it lives.
struct TempFolder {
    const QByteArray before = qgetenv("TMPDIR");
    TempFolder()
    {
        QDir().mkpath("tmp");
        qputenv("TMPDIR", QDir("tmp").absolutePath().toUtf8());
    }
    ~TempFolder()
    {
        if (before.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before);
    }
};

// Bytes of the files the HTTP layer keeps in the temporary folder.
qint64 spooled()
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(QDir::tempPath()).entryInfoList({"pellion-http-*"}, QDir::Files))
        bytes += file.size();
    return bytes;
}

} // namespace

class TestNeighbour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void attack_data();
    void attack();
};

void TestNeighbour::initTestCase()
{
    // Every refused connection logs a line.
    QLoggingCategory::setFilterRules("default.debug=false\ndefault.warning=false");
    QTcpSocket probe;
    if (!probe.bind(kNeighbour))
        QSKIP("127.0.0.2 is not a loopback address here: the neighbour has no address of its own");
}

void TestNeighbour::attack_data()
{
    QTest::addColumn<int>("clients");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("trickle");
    QTest::addColumn<qint64>("bulk");
    // The reply every connection of the neighbour gets within a second, besides the full pool's
    // 503 (empty: it may wait), and how many of them may be served at once without a reply
    // (-1: not counted).
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("addresses");

    const int cap = HttpConnectionHandlerPool::kMaxThreadsPerAddress;
    const QByteArray forbidden = "HTTP/1.1 403 forbidden", tooLarge = "HTTP/1.1 413 entity too large";
    const QByteArray slowHead = "GET /files/upload.html HTTP/1.1\r\n";
    const QByteArray slowHeader = "X-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
#if NEIGHBOUR_ADDRESSES == 1
    // Headers, then one body byte a tick: refused from the headers, before the body.
    QTest::newRow("slow bodies without the token")
        << 100 << uploadHead("/dd", 1000000) << QByteArray("--pellion\r\n") << qint64(0) << forbidden << 0
        << 1;
    // Headers one byte a tick: each holds its thread, but only a few threads.
    QTest::newRow("slow headers") << 200 << slowHead << slowHeader << qint64(0) << QByteArray() << cap << 1;
    // A body on a route that takes none: refused from the headers too.
    QTest::newRow("slow bodies elsewhere") << 100 << uploadHead("/files/upload.html", 1000000)
                                           << QByteArray("x") << qint64(0) << tooLarge << 0 << 1;
    // Big uploads as fast as the server takes them: refused at once, nothing stored.
    QTest::newRow("big uploads without the token")
        << 20 << uploadHead("/dd", 15000000) << QByteArray() << qint64(15000000) << forbidden << 0 << 1;
#else
    // As many connections as a browser keeps from each address, more than the server's 100
    // threads in all. Held is not counted (-1): from the neighbour's side a connection the
    // server holds and one still queued at the listener look alike, and the server's threads
    // are bounded by its 100 anyway.
    const int many = NEIGHBOUR_ADDRESSES * cap;
    const int from = NEIGHBOUR_ADDRESSES;
    // Idle ones, and slow heads: the one idle longest makes room for the phone.
    QTest::newRow("idle connections")
        << many << QByteArray() << QByteArray() << qint64(0) << QByteArray() << -1 << from;
    QTest::newRow("slow headers") << many << slowHead << slowHeader << qint64(0) << QByteArray() << -1
                                  << from;
    QTest::newRow("slow bodies without the token")
        << many << uploadHead("/dd", 40000000) << QByteArray("--pellion\r\n") << qint64(0) << forbidden << 0
        << from;
    QTest::newRow("slow bodies elsewhere") << many << uploadHead("/files/upload.html", 40000000)
                                           << QByteArray("x") << qint64(0) << tooLarge << 0 << from;
    // A neighbour that has the token (it saw the QR code): bodies far slower than the floor are
    // dropped for the phone's connection.
    QTest::newRow("slow uploads with the token")
        << many << uploadHead("/dd?t=" + UploadToken::value(), 40000000) << QByteArray("--pellion\r\n")
        << qint64(0) << QByteArray() << -1 << from;
#endif
}

void TestNeighbour::attack()
{
    QFETCH(int, clients);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, trickle);
    QFETCH(qint64, bulk);
    QFETCH(QByteArray, refusal);
    QFETCH(int, held);
    QFETCH(int, addresses);

    TestSupport::TestDirs dirs;
    TempFolder tmp;
    QVERIFY2(installSettings(), "no installed web files in PELLION_BINARY_DIR/src/main/etc");
    Server server;
    QSignalSpy loaded(server.router, SIGNAL(Sig_ServerLoad(QString)));
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 30));
    QVERIFY(photo.save("photo.jpg", "JPEG"));
    const QString phoneUrl = server.url("/dd?t=" + QString::fromLatin1(UploadToken::value()));

    Attack attack;
    attack.clients = clients;
    attack.head = head;
    attack.trickle = trickle;
    attack.bulk = bulk;
    attack.addresses = addresses;
    Neighbour neighbour(attack, server.port());

    // The disk the refused uploads take, watched all the time.
    qint64 mostSpooled = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { mostSpooled = qMax(mostSpooled, spooled()); });
    watch.start(10);

    QTest::qWait(1000);
    int mostHeld = neighbour.heldLongerThan(kHeldMs);
    for (int upload = 1; upload <= 3; ++upload) {
        const Reply reply = curl({"-F", "imgfile=@photo.jpg", phoneUrl}, 10000);
        QVERIFY2(reply.statusLine() == "HTTP/1.1 200 OK", reply.raw.left(200).constData());
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), upload, 5000);
        mostHeld = qMax(mostHeld, neighbour.heldLongerThan(kHeldMs));
    }
    QVERIFY2(neighbour.running(), qPrintable(QString("%1 connections").arg(neighbour.made())));
    neighbour.finish();
    QTRY_VERIFY_WITH_TIMEOUT(!neighbour.running(), 10000);
    const qint64 longestWait = neighbour.longestWait();
    const QMap<QByteArray, int> replies = neighbour.replies();
    neighbour.stop();
    watch.stop();

    QStringList counted;
    for (auto it = replies.cbegin(); it != replies.cend(); ++it)
        counted << QString("%1 x \"%2\"").arg(it.value()).arg(QString::fromLatin1(it.key()));
    const QString seen = QString("%1 connections, replies %2, longest wait %3 ms, at most %4 held")
                             .arg(neighbour.made())
                             .arg(counted.join(", "))
                             .arg(longestWait)
                             .arg(mostHeld);
    // Nothing of a refused upload reached the disk: only the phone's own pictures went through.
    QVERIFY2(mostSpooled < 3 * QFileInfo("photo.jpg").size() + 4096,
             qPrintable(QString("%1 bytes spooled").arg(mostSpooled)));
    QVERIFY2(neighbour.made() > clients, qPrintable(seen));
    if (held >= 0)
        QVERIFY2(mostHeld <= held, qPrintable(seen));
    if (!refusal.isEmpty()) {
        QVERIFY2(longestWait < kPromptMs, qPrintable(seen));
        for (auto it = replies.cbegin(); it != replies.cend(); ++it)
            QVERIFY2(it.key() == refusal || it.key() == "HTTP/1.1 503 too many connections",
                     qPrintable(seen));
        QVERIFY2(replies.value(refusal) >= clients / kRefusedShare, qPrintable(seen));
    }
    QCOMPARE(QDir(dirs.app()).entryList(QDir::Files).size(), 3);
}

PELLION_TEST_MAIN(TestNeighbour)
#include "tst_neighbour.moc"
