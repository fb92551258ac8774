#include "piecefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace {

// A temporary file that remembers its first failed write. A file device forgets an error at
// the next write, and a file that lost bytes in the middle must not be put in place.
class PieceDevice : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;

    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed())
            return -1;
        qint64 written = QTemporaryFile::writeData(data, size);
        // A disk that fills up takes part of a write without an error; the rest tells why.
        while (written > 0 && written < size && error() == QFileDevice::NoError) {
            const qint64 more = QTemporaryFile::writeData(data + written, size - written);
            if (more <= 0)
                break;
            written += more;
        }
        if (written != size || error() != QFileDevice::NoError)
            m_failure = errorString().isEmpty() ? QStringLiteral("a write failed") : errorString();
        return written;
    }

private:
    QString m_failure;
};

} // namespace

PieceFile::PieceFile(const QString &path, Older older) : m_path(path), m_older(older)
{
}

PieceFile::~PieceFile()
{
    if (m_file)
        discard();
}

bool PieceFile::open()
{
    m_file.reset(new PieceDevice(m_path + QStringLiteral(".XXXXXX")));
    if (!m_file->open()) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    return true;
}

QIODevice *PieceFile::device()
{
    return m_file.get();
}

bool PieceFile::writeWhole(const QByteArray &bytes)
{
    if (!open())
        return false;
    // A write that fails is told by the commit.
    device()->write(bytes);
    return commit();
}

bool PieceFile::commit()
{
    if (!m_file)
        return false;
    const auto *device = static_cast<const PieceDevice *>(m_file.get());
    // A disk that fills up can take part of the last write without an error: the flush tells.
    bool ok = !device->failed() && m_file->flush() && m_file->error() == QFileDevice::NoError;
    // A flush that the disk took part of has no reason yet; the next one gives it.
    if (!ok && !device->failed())
        m_file->flush();
    if (!ok)
        m_error = device->failed() ? device->failure() : m_file->errorString();
    if (ok) {
        // A temporary file is private to its owner; a piece is as readable as any file.
        m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
        const QByteArray from = QFile::encodeName(m_file->fileName());
        const QByteArray to = QFile::encodeName(m_path);
        m_file->close();
        // rename() replaces the target in one step, whatever it was.
        ok = std::rename(from.constData(), to.constData()) == 0;
        if (ok)
            m_file->setAutoRemove(false);
        else
            m_error = qt_error_string(errno);
    }
    if (!ok) {
        discard();
        return false;
    }
    m_file.reset();
    return true;
}

bool PieceFile::noRoom() const
{
    // A file device keeps the system's words for the error, not its number.
    for (const int error : {ENOSPC, EDQUOT, EFBIG})
        if (m_error == qt_error_string(error))
            return true;
    return false;
}

void PieceFile::discard()
{
    m_file.reset();
    if (m_older == Older::Removed)
        QFile::remove(m_path);
}
