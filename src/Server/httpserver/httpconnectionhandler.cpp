/*
 * Serves one TCP or TLS connection at a time on the handler's own thread. handleConnection moves
 * onto that thread and takes the descriptor. read feeds the bytes into an HttpRequest; once the
 * head is parsed, admit lets the request handler accept or refuse it, and once the request is
 * complete, serve hands it on. A single-shot timer limits the wait between pieces, and for bodies
 * bodyTimeLeft adds an allowance for progress. The phase and the time of the last input are
 * atomics so the pool can judge droppability from its own thread. Every path that ends a
 * connection lowers m_claims by one.
 */
#include "httpconnectionhandler.h"

#include "httprequesthandler.h"
#include "httpresponse.h"
#include "httpsocket.h"

#include <QSslSocket>
#include <QTcpSocket>

HttpConnectionHandler::HttpConnectionHandler(const HttpSettings &settings, HttpRequestHandler *requestHandler,
                                             const QSslConfiguration *ssl)
    : m_settings(settings), m_requestHandler(requestHandler), m_ssl(ssl), m_readTimer(new QTimer(this))
{
    // Each arming covers one wait; read and serve restart it for the next.
    m_readTimer->setSingleShot(true);
    connect(m_readTimer, &QTimer::timeout, this, &HttpConnectionHandler::readTimeout);
    m_thread.setObjectName("HttpConnectionHandler");
    // The object moves before the thread starts, so the timer (a child of this), the sockets made
    // with this as parent and all queued calls run on m_thread.
    moveToThread(&m_thread);
    m_thread.start();
}

