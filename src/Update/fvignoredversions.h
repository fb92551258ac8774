#pragma once

#include <QObject>
#include <QString>

// Versions the feed offers that are passed over: those not newer than the running application
// and the one the user skipped last (kept in the per-user native settings store).
class FVIgnoredVersions : public QObject
{
    Q_OBJECT

public:
    static bool VersionIsIgnored(QString version);
    static void IgnoreVersion(QString version);

private:
    FVIgnoredVersions() = default;
};
