#pragma once

#include "httpsettings.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>

class HttpConnectionHandlerPool;
class HttpRequestHandler;
class QSettings;

// The listening TCP server: binds while it is built, reading "host", "port" and the pool's keys
// from the entered group and the connection limits from the top level of the settings, and
// hands every accepted connection to a thread of its pool.
class HttpListener : public QTcpServer
{
    Q_OBJECT

public:
    HttpListener(QSettings *settings, HttpRequestHandler *requestHandler, QObject *parent = nullptr);
    ~HttpListener() override;

    void listen();
    void close();
    const HttpSettings &settings() const { return m_settings; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void refuse(qintptr socketDescriptor, const QHostAddress &peer);

    HttpSettings m_settings;
    HttpRequestHandler *m_requestHandler;
    HttpConnectionHandlerPool *m_pool = nullptr;
    // Refused connections still draining, by peer.
    QHash<QHostAddress, int> m_draining;
};
