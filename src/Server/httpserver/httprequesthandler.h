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

    // Judges a request from its first line and headers, before any byte of its body is read.
    // To refuse it, write the reply and return false: the connection then closes without
    // reading the body. The default admits every request.
    virtual bool admit(HttpRequest &request, HttpResponse &response);

    // Answers one complete request that admit() let through. The default answers 501.
    virtual void service(HttpRequest &request, HttpResponse &response);

    // Told when an admitted request's body could not be stored (the client gets 507 for it).
    // The default does nothing.
    virtual void bodyNotStored(HttpRequest &request);
};
