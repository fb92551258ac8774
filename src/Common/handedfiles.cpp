/*
 * Keeps handed-over paths in one mutex-guarded static set: give adds, take removes and reports
 * presence, drop also deletes the file.
 */
#include "handedfiles.h"

#include <QFile>
#include <QMutex>
#include <QSet>

namespace {

struct Handed {
    QMutex mutex;
    QSet<QString> files;
    // Runs at static destruction, so files nobody took go at process exit.
    ~Handed()
    {
        for (const QString &file : qAsConst(files))
            QFile::remove(file);
    }
};

Handed &handed()
{
    static Handed instance;
    return instance;
}

} // namespace

namespace HandedFiles {

void give(const QString &path)
{
    QMutexLocker lock(&handed().mutex);
    handed().files.insert(path);
}

bool take(const QString &path)
{
    QMutexLocker lock(&handed().mutex);
    return handed().files.remove(path);
}

void drop(const QString &path)
{
    if (take(path))
        QFile::remove(path);
}

} // namespace HandedFiles
