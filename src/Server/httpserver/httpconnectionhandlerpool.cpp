/*
 * Keeps the list of connection handlers under one mutex. getConnectionHandler picks or makes a
 * handler for each accepted peer and marks it busy, and a timer calls cleanup to delete surplus
 * idle handlers. The TLS configuration is loaded once at construction and given to every handler
 * made afterwards; when loading fails, handlers serve plain connections.
 */
#include "httpconnectionhandlerpool.h"

#include "httpconnectionhandler.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

HttpConnectionHandlerPool::HttpConnectionHandlerPool(const HttpSettings &settings,
                                                     HttpRequestHandler *requestHandler, QObject *parent)
    : QObject(parent), m_settings(settings), m_requestHandler(requestHandler)
{
    loadSslConfig();
    connect(&m_cleanupTimer, &QTimer::timeout, this, &HttpConnectionHandlerPool::cleanup);
    m_cleanupTimer.start(m_settings.cleanupInterval);
}

HttpConnectionHandlerPool::~HttpConnectionHandlerPool()
{
    QMutexLocker lock(&m_mutex);
    qDeleteAll(m_pool);
    m_pool.clear();
}

int HttpConnectionHandlerPool::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_pool.size();
}

HttpConnectionHandler *HttpConnectionHandlerPool::getConnectionHandler(const QHostAddress &peer, Refusal *why)
{
    QMutexLocker lock(&m_mutex);
    HttpConnectionHandler *idle = nullptr;
    HttpConnectionHandler *idlest = nullptr;
    int held = 0;
    // One pass finds the first idle handler, counts busy handlers held by peer, and finds the
    // droppable one with the oldest last input.
    for (HttpConnectionHandler *handler : qAsConst(m_pool)) {
        if (!handler->isBusy()) {
            if (!idle)
                idle = handler;
            continue;
        }
        if (handler->peer() == peer)
            ++held;
        if (handler->isDroppable() && (!idlest || handler->idleSince() < idlest->idleSince()))
            idlest = handler;
    }
    Refusal refusal = NoRefusal;
    // The per-address limit is checked first, so a peer at its limit is refused even when idle
    // handlers exist.
    if (held >= kMaxThreadsPerAddress) {
        refusal = AddressFull;
    } else if (!idle && m_pool.size() >= m_settings.maxThreads) {
        // A connection is dropped only when there is no idle handler and the pool is at
        // maxThreads; below that a new handler is made instead.
        if (idlest)
            idle = idlest;
        else
            refusal = PoolFull;
    }
    if (why)
        *why = refusal;
    if (refusal != NoRefusal)
        return nullptr;
    if (!idle) {
        idle = new HttpConnectionHandler(m_settings, m_requestHandler, m_ssl.get());
        m_pool.append(idle);
    }
    // Marked busy under the lock, so the next call sees it busy before handleConnection runs.
    idle->setBusy(peer);
    return idle;
}

void HttpConnectionHandlerPool::cleanup()
{
    QMutexLocker lock(&m_mutex);
    int idle = 0;
    for (HttpConnectionHandler *handler : qAsConst(m_pool)) {
        if (handler->isBusy())
            continue;
        // The first minThreads idle handlers are kept, and at most one is deleted per tick;
        // returning at once leaves the loop before the list it walks is changed. Example:
        // minThreads 2 and 4 idle handlers take two ticks to reach 2.
        if (++idle > m_settings.minThreads) {
            m_pool.removeOne(handler);
            delete handler;
            return;
        }
    }
}

void HttpConnectionHandlerPool::loadSslConfig()
{
    if (m_settings.sslKeyFile.isEmpty() || m_settings.sslCertFile.isEmpty())
        return;
    if (!QSslSocket::supportsSsl()) {
        qCritical("HttpConnectionHandlerPool: TLS is not supported here");
        return;
    }
    QFile certFile(m_settings.sslCertFile);
    QFile keyFile(m_settings.sslKeyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        qCritical("HttpConnectionHandlerPool: cannot read the TLS certificate %s or key %s",
                  qPrintable(m_settings.sslCertFile), qPrintable(m_settings.sslKeyFile));
        return;
    }
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    // Only an RSA key in PEM is read; any other key gives a null key, and TLS stays off.
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) {
        qCritical("HttpConnectionHandlerPool: the TLS certificate or key is not valid PEM");
        return;
    }
    m_ssl = std::make_unique<QSslConfiguration>();
    m_ssl->setLocalCertificate(certificate);
    m_ssl->setPrivateKey(key);
    // Client certificates are not requested.
    m_ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
    m_ssl->setProtocol(QSsl::SecureProtocols);
    qDebug("HttpConnectionHandlerPool: TLS is on");
}
