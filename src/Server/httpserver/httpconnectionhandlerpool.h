#pragma once

#include "httpsettings.h"

#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>
#include <memory>

class HttpConnectionHandler;
class HttpRequestHandler;

// The connection threads: an idle one serves the next connection, a new one is made while
// fewer than maxThreads exist, and every cleanupInterval one idle thread beyond minThreads goes.
// One client address holds at most kMaxThreadsPerAddress of them at once, so that a single
// neighbour cannot take every thread.
class HttpConnectionHandlerPool : public QObject
{
    Q_OBJECT

public:
    HttpConnectionHandlerPool(const HttpSettings &settings, HttpRequestHandler *requestHandler,
                              QObject *parent = nullptr);
    ~HttpConnectionHandlerPool() override;

    // As many as a browser opens to one server.
    static constexpr int kMaxThreadsPerAddress = 6;

    enum Refusal { NoRefusal, PoolFull, AddressFull };
    // An idle handler, now marked busy with peer, or null when peer already holds
    // kMaxThreadsPerAddress of them or all maxThreads are busy (why says which). When all are
    // busy, the one whose connection has waited longest in its request head is given instead:
    // it drops that connection for the new one.
    HttpConnectionHandler *getConnectionHandler(const QHostAddress &peer, Refusal *why = nullptr);
    int count() const;

private:
    void cleanup();
    void loadSslConfig();

    HttpSettings m_settings;
    HttpRequestHandler *m_requestHandler;
    std::unique_ptr<QSslConfiguration> m_ssl;
    QList<HttpConnectionHandler *> m_pool;
    QTimer m_cleanupTimer;
    mutable QMutex m_mutex;
};
