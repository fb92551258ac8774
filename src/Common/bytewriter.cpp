/*
 * Holds ByteWriter's out-of-line parts: inline append and room call makeRoom when space is short,
 * and flush hands buffered bytes to writeThrough. The first short device write clears m_ok, and
 * every later write is then skipped.
 */
#include "bytewriter.h"

#include <QIODevice>

#include <algorithm>

ByteWriter::ByteWriter(QIODevice *device, size_t capacity)
    : m_device(device), m_own(capacity ? capacity : 1), m_buffer(m_own)
{
}

ByteWriter::ByteWriter(QIODevice *device, std::vector<char> &buffer, size_t capacity)
    : m_device(device), m_buffer(buffer)
{
    // A borrowed buffer only grows and never shrinks, and it holds at least one byte.
    if (m_buffer.size() < capacity || m_buffer.empty())
        m_buffer.resize(std::max<size_t>(capacity, 1));
}

ByteWriter::~ByteWriter()
{
    flush();
}

bool ByteWriter::makeRoom(size_t n, bool always)
{
    if (m_device) {
        flush();
        // After flush the buffer is empty, so n fits whenever it is no larger than the whole
        // buffer. A larger block is written straight through unless always is set.
        if (n <= m_buffer.size())
            return true;
        if (!always)
            return false;
    }
    // Grows to double the size or to exactly enough, whichever is larger. For example, 262144
    // bytes with 0 used and n = 600000 grows to 600000.
    if (n > m_buffer.size() - m_used)
        m_buffer.resize(std::max(m_buffer.size() * 2, m_used + n));
    return true;
}

bool ByteWriter::flush()
{
    if (m_device && m_used > 0) {
        writeThrough(m_buffer.data(), m_used);
        m_used = 0;
    }
    return m_ok;
}

void ByteWriter::writeThrough(const char *data, size_t size)
{
    if (!m_ok)
        return;
    const qint64 done = m_device->write(data, qint64(size));
    if (done != qint64(size))
        m_ok = false;
    else
        m_written += done;
}
