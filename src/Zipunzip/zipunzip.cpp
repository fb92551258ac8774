#include "zipunzip.h"

#include <KZip>

#include <KArchiveDirectory>
#include <KArchiveFile>

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QScopedPointer>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace {

// One name inside an archive folder, usable as a single path component here.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

bool isLink(const KArchiveEntry *entry)
{
    return !entry->symLinkTarget().isEmpty() || (entry->permissions() & S_IFMT) == S_IFLNK;
}

// Counts the entries and the bytes their headers claim, links and bad names left out.
void measure(const KArchiveDirectory *dir, int *entries, qint64 *bytes)
{
    for (const QString &name : dir->entries()) {
        const KArchiveEntry *entry = dir->entry(name);
        if (!entry || !isPlainName(name) || isLink(entry))
            continue;
        ++*entries;
        if (entry->isDirectory())
            measure(static_cast<const KArchiveDirectory *>(entry), entries, bytes);
        else if (entry->isFile())
            *bytes += qMax<qint64>(0, static_cast<const KArchiveFile *>(entry)->size());
        if (*entries > ZipUnzip::kMaxEntries || *bytes > ZipUnzip::kMaxUnpackedBytes)
            return;
    }
}

// Writes one file entry, never more bytes than its header claims.
bool writeEntry(const KArchiveFile *file, const QString &target)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "unzip: cannot write" << target;
        return false;
    }
    QScopedPointer<QIODevice> in(file->createDevice());
    if (!in || !in->isOpen()) {
        qWarning() << "unzip: cannot read the entry for" << target;
        return false;
    }
    qint64 left = file->size();
    char buffer[64 * 1024];
    while (left > 0) {
        const qint64 got = in->read(buffer, qMin<qint64>(sizeof buffer, left));
        if (got <= 0)
            break;
        if (out.write(buffer, got) != got) {
            qWarning() << "unzip: cannot write" << target;
            return false;
        }
        left -= got;
    }
    if (left > 0)
        qWarning() << "unzip: entry shorter than its header claims" << target;
    return out.flush();
}

// Unpacks dir into the existing folder target; entries that would leave it or are links
// are skipped with a warning.
bool extract(const KArchiveDirectory *dir, const QString &target)
{
    bool ok = true;
    for (const QString &name : dir->entries()) {
        const KArchiveEntry *entry = dir->entry(name);
        if (!entry)
            continue;
        if (!isPlainName(name)) {
            qWarning() << "unzip: skipped an entry whose name leaves the folder:" << name;
            continue;
        }
        if (isLink(entry)) {
            qWarning() << "unzip: skipped a link:" << name;
            continue;
        }
        const QString path = target + QLatin1Char('/') + name;
        const QFileInfo existing(path);
        if (existing.isSymLink()) {
            qWarning() << "unzip: skipped an entry that would write through a link:" << path;
            continue;
        }
        if (entry->isDirectory()) {
            if (!existing.isDir() && !QDir().mkdir(path)) {
                qWarning() << "unzip: cannot create" << path;
                ok = false;
                continue;
            }
            ok = extract(static_cast<const KArchiveDirectory *>(entry), path) && ok;
        } else if (entry->isFile()) {
            ok = writeEntry(static_cast<const KArchiveFile *>(entry), path) && ok;
        }
    }
    return ok;
}

// Adds the content of folder at the archive's root, sub-folders as folder entries below it.
// KArchive's own addLocalDirectory names the entries of a folder two levels down wrongly.
bool addFolder(KZip &zip, const QString &folder)
{
    const QDir root(folder);
    if (!root.exists()) {
        qWarning() << "zip: no folder" << folder;
        return false;
    }
    bool ok = true;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = root.relativeFilePath(path);
        if (info.isSymLink()) {
            qWarning() << "zip: skipped a link" << path;
        } else if (info.isDir()) {
            if (!zip.writeDir(name)) {
                qWarning() << "zip: cannot add" << path << zip.errorString();
                ok = false;
            }
        } else if (!info.isFile() || !zip.addLocalFile(path, name)) {
            qWarning() << "zip: cannot add" << path << zip.errorString();
            ok = false;
        }
    }
    return ok;
}

} // namespace

ZipUnzip::ZipUnzip(QObject *parent) : QObject(parent)
{
}

bool ZipUnzip::zip(const QString &folder, const QString &archive)
{
    // Written beside the target and moved over it once complete, so a failed pack leaves no
    // new archive and keeps an older one.
    const QString part = archive + QStringLiteral(".part");
    if (archive.isEmpty() || QFileInfo(archive).isDir()) {
        qWarning().noquote() << QStringLiteral("Cannot create ") + archive;
        return false;
    }
    KZip zip(part);
    if (!zip.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << QStringLiteral("Cannot create ") + archive;
        return false;
    }
    const bool added = addFolder(zip, folder);
    bool closed = zip.close();
    if (!closed)
        qWarning() << "zip: cannot close" << archive << zip.errorString();
    // On a disk that fills up the file can be closed cut short without an error; its directory,
    // written last, is then missing.
    if (added && closed) {
        KZip written(part);
        closed = written.open(QIODevice::ReadOnly);
        if (closed)
            written.close();
        else
            qWarning() << "zip: the archive was not written whole" << archive;
    }
    if (!added || !closed) {
        QFile::remove(part);
        return false;
    }
    // rename() replaces the older archive in one step; when it fails, that one stays.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(archive).constData()) != 0) {
        qWarning() << "zip: cannot move the archive into place" << archive << std::strerror(errno);
        QFile::remove(part);
        return false;
    }
    return true;
}

bool ZipUnzip::unzip(const QString &archive, const QString &folder)
{
    KZip zip(archive);
    if (!zip.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Cannot open ") + archive;
        qWarning().noquote() << QStringLiteral("Is it a valid zip file?");
        return false;
    }
    const KArchiveDirectory *root = zip.directory();
    int entries = 0;
    qint64 bytes = 0;
    measure(root, &entries, &bytes);
    if (entries > kMaxEntries || bytes > kMaxUnpackedBytes) {
        qWarning() << "unzip: refused" << archive << "as too large:" << entries << "entries," << bytes
                   << "bytes";
        zip.close();
        return false;
    }
    if (!QDir().mkpath(folder)) {
        qWarning() << "unzip: cannot create" << folder;
        zip.close();
        return false;
    }
    const bool ok = extract(root, QDir(folder).absolutePath());
    zip.close();
    return ok;
}
