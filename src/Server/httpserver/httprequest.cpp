/*
 * Parses one HTTP request as its bytes arrive. The status field decides where bytes go: addData
 * passes them to readLine until the blank line after the headers, then to readBody until
 * Content-Length bytes have come. headersDone decodes the query string and cookies, refuses any
 * body framing other than Content-Length, and checks the size limits before any body byte is
 * accepted. bodyDone then either decodes a form body held in memory, or walks a multipart body
 * file with parseMultiPart, which hands each part to addPart. A failing step sets an abort status,
 * which ends parsing, and uploaded files stay owned by the request until it is destroyed.
 */
#include "httprequest.h"

#include "httplog.h"

#include <QByteArrayMatcher>
#include <QDir>
#include <QList>

namespace {

// Returns -1 for any character that is not a hex digit, and urlDecode then copies the '%' as it
// stands.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QString tempTemplate()
{
    // QTemporaryFile replaces the trailing XXXXXX with a unique suffix, so each body and each
    // upload gets a file of its own.
    return QDir::tempPath() + "/pellion-http-XXXXXX";
}

qint64 indexIn(const char *data, qint64 size, const QByteArrayMatcher &matcher, qint64 from)
{
    // A start past the end gives the same negative "not found" result as the matcher, so callers
    // only need to test for < 0.
    if (from > size)
        return -1;
    // The body never exceeds maxMultiPartSize, an int setting.
    return matcher.indexIn(data, int(size), int(from));
}

// Value of a parameter such as name="x" in a header value like Content-Disposition.
QByteArray headerParameter(const QByteArray &value, const QByteArray &key, bool *found = nullptr)
{
    if (found)
        *found = false;
    // The search starts after the first ';', so the leading value, such as form-data, is never
    // taken as a key.
    int i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        const int eq = value.indexOf('=', i);
        if (eq < 0)
            return QByteArray();
        // Names are lowercased before the compare, so key must be given in lower case; NAME="x"
        // matches "name".
        const QByteArray name = value.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        QByteArray result;
        if (j < value.size() && value[j] == '"') {
            ++j;
            while (j < value.size() && value[j] != '"') {
                // Inside quotes a backslash makes the next byte literal: filename="a\"b" yields
                // a"b.
                if (value[j] == '\\' && j + 1 < value.size())
                    ++j;
                result.append(value[j]);
                ++j;
            }
            // Past the closing quote to the next ';'.
            j = value.indexOf(';', j);
        } else {
            // An unquoted value runs to the next ';' or to the end and is trimmed. When there is
            // no further ';', j becomes -1 and the outer loop ends.
            const int end = value.indexOf(';', j);
            result = value.mid(j, end < 0 ? -1 : end - j).trimmed();
            j = end;
        }
        if (name == key) {
            // found tells a missing parameter apart from one that is present but empty, as in
            // filename="".
            if (found)
                *found = true;
            return result;
        }
        i = j;
    }
    return QByteArray();
}

} // namespace

HttpRequest::HttpRequest(const Limits &limits) : m_limits(limits)
{
}

HttpRequest::~HttpRequest()
{
    // QTemporaryFile deletes its file on destruction by default, so uploads disappear together
    // with the request.
    qDeleteAll(m_uploadedFiles);
    delete m_bodyFile;
}

