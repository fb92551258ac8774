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

    bool isBusy() const { return m_claims > 0; }
    // Claims the handler for a connection from peer, also one that takes the place of the
    // connection it holds; the pool calls these under its lock.
    void setBusy(const QHostAddress &peer)
    {
        m_peer = peer;
        ++m_claims;
    }
    // The peer of the connection being served; meaningful only while busy.
    QHostAddress peer() const { return m_peer; }
    // True while the connection waits in its request head (or for its next request, or only
    // drains after a refusal), or its body has fallen behind kBodyFloor, and no other waits to
    // take its place: it may be dropped for a new client. idleSince tells since when
    // (QDeadlineTimer::current() in ms) nothing came from the peer.
    bool isDroppable() const { return m_claims == 1 && mayBeDropped(); }
    qint64 idleSince() const { return m_lastInput; }

    // A body gets readTimeout from one piece to the next and, in all, readTimeout plus one
    // second for every kBodyFloor bytes it has brought so far: one that stays slower than the
    // floor is dropped, whatever length it announces.
    static constexpr qint64 kBodyFloor = 16 * 1024;

    // Serves the accepted socket; runs on the handler's thread. A connection the handler still
    // holds is dropped for it while it is droppable; otherwise the new one is refused with 503.
    void handleConnection(qintptr socketDescriptor);

private:
    enum Phase { Idle, Head, Body, Serving, Draining };

    void dropConnection();
    void setPhase(Phase phase);
    void read();
    bool admit();
    bool mayBeDropped() const;
    // Milliseconds the body may still take at its progress so far; 0 or less: it is too slow.
    qint64 bodyTimeLeft() const;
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
    QHostAddress m_peer;
    // Connections given to the handler and not yet ended: two for a moment while a new one
    // takes the place of a droppable one.
    std::atomic<int> m_claims{0};
    std::atomic<int> m_phase{Idle};
    std::atomic<qint64> m_lastInput{0};
    // When the body began (QDeadlineTimer::current() in ms) and how much of it has come.
    std::atomic<qint64> m_bodyStart{0};
    std::atomic<qint64> m_bodyReceived{0};
};
