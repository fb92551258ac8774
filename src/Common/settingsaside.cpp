#include "settingsaside.h"

#include "settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent>

namespace SettingsAside {

namespace {

// The last write asked for a key: its number and its value.
struct Asked {
    quint64 serial = 0;
    QVariant value;
};

QMutex g_mutex;
QWaitCondition g_written;
quint64 g_asked = 0;
quint64 g_finished = 0;
// The last write asked for each key, and the writes under way for each file.
QHash<QString, Asked> g_last;
QHash<QString, int> g_underWay;
QPointer<QThreadPool> g_pool;

// Files by their absolute paths, so that a name and its path are one file.
QString keyOf(const QString &where, const QString &group, const QString &key)
{
    return where + '\n' + group + '\n' + key;
}

// One thread, so the writes land in the order they were asked for. Made on the GUI thread.
QThreadPool *writer()
{
    QMutexLocker lock(&g_mutex);
    if (!g_pool) {
        QCoreApplication *app = QCoreApplication::instance();
        g_pool = new QThreadPool(app);
        g_pool->setMaxThreadCount(1);
        // Nothing asked for is lost when the application ends.
        QObject::connect(app, &QCoreApplication::aboutToQuit, g_pool.data(), [] { flush(); });
    }
    return g_pool;
}

void written(const QString &where, quint64 serial, const QString &file, const QString &group,
             const QString &key, const QVariant &value, bool ok, bool tell)
{
    bool latest = false;
    {
        QMutexLocker lock(&g_mutex);
        g_finished = serial;
        if (--g_underWay[file] == 0)
            g_underWay.remove(file);
        latest = g_last.value(where).serial == serial;
        g_written.wakeAll();
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (ok || !tell || !latest || !app)
        return;
    // Told from the GUI thread, unless a later value for the key is on its way by then.
    QMetaObject::invokeMethod(
        app,
        [=] {
            {
                QMutexLocker lock(&g_mutex);
                if (g_last.value(where).serial != serial)
                    return;
            }
            Settings::setValueOrTell(file, group, key, value);
        },
        Qt::QueuedConnection);
}

void write(const QString &file, const QString &group, const QString &key, const QVariant &value, bool tell)
{
    if (!QCoreApplication::instance()) {
        if (tell)
            Settings::setValueOrTell(file, group, key, value);
        else
            Settings::setValue(file, group, key, value);
        return;
    }
    QThreadPool *pool = writer();
    const QString path = Settings::path(file);
    const QString where = keyOf(path, group, key);
    quint64 serial = 0;
    {
        QMutexLocker lock(&g_mutex);
        serial = ++g_asked;
        g_last[where] = Asked{serial, value};
        ++g_underWay[path];
    }
    QtConcurrent::run(pool, [=] {
        const bool ok = Settings::setValue(path, group, key, value);
        written(where, serial, path, group, key, value, ok, tell);
    });
}

} // namespace

void setValue(const QString &file, const QString &group, const QString &key, const QVariant &value)
{
    write(file, group, key, value, false);
}

void setValueOrTell(const QString &file, const QString &group, const QString &key, const QVariant &value)
{
    write(file, group, key, value, true);
}

bool pending(const QString &file, const QString &group, const QString &key, QVariant *value)
{
    const QString path = Settings::path(file);
    QMutexLocker lock(&g_mutex);
    if (!g_underWay.contains(path))
        return false;
    const auto it = g_last.constFind(keyOf(path, group, key));
    if (it == g_last.constEnd())
        return false;
    *value = it->value;
    return true;
}

void flush()
{
    QMutexLocker lock(&g_mutex);
    const quint64 target = g_asked;
    while (g_finished < target)
        g_written.wait(&g_mutex);
}

} // namespace SettingsAside
