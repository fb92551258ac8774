#include "bytewriter.h"

#include <QIODevice>

ByteWriter::ByteWriter(QIODevice *device, size_t capacity)
    : m_device(device), m_buffer(capacity ? capacity : 1)
{
}

ByteWriter::~ByteWriter()
{
    flush();
}

bool ByteWriter::flush()
{
    if (m_used > 0) {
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
