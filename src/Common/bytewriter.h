#pragma once

#include <QByteArray>

#include <cstring>
#include <vector>

class QIODevice;

// Collects bytes in a buffer and hands them to a device in large blocks, for writers that
// produce millions of short lines. Without a device the bytes stay in the buffer, which grows,
// until they are taken (data(), clear()): for lines held back before they are known to be
// written.
class ByteWriter
{
public:
    explicit ByteWriter(QIODevice *device, size_t capacity = kBlock);
    // The same in a buffer the caller keeps from writer to writer: fresh memory for every file
    // costs more than the work done in it.
    ByteWriter(QIODevice *device, std::vector<char> &buffer, size_t capacity = kBlock);
    ~ByteWriter();
    ByteWriter(const ByteWriter &) = delete;
    ByteWriter &operator=(const ByteWriter &) = delete;

    void append(const char *data, size_t size)
    {
        if (size > m_buffer.size() - m_used && !makeRoom(size)) {
            writeThrough(data, size);
            return;
        }
        std::memcpy(m_buffer.data() + m_used, data, size);
        m_used += size;
    }
    void append(const QByteArray &bytes) { append(bytes.constData(), size_t(bytes.size())); }
    void append(const ByteWriter &held) { append(held.data(), held.size()); }
    template <size_t N> void appendLiteral(const char (&text)[N]) { append(text, N - 1); }

    // Room for n more bytes, for text formatted in place; used() takes what was put there.
    char *room(size_t n)
    {
        if (n > m_buffer.size() - m_used)
            makeRoom(n, true);
        return m_buffer.data() + m_used;
    }
    void used(const char *end) { m_used = size_t(end - m_buffer.data()); }

    // What is buffered and not written yet.
    const char *data() const { return m_buffer.data(); }
    size_t size() const { return m_used; }
    void clear() { m_used = 0; }

    // Writes what is buffered; false once any write to the device has failed.
    bool flush();
    bool ok() const { return m_ok; }
    qint64 written() const { return m_written; }

private:
    static constexpr size_t kBlock = size_t(1) << 18;

    // Makes room for n more bytes: writes what is buffered, or grows the buffer when there is
    // no device or always is set. False when n bytes are better written through at once.
    bool makeRoom(size_t n, bool always = false);
    void writeThrough(const char *data, size_t size);

    QIODevice *m_device;
    std::vector<char> m_own;
    std::vector<char> &m_buffer;
    size_t m_used = 0;
    qint64 m_written = 0;
    bool m_ok = true;
};
