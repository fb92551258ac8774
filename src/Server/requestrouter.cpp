/*
 * Dispatches each request by its exact path and screens bodies before they are read: admit()
 * decides whether a body may come, service() picks the handler, and the upload handler's signals
 * are passed on as the router's own.
 */
#include "requestrouter.h"

#include "Server/httpserver/httplog.h"
#include "Server/httpserver/httprequest.h"
#include "Server/httpserver/httpresponse.h"
#include "Server/httpserver/staticfilecontroller.h"
#include "Server/qwebservercontrol.h"

StaticFileController *RequestRouter::staticFileControler = nullptr;
HttpSessionStore *RequestRouter::sessionStore = nullptr;

RequestRouter::RequestRouter(QObject *parent) : HttpRequestHandler(parent), m_upload(new QWebServerControl)
{
    connect(m_upload, SIGNAL(Sig_ServerLoad(QString)), this, SLOT(slotServerLoad(QString)));
    // Queued, so the router re-emits Sig_ServerNoRoom on its own thread rather than on the
    // connection thread that emitted it.
    connect(m_upload, SIGNAL(Sig_ServerNoRoom()), this, SIGNAL(Sig_ServerNoRoom()), Qt::QueuedConnection);
}

bool RequestRouter::admit(HttpRequest &request, HttpResponse &response)
{
    if (request.getPath() == "/dd")
        return m_upload->admit(request, response);
    // Only the upload takes a body; any other is refused before a byte of it is read.
    if (request.expectedBodySize() == 0)
        return true;
    qDebug("RequestMapper: body refused on path=%s", HttpLog::printable(request.getPath()).constData());
    response.setStatus(413, "entity too large");
    response.write("413 Entity too large\r\n", true);
    return false;
}

void RequestRouter::service(HttpRequest &request, HttpResponse &response)
{
    const QByteArray path = request.getPath();
    qDebug("RequestMapper: path=%s", HttpLog::printable(path).constData());
    if (path == "/dd") {
        m_upload->service(request, response);
    } else if (path.startsWith("/files") && staticFileControler) {
        staticFileControler->service(request, response);
    } else {
        response.setStatus(404, "Not found");
        response.write("The URL is wrong, no such document.", true);
    }
    qDebug("RequestMapper: finished request");
}

void RequestRouter::bodyNotStored(HttpRequest &request)
{
    // Only the upload route stores bodies, so other paths have nothing to report.
    if (request.getPath() == "/dd")
        m_upload->bodyNotStored(request);
}

void RequestRouter::slotServerLoad(QString path)
{
    emit Sig_ServerLoad(path);
}
