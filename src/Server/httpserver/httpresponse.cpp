/*
 * Builds and sends one reply. Setters collect the status, headers and cookies, and the first write
 * sends them as the head, fixing Content-Length or chunked framing once. All output passes through
 * writeToSocket, which keeps the socket buffer below kWriteBuffer by waiting on the peer. A short
 * write or a timeout marks the reply failed, and every later write is then dropped.
 */
#include "httpresponse.h"

#include <QTcpSocket>

namespace {
// Bytes left in the socket's buffer before a write waits for the peer.
constexpr qint64 kWriteBuffer = 256 * 1024;
} // namespace

HttpResponse::HttpResponse(QTcpSocket *socket, int writeTimeout)
    : m_socket(socket), m_writeTimeout(writeTimeout)
{
}

void HttpResponse::setHeader(const QByteArray &name, const QByteArray &value)
{
    m_headers.insert(name, value);
}

void HttpResponse::setHeader(const QByteArray &name, int value)
{
    m_headers.insert(name, QByteArray::number(value));
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    // Keys keep the letter case they were set with, so every key is compared; the first match in
    // key order wins.
    const QByteArray lower = name.toLower();
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
        if (it.key().toLower() == lower)
            return it.value();
    }
    return QByteArray();
}

void HttpResponse::setStatus(int statusCode, const QByteArray &description)
{
    m_statusCode = statusCode;
    m_statusText = description;
}

void HttpResponse::setCookie(const HttpCookie &cookie)
{
    if (!cookie.getName().isEmpty())
        m_cookies.insert(cookie.getName(), cookie);
}

void HttpResponse::redirect(const QByteArray &url)
{
    setStatus(303, "See Other");
    setHeader("Location", url);
    write("Redirect", true);
}

bool HttpResponse::isConnected() const
{
    return !m_failed && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void HttpResponse::writeToSocket(const QByteArray &data)
{
    if (m_failed || !m_socket)
        return;
    if (m_socket->write(data) != data.size()) {
        m_failed = true;
        return;
    }
    // Waits until at most 256 KiB remain queued, so a large reply does not pile up in memory.
    // writeTimeout bounds each wait.
    while (m_socket->bytesToWrite() > kWriteBuffer) {
        if (!m_socket->waitForBytesWritten(m_writeTimeout)) {
            qWarning("HttpResponse: the peer takes no more data, giving up");
            m_failed = true;
            m_socket->abort();
            return;
        }
    }
}

void HttpResponse::writeHeaders()
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_statusCode) + " " + m_statusText + "\r\n";
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        head += it.key() + ": " + it.value() + "\r\n";
    for (const HttpCookie &cookie : qAsConst(m_cookies))
        head += "Set-Cookie: " + cookie.toByteArray() + "\r\n";
    head += "\r\n";
    writeToSocket(head);
    m_sentHeaders = true;
}

void HttpResponse::write(const QByteArray &data, bool lastPart)
{
    // Once the last part is out, any further write is ignored.
    if (m_sentLastPart)
        return;
    if (!m_sentHeaders) {
        if (lastPart) {
            setHeader("Content-Length", data.size());
        } else if (header("Content-Length").isEmpty() && header("Connection").toLower() != "close") {
            setHeader("Transfer-Encoding", "chunked");
            m_chunked = true;
        }
        writeHeaders();
    }
    if (m_chunked) {
        // An empty chunk would mark the end of the body, so empty data is skipped. 26 bytes go out
        // as "1a\r\n", the data, then "\r\n".
        if (!data.isEmpty())
            writeToSocket(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
        if (lastPart)
            writeToSocket("0\r\n\r\n");
    } else if (!data.isEmpty()) {
        writeToSocket(data);
    }
    if (lastPart) {
        m_sentLastPart = true;
        if (m_socket)
            m_socket->flush();
    }
}
