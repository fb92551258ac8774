#include "httplistener.h"

#include "httpconnectionhandler.h"
#include "httpconnectionhandlerpool.h"
#include "httpsocket.h"

#include <QSettings>
#include <QTcpSocket>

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
    if (!m_pool)
        m_pool = new HttpConnectionHandlerPool(m_settings, m_requestHandler, this);
    const QHostAddress address =
        m_settings.host.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(m_settings.host);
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

void HttpListener::incomingConnection(qintptr socketDescriptor)
{
    HttpConnectionHandler *handler = m_pool ? m_pool->getConnectionHandler() : nullptr;
    if (handler) {
        handler->handleConnection(socketDescriptor);
        return;
    }
    qDebug("HttpListener: too many connections");
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    HttpSocket::refuse(socket, HttpSocket::kTooManyConnections);
}
