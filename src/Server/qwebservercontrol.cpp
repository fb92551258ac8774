/*
 * Upload handler. After admit() has checked the token in the query string, service() takes the
 * file posted as "imgfile", checks its extension and judges its size from its headers. It then
 * decodes the picture scaled to its placed size under a process-wide lock, re-encodes it as JPEG
 * or PNG, and writes it under a fresh numbered name in the application directory. Each failure
 * ends with a bodiless status reply; success hands the path on and emits Sig_ServerLoad.
 */
#include "qwebservercontrol.h"

#include "Common/appdir.h"
#include "Common/handedfiles.h"
#include "Common/image32.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Server/httpserver/httplog.h"
#include "Server/httpserver/httprequest.h"
#include "Server/httpserver/httpresponse.h"
#include "Server/uploadtoken.h"

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QStorageInfo>
#include <atomic>

namespace {

// Shared by all connection threads; each increment yields a distinct number for this run, the
// first being 1.
std::atomic<int> uploadSerial{0};
// One picture is decoded at a time: a large photo takes its whole size in memory while it is.
QMutex decoding;

// Room a stored picture needs besides its bytes before a failed write counts as a full disk.
constexpr qint64 kRoomMargin = 64 * 1024;

// Ends the response with a status and an empty body.
void answer(HttpResponse &response, int status, const QByteArray &reason)
{
    response.setStatus(status, reason);
    response.write(QByteArray(), true);
}

QByteArray printableName(const QString &name)
{
    return HttpLog::printable(name.toUtf8());
}

} // namespace

QWebServerControl::QWebServerControl(QObject *parent) : HttpRequestHandler(parent)
{
}

void QWebServerControl::bodyNotStored(HttpRequest &)
{
    emit Sig_ServerNoRoom();
}

QString QWebServerControl::storedSuffix(const QString &postedName)
{
    const int dot = postedName.lastIndexOf('.');
    if (dot < 0)
        return QString();
    const QString ext = postedName.mid(dot + 1);
    // Only all-lower or all-upper extensions count: "a.JPG" gives "jpg", while "a.Jpg" gives empty
    // and the upload is answered 415.
    if (ext == "jpg" || ext == "JPG")
        return "jpg";
    if (ext == "png" || ext == "PNG")
        return "png";
    if (ext == "jpeg" || ext == "JPEG")
        return "jpeg";
    return QString();
}

QSize QWebServerControl::placedSize(const QSize &size)
{
    const int w = size.width(), h = size.height();
    if (w <= 999 && h <= 999)
        return size;
    if (w > h)
        return QSize(1000, qMax(1, int(qint64(1000) * h / w)));
    return QSize(qMax(1, int(qint64(1000) * w / h)), 1000);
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

void QWebServerControl::service(HttpRequest &request, HttpResponse &response)
{
    const QString postedName = QString::fromUtf8(request.getParameter("imgfile"));
    QTemporaryFile *file = request.getUploadedFile("imgfile");
    if (!file) {
        qDebug("QWebServerControl: no picture in the request");
        answer(response, 400, "bad request");
        return;
    }
    qDebug() << "we get a string:" << file->fileName();

    const QString suffix = storedSuffix(postedName);
    if (suffix.isEmpty()) {
        qWarning("QWebServerControl: upload dropped: %s is no jpg, png or jpeg file",
                 printableName(postedName).constData());
        answer(response, 415, "unsupported media type");
        return;
    }

    QImage image;
    {
        // Judged from its headers and the lengths of its coded data before anything is decoded.
        const PictureLimits::Examined examined = PictureLimits::examine(file->fileName(), kMaxPixels);
        if (examined.verdict == PictureLimits::Verdict::TooLarge) {
            qWarning("QWebServerControl: upload %s dropped: %d x %d pixels, at most %lld",
                     printableName(postedName).constData(), examined.size.width(), examined.size.height(),
                     kMaxPixels);
            answer(response, 413, "picture too large");
            return;
        }
        // Any other verdict that is not taken gets 415, with its reason logged.
        if (!examined.taken()) {
            qWarning("QWebServerControl: upload %s dropped: %s", printableName(postedName).constData(),
                     qPrintable(examined.why));
            answer(response, 415, "unsupported media type");
            return;
        }
        // The lock lasts to the end of the block, so only the decode is serialised, not the
        // encoding or the writing.
        QMutexLocker lock(&decoding);
        // Decoded at the size it is placed at (a JPEG is scaled while it is decoded), upright.
        QString why;
        image = PictureLimits::decode(file->fileName(), placedSize(examined.shown), &why, kMaxPixels);
        if (image.isNull()) {
            qWarning("QWebServerControl: upload %s dropped: %s", printableName(postedName).constData(),
                     qPrintable(why));
            answer(response, 415, "unsupported media type");
            return;
        }
    }
    // Both "jpg" and "jpeg" are encoded as JPEG; only "png" stays PNG and keeps its alpha.
    const bool jpeg = suffix != "png";
    // JPEG keeps no alpha: transparent parts become white, not the colour stored under them.
    if (jpeg)
        image = Image32::onWhite(image);
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, jpeg ? "JPEG" : "PNG");
    }

    const QString path = AppDir::file(QString("upload_%1.%2").arg(++uploadSerial).arg(suffix));
    PieceFile out(path, PieceFile::Older::Kept);
    // An encoder that failed leaves the buffer empty, which counts as a failed store too.
    if (encoded.isEmpty() || !out.writeWhole(encoded)) {
        qWarning("QWebServerControl: upload %s could not be stored as %s: %s",
                 printableName(postedName).constData(), qPrintable(path), qPrintable(out.errorString()));
        const QStorageInfo storage(AppDir::path());
        // The disk counts as full when the writer says so, or when the volume holding the
        // application directory has less free than the picture plus 64 KiB. Only then are 507 sent
        // and Sig_ServerNoRoom emitted; other failures give 500.
        if (out.noRoom() || (storage.isValid() && storage.bytesAvailable() < encoded.size() + kRoomMargin)) {
            answer(response, 507, "insufficient storage");
            emit Sig_ServerNoRoom();
        } else {
            answer(response, 500, "internal server error");
        }
        return;
    }
    HandedFiles::give(path);
    emit Sig_ServerLoad(path);
}
