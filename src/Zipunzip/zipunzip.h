#pragma once

#include <QObject>
#include <QString>

// The project archive: a folder packed into a zip file with its content at the archive's root,
// and back. The object holds no state; each call works on a KZip of its own.
class ZipUnzip : public QObject
{
    Q_OBJECT
public:
    explicit ZipUnzip(QObject *parent = nullptr);

    // Most bytes an archive may unpack to, over all its files.
    static constexpr qint64 kMaxUnpackedBytes = 512LL * 1024 * 1024;
    // Most entries (files and folders) an archive may hold.
    static constexpr int kMaxEntries = 10000;

    // Packs the content of folder into a new zip file at archive, replacing an older one only
    // once the new one is complete. False, with the old file kept, when the archive cannot be
    // created or a file cannot be added.
    bool zip(const QString &folder, const QString &archive);
    // Unpacks archive into folder. Nothing is written outside folder: an entry whose name
    // would leave it is skipped, and so is a link. An archive that claims more than
    // kMaxUnpackedBytes or kMaxEntries writes nothing. False when the archive cannot be
    // read, is too large or a file cannot be written.
    bool unzip(const QString &archive, const QString &folder);
};
