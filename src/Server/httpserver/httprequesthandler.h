#pragma once

#include <QObject>

class HttpRequest;
class HttpResponse;

// Base of every request handler. service() runs on the connection's thread, several at once.
class HttpRequestHandler : public QObject
{
    Q_OBJECT

public:
    explicit HttpRequestHandler(QObject *parent = nullptr);
    ~HttpRequestHandler() override;

    // Answers one complete request. The default answers 501.
    virtual void service(HttpRequest &request, HttpResponse &response);
};
