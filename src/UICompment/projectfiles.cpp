#include "projectfiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace ProjectFiles {

namespace {

// The entries of dir that may be read and written; links whatever they point to.
QFileInfoList listed(const QString &dir)
{
    QFileInfoList out;
    const QFileInfoList all =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : all)
        if (info.isSymLink() || (info.isReadable() && info.isWritable()))
            out << info;
    return out;
}

bool isEmpty(const QString &dir)
{
    return QDir(dir)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

} // namespace

bool removeDirWithContent(const QString &folder)
{
    const QFileInfo top(folder);
    if (top.isSymLink() || !top.isDir())
        return false;

    // Each entry joins the list once, so a folder whose entries cannot be deleted is given up
    // after one more look.
    QFileInfoList pending = listed(folder);
    QSet<QString> seen;
    for (const QFileInfo &info : pending)
        seen.insert(info.absoluteFilePath());
    while (!pending.isEmpty()) {
        const QFileInfo entry = pending.last();
        const QString path = entry.absoluteFilePath();
        if (entry.isSymLink() || !entry.isDir()) {
            pending.removeLast();
            if (!QFile::remove(path))
                qWarning() << "removeDirWithContent: cannot delete" << path;
            continue;
        }
        bool added = false;
        for (const QFileInfo &child : listed(path)) {
            if (seen.contains(child.absoluteFilePath()))
                continue;
            seen.insert(child.absoluteFilePath());
            pending << child;
            added = true;
        }
        if (added)
            continue;
        pending.removeLast();
        if (!QDir().rmdir(path))
            qWarning() << "removeDirWithContent: cannot remove" << path;
    }
    return isEmpty(folder);
}

} // namespace ProjectFiles
