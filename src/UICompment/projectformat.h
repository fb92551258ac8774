#pragma once

#include "UICompment/renderarea/canvasjob.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// A project file: a zip archive of a folder that holds "config.ini" (its "laser" group and one
// group per canvas item) and a copy of every item's file. Widget-free, so that a save or an open
// can run on a helper thread.
namespace ProjectFormat {

// The values of a project's "laser" group.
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

// Reads the group's values for print kind type from the settings files: the engrave values from
// "Config.ini" [laser], the cut values from "material.ini" [materialKey].
LaserGroup currentLaser(int type, const QString &material, const QString &materialKey);
// Writes the settings file config (in the application directory unless the path is absolute)
// afresh, an older one truncated, never merged, holding just the "laser" group. False when it
// cannot be written.
bool writeLaserGroup(const QString &config, const LaserGroup &laser);
// The "laser" group of an opened project's config; false when its "type" is missing or no
// number. The type is taken as it stands (neither 0 nor 1: nothing for the panel to take).
bool readLaserGroup(const QString &config, LaserGroup *laser);

// Copies every item's file into folder (which must exist) as "svg%1.svg" and "pic%1.<suffix>"
// and writes its group to folder's "config.ini"; false when a copy or a group could not be
// written (the others are still written).
bool writeItems(const QString &folder, const CanvasJob &job);

// One item group as it is read back.
struct Item {
    QString file; // its file inside the folder the project was unpacked into
    QRectF rect;  // its placement rectangle, scene units, at its exact place
    bool svg = false;
    bool added = false; // "bfont" 1: added beside the content
};
struct Items {
    QList<Item> items;
    QStringList unread; // the groups' names that are no file of the project or no place
};
// The item groups of folder's "config.ini" in the order the settings give them. A group whose
// "bfont" is neither 0 nor 1 is left out; one whose name leaves the folder or whose place is no
// number is left out and named. Whether the item's file can be read is the caller's business.
Items readItems(const QString &folder);

// The staging folder emptied and filled with the laser group and the items; false when any of it
// could not be written.
bool stage(const QString &folder, const LaserGroup &laser, const CanvasJob &job);
// Packs folder's content into the archive; false when the archive cannot be written.
bool pack(const QString &folder, const QString &archive);
// Unpacks the archive into folder, which is made afresh; false (and no folder) unless the
// archive holds a "config.ini".
bool unpack(const QString &archive, const QString &folder);

} // namespace ProjectFormat