HttpConnectionHandler::~HttpConnectionHandler()
{
    if (m_thread.isRunning()) {
        QThread *home = QThread::currentThread();
        // Blocks until stopInThread has run on m_thread, because the socket and timer belong to
        // that thread. If this destructor runs on m_thread itself, the blocking call deadlocks.
        QMetaObject::invokeMethod(
            this, [this, home] { stopInThread(home); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
}

void HttpConnectionHandler::stopInThread(QThread *home)
{
    if (m_socket) {
        // Signals are cut first so the disconnected signal from abort cannot reach
        // finishConnection, which would delete the socket again.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
    delete m_request;
    m_request = nullptr;
    m_readTimer->stop();
    // Moving back lets the object be destroyed by the thread that deletes it once m_thread has
    // stopped.
    moveToThread(home);
}

void HttpConnectionHandler::handleConnection(qintptr socketDescriptor)
{
    // The listener calls this from its own thread; the queued call re-enters on m_thread, so the
    // descriptor is taken there.
    if (QThread::currentThread() != &m_thread) {
        QMetaObject::invokeMethod(
            this, [this, socketDescriptor] { handleConnection(socketDescriptor); }, Qt::QueuedConnection);
        return;
    }
    // A socket is still held only when the pool picked this handler because its connection was
    // droppable, so m_claims is now two.
    if (m_socket) {
        // Checked again because between the pool's choice and now the connection may have reached
        // Serving or its body may have caught up.
        if (!mayBeDropped()) {
            // It went on meanwhile: the newcomer gets the full pool's answer.
            qDebug("HttpListener: too many connections");
            auto *refused = new QTcpSocket(this);
            if (refused->setSocketDescriptor(socketDescriptor)) {
                connect(refused, &QTcpSocket::disconnected, refused, &QObject::deleteLater);
                HttpSocket::refuse(refused, HttpSocket::kTooManyConnections);
            } else {
                delete refused;
            }
            // Releases only the newcomer's claim; the held connection keeps its own.
            --m_claims;
            return;
        }
        qDebug(
            "HttpConnectionHandler: dropped the connection idle longest in its request head or a slow body");
        // dropConnection releases the old connection's claim, leaving the newcomer's.
        dropConnection();
    }
    m_socket = m_ssl ? new QSslSocket(this) : new QTcpSocket(this);
    if (!m_socket->setSocketDescriptor(socketDescriptor)) {
        qCritical("HttpConnectionHandler: cannot take the connection: %s",
                  qPrintable(m_socket->errorString()));
        delete m_socket;
        m_socket = nullptr;
        setPhase(Idle);
        --m_claims;
        return;
    }
    // Head makes the connection droppable and stamps m_lastInput, so idleSince counts from
    // acceptance.
    setPhase(Head);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnectionHandler::read);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnectionHandler::finishConnection);
    if (m_ssl) {
        auto *ssl = static_cast<QSslSocket *>(m_socket);
        ssl->setSslConfiguration(*m_ssl);
        connect(ssl, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), ssl,
                [ssl](const QList<QSslError> &) { ssl->ignoreSslErrors(); });
        ssl->startServerEncryption();
    }
    // The first deadline covers the TLS handshake and the request head.
    m_readTimer->start(m_settings.readTimeout);
    m_sentContinue = false;
}

void HttpConnectionHandler::setPhase(Phase phase)
{
    m_phase = phase;
    m_lastInput = QDeadlineTimer::current().deadline();
}

void HttpConnectionHandler::read()
{
    // The stamp is taken only when bytes are waiting, so an empty readyRead does not count as
    // input.
    if (m_socket && m_socket->bytesAvailable() > 0)
        m_lastInput = QDeadlineTimer::current().deadline();
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray data = m_socket->read(64 * 1024);
        qint64 offset = 0;
        // One chunk may hold several pipelined requests, and a new HttpRequest is made after each
        // is served. The state check stops once serve or a handler has closed the socket, and the
        // rest of the chunk is not used.
        while (m_socket && m_socket->state() == QAbstractSocket::ConnectedState && offset < data.size()) {
            if (!m_request) {
                HttpRequest::Limits limits;
                limits.maxRequestSize = m_settings.maxRequestSize;
                limits.maxMultiPartSize = m_settings.maxMultiPartSize;
                m_request = new HttpRequest(limits);
                m_request->setPeerAddress(m_socket->peerAddress());
                m_sentContinue = false;
                m_admitted = false;
            }
            offset += m_request->addData(data.constData() + offset, data.size() - offset);
            const HttpRequest::RequestStatus status = m_request->getStatus();
            // Runs once per request, as soon as the head is parsed, whether or not a body follows.
            if (!m_admitted && (status == HttpRequest::waitForBody || status == HttpRequest::complete)) {
                if (!admit())
                    return;
                m_bodyStart = QDeadlineTimer::current().deadline();
            }
            switch (status) {
            case HttpRequest::waitForBody: {
                m_bodyReceived = m_request->receivedBodySize();
                m_phase = Body;
                // Example: with readTimeout 10000 ms and 32768 bytes received, the allowance is
                // 10000 + 32768*1000/16384 = 12000 ms; after 13000 ms elapsed, left is -1000 and
                // the connection times out.
                const qint64 left = bodyTimeLeft();
                if (left <= 0) {
                    readTimeout();
                    return;
                }
                // Each piece gives the next one readTimeout, within what its progress allows.
                m_readTimer->start(int(qMin<qint64>(m_settings.readTimeout, left)));
                // Sent at most once per request and only after admission, so a refused client
                // never sees it.
                if (!m_sentContinue && m_request->expectsContinue()) {
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                    m_sentContinue = true;
                }
                break;
            }
            case HttpRequest::abort_size:
            case HttpRequest::abort_broken:
            case HttpRequest::abort_storage:
                // readyRead is cut below, so the unread body is left to HttpSocket::refuse.
                m_readTimer->stop();
                if (status == HttpRequest::abort_storage)
                    m_requestHandler->bodyNotStored(*m_request);
                delete m_request;
                m_request = nullptr;
                disconnect(m_socket, &QTcpSocket::readyRead, this, &HttpConnectionHandler::read);
                setPhase(Draining);
                HttpSocket::refuse(m_socket, status == HttpRequest::abort_size ? HttpSocket::kEntityTooLarge
                                             : status == HttpRequest::abort_broken
                                                 ? HttpSocket::kBadRequest
                                                 : HttpSocket::kInsufficientStorage);
                return;
            case HttpRequest::complete:
                m_readTimer->stop();
                // Serving is not droppable, so the pool cannot take this handler while the request
                // handler runs.
                m_phase = Serving;
                serve();
                break;
            default:
                break;
            }
        }
    }
}

