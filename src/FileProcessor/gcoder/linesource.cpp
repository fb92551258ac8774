#include "linesource.h"

#include <cstdint>

bool LineSource::startsWithMark(const QByteArray &head)
{
    static const char *const marks[] = {"\xEF\xBB\xBF", "\xFE\xFF", "\xFF\xFE", "\0\0\xFE\xFF"};
    for (const char *mark : marks) {
        const int length = mark[0] ? int(std::strlen(mark)) : 4;
        if (head.size() >= length && std::memcmp(head.constData(), mark, size_t(length)) == 0)
            return true;
    }
    return false;
}

bool LineSource::isAscii(const char *p, const char *end)
{
    uint64_t any = 0;
    for (; end - p >= 32; p += 32) {
        uint64_t words[4];
        std::memcpy(words, p, 32);
        any |= words[0] | words[1] | words[2] | words[3];
    }
    for (; p < end; ++p)
        any |= uint64_t(static_cast<unsigned char>(*p));
    return (any & 0x8080808080808080u) == 0;
}

// Reads on after what is left in the buffer, which moves to its start.
void LineSource::fill()
{
    if (m_begin > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
    if (m_buffer.size() - m_end < kChunk / 2)
        m_buffer.resize(std::max(kChunk, m_buffer.size() * 2));
    // One byte is kept after what is read, for the line feed that ends the last line.
    const qint64 got = m_file.read(m_buffer.data() + m_end, qint64(m_buffer.size() - m_end - 1));
    if (got <= 0) {
        m_failed = got < 0;
        m_atEnd = true;
        m_buffer[m_end] = '\n';
        return;
    }
    const char *from = m_buffer.data() + m_end;
    m_carriage = m_carriage || std::memchr(from, '\r', size_t(got));
    m_plain = m_plain && isAscii(from, from + got);
    m_end += size_t(got);
    m_buffer[m_end] = '\n';
}
