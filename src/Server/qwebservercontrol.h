#pragma once

#include "Server/httpserver/httprequesthandler.h"

#include <QSize>
#include <QString>

// Handler of the upload route: admits only a request whose address carries the upload token,
// judged before its body is read, stores the posted picture of the field "imgfile" in the
// application directory under a name of its own, at the size it is placed at, and hands that
// file over to whoever shows it. The reply has no body; its status tells the phone what came of
// the picture: 200 stored, 400 no picture in the request, 415 not a kind that is taken (by its
// name's extension or its content), 413 more than kMaxPixels, 507 no room to store it, 500
// stored nowhere for another reason.
class QWebServerControl : public HttpRequestHandler
{
    Q_OBJECT

public:
    explicit QWebServerControl(QObject *parent = nullptr);

    // Without the token in the query string: 403, before a byte of the body is read or stored.
    bool admit(HttpRequest &request, HttpResponse &response) override;
    void service(HttpRequest &request, HttpResponse &response) override;
    // An upload's body did not fit on the disk: Sig_ServerNoRoom.
    void bodyNotStored(HttpRequest &request) override;

    // Stored file for a posted file name: "upload_<n>.jpg", "upload_<n>.png" or
    // "upload_<n>.jpeg" by the extension (case as listed: "jpg", "JPG", ...); empty for any other.
    static QString storedSuffix(const QString &postedName);

    // Largest picture taken: a phone's 50-megapixel photo.
    static constexpr qint64 kMaxPixels = 50LL * 1000 * 1000;
    // The size an added picture is placed at: its own up to 999 pixels a side, else 1000 on its
    // longer side.
    static QSize placedSize(const QSize &size);

signals:
    // Absolute path of a picture just stored; emitted on the connection's thread.
    void Sig_ServerLoad(QString path);
    // An upload refused with 507: no room on the disk for it; emitted on the connection's thread.
    void Sig_ServerNoRoom();
};