qint64 HttpConnectionHandler::bodyTimeLeft() const
{
    const qint64 elapsed = QDeadlineTimer::current().deadline() - m_bodyStart;
    // Elapsed time is counted from admission, and one second is earned for every kBodyFloor bytes
    // received.
    return m_settings.readTimeout + m_bodyReceived * 1000 / kBodyFloor - elapsed;
}

bool HttpConnectionHandler::mayBeDropped() const
{
    const int phase = m_phase;
    // Head also covers a kept-alive connection waiting for its next request.
    if (phase == Head || phase == Draining)
        return true;
    // A body that lives only on its grace, behind what the floor asks of it.
    return phase == Body && bodyTimeLeft() < m_settings.readTimeout;
}

bool HttpConnectionHandler::admit()
{
    m_admitted = true;
    HttpResponse response(m_socket, m_settings.readTimeout);
    // A refusal leaves the body unread, so the connection cannot carry another request.
    response.setHeader("Connection", "close");
    if (m_requestHandler->admit(*m_request, response))
        return true;
    // The handler may refuse without writing; an empty last part completes the reply.
    if (!response.hasSentLastPart())
        response.write(QByteArray(), true);
    m_readTimer->stop();
    delete m_request;
    m_request = nullptr;
    if (m_socket) {
        disconnect(m_socket, &QTcpSocket::readyRead, this, &HttpConnectionHandler::read);
        setPhase(Draining);
        HttpSocket::closeAfterReply(m_socket);
    }
    return false;
}

void HttpConnectionHandler::serve()
{
    // The request is ours from here: a disconnect seen while the reply is written ends the
    // connection, not the request being served.
    HttpRequest *request = m_request;
    m_request = nullptr;
    HttpResponse response(m_socket, m_settings.readTimeout);
    const bool closeAsked =
        request->getHeader("Connection").toLower() == "close" || request->getVersion() == "HTTP/1.0";
    if (closeAsked)
        response.setHeader("Connection", "close");

    m_requestHandler->service(*request, response);
    if (!response.hasSentLastPart())
        response.write(QByteArray(), true);

    delete request;
    // A null socket means finishConnection ran while the reply was written.
    if (!m_socket)
        return;
    // The connection is kept only when the client can tell where the reply ends; otherwise the
    // close marks the end.
    const bool framed = !response.header("Content-Length").isEmpty() ||
                        response.header("Transfer-Encoding").toLower() == "chunked";
    if (closeAsked || response.header("Connection").toLower() == "close" || !framed ||
        !response.isConnected()) {
        disconnect(m_socket, &QTcpSocket::readyRead, this, &HttpConnectionHandler::read);
        setPhase(Draining);
        // Unlike abort, disconnectFromHost lets queued reply bytes go out; the disconnected signal
        // then reaches finishConnection.
        m_socket->disconnectFromHost();
        return;
    }
    // Waiting for the next request is a request head too.
    setPhase(Head);
    m_readTimer->start(m_settings.readTimeout);
}

void HttpConnectionHandler::readTimeout()
{
    qDebug("HttpConnectionHandler: read timeout, closing the connection");
    if (m_socket)
        m_socket->abort();
    // If abort already emitted disconnected, finishConnection has run and this call returns at its
    // null check.
    finishConnection();
}

void HttpConnectionHandler::finishConnection()
{
    // Guards against a second end of the same connection.
    if (!m_socket)
        return;
    dropConnection();
}

void HttpConnectionHandler::dropConnection()
{
    m_readTimer->stop();
    delete m_request;
    m_request = nullptr;
    // All signals to this are cut before abort so disconnected cannot re-enter. deleteLater is
    // used because this may run inside the socket's own signal.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    setPhase(Idle);
    --m_claims;
}
