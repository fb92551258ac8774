#pragma once

#include "httpsettings.h"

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
class HttpConnectionHandlerPool : public QObject
{
    Q_OBJECT

public:
    HttpConnectionHandlerPool(const HttpSettings &settings, HttpRequestHandler *requestHandler,
                              QObject *parent = nullptr);
    ~HttpConnectionHandlerPool() override;

    // An idle handler, now marked busy, or null when all maxThreads are busy.
    HttpConnectionHandler *getConnectionHandler();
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
