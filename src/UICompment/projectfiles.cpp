#include "projectfiles.h"

#include "Common/engravelaser.h"
#include "Common/settings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace ProjectFiles {

namespace {

// The entries of dir that may be read and written; links whatever they point to.
QFileInfoList listed(const QString &dir)
{
    QFileInfoList out;
    const QFileInfoList all =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : all)
        if (info.isSymLink() || (info.isReadable() && info.isWritable()))
            out << info;
    return out;
}

bool isEmpty(const QString &dir)
{
    return QDir(dir)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

} // namespace

bool removeDirWithContent(const QString &folder)
{
    const QFileInfo top(folder);
    if (top.isSymLink() || !top.isDir())
        return false;

    // Each entry joins the list once, so a folder whose entries cannot be deleted is given up
    // after one more look.
    QFileInfoList pending = listed(folder);
    QSet<QString> seen;
    for (const QFileInfo &info : pending)
        seen.insert(info.absoluteFilePath());
    while (!pending.isEmpty()) {
        const QFileInfo entry = pending.last();
        const QString path = entry.absoluteFilePath();
        if (entry.isSymLink() || !entry.isDir()) {
            pending.removeLast();
            if (!QFile::remove(path))
                qWarning() << "removeDirWithContent: cannot delete" << path;
            continue;
        }
        bool added = false;
        for (const QFileInfo &child : listed(path)) {
            if (seen.contains(child.absoluteFilePath()))
                continue;
            seen.insert(child.absoluteFilePath());
            pending << child;
            added = true;
        }
        if (added)
            continue;
        pending.removeLast();
        if (!QDir().rmdir(path))
            qWarning() << "removeDirWithContent: cannot remove" << path;
    }
    return isEmpty(folder);
}

LaserGroup readLaserGroup(int type, const QString &material, const QString &materialKey)
{
    LaserGroup laser;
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
    auto stored = [&](const char *key) {
        return Settings::value(Settings::kMaterial, materialKey, key).toString();
    };
    laser.material = material;
    laser.materialKey = materialKey;
    laser.times = stored(Settings::Key::kTimes);
    laser.powerHigh = stored(Settings::Key::kPowerHigh);
    laser.powerLow = stored(Settings::Key::kPowerLow);
    laser.speed = stored(Settings::Key::kSpeed);
    laser.travelSpeed = stored(Settings::Key::kTravelSpeed);
    return laser;
}

bool writeLaserGroup(const QString &config, const LaserGroup &laser)
{
    using namespace Settings::Key;
    QFile fresh(Settings::path(config));
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "project settings cannot be written:" << fresh.fileName();
        return false;
    }
    fresh.close();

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

} // namespace ProjectFiles
