#pragma once

#include "httprequesthandler.h"

#include <QCache>
#include <QMutex>

class QSettings;

// Serves the files of the document root, keeping small ones in a cache shared by all
// connection threads. Reads its keys once, from the group entered when it is built.
class StaticFileController : public HttpRequestHandler
{
    Q_OBJECT

public:
    StaticFileController(QSettings *settings, QObject *parent = nullptr);

    void service(HttpRequest &request, HttpResponse &response) override;
    QString documentRoot() const { return m_docroot; }

private:
    struct CacheEntry {
        QByteArray document;
        qint64 created;
        QString fileName;
    };

    // True when the file, its links resolved, lies inside the document root.
    bool insideRoot(const QString &fileName) const;
    void setContentType(const QString &fileName, HttpResponse &response) const;
    void setCacheControl(HttpResponse &response) const;

    QString m_docroot;
    QByteArray m_encoding;
    int m_maxAge;
    int m_cacheTimeout;
    qint64 m_maxCachedFileSize;
    QCache<QString, CacheEntry> m_cache;
    QMutex m_mutex;
};
