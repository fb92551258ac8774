#pragma once

// The two engrave roads a benchmark takes: the one of a fresh installation (the starting
// settings the build installs: grey-level engraving, from a dithered copy of the picture) and
// the black-and-white one (the picture as it is, "carv_type" 0).

#include "Common/appdir.h"
#include "Common/settings.h"

#include <QFile>
#include <QString>

namespace BenchRoads {

enum Road { Installed = 0, BlackAndWhite = 1 };

inline const char *name(int road)
{
    return road == Installed ? "installed (grey, dithered)" : "black-and-white";
}

// The installed settings files in the application directory, replacing any there, with an
// engrave job chosen; the black-and-white road then sets "carv_type" 0.
inline bool place(int road)
{
    for (const char *file : {"Pellion.ini", "Config.ini", "material.ini"}) {
        const QString target = AppDir::file(QLatin1String(file));
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(PELLION_SETTINGS "/") + QLatin1String(file), target) ||
            !QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner))
            return false;
    }
    Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
    if (road == BlackAndWhite)
        Settings::setValue("Config.ini", "laser", "carv_type", 0);
    return true;
}

} // namespace BenchRoads
