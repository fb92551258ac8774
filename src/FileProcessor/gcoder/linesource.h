#pragma once

#include <QFile>
#include <QString>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <vector>

// The lines of a file as a text stream in text mode reads them: every carriage return dropped,
// lines ended by line feeds, a last line without one. Plain ASCII lines are handed out as bytes,
// with a line feed after each one's end; any other line as the locale's codec decodes the file,
// and a file that begins with a byte order mark is read through a text stream throughout, as it
// detects the mark.
class LineSource
{
public:
    // buffer holds what is read; kept by the caller from file to file.
    LineSource(QFile &file, std::vector<char> &buffer) : m_file(file), m_buffer(buffer) {}

    // Calls visit(begin, end) for every line from the start, with char or ushort pointers; false
    // when the file could not be read to its end.
    template <typename Visit> bool each(Visit &&visit);

private:
    void fill();
    // Whether a file's first bytes are a byte order mark, and whether bytes are all ASCII.
    static bool startsWithMark(const QByteArray &head);
    static bool isAscii(const char *p, const char *end);

    static constexpr size_t kChunk = 1 << 18;
    QFile &m_file;
    std::vector<char> &m_buffer;
    size_t m_begin = 0, m_end = 0;
    bool m_atEnd = false, m_plain = true, m_carriage = false, m_failed = false;
    QTextCodec::ConverterState m_state{QTextCodec::IgnoreHeader};
};

template <typename Visit> bool LineSource::each(Visit &&visit)
{
    QTextCodec *codec = QTextCodec::codecForLocale();
    if (!m_file.seek(0))
        return false;
    if (startsWithMark(m_file.peek(4))) {
        QFile again(m_file.fileName());
        if (!again.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream stream(&again);
        QString line;
        while (stream.readLineInto(&line))
            visit(line.utf16(), line.utf16() + line.size());
        return stream.status() == QTextStream::Ok;
    }
    m_begin = m_end = 0;
    m_atEnd = m_carriage = m_failed = false;
    m_plain = true;
    QString decoded;
    for (;;) {
        char *from = m_buffer.data() + m_begin;
        char *stop = m_buffer.data() + m_end;
        char *feed =
            from < stop ? static_cast<char *>(std::memchr(from, '\n', size_t(stop - from))) : nullptr;
        if (!feed && !m_atEnd) {
            fill();
            continue;
        }
        if (!feed && from == stop)
            break;
        char *end = feed ? feed : stop;
        if (m_plain || isAscii(from, end)) {
            char *kept = m_carriage ? std::remove(from, end, '\r') : end;
            *kept = '\n';
            visit(static_cast<const char *>(from), static_cast<const char *>(kept));
        } else {
            // Decoded with its carriage returns and line feed, which are dropped after, as the
            // stream decodes it: a sequence that either cuts short is no character.
            decoded = codec->toUnicode(from, int(end - from) + (feed ? 1 : 0), &m_state);
            if (m_carriage)
                decoded.remove(QLatin1Char('\r'));
            const int length = decoded.size() - (feed && decoded.endsWith(QLatin1Char('\n')) ? 1 : 0);
            visit(decoded.utf16(), decoded.utf16() + length);
        }
        m_begin = size_t(end - m_buffer.data()) + (feed ? 1 : 0);
    }
    return !m_failed;
}
