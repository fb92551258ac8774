/*
 * Reads a settings file's laser group into QVariants kept as stored. pictureIndex converts with
 * toInt, and whole() converts with SettingNumber::whole for every value except moveSpeed.
 */
#include "engravelaser.h"

#include "settingnumber.h"
#include "settings.h"

int EngraveLaser::pictureIndex() const
{
    return pictureType.toInt();
}

EngraveLaser::Whole EngraveLaser::whole() const
{
    Whole w;
    w.pictureType = SettingNumber::whole(pictureType);
    w.power = SettingNumber::whole(power);
    w.powerTime = SettingNumber::whole(powerTime);
    w.rowStep = SettingNumber::whole(rowStep);
    w.columnStep = SettingNumber::whole(columnStep);
    return w;
}

EngraveLaser EngraveLaser::current()
{
    return read(Settings::kConfig);
}

EngraveLaser EngraveLaser::read(const QString &file)
{
    using namespace Settings;
    // Reads one declared setting from the given file's laser group. current() passes
    // Settings::kConfig.
    auto value = [&file](const auto &setting) { return storedIn(file, Group::kLaser, setting); };
    EngraveLaser laser;
    laser.pictureType = value(Declared::kPictureType);
    laser.power = value(Declared::kEngravePower);
    laser.powerTime = value(Declared::kPowerTime);
    laser.moveSpeed = value(Declared::kMoveSpeed);
    laser.rowStep = value(Declared::kRowStep);
    laser.columnStep = value(Declared::kColumnStep);
    return laser;
}
