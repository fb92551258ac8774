/*
 * Writes and reads a project folder: a "config.ini" with a laser group of settings and one group
 * per canvas item, beside a copy of each item's file. pack zips that folder and unpack unzips one.
 * stage empties the folder, then writes the laser group and then the items; the order matters,
 * because writing the laser group truncates the config. readItems takes back each item group that
 * names a bare file and holds finite coordinates within bounds, and lists the rejected ones in
 * unread. currentLaser and readLaserGroup fill a LaserGroup from the present settings or from a
 * project's config.
 */
#include "projectformat.h"

#include "Common/engravelaser.h"
#include "Common/sceneunits.h"
#include "Common/settings.h"
#include "UICompment/projectfiles.h"
#include "Zipunzip/zipunzip.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace ProjectFormat {

namespace {

const char *const kConfig = "config.ini";
// Larger project coordinates are no place on any canvas.
const double kMaxUnits = 1e6;

QString configOf(const QString &folder)
{
    return QDir(folder).filePath(kConfig);
}

// "x" and "y" are the item's position as it is placed when the project is opened: a picture at
// the ruler origin, its rect from (0, 0), an SVG drawing at (0, 0), its rect from the origin. A
// handle resize moves the rect inside the item, so the place is taken from the rect's corner.
bool writeItemGroup(const QString &config, const QString &group, const QString &name, int bfont,
                    const CanvasJobItem &item, bool svg)
{
    const QPointF place = item.position() + (svg ? QPointF() : SceneUnits::origin());
    using namespace Settings::Key;
    if (Settings::setValues(config, group,
                            {{kName, name},
                             {kBfont, bfont},
                             {kX, place.x()},
                             {kY, place.y()},
                             {kWidth, item.rect.width()},
                             {kHeight, item.rect.height()}}))
        return true;
    qWarning() << "project: the group" << group << "cannot be written to" << Settings::path(config);
    return false;
}

// Copies an item's file into the project; an existing copy is never taken for the new one.
bool copyItem(const QString &from, const QString &to)
{
    if (QFile::copy(from, to))
        return true;
    qWarning() << "project: cannot copy" << from << "to" << to;
    return false;
}

// The group names as the canvas view has always written them (its translation context).
QString groupName(const char *pattern, int index)
{
    return QCoreApplication::translate("BD_ViewForm", pattern).arg(index);
}

bool isBareName(const QString &name)
{
    // The file-name comparison turns away anything QFileInfo reads as a path, so an item can only
    // name a file directly inside the project folder.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           QFileInfo(name).fileName() == name;
}

bool number(const QVariant &value, double *out)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // out is written only on success, so on rejection (no number, infinite, NaN, or beyond 1e6
    // either way) the caller's value stays.
    if (!ok || !std::isfinite(v) || std::fabs(v) > kMaxUnits)
        return false;
    *out = v;
    return true;
}

void removeFolder(const QString &folder)
{
    ProjectFiles::removeDirWithContent(folder);
    // The emptying keeps the folder itself, so rmdir removes it afterwards when nothing stayed
    // inside.
    QDir().rmdir(folder);
}

} // namespace

LaserGroup currentLaser(int type, const QString &material, const QString &materialKey)
{
    LaserGroup laser;
    // Any type other than 1 is taken as 0, and its cutting settings are read under materialKey.
    laser.type = type == 1 ? 1 : 0;
    if (laser.type == 1) {
        const EngraveLaser engrave = EngraveLaser::current();
        laser.carvType = engrave.pictureIndex();
        laser.powerTime = engrave.powerTime.toString();
        laser.moveSpeed = engrave.moveSpeed.toString();
        laser.power = engrave.power.toString();
        laser.perPixel = engrave.rowStep.toString();
        return laser;
    }
    namespace Declared = Settings::Declared;
    auto stored = [&](const auto &setting) { return Settings::stored(setting, materialKey).toString(); };
    laser.material = material;
    laser.materialKey = materialKey;
    laser.times = stored(Declared::kTimes);
    laser.powerHigh = stored(Declared::kPowerHigh);
    laser.powerLow = stored(Declared::kPowerLow);
    laser.speed = stored(Declared::kSpeed);
    laser.travelSpeed = stored(Declared::kTravelSpeed);
    return laser;
}

bool writeLaserGroup(const QString &config, const LaserGroup &laser)
{
    using namespace Settings::Key;
    // Truncating first drops every group of an earlier save, so the config holds only what this
    // save writes; items must therefore be written after this call.
    QFile fresh(Settings::path(config));
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "project settings cannot be written:" << fresh.fileName();
        return false;
    }
    fresh.close();

    // Only the settings of the chosen type follow "type": the engraving values for 1, the material
    // and cutting values for 0.
    QList<QPair<QString, QVariant>> values{{kType, laser.type}};
    if (laser.type == 1) {
        values += {{kPictureType, laser.carvType},
                   {kPowerTime, laser.powerTime},
                   {kMoveSpeed, laser.moveSpeed},
                   {kEngravePower, laser.power},
                   {kRowStep, laser.perPixel}};
    } else {
        // Readers that know the material's group name prefer it to the display text, which
        // follows the language.
        values += {{kMaterial, laser.material},      {kMaterialKey, laser.materialKey}, {kTimes, laser.times},
                   {kPowerHigh, laser.powerHigh},    {kPowerLow, laser.powerLow},       {kSpeed, laser.speed},
                   {kTravelSpeed, laser.travelSpeed}};
    }
    if (!Settings::setValues(config, Settings::Group::kLaser, values)) {
        qWarning() << "project settings cannot be written:" << fresh.fileName();
        return false;
    }
    return true;
}

