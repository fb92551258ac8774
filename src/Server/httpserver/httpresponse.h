#pragma once

#include "httpcookie.h"

#include <QByteArray>
#include <QMap>

class QTcpSocket;

// The reply to one request. It starts as 200 "OK" without body; the headers go out with the
// first write. A first write that is also the last part carries a Content-Length; other writes
// go out chunked unless the reply closes the connection or sets its own Content-Length.
class HttpResponse
{
public:
    // Writes wait at most writeTimeout ms for a slow peer before the connection is given up.
    HttpResponse(QTcpSocket *socket, int writeTimeout);
    HttpResponse(const HttpResponse &) = delete;
    HttpResponse &operator=(const HttpResponse &) = delete;

    void setHeader(const QByteArray &name, const QByteArray &value);
    void setHeader(const QByteArray &name, int value);
    QMap<QByteArray, QByteArray> &getHeaders() { return m_headers; }
    // Header value by name in any letter case.
    QByteArray header(const QByteArray &name) const;

    void setStatus(int statusCode, const QByteArray &description = QByteArray());
    int getStatusCode() const { return m_statusCode; }

    void write(const QByteArray &data, bool lastPart = false);
    bool hasSentLastPart() const { return m_sentLastPart; }
    bool isConnected() const;

    void setCookie(const HttpCookie &cookie);
    QMap<QByteArray, HttpCookie> &getCookies() { return m_cookies; }
    void redirect(const QByteArray &url);

private:
    void writeHeaders();
    void writeToSocket(const QByteArray &data);

    QTcpSocket *m_socket;
    int m_writeTimeout;
    int m_statusCode = 200;
    QByteArray m_statusText = "OK";
    QMap<QByteArray, QByteArray> m_headers;
    QMap<QByteArray, HttpCookie> m_cookies;
    bool m_sentHeaders = false;
    bool m_sentLastPart = false;
    bool m_chunked = false;
    bool m_failed = false;
};
