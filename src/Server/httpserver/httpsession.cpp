/*
 * A session handle whose copies share one Data block. Each accessor takes that block's read or
 * write lock, and on a null session every call does nothing or returns an empty value.
 */
#include "httpsession.h"

#include <QDateTime>
#include <QRandomGenerator>

HttpSession::HttpSession(bool canStore)
{
    if (!canStore)
        return;
    d = QSharedPointer<Data>::create();
    // Four random 32-bit words from the system generator give 16 bytes, written out as a
    // 32-character hex id.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    d->id = QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex();
    // lastAccess starts at the current time, so a new session counts as freshly used.
    d->lastAccess = QDateTime::currentMSecsSinceEpoch();
}

QByteArray HttpSession::getId() const
{
    return d ? d->id : QByteArray();
}

void HttpSession::set(const QByteArray &key, const QVariant &value)
{
    if (!d)
        return;
    QWriteLocker lock(&d->lock);
    d->values.insert(key, value);
}

void HttpSession::remove(const QByteArray &key)
{
    if (!d)
        return;
    QWriteLocker lock(&d->lock);
    d->values.remove(key);
}

QVariant HttpSession::get(const QByteArray &key) const
{
    if (!d)
        return QVariant();
    QReadLocker lock(&d->lock);
    return d->values.value(key);
}

bool HttpSession::contains(const QByteArray &key) const
{
    if (!d)
        return false;
    QReadLocker lock(&d->lock);
    return d->values.contains(key);
}

QMap<QByteArray, QVariant> HttpSession::getAll() const
{
    if (!d)
        return {};
    QReadLocker lock(&d->lock);
    return d->values;
}

qint64 HttpSession::getLastAccess() const
{
    if (!d)
        return 0;
    QReadLocker lock(&d->lock);
    return d->lastAccess;
}

void HttpSession::setLastAccess()
{
    if (!d)
        return;
    QWriteLocker lock(&d->lock);
    d->lastAccess = QDateTime::currentMSecsSinceEpoch();
}
