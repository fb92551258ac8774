#include "piecefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

PieceFile::PieceFile(const QString &path) : m_path(path)
{
}

PieceFile::~PieceFile()
{
    if (m_file)
        discard();
}

bool PieceFile::open()
{
    m_file.reset(new QTemporaryFile(m_path + QStringLiteral(".XXXXXX")));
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

bool PieceFile::commit()
{
    if (!m_file)
        return false;
    bool ok = m_file->error() == QFileDevice::NoError && m_file->flush();
    if (!ok)
        m_error = m_file->errorString();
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
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) {
        m_file.reset();
        QFile::remove(m_path);
        return false;
    }
    m_file.reset();
    return true;
}

void PieceFile::discard()
{
    m_file.reset();
    QFile::remove(m_path);
}
