#include "projectfiles.h"

#include "Common/settings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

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
        auto config = [](const char *key) { return Settings::value(Settings::kConfig, "laser", key); };
        laser.carvType = config("carv_type").toInt();
        laser.powerTime = config("p_power_time").toString();
        laser.moveSpeed = config("p_move_speed").toString();
        laser.power = config("p_power").toString();
        laser.perPixel = config("r_per_pixcel").toString();
        return laser;
    }
    auto stored = [&](const char *key) {
        return Settings::value(Settings::kMaterial, materialKey, key).toString();
    };
    laser.material = material;
    laser.materialKey = materialKey;
    laser.times = stored("times");
    laser.powerHigh = stored("laserPowerHigh");
    laser.powerLow = stored("laserPowerLow");
    laser.speed = stored("laserSpeed");
    laser.travelSpeed = stored("laserTravelSpeed");
    return laser;
}

bool writeLaserGroup(const QString &config, const LaserGroup &laser)
{
    QFile fresh(config);
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "project settings cannot be written:" << config;
        return false;
    }
    fresh.close();

    QSettings settings(config, QSettings::IniFormat);
    settings.beginGroup("laser");
    settings.setValue("type", laser.type);
    if (laser.type == 1) {
        settings.setValue("carv_type", laser.carvType);
        settings.setValue("p_power_time", laser.powerTime);
        settings.setValue("p_move_speed", laser.moveSpeed);
        settings.setValue("p_power", laser.power);
        settings.setValue("r_per_pixcel", laser.perPixel);
    } else {
        settings.setValue("material", laser.material);
        // Readers that know it prefer this to the display text, which follows the language.
        settings.setValue("materialKey", laser.materialKey);
        settings.setValue("times", laser.times);
        settings.setValue("laserPowerHigh", laser.powerHigh);
        settings.setValue("laserPowerLow", laser.powerLow);
        settings.setValue("laserSpeed", laser.speed);
        settings.setValue("laserTravelSpeed", laser.travelSpeed);
    }
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning() << "project settings cannot be written:" << config;
        return false;
    }
    return true;
}

} // namespace ProjectFiles
