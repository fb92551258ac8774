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
    auto value = [&file](const char *key) { return Settings::value(file, Settings::Group::kLaser, key); };
    EngraveLaser laser;
    laser.pictureType = value(Settings::Key::kPictureType);
    laser.power = value(Settings::Key::kEngravePower);
    laser.powerTime = value(Settings::Key::kPowerTime);
    laser.moveSpeed = value(Settings::Key::kMoveSpeed);
    laser.rowStep = value(Settings::Key::kRowStep);
    laser.columnStep = value(Settings::Key::kColumnStep);
    return laser;
}
