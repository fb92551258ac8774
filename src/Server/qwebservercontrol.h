#ifndef QWEBSERVERCONTROL_H
#define QWEBSERVERCONTROL_H

#include "Server/httpserver/httprequesthandler.h"

#include <QString>

// Handler of the upload route: checks the upload token, stores the posted picture of the field
// "imgfile" in the application directory under a name of its own and announces that file.
class QWebServerControl : public HttpRequestHandler
{
    Q_OBJECT

public:
    explicit QWebServerControl(QObject *parent = nullptr);

    void service(HttpRequest &request, HttpResponse &response) override;

    // Stored file for a posted file name: "upload_<n>.jpg", "upload_<n>.png" or
    // "upload_<n>.jpeg" by the extension (case as listed: "jpg", "JPG", ...); empty for any other.
    static QString storedSuffix(const QString &postedName);

signals:
    // Absolute path of a picture just stored; emitted on the connection's thread.
    void Sig_ServerLoad(QString path);
};

#endif // QWEBSERVERCONTROL_H
