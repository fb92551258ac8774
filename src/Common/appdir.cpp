/*
 * Resolves the application directory. A non-empty override set under a mutex wins, and otherwise
 * the executable's directory is used; file() joins a name onto whichever applies.
 */
#include "appdir.h"

#include <QCoreApplication>
#include <QMutex>

namespace {
QMutex overrideLock;
QString overrideDir;
} // namespace

namespace AppDir {

QString path()
{
    {
        QMutexLocker lock(&overrideLock);
        if (!overrideDir.isEmpty())
            return overrideDir;
    }
    return QCoreApplication::applicationDirPath();
}

QString file(const QString &name)
{
    return path() + "/" + name;
}

void setOverride(const QString &dir)
{
    QMutexLocker lock(&overrideLock);
    overrideDir = dir;
}

} // namespace AppDir
