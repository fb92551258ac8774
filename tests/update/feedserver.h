#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 and a free port, serving fixed answers per path. It
// logs the path of every request it gets, and can answer a path with a body cut short
// (the connection closes before Content-Length is reached), late, a byte at a time, or not at
// all.
class FeedServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders; // "Name: value\r\n" lines
        bool cutShort = false;   // announce the whole body, send half of it, close
        bool hold = false;       // never answer
        int delayMs = 0;         // answer only after this long
        int trickleMs = 0;       // send the body one byte at a time, one every trickleMs
    };

    FeedServer();
    bool start();

    void set(const QString &path, const Answer &answer) { m_answers.insert(path, answer); }
    void setBody(const QString &path, const QByteArray &body, const QByteArray &type = "application/xml");
    void setRedirect(const QString &path, const QByteArray &location, int status = 302);

    QUrl url(const QString &path) const;
    const QStringList &requests() const { return m_requests; }
    QList<QByteArray> userAgents() const { return m_userAgents; }
    void clearLog()
    {
        m_requests.clear();
        m_userAgents.clear();
    }

    // A port on 127.0.0.1 that nothing listens on.
    static quint16 refusedPort();

private slots:
    void onNewConnection();
    void onReadyRead();

private:
    void answer(QTcpSocket *socket, const QByteArray &head);
    void send(QTcpSocket *socket, const Answer &a);

    QHash<QString, Answer> m_answers;
    QStringList m_requests;
    QList<QByteArray> m_userAgents;
};
