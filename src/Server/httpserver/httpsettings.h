#pragma once

#include <QString>

class QSettings;

// The listener's values from "etc/webapp.ini", read once on the thread that builds the server:
// the group entered at that moment gives the listener's own keys, the top level of the file the
// limits that the connections apply. The connection threads see only these plain values.
struct HttpSettings {
    // Entered group.
    QString host;
    int port = 0;
    int cleanupInterval = 1000;
    QString sslKeyFile;  // resolved against the folder of the settings file
    QString sslCertFile; // same
    // Top level.
    int readTimeout = 10000;
    int maxThreads = 100;
    int minThreads = 1;
    qint64 maxRequestSize = 16000;
    qint64 maxMultiPartSize = 1000000;

    static HttpSettings read(QSettings *settings);
};

// A file named in the settings: relative names are taken relative to the folder of the file.
QString httpSettingsPath(const QSettings *settings, const QString &name);
