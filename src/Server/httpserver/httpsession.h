#pragma once

#include <QByteArray>
#include <QMap>
#include <QReadWriteLock>
#include <QSharedPointer>
#include <QVariant>

// A session of the session store: shared by value, its data guarded by a lock, since the
// requests of one session may run on several connection threads.
class HttpSession
{
public:
    // A null session.
    HttpSession() = default;
    // A new session with a random id.
    explicit HttpSession(bool canStore);

    bool isNull() const { return !d; }
    QByteArray getId() const;
    void set(const QByteArray &key, const QVariant &value);
    void remove(const QByteArray &key);
    QVariant get(const QByteArray &key) const;
    bool contains(const QByteArray &key) const;
    QMap<QByteArray, QVariant> getAll() const;
    qint64 getLastAccess() const;
    void setLastAccess();

private:
    struct Data {
        QByteArray id;
        qint64 lastAccess = 0;
        QMap<QByteArray, QVariant> values;
        mutable QReadWriteLock lock;
    };
    QSharedPointer<Data> d;
};
