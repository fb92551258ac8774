#pragma once

#include "Server/httpserver/httprequesthandler.h"

#include <QString>

// Handler of the upload route: admits only a request whose address carries the upload token,
// judged before its body is read, stores the posted picture of the field "imgfile" in the
// application directory under a name of its own and hands that file over to whoever shows it.
class QWebServerControl : public HttpRequestHandler
{
    Q_OBJECT

public:
    explicit QWebServerControl(QObject *parent = nullptr);

    // Without the token in the query string: 403, before a byte of the body is read or stored.
    bool admit(HttpRequest &request, HttpResponse &response) override;
    void service(HttpRequest &request, HttpResponse &response) override;

    // Stored file for a posted file name: "upload_<n>.jpg", "upload_<n>.png" or
    // "upload_<n>.jpeg" by the extension (case as listed: "jpg", "JPG", ...); empty for any other.
    static QString storedSuffix(const QString &postedName);

signals:
    // Absolute path of a picture just stored; emitted on the connection's thread.
    void Sig_ServerLoad(QString path);
};
