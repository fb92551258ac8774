/*
 * Decides whether an offered version is passed over and records the version the user chose to
 * skip, in the per-user native settings store of the organization and application. Only one
 * skipped version is kept: each new skip overwrites the last one.
 */
#include "fvignoredversions.h"

#include "fvupdater.h"
#include "fvversioncomparator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

namespace {

// A single key, so a new skip replaces the previous one rather than adding to a list.
const char skippedVersionKey[] = "FVLatestSkippedVersion";

// The skipped version lives in the per-user native store of the organization and application
// (not beside the application's own settings files).
QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName());
}

} // namespace

bool FVIgnoredVersions::VersionIsIgnored(QString version)
{
    if (version == FV_APP_VERSION)
        return true;
    // Any result other than -1 from comparing the running version with the offered one counts as
    // ignored.
    if (FvVersionComparator::CompareVersions(FV_APP_VERSION.toUtf8(), version.toUtf8()) != -1)
        return true;
    return userSettings().value(QLatin1String(skippedVersionKey)).toString() == version;
}

void FVIgnoredVersions::IgnoreVersion(QString version)
{
    // The running version and empty text are never stored, so neither can become the skipped
    // version.
    if (version == FV_APP_VERSION || version.isEmpty())
        return;
    QSettings settings = userSettings();
    settings.setValue(QLatin1String(skippedVersionKey), version);
    settings.sync();
    // Syncing first makes a failed write show in the status, which is only logged: the skip is
    // then lost for later checks.
    if (settings.status() != QSettings::NoError)
        qWarning() << "the skipped version cannot be written to" << settings.fileName();
}
