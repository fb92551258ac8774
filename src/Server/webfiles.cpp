#include "webfiles.h"

#include "Common/appdir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Outside every namespace, as the resource's own initialiser is.
static void initWebResources()
{
    Q_INIT_RESOURCE(webfiles);
}

namespace {

const char kSettings[] = "etc/webapp.ini";
const char kPage[] = "etc/files/upload.html";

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

} // namespace

namespace WebFiles {

QString settingsFile()
{
    if (QFileInfo::exists(kSettings))
        return kSettings;
    initWebResources();
    place(kSettings);
    place(kPage);
    return AppDir::file(kSettings);
}

} // namespace WebFiles
