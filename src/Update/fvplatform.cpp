/*
 * Matches the platform word of a feed enclosure against the build's system, chosen at compile
 * time; any other system matches nothing.
 */
#include "fvplatform.h"

bool FvPlatform::CurrentlyRunningOnPlatform(QString platform)
{
    platform = platform.toUpper().trimmed();
    if (platform.isEmpty())
        return false;
#if defined(Q_OS_MAC)
    return platform == QLatin1String("Q_OS_MAC");
#elif defined(Q_OS_LINUX)
    return platform == QLatin1String("LINUX");
#elif defined(Q_OS_WIN)
    return platform == QLatin1String("Q_OS_WIN");
#else
    return false;
#endif
}
