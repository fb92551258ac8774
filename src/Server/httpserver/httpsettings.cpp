/*
 * Reads the server settings. The listener and TLS entries come from the current group, and the
 * limits and thread counts from the top level. Relative TLS file names are resolved against the
 * settings file's folder.
 */
#include "httpsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString httpSettingsPath(const QSettings *settings, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    // Example: with settings file conf/server.ini, the name ssl/key.pem becomes the absolute conf
    // folder plus /ssl/key.pem.
    return QFileInfo(settings->fileName()).absolutePath() + "/" + name;
}

HttpSettings HttpSettings::read(QSettings *settings)
{
    HttpSettings s;
    s.host = settings->value("host").toString();
    s.port = settings->value("port", 0).toInt();
    s.cleanupInterval = settings->value("cleanupInterval", 1000).toInt();
    if (s.cleanupInterval < 1) // 0 would run the clean-up without pause
        s.cleanupInterval = 1000;
    const QString key = settings->value("sslKeyFile").toString();
    const QString cert = settings->value("sslCertFile").toString();
    s.sslKeyFile = httpSettingsPath(settings, key);
    s.sslCertFile = httpSettingsPath(settings, cert);

    // Leave every entered group for the top-level keys, then come back.
    const QString group = settings->group();
    while (!settings->group().isEmpty())
        settings->endGroup();
    s.readTimeout = settings->value("readTimeout", 10000).toInt();
    s.maxThreads = settings->value("maxThreads", 100).toInt();
    s.minThreads = settings->value("minThreads", 1).toInt();
    s.maxRequestSize = settings->value("maxRequestSize", 16000).toInt();
    s.maxMultiPartSize = settings->value("maxMultiPartSize", 1000000).toInt();
    // group() returns the full nested path, such as "a/b", and beginGroup accepts it whole, so the
    // original nesting is restored.
    if (!group.isEmpty())
        settings->beginGroup(group);
    return s;
}