bool readLaserGroup(const QString &config, LaserGroup *laser)
{
    using namespace Settings::Key;
    auto stored = [&config](const char *key) {
        return Settings::value(config, Settings::Group::kLaser, key);
    };
    const QVariant type = stored(kType);
    bool ok = false;
    laser->type = type.toInt(&ok);
    // laser->type is overwritten even on failure, with 0 when the conversion failed; a project
    // without a readable integer "type" reads as having no laser group.
    if (!type.isValid() || !ok)
        return false;
    // Both sets of values are read whatever the type, so the LaserGroup comes back filled for
    // either kind.
    const EngraveLaser engrave = EngraveLaser::read(config);
    laser->carvType = engrave.pictureIndex();
    laser->powerTime = engrave.powerTime.toString();
    laser->moveSpeed = engrave.moveSpeed.toString();
    laser->power = engrave.power.toString();
    laser->perPixel = engrave.rowStep.toString();
    laser->material = stored(kMaterial).toString();
    laser->materialKey = stored(kMaterialKey).toString();
    // A value that a project of an older build lacks reads as its default.
    auto cut = [&config](const auto &setting) {
        return Settings::storedIn(config, Settings::Group::kLaser, setting).toString();
    };
    namespace Declared = Settings::Declared;
    laser->times = cut(Declared::kTimes);
    laser->powerHigh = cut(Declared::kPowerHigh);
    laser->powerLow = cut(Declared::kPowerLow);
    laser->speed = cut(Declared::kSpeed);
    laser->travelSpeed = cut(Declared::kTravelSpeed);
    return true;
}

bool writeItems(const QString &folder, const CanvasJob &job)
{
    const QString config = configOf(folder);
    bool ok = true;
    for (int i = 0; i < job.svgItems.size(); ++i) {
        const QString name = QString("svg%1.svg").arg(i);
        // The "&& ok" order keeps each copy and write running after an earlier failure, so one bad
        // item does not stop the others from being saved.
        ok = copyItem(job.svgItems[i].file, QDir(folder).filePath(name)) && ok;
        ok = writeItemGroup(config, groupName("svg%1", i), name, 0, job.svgItems[i], true) && ok;
    }
    for (int i = 0; i < job.picItems.size(); ++i) {
        const CanvasJobItem &item = job.picItems[i];
        // Pictures keep their file's own suffix; for example, the second picture item, taken from
        // a .png file, becomes "pic1.png".
        const QString name = QString("pic%1.%2").arg(i).arg(QFileInfo(item.file).suffix());
        ok = copyItem(item.file, QDir(folder).filePath(name)) && ok;
        ok = writeItemGroup(config, groupName("pic%1", i), name, item.isFont ? 1 : 0, item, false) && ok;
    }
    return ok;
}

Items readItems(const QString &folder)
{
    Items read;
    const QString config = configOf(folder);
    using namespace Settings::Key;
    for (const QString &group : Settings::groups(config)) {
        // Every group other than the laser group is read as an item.
        if (group == QLatin1String(Settings::Group::kLaser))
            continue;
        auto stored = [&](const char *key) { return Settings::value(config, group, key); };
        const QString name = stored(kName).toString();
        const int bfont = stored(kBfont).toInt();
        double x = 0, y = 0, width = 0, height = 0;
        const bool numbers = number(stored(kX), &x) && number(stored(kY), &y) &&
                             number(stored(kWidth), &width) && number(stored(kHeight), &height);
        // The name check runs before the number check, so an item with both faults is listed once,
        // by its name or, when the name is empty, by its group.
        if (!isBareName(name)) {
            qWarning() << "project item skipped, its name is no file of the project:" << group << name;
            read.unread << (name.isEmpty() ? group : name);
            continue;
        }
        if (!numbers) {
            qWarning() << "project item skipped, its place is no number:" << group << name;
            read.unread << name;
            continue;
        }
        // A missing bfont reads as 0. Any value other than 0 or 1 drops the item without listing
        // it in unread.
        if (bfont != 0 && bfont != 1)
            continue;
        Item item;
        item.file = QDir(folder).filePath(name);
        item.svg = QFileInfo(name).suffix().compare("svg", Qt::CaseInsensitive) == 0;
        item.added = bfont == 1;
        item.rect = QRectF(x, y, width, height);
        read.items << item;
    }
    return read;
}

bool stage(const QString &folder, const LaserGroup &laser, const CanvasJob &job)
{
    // Entries that cannot be deleted stay (each is logged); a stale copy of this save's names
    // then fails its copy below.
    if (!QDir().mkpath(folder) || !ProjectFiles::removeDirWithContent(folder))
        qWarning() << "project: the staging folder is not empty:" << folder;
    // The save goes on after a failed emptying as long as the folder exists. The laser group must
    // come before the items, since writing it truncates the config.
    return QFileInfo(folder).isDir() && writeLaserGroup(configOf(folder), laser) && writeItems(folder, job);
}

bool pack(const QString &folder, const QString &archive)
{
    return ZipUnzip().zip(folder, archive);
}

bool unpack(const QString &archive, const QString &folder)
{
    // The target is cleared first, so no files of an earlier unpack mix with this one.
    removeFolder(folder);
    // An archive that unzips without a "config.ini" at its top is not a project; whatever it
    // unpacked is removed again.
    if (ZipUnzip().unzip(archive, folder) && QFileInfo(configOf(folder)).isFile())
        return true;
    removeFolder(folder);
    return false;
}

} // namespace ProjectFormat
