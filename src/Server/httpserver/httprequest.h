#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QTemporaryFile>

// One HTTP request, parsed from the bytes as they arrive. The request line and headers, and a
// body that is not multipart, are kept in memory under maxRequestSize; a multipart body goes
// to a temporary file under maxMultiPartSize, and each of its file parts to a temporary file
// of its own, which lives as long as the request.
class HttpRequest
{
public:
    // abort_size: over a size limit; abort_broken: not a request that parses; abort_storage: the
    // body found no room on disk.
    enum RequestStatus {
        waitForRequest,
        waitForHeader,
        waitForBody,
        complete,
        abort_size,
        abort_broken,
        abort_storage
    };

    struct Limits {
        qint64 maxRequestSize = 16000;
        qint64 maxMultiPartSize = 1000000;
    };

    explicit HttpRequest(const Limits &limits);
    ~HttpRequest();
    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;

    // Takes bytes of the connection and returns how many belong to this request; parsing stops
    // once the request is complete or refused, and the rest belongs to the next request. It
    // also stops right after the headers, so that the request can be judged before its body.
    qint64 addData(const char *data, qint64 size);
    RequestStatus getStatus() const { return m_status; }
    // True once the headers are in and the client waits for "100 Continue" before its body.
    bool expectsContinue() const;
    // The length of the body that the headers announce.
    qint64 expectedBodySize() const { return m_expectedBody; }
    // How much of the body has come so far.
    qint64 receivedBodySize() const { return m_receivedBody; }

    QByteArray getMethod() const { return m_method; }
    // The path, URL-decoded, without the query string.
    QByteArray getPath() const;
    // The path as sent, query string included.
    QByteArray getRawPath() const { return m_rawPath; }
    QByteArray getVersion() const { return m_version; }

    // Header names are compared in any letter case.
    QByteArray getHeader(const QByteArray &name) const;
    QList<QByteArray> getHeaders(const QByteArray &name) const;
    QMultiMap<QByteArray, QByteArray> getHeaderMap() const { return m_headers; }

    // Parameters of the query string, of a form body and of the parts of a multipart body;
    // for a file part, the file name that the client gave.
    QByteArray getParameter(const QByteArray &name) const;
    QList<QByteArray> getParameters(const QByteArray &name) const;
    QMultiMap<QByteArray, QByteArray> getParameterMap() const { return m_parameters; }

    // A body that is not multipart.
    QByteArray getBody() const { return m_body; }

    // The file part of a field, open and at its start; null when there is none.
    QTemporaryFile *getUploadedFile(const QByteArray &fieldName) const;

    QByteArray getCookie(const QByteArray &name) const;
    QMap<QByteArray, QByteArray> getCookieMap() const { return m_cookies; }

    QHostAddress getPeerAddress() const { return m_peerAddress; }
    void setPeerAddress(const QHostAddress &address) { m_peerAddress = address; }

    // "%" with two hexadecimal digits becomes that byte, "+" a blank.
    static QByteArray urlDecode(const QByteArray &source);

    // At most this many file parts are kept per request; later ones keep only their parameter.
    static constexpr int kMaxUploadedFiles = 16;

private:
    qint64 readLine(const char *data, qint64 size);
    void parseRequestLine(const QByteArray &line);
    void parseHeaderLine(const QByteArray &line);
    void headersDone();
    qint64 readBody(const char *data, qint64 size);
    void bodyDone();
    void decodeParameters(const QByteArray &source);
    void parseMultiPart(const char *data, qint64 size);
    void addPart(const QMultiMap<QByteArray, QByteArray> &headers, const char *data, qint64 size);
    void parseCookies();

    Limits m_limits;
    RequestStatus m_status = waitForRequest;
    qint64 m_headerSize = 0;
    QByteArray m_line;
    QByteArray m_lastHeader;

    QByteArray m_method;
    QByteArray m_rawPath;
    QByteArray m_version;
    QMultiMap<QByteArray, QByteArray> m_headers;
    QMultiMap<QByteArray, QByteArray> m_parameters;
    QMap<QByteArray, QByteArray> m_cookies;
    QMap<QByteArray, QTemporaryFile *> m_uploadedFiles;
    QHostAddress m_peerAddress;

    qint64 m_expectedBody = 0;
    qint64 m_receivedBody = 0;
    QByteArray m_boundary;
    QByteArray m_body;
    QTemporaryFile *m_bodyFile = nullptr;
    bool m_storageFailed = false;
};
