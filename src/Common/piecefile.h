#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class QTemporaryFile;

// Writes a file whole or not at all, the one way every writer replaces a file. The bytes go to a
// temporary file beside the target, and commit() moves it into place in one step. A write that
// fails (a full disk), a single one included, or a file that is never committed leaves nothing:
// not the part written, and not an older file of that name (unless it is kept), so no reader
// ever takes a piece cut short, or a stale one, for the new one.
// The target name itself is replaced, a symbolic link included; what a link points to is never
// written.
class PieceFile
{
public:
    // What a write that is not committed leaves of an older file of that name.
    enum class Older { Removed, Kept };

    explicit PieceFile(const QString &path, Older older = Older::Removed);
    ~PieceFile();
    PieceFile(const PieceFile &) = delete;
    PieceFile &operator=(const PieceFile &) = delete;

    // False when no file can be made beside the target; the target is left as it was.
    bool open();
    // The device to write to, after a successful open().
    QIODevice *device();
    // Puts the file in place. False when any write failed or the move did not succeed; then
    // neither the temporary file nor (unless kept) the older target is left.
    bool commit();
    // open(), the bytes written, commit(): the file holds them whole, or is not put in place.
    bool writeWhole(const QByteArray &bytes);
    // Drops what was written, and the older target with it unless it is kept.
    void discard();

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    // After a failed open or commit: true when it failed for want of room (a full disk, a full
    // quota or a file size limit).
    bool noRoom() const;

private:
    QString m_path;
    Older m_older;
    QString m_error;
    std::unique_ptr<QTemporaryFile> m_file;
};
