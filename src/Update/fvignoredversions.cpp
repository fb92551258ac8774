#include "fvignoredversions.h"

#include "fvupdater.h"
#include "fvversioncomparator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

namespace {

const char skippedVersionKey[] = "FVLatestSkippedVersion";

} // namespace

bool FVIgnoredVersions::VersionIsIgnored(QString version)
{
    if (version == FV_APP_VERSION)
        return true;
    if (FvVersionComparator::CompareVersions(FV_APP_VERSION.toUtf8(), version.toUtf8()) != -1)
        return true;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                       QCoreApplication::applicationName());
    return settings.value(QLatin1String(skippedVersionKey)).toString() == version;
}

void FVIgnoredVersions::IgnoreVersion(QString version)
{
    if (version == FV_APP_VERSION || version.isEmpty())
        return;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                       QCoreApplication::applicationName());
    settings.setValue(QLatin1String(skippedVersionKey), version);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning() << "the skipped version cannot be written to" << settings.fileName();
}
