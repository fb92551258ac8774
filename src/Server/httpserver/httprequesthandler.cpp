/*
 * Default behaviour for handlers: admit() lets every request through, service() logs the unhandled
 * method and path and answers 501, and bodyNotStored() ignores the event.
 */
#include "httprequesthandler.h"

#include "httplog.h"

#include "httprequest.h"
#include "httpresponse.h"

HttpRequestHandler::HttpRequestHandler(QObject *parent) : QObject(parent)
{
}

HttpRequestHandler::~HttpRequestHandler() = default;

bool HttpRequestHandler::admit(HttpRequest &, HttpResponse &)
{
    return true;
}

void HttpRequestHandler::service(HttpRequest &request, HttpResponse &response)
{
    // Both values come from the client, so printable() escapes them before logging.
    qCritical("HttpRequestHandler: no handler for %s %s", HttpLog::printable(request.getMethod()).constData(),
              HttpLog::printable(request.getPath()).constData());
    response.setStatus(501, "not implemented");
    response.write("501 not implemented", true);
}

void HttpRequestHandler::bodyNotStored(HttpRequest &)
{
}
