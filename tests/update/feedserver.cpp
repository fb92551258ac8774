/*
 * Serves the answers stored per path over HTTP/1.1 on the loopback address. Each socket collects
 * its bytes in a dynamic property until a blank line ends a request head. answer() logs the path
 * and any User-Agent, then replies 404, holds, delays or hands the stored Answer to send(). send()
 * writes the status line, a Content-Length for the whole body, Connection: close and the extra
 * headers, then the body whole, halved or one byte per timer tick, and closes.
 */
#include "feedserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

FeedServer::FeedServer()
{
    connect(this, &QTcpServer::newConnection, this, &FeedServer::onNewConnection);
}

bool FeedServer::start()
{
    // Port 0 lets the system pick a free port, which url() reads back.
    return listen(QHostAddress::LocalHost, 0);
}

void FeedServer::setBody(const QString &path, const QByteArray &body, const QByteArray &type)
{
    Answer a;
    a.body = body;
    a.extraHeaders = "Content-Type: " + type + "\r\n";
    set(path, a);
}

void FeedServer::setRedirect(const QString &path, const QByteArray &location, int status)
{
    Answer a;
    a.status = status;
    a.extraHeaders = "Location: " + location + "\r\n";
    set(path, a);
}

QUrl FeedServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

quint16 FeedServer::refusedPort()
{
    // Listening on port 0 yields a free port, and closing the probe leaves nothing listening on
    // it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void FeedServer::onNewConnection()
{
    // Drains every pending connection, and each socket deletes itself once the client disconnects.
    while (QTcpSocket *socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, &FeedServer::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FeedServer::onReadyRead()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    // Bodies are never read, so only heads matter. The property keeps a partial head between
    // readyRead calls, and one read holding two heads answers both.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    for (;;) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        answer(socket, head);
    }
    socket->setProperty("buffer", buffer);
}

void FeedServer::answer(QTcpSocket *socket, const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromLatin1(requestLine.value(1));
    // Every request is logged, including those that end up answered with 404 or held.
    m_requests.append(path);
    // Splitting on '\n' leaves each line's '\r', which trimmed() drops; 11 is the length of
    // "user-agent:", matched in lower case.
    for (const QByteArray &line : lines)
        if (line.toLower().startsWith("user-agent:"))
            m_userAgents.append(line.mid(11).trimmed());

    if (!m_answers.contains(path)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const Answer a = m_answers.value(path);
    // A held socket gets no reply and stays open until the client gives up.
    if (a.hold)
        return;
    // The socket is the timer's context, so a socket gone before the delay ends gets nothing.
    if (a.delayMs > 0)
        QTimer::singleShot(a.delayMs, socket, [this, socket, a] { send(socket, a); });
    else
        send(socket, a);
}

void FeedServer::send(QTcpSocket *socket, const Answer &a)
{
    // The reason phrase is always "Answer", whatever the status.
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " Answer\r\n";
    reply += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    reply += "Connection: close\r\n" + a.extraHeaders + "\r\n";
    // The shared counter survives between timer calls and picks the next byte; an empty body
    // closes on the first tick.
    if (a.trickleMs > 0) {
        socket->write(reply);
        auto *tick = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        connect(tick, &QTimer::timeout, socket, [socket, tick, sent, body = a.body] {
            socket->write(body.mid((*sent)++, 1));
            if (*sent >= body.size()) {
                tick->stop();
                socket->disconnectFromHost();
            }
        });
        tick->start(a.trickleMs);
        return;
    }
    // Content-Length still names the whole body: a 100-byte body is announced as 100 bytes, and
    // only 50 are sent.
    reply += a.cutShort ? a.body.left(a.body.size() / 2) : a.body;
    socket->write(reply);
    socket->disconnectFromHost();
}
