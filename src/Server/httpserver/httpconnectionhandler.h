#pragma once

#include "httprequest.h"
#include "httpsettings.h"

#include <QObject>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <atomic>

class HttpRequestHandler;
class QTcpSocket;

// One connection thread of the pool: serves one connection at a time on a thread of its own
// and returns to the pool when the connection closes.
class HttpConnectionHandler : public QObject
{
    Q_OBJECT

public:
    // ssl: null for plain connections.
    HttpConnectionHandler(const HttpSettings &settings, HttpRequestHandler *requestHandler,
                          const QSslConfiguration *ssl);
    // Closes the connection, if any, and stops the thread. Called from the thread that built it.
    ~HttpConnectionHandler() override;

    bool isBusy() const { return m_busy; }
    void setBusy() { m_busy = true; }

    // Serves the accepted socket; runs on the handler's thread.
    void handleConnection(qintptr socketDescriptor);

private:
    void read();
    void serve();
    void readTimeout();
    void finishConnection();
    void stopInThread(QThread *home);

    HttpSettings m_settings;
    HttpRequestHandler *m_requestHandler;
    const QSslConfiguration *m_ssl;
    QThread m_thread;
    QTimer *m_readTimer;
    QTcpSocket *m_socket = nullptr;
    HttpRequest *m_request = nullptr;
    bool m_sentContinue = false;
    std::atomic<bool> m_busy{false};
};
