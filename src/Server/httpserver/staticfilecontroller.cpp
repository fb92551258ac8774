/*
 * Answers a request with a file below the document root. A fresh cache entry for the path is sent
 * at once; otherwise the path is checked against leaving the root, a directory becomes its
 * index.html, and the file is sent whole and cached when small, or streamed in pieces when large.
 * Cache reads and inserts happen under the mutex; reading the file does not.
 */
#include "staticfilecontroller.h"

#include "httplog.h"
#include "httprequest.h"
#include "httpresponse.h"
#include "httpsettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr qint64 kPieceSize = 65536;

void refuse(HttpResponse &response)
{
    response.setStatus(403, "forbidden");
    response.write("403 forbidden", true);
}

} // namespace

StaticFileController::StaticFileController(QSettings *settings, QObject *parent) : HttpRequestHandler(parent)
{
    // Resource paths are kept as given; any other path is resolved against the settings file's
    // folder.
    const QString path = settings->value("path", ".").toString();
    if (path.startsWith(":/") || path.startsWith("qrc://"))
        m_docroot = path;
    else
        m_docroot = httpSettingsPath(settings, path);
    m_encoding = settings->value("encoding", "UTF-8").toString().toUtf8();
    // maxAge is in milliseconds and is sent in seconds; a cacheTime of 0 keeps entries with no age
    // limit.
    m_maxAge = settings->value("maxAge", 60000).toInt();
    m_maxCachedFileSize = settings->value("maxCachedFileSize", 65536).toInt();
    // Cost is counted in bytes of document, so cacheSize bounds the cached bytes.
    m_cache.setMaxCost(settings->value("cacheSize", 1000000).toInt());
    m_cacheTimeout = settings->value("cacheTime", 60000).toInt();
    qDebug("StaticFileController: docroot=%s, encoding=%s, maxAge=%i", qPrintable(m_docroot),
           m_encoding.constData(), m_maxAge);
    qDebug("StaticFileController: cache timeout=%i, size=%i", m_cacheTimeout, m_cache.maxCost());
}

void StaticFileController::service(HttpRequest &request, HttpResponse &response)
{
    QByteArray path = request.getPath();

    m_mutex.lock();
    if (CacheEntry *entry = m_cache.object(QString::fromUtf8(path))) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A hit needs no path checks, because entries are inserted only after a path has passed
        // them.
        if (m_cacheTimeout == 0 || now - entry->created < m_cacheTimeout) {
            // Copied before unlocking: once the mutex is free, another thread's insert may evict
            // and delete the entry.
            const QByteArray document = entry->document;
            const QString fileName = entry->fileName;
            m_mutex.unlock();
            setContentType(fileName, response);
            setCacheControl(response);
            response.write(document, true);
            return;
        }
    }
    m_mutex.unlock();

    // The path is decoded already, so encoded dots are caught here too.
    if (path.contains("/..") || path.contains('\0')) {
        qWarning("StaticFileController: refused a path that leaves the document root");
        refuse(response);
        return;
    }
    // A directory path such as "/files/docs" is served as "/files/docs/index.html"; the cache
    // still keys it by the path as requested.
    if (QFileInfo(m_docroot + QString::fromUtf8(path)).isDir())
        path += "/index.html";
    const QString fileName = m_docroot + QString::fromUtf8(path);
    if (!insideRoot(fileName)) {
        qWarning("StaticFileController: refused a link that leads out of the document root");
        refuse(response);
        return;
    }

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be opened is refused as forbidden; only an absent one gets
        // 404.
        if (QFileInfo::exists(fileName)) {
            refuse(response);
        } else {
            response.setStatus(404, "not found");
            response.write("404 not found", true);
        }
        return;
    }
    setContentType(fileName, response);
    setCacheControl(response);
    if (file.size() <= m_maxCachedFileSize) {
        const QByteArray document = file.readAll();
        response.write(document, true);
        auto *entry = new CacheEntry{document, QDateTime::currentMSecsSinceEpoch(), fileName};
        QMutexLocker lock(&m_mutex);
        // Keyed by the request's own path, not the one with index.html appended, so the next
        // identical request hits.
        m_cache.insert(QString::fromUtf8(request.getPath()), entry, int(document.size()));
        return;
    }
    // Larger files go out in 64 KiB pieces and stop early when the client has gone; the empty
    // final write then ends the response.
    while (!file.atEnd() && response.isConnected()) {
        const QByteArray piece = file.read(kPieceSize);
        if (piece.isEmpty())
            break;
        response.write(piece);
    }
    response.write(QByteArray(), true);
}

bool StaticFileController::insideRoot(const QString &fileName) const
{
    // Resources hold no links; a missing file is answered as missing.
    if (m_docroot.startsWith(":/") || m_docroot.startsWith("qrc://") || !QFileInfo::exists(fileName))
        return true;
    // Both paths have their links resolved; a root that cannot be resolved yields empty and
    // refuses everything.
    const QString root = QFileInfo(m_docroot).canonicalFilePath();
    const QString file = QFileInfo(fileName).canonicalFilePath();
    // The trailing slash keeps a sibling such as "/a/www2/x" from matching the root "/a/www".
    return !root.isEmpty() && file.startsWith(root + "/");
}

void StaticFileController::setCacheControl(HttpResponse &response) const
{
    response.setHeader("Cache-Control", "max-age=" + QByteArray::number(m_maxAge / 1000));
}

void StaticFileController::setContentType(const QString &fileName, HttpResponse &response) const
{
    static const struct {
        const char *ending;
        const char *type;
        bool text;
    } types[] = {
        {".png", "image/png", false},
        {".jpg", "image/jpeg", false},
        {".gif", "image/gif", false},
        {".pdf", "application/pdf", false},
        {".txt", "text/plain; charset=", true},
        {".html", "text/html; charset=", true},
        {".htm", "text/html; charset=", true},
        {".css", "text/css", false},
        {".js", "text/javascript", false},
        {".svg", "image/svg+xml", false},
        {".woff", "font/woff", false},
        {".woff2", "font/woff2", false},
        {".ttf", "application/x-font-ttf", false},
        {".eot", "application/vnd.ms-fontobject", false},
        {".otf", "application/font-otf", false},
    };
    for (const auto &t : types) {
        if (fileName.endsWith(QLatin1String(t.ending))) {
            // Text types get the configured encoding appended, e.g. "text/html; charset=UTF-8"; an
            // unlisted ending leaves Content-Type unset.
            response.setHeader("Content-Type", t.text ? QByteArray(t.type) + m_encoding : QByteArray(t.type));
            return;
        }
    }
    qDebug("StaticFileController: unknown MIME type for filename '%s'",
           HttpLog::printable(fileName.toUtf8()).constData());
}
