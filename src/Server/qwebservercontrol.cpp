#include "qwebservercontrol.h"

#include "Common/appdir.h"
#include "Common/handedfiles.h"
#include "Common/image32.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Server/httpserver/httprequest.h"
#include "Server/httpserver/httpresponse.h"
#include "Server/uploadtoken.h"

#include <QImage>
#include <atomic>

namespace {

std::atomic<int> uploadSerial{0};

} // namespace

QWebServerControl::QWebServerControl(QObject *parent) : HttpRequestHandler(parent)
{
}

QString QWebServerControl::storedSuffix(const QString &postedName)
{
    const int dot = postedName.lastIndexOf('.');
    if (dot < 0)
        return QString();
    const QString ext = postedName.mid(dot + 1);
    if (ext == "jpg" || ext == "JPG")
        return "jpg";
    if (ext == "png" || ext == "PNG")
        return "png";
    if (ext == "jpeg" || ext == "JPEG")
        return "jpeg";
    return QString();
}

bool QWebServerControl::admit(HttpRequest &request, HttpResponse &response)
{
    // Only the query string's parameters are known before the body.
    if (UploadToken::matches(request.getParameter(UploadToken::kParameter)))
        return true;
    qWarning("QWebServerControl: upload refused: no valid upload token");
    response.setStatus(403, "forbidden");
    response.write("403 forbidden", true);
    return false;
}

void QWebServerControl::service(HttpRequest &request, HttpResponse &)
{
    const QString postedName = QString::fromUtf8(request.getParameter("imgfile"));
    QTemporaryFile *file = request.getUploadedFile("imgfile");
    if (!file) {
        qDebug("QWebServerControl: no picture in the request");
        return;
    }
    qDebug() << "we get a string:" << file->fileName();

    const QString suffix = storedSuffix(postedName);
    if (suffix.isEmpty()) {
        qWarning("QWebServerControl: upload dropped: %s is no jpg, png or jpeg file", qPrintable(postedName));
        return;
    }
    QString why;
    QImage image = PictureLimits::load(file->fileName(), &why);
    if (image.isNull()) {
        qWarning("QWebServerControl: upload %s dropped: %s", qPrintable(postedName), qPrintable(why));
        return;
    }
    const bool jpeg = suffix != "png";
    // JPEG keeps no alpha: transparent parts become white, not the colour stored under them.
    if (jpeg)
        image = Image32::onWhite(image);

    const QString path = AppDir::file(QString("upload_%1.%2").arg(++uploadSerial).arg(suffix));
    PieceFile out(path, PieceFile::Older::Kept);
    if (!out.open() || !image.save(out.device(), jpeg ? "JPEG" : "PNG") || !out.commit()) {
        qWarning("QWebServerControl: upload %s could not be stored as %s: %s", qPrintable(postedName),
                 qPrintable(path), qPrintable(out.errorString()));
        return;
    }
    HandedFiles::give(path);
    emit Sig_ServerLoad(path);
}
