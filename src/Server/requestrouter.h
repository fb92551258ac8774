#pragma once

#include "Server/httpserver/httprequesthandler.h"

#include <QString>

class HttpSessionStore;
class QWebServerControl;
class StaticFileController;

// Top request handler of the web server: "/dd" to the upload handler, paths under "/files" to
// the static files, anything else 404. Relays the upload handler's stored picture, and an upload
// refused for want of room, to the thread the router lives on.
class RequestRouter : public HttpRequestHandler
{
    Q_OBJECT

public:
    explicit RequestRouter(QObject *parent = nullptr);

    // "/dd" is judged by the upload handler; a request with a body to any other route gets 413
    // and the connection closes.
    bool admit(HttpRequest &request, HttpResponse &response) override;
    void service(HttpRequest &request, HttpResponse &response) override;
    // An upload's body that found no room is told as the upload handler's 507 is.
    void bodyNotStored(HttpRequest &request) override;

    static StaticFileController *staticFileControler;
    static HttpSessionStore *sessionStore;

signals:
    void Sig_ServerLoad(QString path);
    // An upload refused with 507 (no room on the disk), on the thread the router lives on.
    void Sig_ServerNoRoom();

public slots:
    void slotServerLoad(QString path);

private:
    QWebServerControl *m_upload;
};