QByteArray HttpRequest::urlDecode(const QByteArray &source)
{
    QByteArray out;
    out.reserve(source.size());
    for (int i = 0; i < source.size(); ++i) {
        const char c = source[i];
        // Example: "a%2Fb+c" gives "a/b c". A '%' without two hex digits after it, as in "100%" or
        // "%zz", is copied unchanged.
        if (c == '+') {
            out.append(' ');
        } else if (c == '%' && i + 2 < source.size() && hexValue(source[i + 1]) >= 0 &&
                   hexValue(source[i + 2]) >= 0) {
            out.append(char(hexValue(source[i + 1]) * 16 + hexValue(source[i + 2])));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray HttpRequest::getPath() const
{
    // Only the part before the first '?' is decoded, so an encoded %3F stays part of the path.
    const int q = m_rawPath.indexOf('?');
    return urlDecode(q < 0 ? m_rawPath : m_rawPath.left(q));
}

QByteArray HttpRequest::getHeader(const QByteArray &name) const
{
    return m_headers.value(name.toLower());
}

QList<QByteArray> HttpRequest::getHeaders(const QByteArray &name) const
{
    return m_headers.values(name.toLower());
}

QByteArray HttpRequest::getParameter(const QByteArray &name) const
{
    return m_parameters.value(name);
}

QList<QByteArray> HttpRequest::getParameters(const QByteArray &name) const
{
    return m_parameters.values(name);
}

QTemporaryFile *HttpRequest::getUploadedFile(const QByteArray &fieldName) const
{
    QTemporaryFile *file = m_uploadedFiles.value(fieldName);
    // Rewinds on every call, so each caller reads from the start even after an earlier reader
    // moved the position.
    if (file)
        file->seek(0);
    return file;
}

QByteArray HttpRequest::getCookie(const QByteArray &name) const
{
    return m_cookies.value(name);
}

bool HttpRequest::expectsContinue() const
{
    // Holds only while the body is still awaited. Once the request is complete or refused, no
    // interim reply is due.
    return m_status == waitForBody && getHeader("expect").toLower() == "100-continue";
}

qint64 HttpRequest::addData(const char *data, qint64 size)
{
    qint64 used = 0;
    // Example: a 300-byte buffer with 200 bytes of headers returns 200 at the blank line, and the
    // caller then feeds the remaining 100 bytes in a second call.
    while (used < size &&
           (m_status == waitForRequest || m_status == waitForHeader || m_status == waitForBody)) {
        if (m_status == waitForBody) {
            used += readBody(data + used, size - used);
        } else {
            const bool inHeaders = m_status == waitForHeader;
            used += readLine(data + used, size - used);
            // Leaving waitForHeader means headersDone ran. Stopping here lets the caller judge the
            // headers before any body byte is consumed.
            if (inHeaders && m_status != waitForHeader)
                break;
        }
    }
    return used;
}

qint64 HttpRequest::readLine(const char *data, qint64 size)
{
    // Takes bytes up to and including the next '\n'. Without one, the whole buffer waits in m_line
    // for the next call.
    const char *nl = static_cast<const char *>(memchr(data, '\n', size_t(size)));
    const qint64 take = nl ? nl - data + 1 : size;
    // Every byte before the body counts against maxRequestSize, including blank lines, so a line
    // that never ends cannot grow m_line without limit.
    m_headerSize += take;
    if (m_headerSize > m_limits.maxRequestSize) {
        m_status = abort_size;
        return take;
    }
    m_line.append(data, int(take));
    if (!nl)
        return take;
    QByteArray line = m_line;
    m_line.clear();
    // Drops the '\n' and an optional '\r', so both CRLF and a bare LF end a line.
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (m_status == waitForRequest) {
        // Blank lines before a request are skipped.
        if (!line.isEmpty())
            parseRequestLine(line);
    } else if (line.isEmpty()) {
        headersDone();
    } else {
        parseHeaderLine(line);
    }
    return take;
}

void HttpRequest::parseRequestLine(const QByteArray &line)
{
    // "GET /a HTTP/1.1" gives three parts. A double blank or a blank inside the path gives more
    // parts and is refused.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !parts[2].contains("HTTP")) {
        m_status = abort_broken;
        return;
    }
    m_method = parts[0];
    m_rawPath = parts[1];
    m_version = parts[2];
    m_status = waitForHeader;
}

void HttpRequest::parseHeaderLine(const QByteArray &line)
{
    // A line that starts with a blank continues the previous header.
    if ((line[0] == ' ' || line[0] == '\t') && !m_lastHeader.isEmpty()) {
        auto it = m_headers.find(m_lastHeader);
        if (it != m_headers.end())
            it.value() += " " + line.trimmed();
        return;
    }
    const int colon = line.indexOf(':');
    // colon <= 0 also rejects a line that starts with ':', which would otherwise give an empty
    // name.
    if (colon <= 0)
        return; // not a header: ignored
    // Names are stored lowercased, the form that getHeader and headersDone look them up by.
    // Repeated headers stay as separate values.
    m_lastHeader = line.left(colon).trimmed().toLower();
    m_headers.insert(m_lastHeader, line.mid(colon + 1).trimmed());
}

void HttpRequest::headersDone()
{
    // Query parameters and cookies are decoded even when the checks below refuse the request.
    const int q = m_rawPath.indexOf('?');
    if (q >= 0)
        decodeParameters(m_rawPath.mid(q + 1));
    parseCookies();

    // Bodies come with a Content-Length only; other framings could hide a second request.
    if (!m_headers.values("transfer-encoding").isEmpty()) {
        m_status = abort_broken;
        return;
    }
    const QList<QByteArray> lengths = m_headers.values("content-length");
    if (!lengths.isEmpty()) {
        bool ok = false;
        // Every Content-Length must parse and must be byte-for-byte identical to the first. "5"
        // twice passes; "5" with "6", or "05" with "5", is refused.
        m_expectedBody = lengths.first().toLongLong(&ok);
        for (const QByteArray &l : lengths)
            ok = ok && l == lengths.first();
        if (!ok || m_expectedBody < 0) {
            m_status = abort_broken;
            return;
        }
    }

    const QByteArray contentType = getHeader("content-type");
    // Only multipart/form-data gets a boundary. Any other type, multipart/mixed included, keeps
    // its body in memory.
    if (contentType.toLower().startsWith("multipart/form-data"))
        m_boundary = headerParameter(contentType, "boundary");

    if (!m_boundary.isEmpty()) {
        // The body has to stay below the limit.
        if (m_expectedBody >= m_limits.maxMultiPartSize) {
            // A multipart body goes to disk and is checked alone. With the default of 1000000, a
            // Content-Length of 1000000 is already refused.
            m_status = abort_size;
            return;
        }
    } else if (m_headerSize + m_expectedBody > m_limits.maxRequestSize) {
        // Other bodies share maxRequestSize with the headers: 500 header bytes plus a
        // Content-Length of 15600 make 16100, which exceeds the default 16000.
        m_status = abort_size;
        return;
    }

    if (m_expectedBody == 0) {
        // With nothing to wait for, the request completes here, and addData returns without
        // consuming further bytes.
        bodyDone();
        return;
    }
    m_status = waitForBody;
}

qint64 HttpRequest::readBody(const char *data, qint64 size)
{
    // Takes no more than the announced length, so the bytes of a following request are left to the
    // caller.
    const qint64 take = qMin(size, m_expectedBody - m_receivedBody);
    // The multipart body's file is made with its first byte: a request refused from its
    // headers leaves nothing on disk.
    if (!m_bodyFile && !m_boundary.isEmpty()) {
        m_bodyFile = new QTemporaryFile(tempTemplate());
        if (!m_bodyFile->open()) {
            qWarning("HttpRequest: cannot create a temporary file for the body: %s",
                     qPrintable(m_bodyFile->errorString()));
            m_status = abort_storage;
            // Returns take even on failure so the bytes count as used; the abort status then stops
            // addData's loop.
            return take;
        }
    }
    if (m_bodyFile) {
        if (m_bodyFile->write(data, take) != take) {
            qWarning("HttpRequest: cannot write the body: %s", qPrintable(m_bodyFile->errorString()));
            m_status = abort_storage;
            return take;
        }
    } else {
        m_body.append(data, int(take));
    }
    m_receivedBody += take;
    if (m_receivedBody == m_expectedBody)
        bodyDone();
    return take;
}

void HttpRequest::bodyDone()
{
    m_status = complete;
    if (m_bodyFile) {
        // The flush makes the mapping and readAll see every byte still held in the file's buffer.
        if (!m_bodyFile->flush()) {
            m_status = abort_storage;
            return;
        }
        if (m_bodyFile->size() > 0) {
            // Parses the body in place through a mapping. When mapping fails, readAll copies the
            // body into memory instead, bounded by maxMultiPartSize.
            uchar *map = m_bodyFile->map(0, m_bodyFile->size());
            if (map) {
                parseMultiPart(reinterpret_cast<const char *>(map), m_bodyFile->size());
                m_bodyFile->unmap(map);
            } else {
                m_bodyFile->seek(0);
                const QByteArray all = m_bodyFile->readAll();
                parseMultiPart(all.constData(), all.size());
            }
        }
        // The body file goes once parsed. File parts were copied by addPart into files of their
        // own and survive it.
        delete m_bodyFile;
        m_bodyFile = nullptr;
        // A failed upload marks the whole request abort_storage, although parameters already
        // parsed remain.
        if (m_storageFailed)
            m_status = abort_storage;
        return;
    }
    const QByteArray contentType = getHeader("content-type").toLower();
    // A body with no Content-Type or with the form type becomes parameters. Any other type stays
    // only in m_body.
    if (contentType.isEmpty() || contentType.startsWith("application/x-www-form-urlencoded"))
        decodeParameters(m_body);
}

void HttpRequest::decodeParameters(const QByteArray &source)
{
    // Example: "a=1&b&c=x+y" gives a="1", b="" and c="x y". Empty pairs such as "&&" are skipped.
    for (const QByteArray &pair : source.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        const QByteArray name = urlDecode(eq < 0 ? pair : pair.left(eq)).trimmed();
        const QByteArray value = eq < 0 ? QByteArray() : urlDecode(pair.mid(eq + 1));
        m_parameters.insert(name, value);
    }
}

void HttpRequest::parseCookies()
{
    // All Cookie headers are split on ';'. A later pair with the same name replaces an earlier
    // one, and pairs without a name are skipped.
    for (const QByteArray &header : m_headers.values("cookie")) {
        for (const QByteArray &part : header.split(';')) {
            const int eq = part.indexOf('=');
            if (eq <= 0)
                continue;
            m_cookies.insert(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
        }
    }
}

void HttpRequest::parseMultiPart(const char *data, qint64 size)
{
    const QByteArray delimiter = "--" + m_boundary;
    const QByteArrayMatcher first(delimiter);
    const QByteArrayMatcher next("\r\n" + delimiter);
    const QByteArrayMatcher lineEnd(QByteArray("\r\n"));

    // The first delimiter starts the body or a line of its own.
    qint64 pos = indexIn(data, size, first, 0);
    // A match in mid-line is not a delimiter, so the search moves on until a match sits at offset
    // 0 or right after '\n'.
    while (pos > 0 && data[pos - 1] != '\n')
        pos = indexIn(data, size, first, pos + 1);
    if (pos < 0)
        return;
    pos += delimiter.size();

    // Each pass starts just after a delimiter, where "--" closes the body. Otherwise the rest of
    // that line is skipped and the part's CRLF-ended header lines are read up to a blank line. The
    // part's data then runs to the next CRLF plus delimiter, and that CRLF is not part of the
    // data.
    forever
    {
        if (pos + 2 <= size && data[pos] == '-' && data[pos + 1] == '-')
            return; // closing delimiter
        qint64 eol = indexIn(data, size, lineEnd, pos);
        if (eol < 0)
            return;
        pos = eol + 2;

        QMultiMap<QByteArray, QByteArray> headers;
        forever
        {
            eol = indexIn(data, size, lineEnd, pos);
            if (eol < 0)
                return;
            const QByteArray line(data + pos, int(eol - pos));
            pos = eol + 2;
            if (line.isEmpty())
                break;
            const int colon = line.indexOf(':');
            if (colon > 0)
                headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }

        const qint64 end = indexIn(data, size, next, pos);
        if (end < 0)
            return; // an unfinished part is dropped
        addPart(headers, data + pos, end - pos);
        pos = end + 2 + delimiter.size();
    }
}

void HttpRequest::addPart(const QMultiMap<QByteArray, QByteArray> &headers, const char *data, qint64 size)
{
    const QByteArray disposition = headers.value("content-disposition");
    const QByteArray name = headerParameter(disposition, "name");
    bool isFile = false;
    const QByteArray fileName = headerParameter(disposition, "filename", &isFile);
    // Only a filename parameter that is present and non-empty makes a file part. Otherwise the
    // data becomes the parameter value.
    if (!isFile || fileName.isEmpty()) {
        m_parameters.insert(name, QByteArray(data, int(size)));
        return;
    }
    // The parameter gets the client's file name, while the content goes only to the temporary
    // file.
    m_parameters.insert(name, fileName);
    // Each field name stores only its first file, up to kMaxUploadedFiles per request; later files
    // keep only their parameter.
    if (m_uploadedFiles.contains(name) || m_uploadedFiles.size() >= kMaxUploadedFiles)
        return;
    auto *file = new QTemporaryFile(tempTemplate());
    if (!file->open() || file->write(data, size) != size || !file->flush() || !file->seek(0)) {
        // The field name comes from the client, so printable() escapes it before it reaches the
        // log.
        qWarning("HttpRequest: cannot store the uploaded file of %s: %s",
                 HttpLog::printable(name).constData(), qPrintable(file->errorString()));
        m_storageFailed = true;
        delete file;
        return;
    }
    m_uploadedFiles.insert(name, file);
}
