#pragma once

#include <QByteArray>

#include <cstring>
#include <vector>

class QIODevice;

// Collects bytes in a fixed buffer and hands them to a device in large blocks, for writers
// that produce millions of short lines.
class ByteWriter
{
public:
    explicit ByteWriter(QIODevice *device, size_t capacity = size_t(1) << 18);
    ~ByteWriter();
    ByteWriter(const ByteWriter &) = delete;
    ByteWriter &operator=(const ByteWriter &) = delete;

    void append(const char *data, size_t size)
    {
        if (m_used + size > m_buffer.size()) {
            flush();
            if (size > m_buffer.size()) {
                writeThrough(data, size);
                return;
            }
        }
        std::memcpy(m_buffer.data() + m_used, data, size);
        m_used += size;
    }
    void append(const QByteArray &bytes) { append(bytes.constData(), size_t(bytes.size())); }
    template <size_t N> void appendLiteral(const char (&text)[N]) { append(text, N - 1); }

    // Writes what is buffered; false once any write to the device has failed.
    bool flush();
    bool ok() const { return m_ok; }
    qint64 written() const { return m_written; }

private:
    void writeThrough(const char *data, size_t size);

    QIODevice *m_device;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    qint64 m_written = 0;
    bool m_ok = true;
};
