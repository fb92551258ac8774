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
    using namespace Settings;
    laser.material = value(kConfig, Group::kLaser, Key::kMaterial).toString();
    auto stored = [&laser](const char *key) { return value(kMaterial, laser.material, key); };
    laser.powerHigh = finite(stored(Key::kPowerHigh));
    laser.powerLow = finite(stored(Key::kPowerLow));
    laser.speed = SettingNumber::whole(stored(Key::kSpeed));
    laser.travelSpeed = SettingNumber::whole(stored(Key::kTravelSpeed));
    laser.times = SettingNumber::whole(stored(Key::kTimes));
    return laser;
}
