#pragma once

#include "httprequest.h"
#include "httpsettings.h"

#include <QDeadlineTimer>
#include <QHostAddress>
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
    // Marks the handler busy with a connection from peer; the pool calls both under its lock.
    void setBusy(const QHostAddress &peer)
    {
        m_peer = peer;
        m_busy = true;
    }
    // The peer of the connection being served; meaningful only while busy.
    QHostAddress peer() const { return m_peer; }

    // A body gets readTimeout from one piece to the next and, in all, readTimeout plus one
    // second for every kMinBodyRate bytes it announces.
    static constexpr qint64 kMinBodyRate = 64 * 1024;

    // Serves the accepted socket; runs on the handler's thread.
    void handleConnection(qintptr socketDescriptor);

private:
    void read();
    bool admit();
    void startBodyClock();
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
    bool m_admitted = false;
    QDeadlineTimer m_bodyDeadline;
    QHostAddress m_peer;
    std::atomic<bool> m_busy{false};
};
