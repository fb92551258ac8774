/*
 * Builds a MaterialLaser from Settings; the material name is read first because each laser value
 * is read with it as the second argument.
 */
#include "materiallaser.h"

#include "settings.h"

MaterialLaser MaterialLaser::current()
{
    MaterialLaser laser;
    using namespace Settings;
    laser.material = read(Declared::kMaterial);
    laser.powerHigh = read(Declared::kPowerHigh, laser.material);
    laser.powerLow = read(Declared::kPowerLow, laser.material);
    laser.speed = read(Declared::kSpeed, laser.material);
    laser.travelSpeed = read(Declared::kTravelSpeed, laser.material);
    laser.times = read(Declared::kTimes, laser.material);
    return laser;
}
