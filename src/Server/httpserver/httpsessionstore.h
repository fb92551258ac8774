#pragma once

#include "httpsession.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QTimer>

class HttpRequest;
class HttpResponse;
class QSettings;

// Sessions by the id in their cookie; a session unused for expirationTime ms is dropped.
// Reads its keys once, from the group entered when it is built.
class HttpSessionStore : public QObject
{
    Q_OBJECT

public:
    HttpSessionStore(QSettings *settings, QObject *parent = nullptr);

    // The session of the request's cookie; when there is none and allowCreate is true, a new
    // one whose cookie the reply sets.
    HttpSession getSession(HttpRequest &request, HttpResponse &response, bool allowCreate = true);
    HttpSession getSession(const QByteArray &id);
    void removeSession(const HttpSession &session);
    QByteArray cookieName() const { return m_cookieName; }
    int expirationTime() const { return m_expirationTime; }

private:
    void cleanup();

    QByteArray m_cookieName;
    int m_expirationTime;
    QMap<QByteArray, HttpSession> m_sessions;
    QTimer m_cleanupTimer;
    QMutex m_mutex;
};
