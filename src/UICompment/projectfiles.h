#pragma once

#include <QString>

// The files of a project save: the staging folder and its "laser" group.
namespace ProjectFiles {

// Empties folder: deletes every file, link and sub-folder below it that may be read and
// written, sub-folders' content first. A link is deleted as a link, dangling or not, and is never
// followed, so the emptying ends on any tree. The folder itself stays. True when the folder is
// empty afterwards; false when it does not exist (or is itself a link) or an entry stayed.
bool removeDirWithContent(const QString &folder);

// The values of a project's "laser" group, read from the settings files.
struct LaserGroup {
    int type = 0; // the print kind: 1 engrave, otherwise cut
    // Engrave
    int carvType = 0;
    QString powerTime, moveSpeed, power, perPixel;
    // Cut: the material as the panel shows it and the language-independent group name under
    // which "material.ini" holds its values.
    QString material, materialKey;
    QString times, powerHigh, powerLow, speed, travelSpeed;
};

// Reads the group's values for print kind type: the engrave values from "Config.ini" [laser],
// the cut values from "material.ini" [materialKey].
LaserGroup readLaserGroup(int type, const QString &material, const QString &materialKey);
// Writes the settings file config (in the application directory unless the path is absolute)
// afresh, an older one truncated, never merged, holding just the "laser" group. False when it
// cannot be written.
bool writeLaserGroup(const QString &config, const LaserGroup &laser);

} // namespace ProjectFiles
