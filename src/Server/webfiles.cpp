#include "webfiles.h"

#include "Common/appdir.h"
#include "Common/piecefile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Outside every namespace, as the resource's own initialiser is.
static void initWebResources()
{
    Q_INIT_RESOURCE(webfiles);
}

namespace {

const char kSettings[] = "etc/webapp.ini";
const char kPage[] = "etc/files/upload.html";

// Every phone page shipped, by version, as its SHA-256: a page beside the executable that is one
// of them is the one an earlier installation wrote, unchanged by the user.
struct ShippedPage {
    int version;
    const char *sha256;
};
const ShippedPage kShippedPages[] = {
    {1, "f43cfd3da8977f25e88dd476350361c52266fcb7a691e144a0576b8217e8786c"},
    {2, "7b0711df570007e255fe56495059e84a5b6ad6c88fbaa8a8b1734c6a651869f7"},
    {3, "125efef92a58098148dd399aa5a0b178946c1480ab8372836cb658d56ee7e092"},
    {4, "1ddcd79fb071f3ef3574eb4da1cacc22ad85d210875e13654b4bec4d6c0a5a0f"},
    {5, "93a9f879d58820f5726edad67902de3e060e18d63fcda8758ec41b97547af9ff"},
};

QByteArray builtIn(const QString &name)
{
    QFile file(":/web/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void place(const QString &name)
{
    const QString target = AppDir::file(name);
    if (QFileInfo::exists(target))
        return;
    // A copy of a resource is read-only; the user may edit it.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(":/web/" + name, target) ||
        !QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner))
        qWarning() << "web file could not be placed:" << target;
}

// The page beside the executable: written when absent, and in place of one that an earlier
// version wrote and nobody changed since.
void placePage()
{
    const QString target = AppDir::file(kPage);
    QFile present(target);
    if (!present.exists()) {
        place(kPage);
        return;
    }
    if (!present.open(QIODevice::ReadOnly))
        return;
    const int older = WebFiles::shippedPageVersion(present.readAll());
    present.close();
    const QByteArray page = builtIn(kPage);
    const int current = WebFiles::pageVersion(page);
    if (older <= 0 || older >= current)
        return;
    PieceFile out(target, PieceFile::Older::Kept);
    if (!out.open() || out.device()->write(page) != page.size() || !out.commit()) {
        qWarning() << "phone page" << target << "could not be replaced:" << out.errorString();
        return;
    }
    qInfo("phone page %s of version %d replaced by version %d", qPrintable(target), older, current);
}

} // namespace

namespace WebFiles {

QString settingsFile()
{
    if (QFileInfo::exists(kSettings))
        return kSettings;
    initWebResources();
    place(kSettings);
    placePage();
    return AppDir::file(kSettings);
}

int pageVersion(const QByteArray &page)
{
    static const QRegularExpression meta(R"re(<meta name="pellion-page-version" content="([0-9]+)">)re");
    const QRegularExpressionMatch match = meta.match(QString::fromUtf8(page));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int shippedPageVersion(const QByteArray &page)
{
    const QByteArray sha256 = QCryptographicHash::hash(page, QCryptographicHash::Sha256).toHex();
    for (const ShippedPage &shipped : kShippedPages)
        if (sha256 == shipped.sha256)
            return shipped.version;
    return 0;
}

} // namespace WebFiles
