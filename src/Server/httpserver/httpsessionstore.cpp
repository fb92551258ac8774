/*
 * Keeps sessions in a map keyed by id, guarded by one mutex because connection threads look them
 * up at the same time. A timer runs cleanup every 60 s and drops sessions idle longer than
 * expirationTime.
 */
#include "httpsessionstore.h"

#include "httprequest.h"
#include "httpresponse.h"

#include <QDateTime>
#include <QSettings>

HttpSessionStore::HttpSessionStore(QSettings *settings, QObject *parent) : QObject(parent)
{
    m_cookieName = settings->value("cookieName", "sessionid").toByteArray();
    m_expirationTime = settings->value("expirationTime", 3600000).toInt();
    connect(&m_cleanupTimer, &QTimer::timeout, this, &HttpSessionStore::cleanup);
    m_cleanupTimer.start(60000);
    qDebug("HttpSessionStore: Sessions expire after %i milliseconds", m_expirationTime);
}

HttpSession HttpSessionStore::getSession(HttpRequest &request, HttpResponse &response, bool allowCreate)
{
    // A cookie already set on this reply is checked first, so a session created earlier for the
    // same request is found again rather than duplicated.
    QByteArray id = response.getCookies().value(m_cookieName).getValue();
    if (id.isEmpty())
        id = request.getCookie(m_cookieName);
    // The cookie's max-age is in seconds: the default 3600000 ms gives 3600.
    const int maxAge = m_expirationTime / 1000;
    QMutexLocker lock(&m_mutex);
    if (!id.isEmpty()) {
        HttpSession session = m_sessions.value(id);
        if (!session.isNull()) {
            session.setLastAccess();
            // The cookie is sent again on every use, so its lifetime restarts along with the
            // session's.
            response.setCookie(HttpCookie(m_cookieName, id, maxAge));
            return session;
        }
    }
    if (!allowCreate)
        return HttpSession();
    HttpSession session(true);
    m_sessions.insert(session.getId(), session);
    response.setCookie(HttpCookie(m_cookieName, session.getId(), maxAge));
    return session;
}

HttpSession HttpSessionStore::getSession(const QByteArray &id)
{
    QMutexLocker lock(&m_mutex);
    HttpSession session = m_sessions.value(id);
    // An unknown id yields a null session, for which setLastAccess does nothing.
    session.setLastAccess();
    return session;
}

void HttpSessionStore::removeSession(const HttpSession &session)
{
    QMutexLocker lock(&m_mutex);
    m_sessions.remove(session.getId());
}

void HttpSessionStore::cleanup()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&m_mutex);
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (now - it.value().getLastAccess() > m_expirationTime)
            it = m_sessions.erase(it);
        else
            ++it;
    }
}
