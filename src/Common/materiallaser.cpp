#include "materiallaser.h"

#include "settingnumber.h"
#include "settings.h"

#include <cmath>

namespace {

double finite(const QVariant &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace

MaterialLaser MaterialLaser::current()
{
    MaterialLaser laser;
    laser.material = Settings::value(Settings::kConfig, "laser", "material").toString();
    auto value = [&laser](const char *key) {
        return Settings::value(Settings::kMaterial, laser.material, key);
    };
    laser.powerHigh = finite(value("laserPowerHigh"));
    laser.powerLow = finite(value("laserPowerLow"));
    laser.speed = SettingNumber::whole(value("laserSpeed"));
    laser.travelSpeed = SettingNumber::whole(value("laserTravelSpeed"));
    laser.times = SettingNumber::whole(value("times"));
    return laser;
}
