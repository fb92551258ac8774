#pragma once

#include <QString>

// The laser values of the material chosen in "Config.ini" [laser] "material", from its group in
// "material.ini". Read afresh at every call, as every setting is. A value that is missing, no
// number or not finite reads as 0; the whole numbers take the whole part of what was typed.
struct MaterialLaser {
    QString material;
    double powerHigh = 0; // "laserPowerHigh", percent with its fraction
    double powerLow = 0;  // "laserPowerLow", percent with its fraction
    int speed = 0;        // "laserSpeed"
    int travelSpeed = 0;  // "laserTravelSpeed"
    int times = 0;        // "times", the passes of a cut job

    // M4 P per percent of power in a cutting piece: 100 % is "M4 P240".
    static constexpr double kPowerPerPercent = 2.4;

    static MaterialLaser current();
};
