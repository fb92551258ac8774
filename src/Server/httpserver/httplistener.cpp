/*
 * Accepts TCP connections and hands each descriptor to a handler from its pool. The pool is made
 * by listen and deleted by close. When no handler is given, the listener answers 503 itself and
 * counts, per peer, the refused connections still draining, so a peer that keeps connecting is cut
 * off at once.
 */
#include "httplistener.h"

#include "httpconnectionhandler.h"
#include "httpconnectionhandlerpool.h"
#include "httpsocket.h"

#include <QSettings>
#include <QTcpSocket>

#include <sys/socket.h>

HttpListener::HttpListener(QSettings *settings, HttpRequestHandler *requestHandler, QObject *parent)
    : QTcpServer(parent), m_settings(HttpSettings::read(settings)), m_requestHandler(requestHandler)
{
    listen();
}

HttpListener::~HttpListener()
{
    close();
}

void HttpListener::listen()
{
    // close deletes the pool, so a listen after close makes a new one.
    if (!m_pool)
        m_pool = new HttpConnectionHandlerPool(m_settings, m_requestHandler, this);
    const QHostAddress address =
        m_settings.host.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(m_settings.host);
    // A failed bind is only logged; the object stays, not listening.
    if (!QTcpServer::listen(address, quint16(m_settings.port))) {
        qCritical("HttpListener: Cannot bind on port %i: %s", m_settings.port, qPrintable(errorString()));
        return;
    }
    qDebug("HttpListener: Listening on port %i", int(serverPort()));
}

void HttpListener::close()
{
    QTcpServer::close();
    delete m_pool;
    m_pool = nullptr;
}

namespace {

QHostAddress peerOf(qintptr socketDescriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // The peer is read from the descriptor because no socket object exists yet. On failure every
    // such peer shares the null address and so shares one per-address limit.
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr *>(&address));
}

} // namespace

void HttpListener::incomingConnection(qintptr socketDescriptor)
{
    const QHostAddress peer = peerOf(socketDescriptor);
    // Starts as PoolFull so that, with no pool, the log says "too many connections".
    HttpConnectionHandlerPool::Refusal why = HttpConnectionHandlerPool::PoolFull;
    HttpConnectionHandler *handler = m_pool ? m_pool->getConnectionHandler(peer, &why) : nullptr;
    if (handler) {
        // handleConnection queues itself onto the handler's own thread.
        handler->handleConnection(socketDescriptor);
        return;
    }
    if (why == HttpConnectionHandlerPool::AddressFull)
        qDebug("HttpListener: too many connections from one address");
    else
        qDebug("HttpListener: too many connections");
    refuse(socketDescriptor, peer);
}

void HttpListener::refuse(qintptr socketDescriptor, const QHostAddress &peer)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    // A peer that keeps opening connections gets its reply without the wait for the rest of its
    // request once a few of its refusals are still draining.
    if (m_draining.value(peer) >= HttpConnectionHandlerPool::kMaxThreadsPerAddress) {
        socket->write(HttpSocket::kTooManyConnections);
        socket->flush();
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_draining[peer];
    // Counted down when the socket is destroyed, by whichever path deletes it; the entry goes at
    // zero so the hash only holds peers with refusals still open.
    connect(socket, &QObject::destroyed, this, [this, peer] {
        if (--m_draining[peer] <= 0)
            m_draining.remove(peer);
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    HttpSocket::refuse(socket, HttpSocket::kTooManyConnections);
}
